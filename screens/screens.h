// The game's screens and dialogs: the main command loop and its menus, the
// help viewer, the About and information boxes, the high scores and the quit
// dialog, and the game's own dialogs (setup, new game, browse, the question
// and status windows).
#pragma once

#include "game/records.h"

#include <cstdint>

struct ControlRecord;
struct ListRecord;
struct QuestionList;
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

// ---------------------------------------------------------------------------
// Playing a game: the question window (question_window.cpp), the player status
// window and the pause (player_status.cpp), and the routines the game's rules
// call with their dialogs (game_screens.cpp).

struct QuestionList;
struct QuestionRecord;
struct WindowRecord;

// Puts the game's screens into gameScreens (game/game.h), so that PlayGame
// asks its questions in the question window, shows the status window, the
// messages and the high scores, and asks before replacing a saved game.
void InstallGameScreens();

// The question window: opened by the game for the whole game, or by
// DoQuestion itself while browsing. Closing it also removes its event hook.
void OpenQuestionWindow();
void CloseQuestionWindow();

// Asks one question until it is over.
//   - In a game: `question` is the number SelectQuestion gave, `player` the
//     player whose turn it is (players[player].bonusKind says whether it is a
//     bonus question) and `options` that player's options; the gamble typed is
//     kept in options->gamblePoints. An answered or timed-out question is
//     scored (ScoreQuestion) and its verdict shown; a confirmed Stop Game or
//     Quit ends the question without scoring.
//   - Browsing (`browsing` true): `question` is ignored; the question shown is
//     browseEntry->questions[browsePosition]; `player` is -1 and `options`
//     &defaultOptions (never changed). Next and Previous move browsePosition
//     (Next only while browsePosition + 1 < browseEntry->count); an answer shows
//     its verdict and moves on one; DoQuestion returns when the user cancels
//     (Cancel, Esc, or the program asked to quit) or answers the last
//     question of the list. Nothing is scored.
void DoQuestion(int16_t question, bool browsing, int player, PlayerOptions *options);

// Builds the controls for one question in the question window (the answer
// controls of the level in `options`, Advanced for an icon bonus).
void LayoutQuestionControls(WindowRecord *window, const char *header, bool browsing, uint8_t bonusKind,
                            const QuestionRecord *question, const PlayerOptions *options);
// Waits for the next event and handles the in-game menu and F1; the id of the
// control the event activated (0 for none, 2 when the game was stopped or
// quit from the menu).
uint8_t QuestionCommand();
// Recomputes the question's clock when a new second has begun: true when it
// changed, with the warning (5 seconds or fewer left of a limit above 9) and
// the seconds left (0 to the time limit, whatever the wall clock does).
bool UpdateQuestionClock(WindowRecord *window, bool *warning, long *secondsLeft);
// The question's deadline moves on by `seconds` (the pause); nothing without one.
void MoveQuestionDeadline(long seconds);

// The player status window under the question window: every player's
// question, right answers, misses, hints, bonuses and score.
void OpenStatusWindow();
void CloseStatusWindow();
void RedrawStatusWindow();
void DrawStatusWindow(WindowRecord *window);
// `value` in decimal, centred on the column at `x`, baseline `y`.
void DrawStatusNumber(int value, int16_t x, int16_t y);

// The Pause command: a black "Paused" window with falling dots over the top
// window until a key; mouse buttons do nothing meanwhile, and the question's
// deadline moves on by the time paused.
void PauseGame();
void InitPauseAnimation();
// One step of the animation, at most one per timer tick.
void PauseAnimate();
// Sets (or clears) one pixel of the animation straight on the visible page.
void PausePlot(int column, int row, bool on);

// The game's questions with their dialogs: true for OK (Overwrite), for a
// stopped game (Stop), for quitting the program (Quit). Stop and Quit set
// stopRequested when they end the game, Quit also quitRequested; their Save
// button saves and ends the game, or goes back to it when nothing was saved.
bool ConfirmOverwrite();
bool StopGameDialog();
bool QuitGameDialog();

// What the question window shows (tests and the browse dialog's checks): the
// question being asked (null when none), its number and level, and a count
// that grows with every layout of the controls.
struct QuestionView {
    const QuestionRecord *question;
    int16_t number;
    uint8_t level;
    int16_t icon;  // the icon chosen for it, -1 for none
    uint32_t layouts;
};
QuestionView ShownQuestion();
WindowRecord *QuestionWindow();
WindowRecord *StatusWindow();
// Back to the state before any game (tests): all of the game's screens, and
// each file's own part.
void ResetGameScreens();
void ResetQuestionWindow();
void ResetPlayerStatus();
