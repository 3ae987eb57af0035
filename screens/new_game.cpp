// The new-game dialogs: the number of players and of questions, then each
// player's name, subjects and (optionally) own setup; the game then starts.
// Load Game resumes the saved game.
#include "screens/screens.h"
#include "screens/screens_internal.h"

#include "database/database.h"
#include "game/game.h"
#include "graphics/graphics.h"
#include "toolkit/toolkit_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Ids of the player dialog; subject s has the box kSubjectId + s.
constexpr uint8_t kNameId = 4;
constexpr uint8_t kPreviousId = 10;
constexpr uint8_t kCustomizeId = 12;
constexpr uint8_t kSubjectId = 25;

// The subject boxes: one column up to this many subjects, else more.
constexpr int kOneColumnSubjects = 4;
constexpr int16_t kBoxX = 20;
constexpr int16_t kFirstRowY = 40;
constexpr int16_t kRowStep = 15;
// Below the last row: the buttons, then the dialog's bottom edge.
constexpr int16_t kButtonsBelow = 30;
constexpr int16_t kBottomBelow = 50;
// Room kept between two columns of boxes.
constexpr int kColumnGap = 8;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
// A window's frame reaches this far outside its client area, black outline
// included (the title strip adds one font height above).
constexpr int kFrameOutside = 11;

// The number of players, remembered for the whole run.
GroupRecord playerCountGroup;
bool playerCountReady = false;

EditRecord questionsEdit;
EditRecord nameEdit;
char playerTitle[32];
char customTitle[sizeof "Custom setup for " + CT_EDIT_MAX];

void FillPlayerCountGroup()
{
    if (playerCountReady)
        return;
    playerCountGroup = GroupRecord{};
    playerCountGroup.count = 4;
    playerCountGroup.selected = 1;
    playerCountGroup.items[0] = {"1 Player", "Challenge yourself!", 0, 0, 0, 0, 0};
    playerCountGroup.items[1] = {"2 Players", "Play with a friend!", 0, 0, 0, 0, 0};
    playerCountGroup.items[2] = {"3 Players", "Play with 2 friends!", 0, 0, 0, 0, 0};
    playerCountGroup.items[3] = {"4 Players", "Play with 3 friends!", 0, 0, 0, 0, 0};
    playerCountReady = true;
}

int FontHeight()
{
    DR_SetFont(0);
    return DR_CurrentFont->height;
}

// The client rows a dialog with a title strip may use between the menu bar
// and the status line, both one font height (the status line two pixels
// more), with its whole frame on the screen.
int HighestClientTop()
{
    return FontHeight() + FontHeight() + kFrameOutside;
}
int LowestClientBottom()
{
    return kScreenHeight - FontHeight() - 2 - kFrameOutside;
}

// A subject's name as a box title: cut to `maxWidth` pixels (it may come
// from any database), and every "&" doubled so that it shows as itself.
void SubjectTitle(const char *name, char *out, size_t outSize, int maxWidth)
{
    char cut[96];
    WNL_FitText(name, cut, sizeof cut, maxWidth);
    size_t n = 0;
    for (const char *p = cut; *p && n + 2 < outSize; p++) {
        if (*p == '&')
            out[n++] = '&';
        out[n++] = *p;
    }
    out[n] = '\0';
}

ControlRecord *Find(WindowRecord *dialog, uint8_t id)
{
    return CT_FindControl(dialog->controls, id);
}

bool AnySubjectTicked(WindowRecord *dialog)
{
    for (int s = 0; s < DB_SubjectCount; s++) {
        ControlRecord *box = Find(dialog, static_cast<uint8_t>(kSubjectId + s));
        if (box && (box->flags & CF_On))
            return true;
    }
    return false;
}

