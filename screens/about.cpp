// The About box and the information boxes it leads to (shareware or
// catalogue, bulletin board, "Attention!"): each a dialog whose lines and
// paragraphs come mostly from the database's resources, stacked from the
// top, with the window cut to the height of its contents.
#include "screens/screens.h"

#include "database/database.h"
#include "graphics/graphics.h"
#include "screens/screens_internal.h"
#include "system/lb.h"
#include "toolkit/toolkit.h"

#include <cstdio>
#include <initializer_list>

namespace {

// Every box below starts its running y here; each Add...ToAbout call then moves that y down by the
// height of what it added, and the box's caller passes the final y to FinishBox.
constexpr int16_t kTop = 10;  // where a box's contents start

// Control ids of the three buttons in the About box's row. DoAbout maps each one to the box it
// opens and ignores any other id that is not OK.
enum : uint8_t {
    ID_SHAREWARE = 17,
    ID_BBS = 18,
    ID_ATTENTION = 19,
};

// The publisher, credited when a database names no author of its own.
const char kPublisher[] = "Larkspur";
// Joined at compile time from adjacent string literals, so both macros must expand to string
// literals.
const char kLegalNotice[] = "Copyright " MW_PROGRAMMER " and " MW_COAUTHOR ". All rights reserved.";

// Selects font 0 as a side effect before reading its height, so callers always get font 0's row
// height whatever font was current before.
int FontHeight()
{
    DR_SetFont(0);
    return DR_CurrentFont->height;
}

// Sets modal mode and pushes the acknowledge status line before creating the dialog, and CloseBox
// undoes both, so every OpenBox needs a matching CloseBox. The columns and rows only give a first
// size, because FinishBox later sets the bottom from the contents.
WindowRecord *OpenBox(int16_t columns, int16_t rows, const char *title)
{
    MN_SetModal(1);
    MN_PushStatusText(kAcknowledgeStatus);
    WindowRecord *window = WN_NewDialog(WS_TITLE, columns, rows, 1);
    window->title = title;
    return window;
}

// The OK button at `y`, the window cut to its contents, and the box shown.
void FinishBox(WindowRecord *window, int16_t y)
{
    // The OK button is added last, at the y the caller reached, and it answers Enter.
    AddCentred(window, CT_NewControl(CK_DefaultButton, CT_ID_OK, 0, y, 0, 0, "&OK", "Acknowledge this dialog",
                                     EV_SCAN_ENTER));
    // Leaves room for the button row: one font height plus 8. For example, a y of 120 with a font
    // height of 14 gives 142, and the window's bottom becomes top + 142.
    y = static_cast<int16_t>(y + FontHeight() + 8);
    window->bottom = static_cast<int16_t>(window->top + y);
    // The bottom is cut first, so the on-screen fit works on the final height.
    FitBoxOnScreen(window);
    WN_TopWindow();
    CT_DrawControls(window->controls);
    WN_ShowWindow(window, 1);
}

// Discards every id other than OK. The loop also ends when DialogInterrupted reports true, so
// callers close the box in either case.
void WaitForOk()
{
    while (WaitForId() != CT_ID_OK && !DialogInterrupted()) {
    }
}

// Undoes OpenBox: modal mode off and the status popped, then the window closed.
void CloseBox(WindowRecord *window)
{
    MN_SetModal(0);
    MN_PopStatus();
    WN_CloseWindow(window);
}

// "Database by %s" and the like, with a resource's text; nothing when the
// resource is missing (unless a stand-in is given).
bool AddCreditToAbout(WindowRecord *window, const char *format, const char *name, const char *standIn,
                      int16_t *y)
{
    // The text is freed right after it is formatted into `line`, so nothing read here outlives the
    // call.
    char *value = DB_ReadResource(name);
    if (!value && !standIn)
        return false;
    char line[256];
    // Lines longer than 255 characters are truncated by snprintf. `format` must take exactly one
    // %s.
    std::snprintf(line, sizeof line, format, value ? value : standIn);
    LB_Free(value);
    AddTextToAbout(window, line, y);
    // The result lets DoAbout decide whether a blank spacer row is needed after the optional
    // credits.
    return true;
}

}  // namespace

