// The high-score table (three entries for each level, in framed panels) and
// the dialog that asks whether to quit.
#include "screens/screens.h"

#include "game/game.h"
#include "graphics/graphics.h"
#include "platform/pc.h"
#include "screens/screens_internal.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <cstdio>

namespace {

const char *const kLevelNames[LEVELS] = {"Beginner", "Intermediate", "Advanced"};
const char *const kMonthNames[13] = {"",     "January", "February",  "March",   "April",    "May",     "June",
                                     "July", "August",  "September", "October", "November", "December"};

// Where each level's panel starts inside the client area, set when the
// dialog is built and read by its painter.
int16_t panelTop[LEVELS];

// Texts a new entry is drawn in, and the older ones.
constexpr uint8_t kNewEntryColour = 14;
constexpr uint8_t kEntryColour = 11;

// Columns of a row: the name's left edge, where the scores end, the date's
// left edge.
constexpr int16_t kNameX = 30;
constexpr int16_t kScoreEnd = 205;
constexpr int16_t kDateX = 250;
// The panels' frames lie this far inside the client area's sides.
constexpr int kPanelInset = 10;

// The dates' column: at kDateX, or further left when the widest date would
// otherwise run over the panel's frame ("September 30, 2024" is wider than
// the room after kDateX).
int16_t DateColumn(const WindowRecord *window)
{
    DR_SetFont(0);
    int widest = 0;
    for (int month = 1; month <= 12; month++) {
        char date[48];
        std::snprintf(date, sizeof date, " %s 30, 2000 ", kMonthNames[month]);
        widest = std::max<int>(widest, DR_MeasureString(date));
    }
    const int room = window->right - window->left - kPanelInset - 4;
    return static_cast<int16_t>(std::min<int>(kDateX, room - widest));
}

void AddLabel(WindowRecord *window, const char *text, int16_t x, int16_t y, uint8_t colour)
{
    ControlRecord *label = CT_NewControl(CK_Label, 0, x, y, 0, 0, text, nullptr, 0);
    label->colour = colour;
    CT_AddControl(&window->controls, label);
}

void AddRow(WindowRecord *window, int level, int place, int16_t y, int16_t dateX)
{
    const PlayerStats &entry = highScores.entry[level][place];
    const uint8_t colour = entry.newEntry ? kNewEntryColour : kEntryColour;
    DR_SetFont(0);

    char score[16];
    std::snprintf(score, sizeof score, "%d", entry.score);
    const int16_t scoreX = static_cast<int16_t>(kScoreEnd - DR_MeasureString(score));

    // A name too long for its place is cut before the score; an "&" in it
    // shows as itself.
    char name[NAME_SIZE * 2];
    LabelText(highScores.name[level][place], name, sizeof name,
              scoreX - kNameX - 8 - DR_MeasureString("   "));
    AddLabel(window, name, kNameX, y, colour);
    AddLabel(window, score, scoreX, y, colour);

    // Entries from before the program's time, and those without a day or a
    // month, show no date.
    if (entry.day != 0 && entry.month >= 1 && entry.month <= 12 && entry.year >= 1992) {
        char date[48];
        std::snprintf(date, sizeof date, "%s %d, %d", kMonthNames[entry.month], entry.day, entry.year);
        AddLabel(window, date, dateX, y, colour);
    }
}

}  // namespace