// The subject boxes of the player dialog, laid out so that all of them fit
// on the screen: one column for a few subjects, two as long as their rows
// fit between the menu bar and the status line, else three in a wider
// dialog. Names too wide for their column are cut. Returns the y of the
// last row.
int16_t AddSubjectBoxes(WindowRecord *dialog)
{
    const int subjects = std::min<int>(DB_SubjectCount, MAX_SUBJECTS - 1);
    const int roomHeight = LowestClientBottom() - HighestClientTop();
    int columns = 1;
    int rows = subjects;
    if (subjects > kOneColumnSubjects) {
        columns = 2;
        rows = (subjects + 1) / 2;
        if ((rows - 1) * kRowStep + kFirstRowY + kBottomBelow > roomHeight) {
            columns = 3;
            rows = (subjects + 2) / 3;
            // Three columns get the widest dialog the screen holds.
            const int width = kScreenWidth - 2 * kFrameOutside - 2;
            dialog->left = static_cast<int16_t>((kScreenWidth - width) / 2);
            dialog->right = static_cast<int16_t>(dialog->left + width);
        }
    }

    DR_SetFont(0);
    const int inner = dialog->right - dialog->left;
    const int room = inner / columns - (columns > 1 ? kColumnGap : 0);
    // What a box adds to its title: the padding spaces, 8 pixels and the
    // box itself ("WW").
    const int frame = 2 * DR_MeasureString(" ") + 8 + DR_MeasureString("WW");
    const int titleRoom = std::max(room - frame, 0);

    int16_t widest = 0;
    int16_t lastY = kFirstRowY;
    for (int s = 0; s < subjects; s++) {
        char title[2 * 96];
        SubjectTitle(DB_Subjects[s].name, title, sizeof title, titleRoom);
        const int row = s % rows;
        const int16_t y = static_cast<int16_t>(row * kRowStep + kFirstRowY);
        ControlRecord *box =
            AddControl(dialog, CK_CheckBox, static_cast<uint8_t>(kSubjectId + s), kBoxX, y, title,
                "Change whether or not this category is used for this player", 0);
        widest = std::max<int16_t>(widest, static_cast<int16_t>(box->right - box->left));
        lastY = std::max(lastY, y);
    }

    // Equal widths, each column centred on its share of the dialog.
    for (int s = 0; s < subjects; s++) {
        ControlRecord *box = Find(dialog, static_cast<uint8_t>(kSubjectId + s));
        box->right = static_cast<int16_t>(box->left + widest);
        const int column = s / rows;
        const int offset = columns == 1 ? 0 : (2 * column + 1 - columns) * inner / (2 * columns);
        CTL_CenterControl(box, dialog->left, dialog->top, dialog->right, dialog->bottom, 1, 0,
                          static_cast<int16_t>(offset), 0, 0, 0);
    }
    return lastY;
}

// The dialog's height follows its rows; a dialog that would reach below the
// status line moves up, as far as the menu bar.
void FitDialogHeight(WindowRecord *dialog, int16_t lastRowY)
{
    const int height = lastRowY + kBottomBelow;
    int top = dialog->top;
    if (top + height > LowestClientBottom())
        top = std::max(LowestClientBottom() - height, HighestClientTop());
    dialog->top = static_cast<int16_t>(top);
    dialog->bottom = static_cast<int16_t>(top + height);
    WN_TopWindow();  // the current window rectangle follows
}

}  // namespace

void ShowPlayerSetup(WindowRecord *dialog, int player)
{
    std::snprintf(playerTitle, sizeof playerTitle, "Player %d", player + 1);
    dialog->title = playerTitle;
    CT_DisableControl(Find(dialog, kPreviousId), player == 0);

    const Player &p = players[player];
    std::snprintf(nameEdit.text, sizeof nameEdit.text, "%s", p.name);
    ControlRecord *field = Find(dialog, kNameId);
    field->state.edit.cursorIndex = static_cast<int16_t>(std::strlen(nameEdit.text));

    for (int s = 0; s < DB_SubjectCount; s++) {
        if (ControlRecord *box = Find(dialog, static_cast<uint8_t>(kSubjectId + s))) {
            if (p.subjectOn[s])
                box->flags |= CF_On;
            else
                box->flags &= static_cast<uint8_t>(~CF_On);
        }
    }
    // A player who has subjects can always go on, even when the one before
    // left Ok disabled by unticking every box.
    ControlRecord *ok = Find(dialog, CT_ID_OK);
    if (AnySubjectTicked(dialog))
        CT_DisableControl(ok, 0);

    WN_RedrawWindow(dialog);
    // Enter and the mouse decide, not the focus.
    if (dialog->shown)
        ok->handler(ok, CM_Unfocus);
    else
        ok->flags &= static_cast<uint8_t>(~CF_Focused);
}