// Returns one static buffer, so each call overwrites the previous title while a window's title
// still points at it. When the TITL resource is missing, the title is the version text alone.
const char *MakeAboutTitle()
{
    static char title[128];
    char *titl = DB_ReadResource("TITL");
    std::snprintf(title, sizeof title, "%s%s", MW_VERSION_TEXT, titl ? titl : "");
    LB_Free(titl);
    return title;
}

// A null text adds no label but still moves y down one font height, which is how DoAttention
// leaves a blank row. Other text is cut to the window's label room (and to 399 characters), then
// centred.
void AddTextToAbout(WindowRecord *window, const char *text, int16_t *y)
{
    if (text) {
        char shown[400];
        LabelText(text, shown, sizeof shown, LabelRoom(window));
        AddCentred(window, CT_NewControl(CK_Label, 0, 0, *y, 0, 0, shown, nullptr, 0));
    }
    *y = static_cast<int16_t>(*y + FontHeight());
}

// The paragraph's height is only known after CT_SetControlPara lays out the text, so y moves by
// bottom minus top after that call. The control then belongs to the window's control list.
void AddParaToAbout(WindowRecord *window, const char *text, int16_t *y)
{
    ControlRecord *paragraph = CT_NewControl(CK_Paragraph, 0, 0, *y, -1, 0, "", "", 0);
    CT_SetControlPara(paragraph, text);
    CT_AddControl(&window->controls, paragraph);
    *y = static_cast<int16_t>(*y + paragraph->bottom - paragraph->top);
}

// A missing resource ends the program through LB_Quit instead of leaving a gap in the box.
void AddRStringToAbout(WindowRecord *window, const char *name, int16_t *y)
{
    char *text = DB_ReadResource(name);
    if (!text)
        LB_Quit("AddRStringToAbout: Couldn't find resource %s", name);
    AddTextToAbout(window, text, y);
    LB_Free(text);
}

// Same rule as AddRStringToAbout: a missing resource quits the program.
void AddRParaToAbout(WindowRecord *window, const char *name, int16_t *y)
{
    char *text = DB_ReadResource(name);
    if (!text)
        LB_Quit("AddRParaToAbout: Couldn't find resource %s", name);
    AddParaToAbout(window, text, y);
    LB_Free(text);
}

// One paragraph, then four single lines, then a 20-unit gap before OK. Every listed resource must
// exist, or the program quits.
void DoBBSInfo()
{
    WindowRecord *window = OpenBox(60, 15, "The Larkspur BBS");
    int16_t y = kTop;
    AddRParaToAbout(window, "AB21", &y);
    for (const char *name : {"AB22", "AB23", "AB24", "AB25"})
        AddRStringToAbout(window, name, &y);
    FinishBox(window, static_cast<int16_t>(y + 20));
    WaitForOk();
    CloseBox(window);
}

// Two paragraphs separated by the blank row that AddTextToAbout(nullptr) leaves.
void DoAttention()
{
    WindowRecord *window = OpenBox(60, 15, "Attention!");
    int16_t y = kTop;
    AddRParaToAbout(window, "AB11", &y);
    AddTextToAbout(window, nullptr, &y);
    AddRParaToAbout(window, "AB12", &y);
    FinishBox(window, static_cast<int16_t>(y + 20));
    WaitForOk();
    CloseBox(window);
}