void PaintHighScores(WindowRecord *)
{
    DR_SetFont(0);
    const int h = DR_CurrentFont->height;
    for (int level = LEVELS - 1; level >= 0; level--) {
        const int x1 = WN_CurLeft + kPanelInset;
        const int x2 = WN_CurRight - kPanelInset;
        const int y = WN_CurTop + panelTop[level];
        const int y2 = y + 55;
        // A 1-pixel white frame, opened behind the caption that sits across
        // its top line like a group box's.
        DR_Rect(15, static_cast<uint16_t>(x1 - 1), static_cast<uint16_t>(y - 1), static_cast<uint16_t>(x2 + 1),
                static_cast<uint16_t>(y2 + 1));
        DR_Rect(9, static_cast<uint16_t>(x1), static_cast<uint16_t>(y), static_cast<uint16_t>(x2),
                static_cast<uint16_t>(y2));
        const int w = DR_MeasureString(kLevelNames[level]);
        DR_Rect(9, static_cast<uint16_t>(x1 + 4), static_cast<uint16_t>(y - h / 2), static_cast<uint16_t>(x1 + w + 8),
                static_cast<uint16_t>(y + 1));
        DR_SetTextColor(15);
        DR_PenX = static_cast<int16_t>(x1 + 6);
        DR_PenY = static_cast<int16_t>(y - h / 2 + h);
        DR_DrawString(kLevelNames[level]);
    }
}

void DoHighScores()
{
    MN_SetModal(1);
    MN_PushStatusText(kAcknowledgeStatus);
    WindowRecord *window = WN_NewDialog(WS_TITLE, 50, 15, 0);
    window->title = "High Scores";
    window->background = 9;
    window->bevel = 1;
    window->painter = PaintHighScores;

    // The panels from the top: Advanced, Intermediate, Beginner.
    const int16_t dateX = DateColumn(window);
    int16_t y = 4;
    for (int level = LEVELS - 1; level >= 0; level--) {
        panelTop[level] = y;
        y = static_cast<int16_t>(y + 5);
        for (int place = 0; place < HIGH_SCORES_PER_LEVEL; place++) {
            AddRow(window, level, place, y, dateX);
            y = static_cast<int16_t>(y + 15);
        }
        y = static_cast<int16_t>(y + 20);
    }
    const int16_t buttonTop = static_cast<int16_t>(y - 9);
    AddCentred(window, CT_NewControl(CK_DefaultButton, CT_ID_OK, 0, buttonTop, 0, 0, "&OK",
                                     "Acknowledge this dialog", EV_SCAN_ENTER));
    // Fifteen lines end halfway down the button: the window grows to hold it
    // with the same margin as the other boxes, so that the button does not
    // cover the frame.
    window->bottom = static_cast<int16_t>(window->top + buttonTop + DR_CurrentFont->height + 8);
    WN_TopWindow();
    CT_DrawControls(window->controls);
    WN_ShowWindow(window, 1);

    while (WaitForId() != CT_ID_OK && !DialogInterrupted()) {
    }
    MN_SetModal(0);
    MN_PopStatus();
    WN_CloseWindow(window);
}

bool DoQuit()
{
    MN_SetModal(1);
    MN_PushStatusText("Click on the OK button to quit, or click on Cancel to return to game");
    WindowRecord *window = WN_NewDialog(WS_TITLE, 18, 3, 1);
    window->title = "Quit Mindwick?";
    CT_AddControl(&window->controls,
                  CT_NewControl(CK_DefaultButton, CT_ID_OK, 10, 15, 0, 0, "&OK", "Quit Mindwick", EV_SCAN_ENTER));
    CT_AddControl(&window->controls, CT_NewControl(CK_Button, CT_ID_CANCEL, 75, 15, 0, 0, "&Cancel",
                                                   "Cancel this dialog - return to Mindwick", EV_SCAN_ESC));
    CT_DrawControls(window->controls);
    WN_ShowWindow(window, 1);

    uint8_t id;
    for (;;) {
        id = WaitForId();
        if (!DialogInterrupted())
            break;
        // The window was closed while the question is up: it is the question
        // already asked, so it waits on. When a test script has run out,
        // nobody is left to answer, and the program quits.
        if (PC_InputEnded()) {
            id = CT_ID_OK;
            break;
        }
        PC_TakeQuitRequest();
    }
    MN_SetModal(0);
    MN_PopStatus();
    WN_CloseWindow(window);
    quitRequested = id == CT_ID_OK;
    return quitRequested;
}