void TakePlayerSetup(WindowRecord *dialog, int player)
{
    Player &p = players[player];
    std::memset(p.name, 0, sizeof p.name);
    if (nameEdit.text[0])
        std::snprintf(p.name, sizeof p.name, "%s", nameEdit.text);
    else
        std::snprintf(p.name, sizeof p.name, "Player %d", player + 1);
    for (int s = 0; s < DB_SubjectCount; s++)
        if (ControlRecord *box = Find(dialog, static_cast<uint8_t>(kSubjectId + s)))
            p.subjectOn[s] = (box->flags & CF_On) ? 1 : 0;
}

bool PlayerSetupDialog(int numPlayers)
{
    numPlayers = std::clamp(numPlayers, 1, MAX_PLAYERS);
    // Every game starts from an empty name and the default options; only
    // the subject choices carry over.
    for (int i = 0; i < numPlayers; i++) {
        uint8_t kept[MAX_SUBJECTS];
        std::memcpy(kept, players[i].subjectOn, sizeof kept);
        std::memset(&players[i], 0, sizeof players[i]);
        players[i].options = defaultOptions;
        std::memcpy(players[i].subjectOn, kept, sizeof kept);
    }

    MN_PushStatusText("Enter the information for this player and select OK to go on");
    WindowRecord *dialog = WN_NewDialog(WS_TITLE, 60, 12, 1);

    // The name fills the 128-byte name with its terminator.
    nameEdit = EditRecord{};
    nameEdit.maxLength = CT_EDIT_MAX;
    nameEdit.maxWidth = 100;
    ControlRecord *field = CT_NewControl(CK_Edit, kNameId, 30, 10, 0, 0, "Player Name", "Enter this player's name here", 0);
    CT_SetControlEdit(field, &nameEdit);
    CT_AddControl(&dialog->controls, field);
    AddControl(dialog, CK_Button, kCustomizeId, 250, 10, "Customize &Setup",
               "Change the option settings for this player", 0);

    const int16_t lastY = AddSubjectBoxes(dialog);
    FitDialogHeight(dialog, lastY);
    const int16_t buttonsY = static_cast<int16_t>(lastY + kButtonsBelow);
    AddControl(dialog, CK_Button, CT_ID_OK, 130, buttonsY, "&Ok", "Accept this player's settings and go on",
               EV_SCAN_ENTER);
    AddControl(dialog, CK_Button, kPreviousId, 180, buttonsY, "&Previous Player",
               "Go back to the previous player's settings", 0);
    AddControl(dialog, CK_Button, CT_ID_CANCEL, 310, buttonsY, "&Cancel",
               "Cancel this dialog and don't start a new game", EV_SCAN_ESC);

    CT_DrawControls(dialog->controls);
    int player = 0;
    ShowPlayerSetup(dialog, player);
    WN_ShowWindow(dialog, 1);
    CTL_MoveFocus(dialog->controls, field);
    DR_UpdateScreen();

    bool accepted = false;
    for (;;) {
        const uint8_t id = WaitForId();
        if (id == CT_ID_CANCEL)
            break;
        if (id == CT_ID_OK) {
            TakePlayerSetup(dialog, player);
            if (player == numPlayers - 1) {
                accepted = true;
                break;
            }
            ShowPlayerSetup(dialog, ++player);
        } else if (id == kPreviousId) {
            TakePlayerSetup(dialog, player);
            if (player > 0)
                player--;
            ShowPlayerSetup(dialog, player);
        } else if (id == kCustomizeId) {
            if (nameEdit.text[0])
                std::snprintf(customTitle, sizeof customTitle, "Custom setup for %s", nameEdit.text);
            else
                std::snprintf(customTitle, sizeof customTitle, "Custom setup for Player %d", player + 1);
            WN_ShowWindow(dialog, 0);
            DoSetupDialog(&players[player].options, customTitle);
            WN_ShowWindow(dialog, 1);
        } else if (id >= kSubjectId) {
            ControlRecord *ok = Find(dialog, CT_ID_OK);
            const bool any = AnySubjectTicked(dialog);
            if (!any)
                CT_DisableControl(ok, 1);
            else if (ok->flags & CF_Disabled)
                CT_DisableControl(ok, 0);
            WN_TopWindow();
            ok->handler(ok, CM_Draw);
            DR_UpdateScreen();
            continue;
        } else {
            continue;
        }
        WN_TopWindow();
        CTL_MoveFocus(dialog->controls, field);
        DR_UpdateScreen();
    }

    MN_PopStatus();
    WN_CloseWindow(dialog);
    return accepted;
}

