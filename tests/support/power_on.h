// The one power-on reset of the tests: the machine, every manager, the game's
// records and the modelled heap back to the state the program starts from.
//
// Every fixture calls it before and after each test (derive from PowerOnTest,
// or call PowerOnReset in SetUp and TearDown), so that a test passes on its
// own and in the whole mw_tests run in one process alike, and state left
// behind by one test never reaches the next.
//
// Each new manager adds its reset here on the day it is written (WNL_Reset,
// CTL_Reset, MNL_Reset for the toolkit): it forgets what the manager holds
// without freeing it, since the heap is wiped after the managers. Tests do not
// call LB_FreeAll themselves; this reset does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Everything back to power-on:
//   - the machine: devices, adapter and machine model, text screen, script,
//     no quit request pending, no file failures planned, interrupts on, the exit turned into a PC_ExitRequest exception;
//   - the managers from the top down: database, game records, windows, menu
//     bar and status line, timer and sound, input, display, library base
//     (switches off, no database name, no managers known);
//   - the heap: every block released, the default budget, no failure planned;
//   - MW_DATADIR: the data folder of this build (font, word list).
void PowerOnReset();

// The game's records back to their defaults: players, game state, markers,
// humour rules, word list, high scores, the plain game screens. Blocks are
// freed through their owners, so it may be called in the middle of a test.
void ResetGameData();

// Runs `body` with the error stream captured: the exit code it ended the
// program with (-1 when it did not end), and in `err` what it printed.
int ExitCodeOf(const std::function<void()> &body, std::string &err);

// A fixture that starts and ends every test at power-on.
class PowerOnTest : public ::testing::Test {
protected:
    void SetUp() override { PowerOnReset(); }
    void TearDown() override { PowerOnReset(); }
};
