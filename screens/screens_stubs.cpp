// Placeholder for the main command loop until the game's screens are built:
// a plain screen says which database is open and that the menus are still to
// come; any key, a click or closing the window ends the program normally.
#include "screens/screens.h"

#include "database/database.h"
#include "graphics/graphics.h"
#include "input/events.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "toolkit/toolkit.h"

#include <cstdio>

namespace {

void CentredLine(const char *text, int16_t baseline, uint8_t colour)
{
    DR_SetTextColor(colour);
    DR_PenX = static_cast<int16_t>((640 - DR_MeasureString(text)) / 2);
    DR_PenY = baseline;
    DR_DrawString(text);
}

}  // namespace

void RunMainMenu()
{
    char *name = DB_ReadResource("DBNM");
    char counts[96];
    std::snprintf(counts, sizeof counts, "%u questions in %u subjects", DB_QuestionCount,
                  static_cast<unsigned>(DB_SubjectCount));
    DR_SetFont(0);
    DR_Rect(1, 0, 0, 640, 350);
    CentredLine(MW_VERSION_TEXT, 120, 15);
    CentredLine(name ? name : "", 150, 14);
    CentredLine(counts, 170, 7);
    CentredLine("The game's menus and screens are not built yet.", 210, 11);
    CentredLine("Press any key or click to quit.", 230, 11);
    DR_UpdateWholeScreen();
    LB_Free(name);

    EV_FlushEvents(EV_ALL);
    for (;;) {
        if (PC_TakeQuitRequest())
            return;
        const EventRecord *e = EV_GetEvent(EV_RELEASE | EV_KEY);
        if (e->kind != EV_NONE)
            return;
    }
}

// Placeholder for the question window until it is built: says so in a
// message box.
void DoQuestion(int16_t, bool, int, PlayerOptions *)
{
    WN_Message("Sorry, not implemented yet", 0, 0);
}