// The title comes from DBNM, or from the version text when DBNM is missing. `name` is freed only
// after CloseBox, because window->title points into it until then.
void DoShareware()
{
    char *name = DB_ReadResource("DBNM");
    WindowRecord *window = OpenBox(60, 15, name ? name : MW_VERSION_TEXT);
    int16_t y = kTop;
    AddRParaToAbout(window, "SW01", &y);
    for (const char *line : {"SW02", "SW03", "SW04", "SW05", "SW06", "SW07", "SW08", "SW09", "SW10", "SW11"})
        AddRStringToAbout(window, line, &y);
    FinishBox(window, static_cast<int16_t>(y + 20));
    WaitForOk();
    CloseBox(window);
    LB_Free(name);
}

// Builds the credits from top to bottom, adds the row of three buttons, then loops. Each button
// hides the About box, runs its own box, and shows the About box again. OK or an interruption
// closes it.
void DoAbout()
{
    WindowRecord *window = OpenBox(50, 12, MakeAboutTitle());
    int16_t y = kTop;
    // When the database name exists, it takes the first line, followed by a blank row.
    if (char *name = DB_ReadResource("DBNM")) {
        AddTextToAbout(window, name, &y);
        AddTextToAbout(window, " ", &y);
        LB_Free(name);
    }
    AddTextToAbout(window, "Program by " MW_PROGRAMMER, &y);
    AddTextToAbout(window, "Concept and additional programming by " MW_COAUTHOR, &y);
    // Always adds a line, because kPublisher is named when DBAT is missing.
    AddCreditToAbout(window, "Database by %s", "DBAT", kPublisher, &y);
    AddTextToAbout(window, " ", &y);
    // The cover and editor credits appear only when their resources exist. The blank row after
    // them is added once if either one appeared.
    const bool cover = AddCreditToAbout(window, "Cover screen by %s", "CVAR", nullptr, &y);
    const bool editor = AddCreditToAbout(window, "Database edited by %s", "DBED", nullptr, &y);
    if (cover || editor)
        AddTextToAbout(window, " ", &y);
    AddTextToAbout(window, kLegalNotice, &y);

    // The row of the three further boxes, the shareware (or catalogue) box in
    // the middle.
    y = static_cast<int16_t>(y + 20);
    // The middle button's label depends on sharewareEdition, but its id is ID_SHAREWARE either
    // way, so it always opens DoShareware.
    ControlRecord *middle =
        sharewareEdition
            ? CT_NewControl(CK_Button, ID_SHAREWARE, 0, y, 0, 0, "&Shareware", "See the Shareware info", 0)
            : CT_NewControl(CK_Button, ID_SHAREWARE, 0, y, 0, 0, "&Catalog",
                            "See information about the Mindwick catalog", 0);
    // It is centred first because the BBS and Hey! buttons take their x from its left and right
    // edges.
    AddCentred(window, middle);
    ControlRecord *bbs = CT_NewControl(CK_Button, ID_BBS, static_cast<int16_t>(middle->left - 50), y, 0, 0,
                                       "&BBS", "See information about the Larkspur BBS", 0);
    CT_AddControl(&window->controls, bbs);
    // Hey! starts 10 units right of the middle button, while BBS starts 50 units left of it;
    // neither of them is centred.
    ControlRecord *hey = CT_NewControl(CK_Button, ID_ATTENTION, static_cast<int16_t>(middle->right + 10), y, 0,
                                       0, "&Hey!", "See info about creating your own games", 0);
    CT_AddControl(&window->controls, hey);
    // The 26 below the button row puts OK on the next row beneath the three buttons.
    FinishBox(window, static_cast<int16_t>(y + 26));

    for (;;) {
        const uint8_t id = WaitForId();
        if (id == CT_ID_OK || DialogInterrupted())
            break;
        // An id that no box matches is skipped without hiding the window.
        void (*box)() = id == ID_SHAREWARE ? DoShareware
                        : id == ID_BBS     ? DoBBSInfo
                        : id == ID_ATTENTION ? DoAttention
                                             : nullptr;
        if (!box)
            continue;
        // The About box is hidden while the chosen box runs, then shown again for further choices.
        WN_ShowWindow(window, 0);
        box();
        WN_ShowWindow(window, 1);
    }
    CloseBox(window);
}
