// The menu bar: its layout, choosing with the mouse (also a click whose press
// and release come together), by Alt and a hotkey and by a direct key, the
// modal grey, removing items, and its fatal messages.
#include "tests/toolkit_fixture.h"

#include <string>
#include <vector>

namespace {

struct Item {
    const char *title;
    const char *status;
    uint8_t key;
    uint8_t id;
};
// The game's bar between games.
const Item kIdleBar[] = {
    {"&Info", "Get information about Mindwick", 0, 1},
    {"&Browse", "Browse through questions by word content", 0, 2},
    {"Set&up", "Set up Mindwick the way you like it", 0, 3},
    {"&New Game", "Start a new game", 0, 4},
    {"&Load Game", "Load a saved game", 0, 5},
    {"&High Scores", "Shows the best Mindwick scores", 0, 9},
    {"&Quit", "Quit Mindwick", 1, 10},
};
constexpr int kItems = sizeof kIdleBar / sizeof kIdleBar[0];

class MenuBarTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        ShowBar();
    }
    void ShowBar()
    {
        for (int i = 0; i < kItems; i++) {
            items[i] = MN_NewMenu(kIdleBar[i].title, kIdleBar[i].status, kIdleBar[i].key, kIdleBar[i].id, 0);
            MN_AddMenu(0, items[i]);
        }
        MN_LayoutMenuBar();
        MN_SetStatus("Press F1 for help");
        WN_RedrawAll();
    }
    static int CentreX(const MenuRecord *m) { return m->left + m->width / 2; }

    // Waits for the script's next press and offers it to the bar.
    static uint8_t NextPressToBar()
    {
        for (int i = 0; i < 100; i++) {
            EventRecord *e = EV_GetEvent(EV_ALL);
            if (e->kind == EV_PRESS)
                return MN_HandleEvent(e);
        }
        ADD_FAILURE() << "no press came";
        return 0;
    }
    static uint8_t Key(uint8_t scan, uint8_t shift)
    {
        EventRecord e{};
        e.kind = EV_KEY;
        e.scan = scan;
        e.shift = shift;
        return MN_HandleEvent(&e);
    }
    static int Highlighted()
    {
        int n = 0;
        for (MenuRecord *m = MNL_Root()->children; m; m = m->next)
            n += (m->flags & MF_Highlighted) != 0;
        return n;
    }

    MenuRecord *items[kItems];
    // What the status line showed at each fetch while the bar tracked the mouse.
    static inline std::vector<std::string> shown;
    static void RecordStatus(EventRecord *)
    {
        const char *text = MN_StatusStack[MN_StatusDepth];
        std::string s = text ? text : "(none)";
        if (shown.empty() || shown.back() != s)
            shown.push_back(s);
    }
};

}  // namespace

TEST_F(MenuBarTest, ItemsSitSideBySideWithTheirMargins)
{
    DR_SetFont(0);
    const int h = DR_CurrentFont->height;
    MenuRecord *root = MNL_Root();
    EXPECT_EQ(root->left, 0);
    EXPECT_EQ(root->width, 640);
    EXPECT_EQ(root->height, h);
    int x = 0;
    for (int i = 0; i < kItems; i++) {
        EXPECT_EQ(items[i]->left, x);
        EXPECT_EQ(items[i]->width, DR_MeasureString(items[i]->title->text));
        EXPECT_EQ(items[i]->height, h);
        x += items[i]->width;
    }
    EXPECT_STREQ(items[2]->title->text, "  Setup  ");
    EXPECT_EQ(items[2]->title->hotkey, 0x16);  // U
    EXPECT_EQ(MNL_FindMenu(9), items[5]);
    EXPECT_EQ(MNL_FindMenu(0), root);
    EXPECT_EQ(MNL_FindMenu(7), nullptr);
}

