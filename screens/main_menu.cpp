// The main command loop: the ten menu items, the sets of them the menu bar
// shows outside a game and during one, the opening box, and the dispatch of
// the commands until the user quits.
#include "screens/screens.h"

#include "database/database.h"
#include "game/game.h"
#include "graphics/graphics.h"
#include "input/events.h"
#include "input/timer.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "toolkit/toolkit.h"

#include <cstdlib>

bool sharewareEdition = true;

namespace {

struct MenuItem {
    const char *title;
    const char *status;
    uint8_t key;
};

// Indexed by command id; Esc chooses Quit outside a game and Stop Game
// during one, whichever of the two is on the bar.
const MenuItem kMenuItems[] = {
    {nullptr, nullptr, 0},
    {"&Info", "Get information about Mindwick", 0},
    {"&Browse", "Browse through questions by word content", 0},
    {"Set&up", "Set up Mindwick the way you like it", 0},
    {"&New Game", "Start a new game", 0},
    {"&Load Game", "Load a saved game", 0},
    {"&Save Game", "Save the game in progress", 0},
    {"Stop &Game", "Stop the game in progress", EV_SCAN_ESC},
    {"&Pause", "Pause the game in progress", 0},
    {"&High Scores", "Shows the best Mindwick scores", 0},
    {"&Quit", "Quit Mindwick", EV_SCAN_ESC},
};
constexpr int kMenuCount = 10;

const uint8_t idleMenuIds[] = {CMD_INFO,      CMD_BROWSE,      CMD_SETUP, CMD_NEW_GAME,
                               CMD_LOAD_GAME, CMD_HIGH_SCORES, CMD_QUIT,  0};
const uint8_t gameMenuIds[] = {CMD_INFO, CMD_PAUSE, CMD_SAVE_GAME, CMD_STOP_GAME, CMD_QUIT, 0};

// Created once; the records stay allocated while they move on and off the bar.
MenuRecord *mainMenus[kMenuCount + 1];

void ShowMenus(const uint8_t *ids)
{
    for (const uint8_t *id = ids; *id; id++)
        MN_AddMenu(0, mainMenus[*id]);
    MN_LayoutMenuBar();
}

void HideMenus(const uint8_t *ids)
{
    MN_ClearSelection();
    for (const uint8_t *id = ids; *id; id++)
        MN_RemoveMenu(0, *id);
}

bool ReadEdition()
{
    char *edition = DB_ReadResource("ISSS");
    const bool shareware = !edition || std::strtol(edition, nullptr, 10) == 0;
    LB_Free(edition);
    return shareware;
}

// A request to quit while the program idles (its window closed) is taken as
// the Esc key: the bar chooses Quit, exactly as for the key.
EventRecord EscapeKey()
{
    EventRecord e{};
    e.kind = EV_KEY;
    e.scan = EV_SCAN_ESC;
    e.ch = 27;
    e.time = SN_Ticks;
    return e;
}

void Dispatch(uint8_t id, EventRecord *event)
{
    switch (id) {
    case 0: {
        DR_UpdateScreen();
        // With no window open both the event's window and the top window
        // are null: there are no controls to give the event to.
        WindowRecord *window = WN_EventWindow(event);
        if (window && window == WN_TopWindow())
            CT_HandleEvent(window->controls, event);
        if (event->kind == EV_KEY && event->scan == EV_SCAN_F1)
            DoHelp();
        return;
    }
    case CMD_INFO:
        DoAbout();
        break;
    case CMD_BROWSE:
        DoBrowse();
        break;
    case CMD_SETUP:
        MN_SetModal(1);
        DoSetupDialog(&defaultOptions, "Default Setup");
        MN_SetModal(0);
        MN_ClearSelection();
        WN_RedrawAll();
        return;
    case CMD_NEW_GAME:
        NewGameDialog();
        break;
    case CMD_LOAD_GAME:
        ResumeSavedGame();
        break;
    case CMD_HIGH_SCORES:
        DoHighScores();
        break;
    case CMD_QUIT:
        if (DoQuit())
            return;
        break;
    default:
        // Save Game, Stop Game and Pause are only on the game's bar, where
        // the question window runs them.
        WN_Message("Sorry, not implemented yet", 0, 0);
        break;
    }
    MN_ClearSelection();
}

}  // namespace

void CreateMainMenus()
{
    for (int id = 1; id <= kMenuCount; id++) {
        const MenuItem &item = kMenuItems[id];
        mainMenus[id] = MN_NewMenu(item.title, item.status, item.key, static_cast<uint8_t>(id), 0);
    }
}

void ShowIdleMenus()
{
    ShowMenus(idleMenuIds);
}

void HideIdleMenus()
{
    HideMenus(idleMenuIds);
}

void ShowGameMenus()
{
    ShowMenus(gameMenuIds);
}

void HideGameMenus()
{
    HideMenus(gameMenuIds);
}

void RunMainMenu()
{
    sharewareEdition = ReadEdition();
    CreateMainMenus();
    ShowIdleMenus();
    WN_RedrawAll();

    if (sharewareEdition) {
        EV_FlushEvents(EV_ALL);
        DoShareware();
    } else {
        DoAbout();
    }
    MN_SetStatus("Press F1 for help");
    DR_UpdateScreen();

    while (!quitRequested) {
        EventRecord *event = EV_GetEvent(EV_ALL);
        uint8_t id;
        if (event->kind == EV_NONE && PC_TakeQuitRequest()) {
            // Once a test script has run out nobody is left to answer the
            // Quit dialog: the program ends as if it had been confirmed.
            if (PC_InputEnded()) {
                quitRequested = true;
                break;
            }
            EventRecord escape = EscapeKey();
            id = MN_HandleEvent(&escape);
        } else {
            id = MN_HandleEvent(event);
        }
        Dispatch(id, event);
    }
}
