// The browse dialog: the database's browse words in a list, each with its
// number of questions; the chosen word's questions are then shown one after
// the other in the question window. The list keeps its place between uses.
#include "screens/screens.h"
#include "screens/screens_internal.h"

#include "database/database.h"
#include "game/game.h"
#include "graphics/graphics.h"
#include "platform/pc.h"
#include "toolkit/toolkit_internal.h"

#include <cstdio>

int16_t browseSelected = 0;
int16_t browseTop = 0;
const QuestionList *browseEntry = nullptr;
int16_t browsePosition = 0;

namespace {

constexpr int16_t kRows = 13;

// The characters a letter jump knows, in the order of DB_BrowseLetterStart.
constexpr char kJumpCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

ListRecord browseList;

// The entry a typed letter or digit jumps to, or -1.
int JumpEntry(const EventRecord *event)
{
    char ch = static_cast<char>(event->ch);
    if (ch >= 'a' && ch <= 'z')
        ch = static_cast<char>(ch - 'a' + 'A');
    for (int i = 0; kJumpCharacters[i]; i++)
        if (kJumpCharacters[i] == ch)
            return DB_BrowseLetterStart[i];
    return -1;
}

enum class Choice { Browse, Cancel };

// The dialog's events until the user browses a word or cancels. Letters and
// digits jump to the first word that starts with them; the list scrolls
// only when that word is not in view. Closing the window cancels (the
// request stays for the main loop).
Choice WaitForChoice(WindowRecord *window)
{
    for (;;) {
        if (PC_QuitPending())
            return Choice::Cancel;
        EventRecord *event = EV_GetEvent(EV_ALL);
        WindowRecord *w = WN_EventWindow(event);
        if (!w || w != WN_TopWindow())
            continue;
        const uint8_t id = CT_HandleEvent(w->controls, event);
        if (id == CT_ID_OK && browseList.count > 0)
            return Choice::Browse;
        if (id == CT_ID_CANCEL)
            return Choice::Cancel;
        if (id != 0 || event->kind != EV_KEY)
            continue;
        const int entry = JumpEntry(event);
        if (entry < 0 || entry >= browseList.count)
            continue;
        browseList.selected = static_cast<int16_t>(entry);
        if (entry < browseList.top || entry >= browseList.top + kRows)
            browseList.top = static_cast<int16_t>(entry);
        WN_RedrawWindow(window);
    }
}

}  // namespace

void PaintBrowseRows(ListRecord *list, int16_t x, int16_t y, int16_t first, int16_t n)
{
    DR_SetFont(0);
    DR_SetTextColor(0);
    const int height = DR_CurrentFont->height;
    const int space = DR_MeasureString(" ");
    const auto *entries = static_cast<const QuestionList *>(list->userData);
    int top = y;
    for (int e = first; e < first + n && e < list->count; e++) {
        if (e == list->selected)
            CTL_Fill(15, x, top, x + list->itemWidth, top + list->rowHeight);
        top += height;

        char count[8];
        std::snprintf(count, sizeof count, "%u", static_cast<unsigned>(entries[e].count));
        const int countX = x + list->itemWidth - space - CTL_TextWidth(count);
        // A word too long for its row is cut before the count.
        char word[64];
        WNL_FitText(entries[e].name, word, sizeof word, countX - space - (x + space));
        CTL_DrawText(word, x + space, top);
        CTL_DrawText(count, countX, top);
    }
}

void BrowseQuestions(int entry)
{
    if (entry < 0 || entry >= DB_BrowseCount)
        return;
    browseEntry = &DB_BrowseIndex[entry];
    browsePosition = 0;
    DoQuestion(0, true, -1, &defaultOptions);
}

void DoBrowse()
{
    DR_SetFont(0);
    browseList = ListRecord{};
    browseList.count = static_cast<int16_t>(DB_BrowseCount);
    browseList.rows = kRows;
    browseList.rowHeight = static_cast<int16_t>(DR_CurrentFont->height);
    browseList.itemWidth = static_cast<int16_t>(DR_MeasureString(" WWWWWWWWWWWWWW  000 "));
    browseList.rowPainter = PaintBrowseRows;
    browseList.userData = DB_BrowseIndex;
    // The place kept from the last use (of this database).
    const int16_t last = browseList.count > 0 ? static_cast<int16_t>(browseList.count - 1) : 0;
    browseList.selected = browseSelected < 0 ? 0 : browseSelected > last ? last : browseSelected;
    browseList.top = browseTop < 0 ? 0 : browseTop > last ? last : browseTop;

    MN_SetModal(1);
    MN_PushStatusText("Select a word to browse on");
    WindowRecord *window = WN_NewDialog(WS_TITLE, 31, 16, 0);
    window->title = "Browse";

    ControlRecord *browse = AddControl(window, CK_DefaultButton, CT_ID_OK, 39, 220, "&Browse",
                                       "Browse through the questions that contain this word", EV_SCAN_ENTER);
    AddControl(window, CK_Button, CT_ID_CANCEL, 145, 220, "&Cancel", "Cancel this dialog", EV_SCAN_ESC);
    AddControl(window, CK_Label, 0, 6, -2, "Word", nullptr, 0);
    AddControl(window, CK_Label, 0, 200, -2, "#", nullptr, 0);
    browseList.doubleClick = browse;
    ControlRecord *list = CT_NewControl(CK_List, 0, 6, 14, 0, 0, "&Words", "", 0);
    CT_SetControlList(list, &browseList);
    CT_AddControl(&window->controls, list);
    // Nothing to browse without words.
    if (browseList.count == 0)
        CT_DisableControl(browse, 1);
    HoldControls(window);
    CT_DrawControls(window->controls);

    for (;;) {
        WN_ShowWindow(window, 1);
        if (WaitForChoice(window) == Choice::Cancel)
            break;
        WN_ShowWindow(window, 0);
        BrowseQuestions(browseList.selected);
    }

    MN_SetModal(0);
    MN_PopStatus();
    WN_CloseWindow(window);
    browseTop = browseList.top;
    browseSelected = browseList.selected;
}

void ResetBrowse()
{
    browseSelected = browseTop = 0;
    browseEntry = nullptr;
    browsePosition = 0;
}