// The press's position is tested and the release decides, so a click whose
// press and release reach the program together still chooses its item.
TEST_F(MenuBarTest, AFastClickChoosesTheItemUnderIt)
{
    Mouse(CentreX(items[1]), 5, true);
    Mouse(CentreX(items[1]), 5, false);
    EventRecord *e = EV_GetEvent(EV_ALL);
    ASSERT_EQ(e->kind, EV_PRESS);
    EXPECT_EQ(EVL_QueueCount(), 1);  // the release waits behind it
    EXPECT_EQ(MN_HandleEvent(e), 2);
    EXPECT_EQ(EVL_QueueCount(), 0);  // the bar took its release
    EXPECT_EQ(MN_SelectedMenu, items[1]);
    EXPECT_TRUE(items[1]->flags & MF_Highlighted);
    EXPECT_EQ(MN_StatusDepth, 0);
    EXPECT_EQ(Visible(CentreX(items[1]), 2), 0);  // highlighted: black behind white text

    MN_ClearSelection();
    EXPECT_EQ(MN_SelectedMenu, nullptr);
    EXPECT_EQ(Highlighted(), 0);
}

TEST_F(MenuBarTest, SlidingAlongTheBarShowsOneItemAtATime)
{
    shown.clear();
    EV_SetEventHook(RecordStatus);
    std::string script = "press " + std::to_string(CentreX(items[0])) + " 5\nwait 1\nmove " +
                         std::to_string(CentreX(items[3])) + " 8\nwait 1\nmove 630 5\nwait 1\nmove " +
                         std::to_string(CentreX(items[6])) + " 3\nwait 1\nrelease 300 200\n";
    Script(script.c_str());
    EXPECT_EQ(NextPressToBar(), 0);  // released off the bar: nothing chosen
    EV_SetEventHook(nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{"Press F1 for help", "Get information about Mindwick",
                                               "Start a new game", "(none)", "Quit Mindwick"}));
    EXPECT_EQ(Highlighted(), 0);
    EXPECT_EQ(MN_SelectedMenu, nullptr);
    EXPECT_EQ(MN_StatusDepth, 0);
    EXPECT_STREQ(MN_StatusStack[0], "Press F1 for help");

    // A slow click: the press, time, then the release over the same item.
    Script(("press " + std::to_string(CentreX(items[4])) + " 6\nwait 5\nrelease\n").c_str());
    EXPECT_EQ(NextPressToBar(), 5);
    EXPECT_EQ(MN_SelectedMenu, items[4]);
}

TEST_F(MenuBarTest, PressesBesideTheItemsChooseNothing)
{
    const int after = items[kItems - 1]->left + items[kItems - 1]->width + 10;
    for (int x : {after, 639}) {
        Mouse(x, 4, true);
        Mouse(x, 4, false);
        EXPECT_EQ(MN_HandleEvent(EV_GetEvent(EV_ALL)), 0);
        EXPECT_EQ(MN_StatusDepth, 0);
        EXPECT_STREQ(MN_StatusStack[0], "Press F1 for help");
    }
    // Below the bar, and releases, are not the bar's.
    Mouse(CentreX(items[0]), 20, true);
    EventRecord *e = EV_GetEvent(EV_ALL);
    EXPECT_EQ(e->kind, EV_PRESS);
    EXPECT_EQ(MN_HandleEvent(e), 0);
    Mouse(CentreX(items[0]), 5, false);
    e = EV_GetEvent(EV_ALL);
    EXPECT_EQ(e->kind, EV_RELEASE);
    EXPECT_EQ(MN_HandleEvent(e), 0);
    EXPECT_EQ(MN_SelectedMenu, nullptr);
}

TEST_F(MenuBarTest, ClosingTheWindowWhileTheButtonIsHeldChoosesNothing)
{
    Script(("press " + std::to_string(CentreX(items[2])) + " 5\nwait 2\nquit\n").c_str());
    EXPECT_EQ(NextPressToBar(), 0);
    EXPECT_TRUE(PC_QuitPending());  // left for the main loop
    EXPECT_EQ(Highlighted(), 0);
    EXPECT_EQ(MN_StatusDepth, 0);
}

