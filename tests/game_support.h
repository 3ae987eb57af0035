// Helpers for tests of the game's rules: fatal ends caught as messages, and
// a clean slate of game data between cases.
#pragma once

#include <functional>
#include <string>

// Runs `body` with the program's exit turned into an exception. Returns the
// fatal message it ended with ("" when it ended normally or did not end),
// and puts the library back to a running state.
std::string FatalMessage(const std::function<void()> &body);

// Clears the players, the game state, the markers, the humour rules and the
// word list, and puts the defaults back.
void ResetGameData();
