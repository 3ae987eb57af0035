// Windows and message boxes: the frame drawn step by step, the stack and its
// handles, which window an event belongs to, texts too long for the screen,
// and the message boxes' wait.
#include "tests/toolkit_fixture.h"

#include "database/database.h"
#include "tests/support/support.h"

#include <string>
#include <unistd.h>
#include <vector>

namespace {

int FontH()
{
    DR_SetFont(0);
    return DR_CurrentFont->height;
}

// The expected page: the background, then every step painted into it.
class FrameModel {
public:
    explicit FrameModel(int background) { pixels_.assign(640 * 350, background); }
    void Fill(int colour, int l, int t, int r, int b)
    {
        for (int y = t; y < b; y++)
            for (int x = l; x < r; x++)
                pixels_[static_cast<size_t>(y * 640 + x)] = colour;
    }
    void Frame(int colour, int k, int l, int t, int r, int b)
    {
        Fill(colour, l, t, l + k, b);
        Fill(colour, l, t, r, t + k);
        Fill(colour, r - k, t, r, b);
        Fill(colour, l, b - k, r, b);
    }
    int At(int x, int y) const { return pixels_[static_cast<size_t>(y * 640 + x)]; }

private:
    std::vector<int> pixels_;
};

int destroys = 0, draws = 0;
uint8_t CountingHandler(ControlRecord *, uint8_t message)
{
    if (message == CM_Destroy)
        destroys++;
    if (message == CM_Draw)
        draws++;
    return 0;
}

ControlRecord *CountingControl()
{
    auto *c = static_cast<ControlRecord *>(LB_Calloc(sizeof(ControlRecord)));
    c->handler = CountingHandler;
    return c;
}

}  // namespace

