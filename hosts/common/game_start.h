#pragma once
// Starting the game as a host does: the native initialisation hook (one log
// line under the tag "main" and the one GameApp of the process), then the
// engine's two start calls, view_attributes and app_started.
#include <functional>

class GameApp;

// The caller owns the result; the game itself never destroys it. make_view,
// when given, runs between the two calls, where the engine's drawing view is
// made: a host that makes its own view (the desktop window) makes it there,
// and the game then makes none; without one the game makes its own.
GameApp* launch_game(const std::function<void()>& make_view = nullptr);
