// What the game's rules show and ask while a game runs: the table of routines
// PlayGame calls (menus, windows, questions, messages, fanfare, high scores),
// and the dialogs that save over an old game, stop the game or quit.
#include "screens/screens.h"

#include "game/game.h"
#include "input/timer.h"
#include "toolkit/toolkit.h"

namespace {

constexpr uint8_t kSaveId = 3;

void OpenGame()
{
    HideIdleMenus();
    ShowGameMenus();
    OpenStatusWindow();  // shown at once, with the game's menu bar
    OpenQuestionWindow();
}

void ShowTurn(int)
{
    RedrawStatusWindow();
}

void AskQuestion(int16_t question, int player)
{
    DoQuestion(question, false, player, &players[player].options);
}

void Message(const char *text)
{
    WN_Printf("%s", text);
}

void Fanfare()
{
    SN_PlaySound(SN_SoundFanfare);
}

void RestoreMenus()
{
    HideGameMenus();
    ShowIdleMenus();
    WN_RedrawAll();
}

const GameScreens kGameScreens = {
    OpenGame, ShowTurn, AskQuestion, Message, Fanfare, CloseQuestionWindow, RestoreMenus, DoHighScores,
    CloseStatusWindow, ConfirmOverwrite,
};

struct EndDialog {
    const char *status;
    const char *title;
    const char *okStatus;
};

// The Stop and Quit dialogs share their layout: Save, OK, and Cancel (the
// default button, Esc). True when the game ends.
bool AskToEndGame(const EndDialog &d)
{
    MN_SetModal(1);
    MN_PushStatusText(d.status);
    WindowRecord *w = WN_NewDialog(WS_TITLE, 26, 3, 1);
    w->title = d.title;
    CT_AddControl(&w->controls,
                  CT_NewControl(CK_Button, kSaveId, 10, 15, 0, 0, "&Save", "Save this game to disk and stop", 0));
    CT_AddControl(&w->controls, CT_NewControl(CK_Button, CT_ID_OK, 75, 15, 0, 0, "&OK", d.okStatus, 0));
    CT_AddControl(&w->controls, CT_NewControl(CK_DefaultButton, CT_ID_CANCEL, 135, 15, 0, 0, "&Cancel",
                                              "Return to the game in progress", EV_SCAN_ESC));
    CT_DrawControls(w->controls);
    WN_ShowWindow(w, 1);

    bool ends = false;
    for (;;) {
        const uint8_t id = WaitForId();
        if (id == CT_ID_OK) {
            ends = true;
            break;
        }
        if (id == CT_ID_CANCEL)
            break;
        if (id == kSaveId) {
            // Saved: the game ends. Not saved (the old game kept, or the file
            // could not be written): back to the game.
            ends = SaveGame();
            break;
        }
    }
    MN_SetModal(0);
    MN_PopStatus();
    WN_CloseWindow(w);
    if (ends)
        stopRequested = true;
    return ends;
}

}  // namespace

void InstallGameScreens()
{
    gameScreens = kGameScreens;
}

bool ConfirmOverwrite()
{
    MN_SetModal(1);
    MN_PushStatusText("Choose whether or not you want to save over an old game");
    WindowRecord *w = WN_NewDialog(WS_TITLE, 25, 3, 1);
    w->title = "Overwrite old saved game?";
    CT_AddControl(&w->controls, CT_NewControl(CK_DefaultButton, CT_ID_OK, 40, 15, 0, 0, "&OK",
                                              "Overwrite the old game", EV_SCAN_ENTER));
    CT_AddControl(&w->controls, CT_NewControl(CK_Button, CT_ID_CANCEL, 105, 15, 0, 0, "&Cancel",
                                              "Don't overwrite - go back to the game", EV_SCAN_ESC));
    CT_DrawControls(w->controls);
    WN_ShowWindow(w, 1);
    uint8_t id;
    do {
        id = WaitForId();
    } while (id != CT_ID_OK && id != CT_ID_CANCEL);
    MN_SetModal(0);
    MN_PopStatus();
    WN_CloseWindow(w);
    return id == CT_ID_OK;
}

bool StopGameDialog()
{
    return AskToEndGame({"Click on Ok to stop the current game", "Stop this game?", "Stop this game"});
}

bool QuitGameDialog()
{
    const bool ends = AskToEndGame({"Click on the OK button to quit, or click on Cancel to return to game",
                                    "Quit Mindwick?", "Quit Mindwick"});
    if (ends)
        quitRequested = true;
    return ends;
}

void ResetGameScreens()
{
    ResetQuestionWindow();
    ResetPlayerStatus();
}
