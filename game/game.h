// The game's records and rules: preferences, selection, scoring, saved games,
// answer matching and humour.
#pragma once

#include "game/answers.h"
#include "database/database.h"
#include "game/humor.h"
#include "game/records.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// Preferences and high-score file (NAME.MWC)

constexpr size_t PREFERENCES_BYTES = 1526;
constexpr int16_t PREFERENCES_VERSION = 11;

void ReadPreferences();
void WritePreferences();
// The file's name: the database name followed by ".MWC".
const char *PreferencesName();
// The stored image of the current preferences (PREFERENCES_BYTES bytes), and
// taking one in: bytes beyond `size` keep their defaults, and a record that
// is out of range falls back to its defaults.
void PackPreferences(uint8_t *out);
void UnpackPreferences(const uint8_t *in, size_t size);

// ---------------------------------------------------------------------------
// Game set-up

void InitGame(int numPlayers, int questionsPerPlayer);
void CalcSubjectWeights();
bool SharedSubjectsShort();
bool SameSubjectsForAll();
bool QuestionsMightRunOut();
void FreeQuestionMarkers();
// Questions a player needs in a game of `questionsPerPlayer`: one bonus
// question in five on top.
int QuestionDemand(int questionsPerPlayer);

// ---------------------------------------------------------------------------
// Question selection

void PruneSubjects(int player);
int16_t SelectQuestion(int player);
// Marks a question used up: one question less left in every subject that
// lists it, once for each time it is listed.
void MarkQuestionUsed(int16_t question);
void ShuffleAnswers(QuestionRecord *question);

// ---------------------------------------------------------------------------
// Game loop and scoring

// What the game's rules show and ask on the screen. The screens put their own
// routines in; a test puts in its own to play whole games without a screen.
// Every entry must be set.
struct GameScreens {
    void (*openGame)();               // game menus in, status and question windows opened
    void (*showTurn)(int player);     // status window redrawn for the player's turn
    void (*doQuestion)(int16_t question, int player);  // asks one question, scores it
    void (*message)(const char *text);  // message box the user acknowledges
    void (*fanfare)();                // the bonus fanfare
    void (*closeQuestionWindow)();
    void (*restoreMenus)();           // game menus out, idle menus back
    void (*showHighScores)();
    void (*closeStatusWindow)();
    bool (*confirmOverwrite)();       // may an old saved game be replaced?
};
extern GameScreens gameScreens;
// The routines the program starts with: message boxes, and an old saved game
// replaced without asking (the game's screens ask, screens/screens.h).
extern const GameScreens kPlainGameScreens;
// A message box of the game's rules, through gameScreens.message.
void GameMessage(const char *format, ...) __attribute__((format(printf, 1, 2)));

void PlayGame(int numPlayers, int questionsPerPlayer, bool resume);
void ScoreQuestion(int player, int16_t question, bool right, bool timedOut, bool hintUsed,
                   int up, int down);
bool UpdateHighScores();

// ---------------------------------------------------------------------------
// Saved games (NAME.SAV)

constexpr int16_t SAVED_GAME_FORMAT = 6;

const char *SavedGameName();
bool SaveGame();
bool LoadGame();
// The stored size for the open database.
size_t SavedGameBytes();
