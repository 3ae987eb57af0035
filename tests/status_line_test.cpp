// The status line: the stack of help texts and its limits, the free-memory
// and clock text, the line as drawn, and the clock kept while the program
// idles.
#include "tests/toolkit_fixture.h"

#include <cstdio>
#include <string>

namespace {

std::string Info(int hour, int minute)
{
    PC_SetDateTime(PC_Date{2026, 3, 14}, PC_Time{hour, minute, 0, 0});
    MNL_FormatStatusInfo();
    return MN_StatusInfo;
}

std::string Memory()
{
    char text[32];
    std::snprintf(text, sizeof text, "%uK Free. ", static_cast<unsigned>(LB_FreeMemory() / 1024));
    return text;
}

int TextLeft()
{
    DR_SetFont(0);
    return DR_MeasureString("  ");
}

int InfoLeft()
{
    DR_SetFont(0);
    return 640 - DR_MeasureString("000K Free. WW:WW WW");
}

// Black pixels of the status line's text rows between x0 and x1.
int BlackBetween(int x0, int x1)
{
    DR_SetFont(0);
    int n = 0;
    for (int y = 350 - DR_CurrentFont->height; y < 349; y++)
        for (int x = x0; x < x1; x++)
            n += DrawPixel(x, y) == 0;
    return n;
}

}  // namespace

TEST_F(ToolkitTest, ClockTextIsTwelveHourWithItsMemoryFigure)
{
    struct Case {
        int hour, minute;
        const char *clock;
    } cases[] = {
        {0, 7, "12:07 AM"}, {12, 0, "12:00 PM"}, {13, 30, " 1:30 PM"},
        {21, 9, " 9:09 PM"}, {11, 59, "11:59 AM"}, {23, 0, "11:00 PM"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Info(c.hour, c.minute), Memory() + c.clock);

    // The memory figure is what the modelled heap can still give.
    void *block = LB_Alloc(10 * 1024);
    EXPECT_EQ(Info(23, 0), Memory() + "11:00 PM");
    LB_Free(block);

    // Only a change is reported; during a critical error nothing is read.
    PC_SetDateTime(PC_Date{2026, 3, 14}, PC_Time{8, 15, 0, 0});
    EXPECT_TRUE(MNL_FormatStatusInfo());
    EXPECT_FALSE(MNL_FormatStatusInfo());
    LB_InCriticalError = true;
    PC_SetDateTime(PC_Date{2026, 3, 14}, PC_Time{8, 16, 0, 0});
    EXPECT_FALSE(MNL_FormatStatusInfo());
    EXPECT_EQ(std::string(MN_StatusInfo), Memory() + " 8:15 AM");
    LB_InCriticalError = false;
    EXPECT_TRUE(MNL_FormatStatusInfo());
}

TEST_F(ToolkitTest, StatusStackHoldsEightEntries)
{
    EXPECT_EQ(MN_StatusDepth, 0);
    EXPECT_STREQ(MN_StatusStack[0], "");
    MN_SetStatus("Press F1 for help");
    for (int i = 1; i <= 7; i++) {
        MN_PushStatus();
        EXPECT_EQ(MN_StatusDepth, i);
        EXPECT_STREQ(MN_StatusStack[i], "");  // a pushed entry starts empty
    }
    EXPECT_EQ(Fatal([] {
                  for (int i = 0; i < 8; i++)
                      MN_PushStatusText("Please wait...");
              }),
              "MN_PushStatus: Stack full");
    EXPECT_EQ(Fatal([] { MN_PopStatus(); }), "MN_PopStatus: Empty stack");

    MN_SetStatus("Press F1 for help");
    MN_PushStatusText("Please wait...");
    MN_SetStatus("Please wait... [Word Dictionary]");
    MN_PopStatus();
    EXPECT_EQ(MN_StatusDepth, 0);
    EXPECT_STREQ(MN_StatusStack[0], "Press F1 for help");
}

TEST_F(ToolkitTest, StatusLineDrawsItsHelpTextAndAlwaysItsClock)
{
    DR_SetFont(0);
    const int h = DR_CurrentFont->height;
    WN_RedrawAll();
    MN_SetStatus("Press F1 for help");
    // A black band with a white inside and a 1-pixel black border.
    EXPECT_EQ(DrawPixel(300, 350 - h - 2), 0);
    EXPECT_EQ(DrawPixel(300, 350 - h - 1), 15);
    EXPECT_EQ(DrawPixel(0, 340), 0);
    EXPECT_EQ(DrawPixel(639, 340), 0);
    EXPECT_EQ(DrawPixel(300, 349), 0);
    EXPECT_EQ(DrawPixel(300, 348), 15);
    EXPECT_EQ(DrawPixel(300, 350 - h - 3), 1);  // the background above it
    EXPECT_GT(BlackBetween(TextLeft(), TextLeft() + DR_MeasureString("Press F1 for help")), 0);
    EXPECT_EQ(BlackBetween(1, TextLeft()), 0);
    EXPECT_GT(BlackBetween(InfoLeft(), 639), 0);

    MN_SetStatus(nullptr);  // no help text; the clock stays
    EXPECT_EQ(BlackBetween(1, InfoLeft()), 0);
    EXPECT_GT(BlackBetween(InfoLeft(), 639), 0);

    // A help text too long for the line stops short of the clock.
    std::string longText(200, 'W');
    MN_SetStatus(longText.c_str());
    EXPECT_GT(BlackBetween(TextLeft(), InfoLeft() - DR_MeasureChar(' ')), 0);
    EXPECT_EQ(BlackBetween(InfoLeft() - DR_MeasureChar(' '), InfoLeft()), 0);
    // Bytes without a glyph are shown as "?".
    MN_SetStatus("caf\xe9\t");
    EXPECT_EQ(BlackBetween(TextLeft() + DR_MeasureString("caf??"), InfoLeft()), 0);
    EXPECT_GT(BlackBetween(TextLeft() + DR_MeasureString("caf?"), TextLeft() + DR_MeasureString("caf??")), 0);
}

TEST_F(ToolkitTest, ClockAdvancesWhileTheProgramIdles)
{
    PC_SetDateTime(PC_Date{2026, 3, 14}, PC_Time{21, 9, 59, 50});
    WN_RedrawAll();
    EXPECT_EQ(std::string(MN_StatusInfo), Memory() + " 9:09 PM");
    std::vector<int> before;
    for (int x = InfoLeft(); x < 639; x++)
        before.push_back(Visible(x, 345));
    // Fetches with nothing to fetch wait a tick each: about a second passes.
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(EV_GetEvent(EV_ALL)->kind, EV_NONE);
    EXPECT_EQ(std::string(MN_StatusInfo), Memory() + " 9:10 PM");
    std::vector<int> after;
    for (int x = InfoLeft(); x < 639; x++)
        after.push_back(Visible(x, 345));
    EXPECT_NE(before, after);  // and it reached the screen
}