void NewGameDialog()
{
    MN_SetModal(1);
    MN_PushStatusText("Click on the OK button or press Enter to go on");
    WindowRecord *dialog = WN_NewDialog(WS_TITLE, 30, 12, 1);
    dialog->title = "New Game";

    ControlRecord *ok = AddControl(dialog, CK_DefaultButton, CT_ID_OK, 50, 150, "&OK",
                                   "Accept these settings and go on", EV_SCAN_ENTER);
    AddControl(dialog, CK_Button, CT_ID_CANCEL, 130, 150, "&Cancel", "Cancel this dialog and don't start a new game",
               EV_SCAN_ESC);
    FillPlayerCountGroup();
    ControlRecord *group = CT_NewControl(CK_RadioGroup, 0, 45, 20, 0, 0, "Number of &Players",
                                         "Select one of the buttons to indicate the number of players", 0);
    CT_SetControlGroup(group, &playerCountGroup);
    CT_AddControl(&dialog->controls, group);

    questionsEdit = EditRecord{};
    questionsEdit.maxLength = 3;
    questionsEdit.filter = DigitsOnly;
    questionsEdit.dependent = ok;
    std::strcpy(questionsEdit.text, "30");
    ControlRecord *field = CT_NewControl(CK_Edit, 0, 25, 110, 0, 0, "Number of &Questions",
                                         "Choose the number of questions that each player will be asked", 0);
    CT_SetControlEdit(field, &questionsEdit);
    CT_AddControl(&dialog->controls, field);
    CT_DrawControls(dialog->controls);

    int questions = 0;
    for (;;) {
        WN_ShowWindow(dialog, 1);
        if (WaitForId() != CT_ID_OK)
            break;
        // The field holds at most three digits.
        questions = std::atoi(questionsEdit.text);
        if (questions != 0)
            break;
        WN_ShowWindow(dialog, 0);
        WN_Message("You must enter a non-zero number for the number of questions", 0, 0);
    }

    if (questions == 0) {
        // The menu bar is drawn active again when the dialog goes.
        MN_SetModal(0);
        MN_PopStatus();
        WN_CloseWindow(dialog);
        return;
    }
    MN_PopStatus();
    WN_CloseWindow(dialog);
    const int numPlayers = playerCountGroup.selected + 1;
    const bool accepted = PlayerSetupDialog(numPlayers);
    MN_SetModal(0);
    WN_RedrawAll();
    if (accepted)
        PlayGame(numPlayers, questions, false);
}

void ResumeSavedGame()
{
    if (LoadGame())
        PlayGame(gameState.numPlayers, gameState.questionsPerPlayer, true);
}

void ResetNewGame()
{
    playerCountGroup = GroupRecord{};
    playerCountReady = false;
}