TEST_F(MenuBarTest, KeysChooseByHotkeyWithAltOrByDirectKey)
{
    struct Case {
        uint8_t scan, shift, id;
    } cases[] = {
        {0x17, EV_ALT, 1},   // Alt+I: Info
        {0x17, 0, 0},        // I alone: nothing
        {0x16, EV_ALT, 3},   // Alt+U: Setup
        {0x01, 0, 10},       // Esc: Quit, its direct key
        {0x01, EV_ALT, 10},
        {0x10, EV_ALT, 10},  // Alt+Q
        {0x2C, EV_ALT, 0},   // Alt+Z: no such item
        {0x00, EV_ALT, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Key(c.scan, c.shift), c.id) << "scan " << int(c.scan) << " shift " << int(c.shift);
        if (c.id) {
            EXPECT_EQ(MN_SelectedMenu, MNL_FindMenu(c.id));
        }
        MN_ClearSelection();
    }
    // A grey item is still chosen by its key.
    items[4]->flags |= MF_Grey;
    EXPECT_EQ(Key(0x26, EV_ALT), 5);
    MN_ClearSelection();

    // With a modal window up the bar takes nothing and its texts are light grey.
    MN_SetModal(1);
    EXPECT_EQ(Key(0x17, EV_ALT), 0);
    EXPECT_EQ(Key(0x01, 0), 0);
    Mouse(CentreX(items[0]), 5, true);
    EXPECT_EQ(MN_HandleEvent(EV_GetEvent(EV_ALL)), 0);
    WN_RedrawAll();
    int grey = 0, black = 0;
    for (int y = 1; y < 13; y++)
        for (int x = 0; x < items[kItems - 1]->left + items[kItems - 1]->width; x++) {
            grey += DrawPixel(x, y) == 7;
            black += DrawPixel(x, y) == 0;
        }
    EXPECT_GT(grey, 100);
    EXPECT_EQ(black, 0);
    MN_SetModal(0);
    EXPECT_EQ(MN_ModalDepth, 0);
}

TEST_F(MenuBarTest, RemovingTheChosenItemLeavesNoSelection)
{
    EXPECT_EQ(Key(0x30, EV_ALT), 2);  // Browse
    MN_RemoveMenu(0, 2);
    EXPECT_EQ(MN_SelectedMenu, nullptr);
    MN_ClearSelection();  // does nothing
    MN_LayoutMenuBar();
    EXPECT_EQ(MNL_Root()->children, items[0]);
    EXPECT_EQ(items[0]->next, items[2]);
    EXPECT_EQ(items[2]->left, items[0]->width);
    EXPECT_EQ(items[1]->next, nullptr);
    // The record stays, and can come back at the end.
    MN_AddMenu(0, items[1]);
    MN_LayoutMenuBar();
    EXPECT_EQ(items[6]->next, items[1]);
}

TEST_F(MenuBarTest, FatalMessages)
{
    EXPECT_EQ(Fatal([] { MN_AddMenu(3, MNL_AllocMenu()); }), "MN_AddMenu: No real menus yet!");
    EXPECT_EQ(Fatal([] {
                  MenuRecord *m = MNL_AllocMenu();
                  MNL_Reset();  // no bar
                  MN_AddMenu(0, m);
              }),
              "MN_AddMenu: Tried to add to a non-existent parent");
    ShowBar();
    EXPECT_EQ(Fatal([] { MN_RemoveMenu(0, 7); }), "MN_RemoveMenu: Unfound parent or child");
    ShowBar();
    EXPECT_EQ(Fatal([] { MN_RemoveMenu(6, 1); }), "MN_RemoveMenu: Unfound parent or child");
    ShowBar();
    EXPECT_EQ(Fatal([] { MN_RemoveMenu(2, 1); }), "MN_RemoveMenu: Unfound child");
    EXPECT_EQ(Fatal([] {
                  LB_FailAllocation(1);
                  MN_NewMenu("&Pause", nullptr, 0, 8, 0);
              }),
              "MNL_AllocMenu: Not enough memory for menu");
    EXPECT_EQ(Fatal([] {
                  LB_FailAllocation(2);
                  MN_NewMenu("&Pause", nullptr, 0, 8, 0);
              }),
              "MN_NewMenu: Not enough memory");
}

// The bar as the game shows it between games: "Browse" chosen and still
// highlighted, "Load Game" grey (no saved game), the help text and the clock.
TEST_F(MenuBarTest, GoldenPicture)
{
    items[4]->flags |= MF_Grey;
    Mouse(CentreX(items[1]), 6, true);
    Mouse(CentreX(items[1]), 6, false);
    EXPECT_EQ(MN_HandleEvent(EV_GetEvent(EV_ALL)), 2);
    Mouse(500, 200, false);
    EV_GetEvent(EV_ALL);
    WN_RedrawAll();
    EXPECT_TRUE(MatchesGolden("menu_bar.png"));
}