// Every pixel around one window against the frame table, with and without
// the title strip, with a client colour other than light grey and a bevel of
// its own.
TEST_F(ToolkitTest, FrameFollowsTheStepTableToThePixel)
{
    const int h = FontH();
    for (bool titled : {false, true}) {
        SCOPED_TRACE(titled ? "with title strip" : "without title strip");
        const int x1 = 203, y1 = 121, x2 = 371, y2 = 197;  // edges inside bytes
        WindowRecord *w = WN_NewWindow(nullptr, x1, y1, x2, y2, titled ? WS_TITLE : 0);
        w->background = 12;
        w->bevel = 4;
        WN_ShowWindow(w, 1);

        FrameModel model(1);  // the plain blue background
        const int L = x1 - 10, R = x2 + 10, B = y2 + 10;
        int T = y1 - 10 - (titled ? h : 0);
        model.Fill(7, L, T, R, B);                       // 1
        model.Frame(0, 1, L - 1, T - 1, R + 1, B + 1);   // 2
        model.Frame(15, 2, L, T, R, B);                  // 3
        model.Fill(8, R - 1, T + 1, R, B);               // 4
        model.Fill(8, R - 2, T + 2, R - 1, B);           // 5
        model.Fill(8, L + 2, B - 2, R, B - 1);           // 6
        model.Fill(8, L + 1, B - 1, R, B);               // 7
        if (titled)
            T = T + h - 2;                               // 8 (no title text)
        model.Frame(0, 1, L + 6, T + 6, R - 6, B - 6);   // 9
        model.Fill(15, L + 6, B - 7, R - 6, B - 6);      // 10
        model.Fill(15, R - 7, T + 6, R - 6, B - 6);      // 11
        model.Fill(4, L + 7, T + 7, R - 7, T + 9);       // 12
        model.Fill(4, L + 7, T + 7, L + 9, B - 7);       // 13
        model.Fill(12, L + 9, T + 9, R - 7, B - 7);      // 14

        int differences = 0;
        for (int y = y1 - 40; y < y2 + 20; y++)
            for (int x = x1 - 20; x < x2 + 20; x++)
                if (Visible(x, y) != model.At(x, y) && differences++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << Visible(x, y) << ", the table gives "
                                  << model.At(x, y);
        EXPECT_EQ(differences, 0);

        // In client terms the client colour runs from X1 - 1 to X2 + 3 across
        // and from Y1 - 1 (Y1 - 3 with a title strip) to Y2 + 3 down.
        const int top = titled ? y1 - 3 : y1 - 1;
        EXPECT_EQ(Visible(x1 - 1, top), 12);
        EXPECT_EQ(Visible(x2 + 2, y2 + 2), 12);
        EXPECT_NE(Visible(x1 - 2, top), 12);
        EXPECT_NE(Visible(x1 - 1, top - 1), 12);
        EXPECT_NE(Visible(x2 + 3, y2 + 2), 12);
        EXPECT_NE(Visible(x2 + 2, y2 + 3), 12);
        // The window's rectangle is the current one after drawing.
        EXPECT_EQ(WN_CurLeft, x1);
        EXPECT_EQ(WN_CurWidth, x2 - x1);
        EXPECT_EQ(WN_CurHeight, y2 - y1);
        WN_CloseWindow(w);
    }
}

TEST_F(ToolkitTest, WindowsKeepTheirHandlesWhileOthersClose)
{
    WindowRecord *w[WN_MAX_WINDOWS];
    for (int i = 0; i < WN_MAX_WINDOWS; i++) {
        w[i] = WN_NewWindow(nullptr, static_cast<int16_t>(30 + 20 * i), 60, static_cast<int16_t>(130 + 20 * i), 120,
                            0);
        EXPECT_EQ(WN_CurLeft, 30 + 20 * i);  // a new window is the current one
    }
    EXPECT_EQ(WN_WindowCount, 10);
    destroys = draws = 0;
    w[2]->controls = CountingControl();
    w[2]->controls->next = CountingControl();

    // Closing a window below others leaves their handles as they were.
    WN_CloseWindow(w[2]);
    EXPECT_EQ(destroys, 2);
    EXPECT_EQ(WN_WindowCount, 9);
    EXPECT_EQ(WNL_FindWindowIndex(w[9]), 8);
    EXPECT_EQ(w[9]->left, 30 + 20 * 9);
    EXPECT_EQ(WN_TopWindow(), w[9]);
    WN_ShowWindow(w[9], 1);
    WN_CloseWindow(w[9]);
    EXPECT_EQ(WN_TopWindow(), w[8]);
    EXPECT_EQ(WN_CurLeft, w[8]->left);

    // Two more fit again; the eleventh does not.
    WN_NewWindow(nullptr, 0, 20, 10, 30, 0);
    WN_NewWindow(nullptr, 0, 20, 10, 30, 0);
    EXPECT_EQ(WN_WindowCount, 10);
    EXPECT_EQ(Fatal([] { WN_NewWindow(nullptr, 0, 20, 10, 30, 0); }), "WN_NewWindow: Too many windows");

    // A window closed twice is refused before anything of it is freed again.
    WindowRecord *a = WN_NewWindow(nullptr, 100, 100, 200, 200, 0);
    WindowRecord *b = WN_NewWindow(nullptr, 120, 120, 220, 220, 0);
    a->controls = CountingControl();
    destroys = 0;
    WN_CloseWindow(a);
    EXPECT_EQ(destroys, 1);
    EXPECT_EQ(WN_TopWindow(), b);
    EXPECT_EQ(FatalMessage([a] { WN_CloseWindow(a); }), "WNL_FindWindowIndex: Nonexistent window");
    EXPECT_EQ(destroys, 1);
    Start();

    WindowRecord stranger{};
    EXPECT_EQ(Fatal([&stranger] { WN_CloseWindow(&stranger); }), "WNL_FindWindowIndex: Nonexistent window");
    EXPECT_EQ(Fatal([] { WN_CloseWindow(nullptr); }), "WNL_FindWindowIndex: nil window");
    EXPECT_EQ(Fatal([] { WN_ShowWindow(nullptr, 1); }), "WN_ShowWindow: nil window");

    // Closing the last window leaves only background, menu bar and status line.
    WindowRecord *last = WN_NewWindow(nullptr, 100, 100, 200, 200, 0);
    WN_ShowWindow(last, 1);
    EXPECT_EQ(Visible(150, 150), 7);
    WN_CloseWindow(last);
    EXPECT_EQ(WN_TopWindow(), nullptr);
    EXPECT_EQ(WN_WindowCount, 0);
    EXPECT_EQ(Visible(150, 150), 1);
}

TEST_F(ToolkitTest, ControlsAreDrawnWithTheirWindowAndRedrawIsWholeOnlyBelowTheTop)
{
    WindowRecord *below = WN_NewWindow(nullptr, 50, 50, 150, 150, 0);
    WindowRecord *top = WN_NewWindow(nullptr, 300, 50, 400, 150, 0);
    below->controls = CountingControl();
    top->controls = CountingControl();
    WN_ShowWindow(below, 1);
    WN_ShowWindow(top, 1);
    draws = 0;
    WN_RedrawWindow(top);  // the top window alone
    EXPECT_EQ(draws, 1);
    WN_RedrawWindow(below);  // everything
    EXPECT_EQ(draws, 3);
    WN_ShowWindow(top, 0);  // hidden: kept, not drawn
    EXPECT_EQ(draws, 4);
    EXPECT_EQ(Visible(350, 100), 1);
}

TEST_F(ToolkitTest, EventWindowIsTheHighestClientAreaUnderTheClick)
{
    const int h = FontH();
    WindowRecord *lower = WN_NewWindow(nullptr, 100, 100, 300, 200, 0);
    WindowRecord *upper = WN_NewWindow(nullptr, 250, 150, 400, 250, WS_TITLE);  // hidden, but counts
    struct Case {
        uint8_t kind;
        int x, y;
        WindowRecord *expected;
    } cases[] = {
        {EV_PRESS, 100, 100, lower},      // left and top edges are inside
        {EV_PRESS, 299, 199, upper},      // where both overlap, the higher one
        {EV_RELEASE, 260, 149, lower},    // the title strip of the upper one is not its window
        {EV_PRESS, 260, 150 - h, lower},
        {EV_PRESS, 300, 120, nullptr},    // right edge is outside; the frame does not count
        {EV_PRESS, 95, 150, nullptr},
        {EV_RELEASE, 400, 200, nullptr},
        {EV_KEY, 0, 0, upper},            // keys and empty events: the top window
        {EV_NONE, 0, 0, upper},
        {8, 260, 160, nullptr},
    };
    for (const Case &c : cases) {
        EventRecord e{};
        e.kind = c.kind;
        e.x = static_cast<int16_t>(c.x);
        e.y = static_cast<int16_t>(c.y);
        EXPECT_EQ(WN_EventWindow(&e), c.expected) << "kind " << int(c.kind) << " at " << c.x << ", " << c.y;
    }
}

TEST_F(ToolkitTest, DialogAndTextWindowPlacement)
{
    const int h = FontH();
    const int x = DR_MeasureString("X");
    struct Case {
        uint8_t style, raised;
        int expectedTop;
        uint8_t expectedStyle;
    } cases[] = {
        {0, 0, (350 - 5 * h) / 2, WS_TITLE},  // centred, with a title strip
        {0, 1, (350 - 5 * h) / 3, 0},         // a third of the free height above
        {WS_TITLE, 1, (350 - 5 * h) / 3, WS_TITLE},
    };
    for (const Case &c : cases) {
        WindowRecord *w = WN_NewDialog(c.style, 30, 5, c.raised);
        EXPECT_EQ(w->left, (640 - 30 * x) / 2);
        EXPECT_EQ(w->right - w->left, 30 * x);
        EXPECT_EQ(w->top, c.expectedTop);
        EXPECT_EQ(w->bottom - w->top, 5 * h);
        EXPECT_EQ(w->style, c.expectedStyle);
        EXPECT_EQ(w->painter, nullptr);
        WN_CloseWindow(w);
    }
    // Centring is signed: a dialog wider than the screen starts left of it.
    WindowRecord *wide = WN_NewDialog(0, 200, 2, 0);
    EXPECT_EQ(wide->left, (640 - 200 * x) / 2);
    EXPECT_LT(wide->left, 0);
    WN_CloseWindow(wide);

    // An empty text window is as wide as two spaces and two lines high.
    WindowRecord *empty = WN_NewTextWindow("", 0, 0);
    EXPECT_EQ(empty->right - empty->left, DR_MeasureString("  "));
    EXPECT_EQ(empty->bottom - empty->top, 2 * h);
    EXPECT_EQ(empty->top, (350 - 2 * h) / 3);
    EXPECT_EQ(empty->style, 0);
    WN_CloseWindow(empty);
}

// Texts from outside (a database path, a hint of 127 characters, a title
// made from a resource) must never end the program: what cannot be shown is
// cut with "...", and bytes the font has no glyph for show as "?".
TEST_F(ToolkitTest, TextsThatDoNotFitAreCutAndShown)
{
    FontH();
    const int dots = DR_MeasureString("...");
    const std::string a300(300, 'a');
    struct Case {
        std::string text;
        int width;
        std::string expected;
    } cases[] = {
        {"Short", 1000, "Short"},
        {"Tab\there\x01\x7f\xe9.", 1000, "Tab?here???."},
        {"ABCDEF", DR_MeasureString("ABCDEF"), "ABCDEF"},
        {"ABCDEF", DR_MeasureString("ABCDEF") - 1, "ABCD..."},  // 31 + 9 of 43 pixels
        {"ABCDEF", dots, "..."},
        {"ABCDEF", dots - 1, ".."},
        {"ABCDEF", 0, ""},
        {a300, 10000, std::string(60, 'a') + "..."},  // cut to a 64-byte buffer
    };
    for (const Case &c : cases) {
        char out[64];
        WNL_FitText(c.text.c_str(), out, sizeof out, c.width);
        EXPECT_EQ(std::string(out), c.expected) << c.text << " in " << c.width;
        EXPECT_LE(DR_MeasureString(out), std::max(c.width, 0));
    }

    // A message naming a long database path: the window and its frame stay
    // on the screen, and the text ends in "...".
    std::string path = "Opening database \"/home/someone/" + std::string(250, 'q') + "/GENERAL\"";
    WindowRecord *w = WN_NewTextWindow(path.c_str(), 0, 0);
    EXPECT_GE(w->left - 11, 0);
    EXPECT_LE(w->right + 11, 640);
    WN_ShowWindow(w, 1);
    EXPECT_EQ(Visible(w->left - 11, w->top), 0);  // the black outline, on the screen
    EXPECT_EQ(Visible(w->right + 10, w->top), 0);
    WN_CloseWindow(w);

    // A title wider than its strip is cut to it: its text stays 6 pixels
    // inside the box, and nothing is drawn beside the window.
    const int h = FontH();
    WindowRecord *d = WN_NewWindow(nullptr, 250, 150, 330, 200, WS_TITLE);
    std::string title = std::string(127, 'W') + "\xff\n";
    d->title = title.c_str();
    WN_ShowWindow(d, 1);
    const int L = 240, R = 340, T = 140 - h;
    int black = 0;
    for (int y = T + 3; y < T + h + 3; y++) {
        for (int x = 0; x < 640; x++) {
            const int c = Visible(x, y);
            if (x < L - 1 || x >= R + 1)
                ASSERT_EQ(c, 1) << x << ", " << y;
            else if ((x >= L + 2 && x < L + 6) || (x >= R - 6 && x < R - 2))
                ASSERT_EQ(c, 7) << x << ", " << y;
            else if (x >= L + 6 && x < R - 6)
                black += c == 0;
        }
    }
    EXPECT_GT(black, 0);
    WN_CloseWindow(d);
}

TEST_F(ToolkitTest, PrintfFormatsIntoItsBufferAndMessagesWait)
{
    // A key acknowledges; the box, its status text and the modal grey go.
    Script("key a\n");
    MN_SetStatus("Press F1 for help");
    WN_Printf("Error reading %s", std::string(400, 'x').c_str());
    EXPECT_EQ(WN_WindowCount, 0);
    EXPECT_EQ(MN_StatusDepth, 0);
    EXPECT_STREQ(MN_StatusStack[0], "Press F1 for help");
    EXPECT_EQ(MN_ModalDepth, 0);

    // A press is not an answer; its release is.
    Script("press 300 200\nwait 3\nrelease 300 200\nkey b\n");
    WN_Message("Hey, someone got a high score!", 0, 0);
    EventRecord *next = EV_GetEvent(EV_ALL);
    EXPECT_EQ(next->kind, EV_KEY);  // the key after the release is still to come
    EXPECT_EQ(next->scan, 0x30);

    // A quit request while the box waits acknowledges it and stays pending.
    Script("quit\n");
    WN_Message("Sorry, not implemented yet", 0, 0);
    EXPECT_EQ(WN_WindowCount, 0);
    EXPECT_TRUE(PC_QuitPending());
    // ... so a further box does not wait either.
    WN_Message("Sorry, not implemented yet", 0, 0);
    EXPECT_TRUE(PC_TakeQuitRequest());
}

namespace {

bool goldenTaken = false;
bool goldenMatched = false;
std::string goldenMessage;
void CompareGolden(const char *name)
{
    if (goldenTaken)
        return;
    goldenTaken = true;
    ::testing::AssertionResult r = MatchesGolden(name);
    goldenMatched = r;
    goldenMessage = r.message();
}

}  // namespace

// A message box as the program shows one: the bar grey and deaf while it
// waits, its instruction on the status line, the clock at 9:09 PM.
TEST_F(ToolkitTest, MessageBoxGoldenPicture)
{
    const char *const titles[] = {"&Info", "&Browse", "Set&up", "&New Game", "&Load Game", "&High Scores", "&Quit"};
    uint8_t id = 1;
    for (const char *title : titles)
        MN_AddMenu(0, MN_NewMenu(title, nullptr, 0, id++, 0));
    MN_LayoutMenuBar();
    MN_SetStatus("Press F1 for help");
    Script("move 560 250\nwait 2\nkey Enter\n");
    goldenTaken = false;
    WN_Acknowledge(WN_NewTextWindow("Couldn't open GENERAL.MWI - Icon Bonuses won't be available", 0, 0),
                   [] {
                       if (DR_PointerDrawnAt(nullptr, nullptr) && EV_MouseX == 560)
                           CompareGolden("message_box.png");
                   });
    EXPECT_TRUE(goldenTaken);
    EXPECT_TRUE(goldenMatched) << goldenMessage;
}

// Opening a database shows its window and progress texts on the screen: seen
// here at the moment a lack of memory ends the opening, just before the
// display is shut down.
TEST_F(ToolkitTest, OpeningADatabaseShowsItsWindowAndProgress)
{
    TempDir dir;
    dir.write("GENERAL.MWD", ReadBytes(std::string(MW_BUILD_DATA) + "/GENERAL.MWD"));
    char home[4096];
    ASSERT_NE(getcwd(home, sizeof home), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    goldenTaken = false;
    LBL_ShutdownTestHook = [] { CompareGolden("opening_database.png"); };
    std::string message = FatalMessage([] {
        LB_FailAllocation(1);
        DB_OpenDatabase("GENERAL");
    });
    LBL_ShutdownTestHook = nullptr;
    EXPECT_EQ(chdir(home), 0);
    EXPECT_EQ(message, "Not enough memory to read question index");
    EXPECT_TRUE(goldenTaken);
    EXPECT_TRUE(goldenMatched) << goldenMessage;
}
