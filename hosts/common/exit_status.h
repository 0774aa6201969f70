#pragma once
// The exit statuses of every program of the game.
constexpr int kExitSuccess = 0;   // it did what it was asked: a script ran to its end or to quit
constexpr int kExitFailure = 1;   // it could not: no window, no screenshot written, a rule of random play broken
constexpr int kExitBadInput = 2;  // a bad option, a malformed script line, a script that cannot be read
