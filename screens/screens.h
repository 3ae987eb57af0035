// The game's screens and dialogs.
#pragma once

#include "game/records.h"

#include <cstdint>

struct ControlRecord;
struct ListRecord;
struct QuestionList;
struct WindowRecord;

void RunMainMenu();

// ---------------------------------------------------------------------------
// Setup, new game, load game and browse

// The setup dialog (setup.cpp): edits `options` under the title `title`;
// the record changes only when the user accepts. The caller raises the
// menu bar's modal depth around it.
void DoSetupDialog(PlayerOptions *options, const char *title);
// Greys the controls that depend on others in the setup dialog's chain: the
// seconds (Timed play), Hint penalty (Allow hints), Icon bonus (icons
// loaded) and Icon bonus penalty (Icon bonus). Grey boxes keep their state.
void SetupDependencies(ControlRecord *chain);

// The new-game dialogs (new_game.cpp). NewGameDialog asks for the number of
// players and questions, then each player, and plays the game unless the
// user cancelled.
void NewGameDialog();
// Each of the first `numPlayers` players in turn; true when the last one
// was accepted, false when the user cancelled.
bool PlayerSetupDialog(int numPlayers);
// Load the player dialog `dialog` from player `player` (0 to 3), and store
// it back.
void ShowPlayerSetup(WindowRecord *dialog, int player);
void TakePlayerSetup(WindowRecord *dialog, int player);
// Load Game: the saved game, played on from its turn when it loaded.
void ResumeSavedGame();
// The number of players back to its first choice, 2 (tests).
void ResetNewGame();

// The browse dialog (browse.cpp). Its list's selected and first visible
// word stay from one use to the next.
extern int16_t browseSelected;
extern int16_t browseTop;
// The word being browsed and the position in its questions (0 = the first),
// read by the question window while it browses.
extern const QuestionList *browseEntry;
extern int16_t browsePosition;
void DoBrowse();
// The word list's row painter: `n` rows from entry `first` on, the first
// row's top-left corner at (x, y).
void PaintBrowseRows(ListRecord *list, int16_t x, int16_t y, int16_t first, int16_t n);
// Shows the questions of browse word `entry` in the question window until
// the user leaves it.
void BrowseQuestions(int entry);
void ResetBrowse();  // both kept places back to the first word (tests)

// The question window (until it is built, a placeholder): asks question
// `question` of player `player` (-1 for none) with `options`; while
// browsing, the question comes from browseEntry and browsePosition.
void DoQuestion(int16_t question, bool browsing, int player, PlayerOptions *options);
