#pragma once
// Starting the game as a host does: the native initialisation hook (one log
// line under the tag "main" and the one GameApp of the process), then the
// engine's two start calls, view_attributes and app_started.
class GameApp;

// The caller owns the result; the game itself never destroys it.
GameApp* launch_game();
