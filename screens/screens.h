// The game's screens and dialogs: the main command loop and its menus, the
// help viewer, the About and information boxes, the high scores and the quit
// dialog, and the game's own dialogs (setup, new game, browse, the question
// and status windows).
#pragma once

#include "game/records.h"

#include <cstdint>

struct WindowRecord;

// ---------------------------------------------------------------------------
// Main menu and command loop (main_menu.cpp)

// Command ids of the menu items.
enum : uint8_t {
    CMD_INFO = 1,
    CMD_BROWSE = 2,
    CMD_SETUP = 3,
    CMD_NEW_GAME = 4,
    CMD_LOAD_GAME = 5,
    CMD_SAVE_GAME = 6,
    CMD_STOP_GAME = 7,
    CMD_PAUSE = 8,
    CMD_HIGH_SCORES = 9,
    CMD_QUIT = 10,
};

// Set from the database's edition ("ISSS": 0 or missing is the shareware
// edition, anything else the catalogue edition) when the main menu starts.
extern bool sharewareEdition;

// The command loop between games: menus, the opening box, then commands
// until the user quits (quitRequested set). A closed window offers to quit
// as Esc does; when a test script has run out, the program quits.
void RunMainMenu();
void CreateMainMenus();
// The menu bar's items outside a game (Info, Browse, Setup, New Game, Load
// Game, High Scores, Quit) and during one (Info, Pause, Save Game, Stop Game,
// Quit). Show adds and lays them out; Hide clears the selection and removes
// them. Neither redraws.
void ShowIdleMenus();
void HideIdleMenus();
void ShowGameMenus();
void HideGameMenus();

// ---------------------------------------------------------------------------
// Help viewer (help.cpp)

// The help topics and their pages, built into the program. A page's text
// is a paragraph text: paragraphs separated by an empty line, each starting
// with a space. Both tables end with a record whose title is null.
struct HelpPage {
    const char *title;
    const char *text;
};
struct HelpTopic {
    const char *button;  // button title with its "&" hotkey
    const char *name;    // shown in the status texts
    const HelpPage *pages;
};
extern const HelpTopic helpTopics[];

// The whole viewer: topics, then a topic's pages, until the user cancels.
void DoHelp();
// The topic list in `window`: the topic's index, or -1 for Cancel.
int DoHelpTopics(WindowRecord *window);
// A topic's pages in `window`: 0 to go back to the topics, 1 to leave help.
int DoHelpPage(WindowRecord *window, int topic);

// ---------------------------------------------------------------------------
// About and information boxes (about.cpp)

// Each shows its box until OK. The texts come from the database's
// resources; a missing "SW.." or "AB.." resource ends the program.
void DoAbout();
void DoShareware();
void DoBBSInfo();
void DoAttention();
// "Mindwick v1.0.8" followed by the resource "TITL" when there is one (at
// most 127 characters; the text lives until the next call).
const char *MakeAboutTitle();
// The items of a box, stacked from the top: *y is where the item goes and
// grows by its height. A null text is an empty line.
void AddTextToAbout(WindowRecord *window, const char *text, int16_t *y);
void AddParaToAbout(WindowRecord *window, const char *text, int16_t *y);
void AddRStringToAbout(WindowRecord *window, const char *name, int16_t *y);
void AddRParaToAbout(WindowRecord *window, const char *name, int16_t *y);

// ---------------------------------------------------------------------------
// High scores and quit (high_scores.cpp)

// The high-score table until OK.
void DoHighScores();
void PaintHighScores(WindowRecord *window);
// Asks whether to quit: true when confirmed. The answer is also stored in
// quitRequested.
bool DoQuit();

// ---------------------------------------------------------------------------
// Setup, new game, load game and browse (the commands the main menu runs)

// Edits `options` with the title `title`; the record changes only when the
// user accepts.
void DoSetupDialog(PlayerOptions *options, const char *title);
// Asks for the players and starts the game.
void NewGameDialog();
// Loads the saved game and plays it on.
void ResumeSavedGame();
void DoBrowse();
