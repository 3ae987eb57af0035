// The critical-error dialog: what it shows, the keys and clicks that answer
// it, the pointer and the toolkit's state around it, when it cannot be shown,
// and whole runs of the program with device errors planned by MW_FAULT.
#include "platform/pc_internal.h"
#include "tests/support/support.h"
#include "tests/toolkit_fixture.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char *const kAsking = "An MS-DOS Critical Error has occurred - please select Retry or Abort";

// What the dialog looked like when it first fetched an event.
struct Seen {
    int calls = 0;
    int windows = 0;
    std::string title, status;
    uint8_t background = 0, bevel = 0, hideCount = 0xFF;
    bool pointerDrawn = false, inCritical = false, golden = false;
};
Seen seen;
const char *goldenName = nullptr;

void LookAtDialog(EventRecord *event)
{
    (void)event;
    if (seen.calls++ > 0)
        return;
    WindowRecord *top = WN_TopWindow();
    seen.windows = WN_WindowCount;
    seen.title = top && top->title ? top->title : "";
    seen.background = top ? top->background : 0;
    seen.bevel = top ? top->bevel : 0;
    seen.status = MN_StatusStack[MN_StatusDepth] ? MN_StatusStack[MN_StatusDepth] : "";
    seen.hideCount = DR_PointerHideCount;
    seen.pointerDrawn = DR_PointerDrawnAt(nullptr, nullptr);
    seen.inCritical = LB_InCriticalError;
    if (goldenName)
        seen.golden = MatchesGolden(goldenName);
}

class CriticalDialog : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        seen = Seen{};
        goldenName = nullptr;
        EV_SetEventHook(LookAtDialog);
    }
    void TearDown() override
    {
        EV_SetEventHook(nullptr);
        PC_TakeQuitRequest();
        ToolkitTest::TearDown();
    }

    // The screen point inside the dialog's button `id` (the dialog is the
    // one that will be made: the top window's rectangle is computed alike).
    static std::string ButtonAt(int x)
    {
        DR_SetFont(0);
        const int width = 28 * DR_MeasureString("X");
        const int height = 3 * DR_CurrentFont->height;
        const int left = (640 - width) / 2, top = (350 - height) / 3;
        return std::to_string(left + x + 10) + " " + std::to_string(top + 15 + 5);
    }
};

}  // namespace

// At quit, with the "Quitting..." window up and the pointer hidden: the
// preferences cannot be written. The dialog asks over everything, with the
// pointer shown; Enter retries and the file is written; afterwards the
// screen, the pointer and the toolkit's routing state are as they were.
TEST_F(CriticalDialog, AsksOverWhatIsShownAndPutsEverythingBack)
{
    TempDir dir;
    const std::string prefs = dir.file("GENERAL.MWC");
    DR_HidePointer();
    WindowRecord *quitting = WN_NewTextWindow("Quitting...", 0, 0);
    MN_SetStatus("Thanks for using Mindwick!");
    WN_ShowWindow(quitting, 1);
    DR_UpdateScreen();
    const int16_t depth = MN_StatusDepth;

    // The state of a dialog being routed when the save began.
    WN_TopWindow();
    const int16_t curLeft = WN_CurLeft, curTop = WN_CurTop;
    CT_DialogWindow = quitting;
    CT_ActivatedId = 77;
    CT_TabUsed = 1;
    CT_PointerX = 123;
    CT_LastTick = 5;

    goldenName = "critical_error_dialog.png";
    PC_InjectFileFault(PC_FILE_OPEN, "GENERAL.MWC", EROFS, 1);
    Script("key Enter\n");
    EXPECT_TRUE(PC_WriteFileAtomic(prefs.c_str(), "prefs", 5));
    EXPECT_EQ(ReadBytes(prefs).size(), 5u);

    EXPECT_EQ(seen.windows, 2);
    EXPECT_EQ(seen.title, "Drive C is Write Protected");
    EXPECT_EQ(seen.background, 12);  // light red
    EXPECT_EQ(seen.bevel, 4);        // red
    EXPECT_EQ(seen.status, kAsking);
    EXPECT_EQ(seen.hideCount, 0);
    EXPECT_TRUE(seen.pointerDrawn);
    EXPECT_TRUE(seen.inCritical);
    EXPECT_TRUE(seen.golden);

    EXPECT_FALSE(LB_InCriticalError);
    EXPECT_EQ(WN_WindowCount, 1);
    EXPECT_EQ(WN_TopWindow(), quitting);
    EXPECT_EQ(MN_StatusDepth, depth);
    EXPECT_STREQ(MN_StatusStack[MN_StatusDepth], "Thanks for using Mindwick!");
    EXPECT_EQ(DR_PointerHideCount, 1);
    EXPECT_FALSE(DR_PointerDrawnAt(nullptr, nullptr));
    EXPECT_EQ(CT_DialogWindow, quitting);
    EXPECT_EQ(CT_ActivatedId, 77);
    EXPECT_EQ(CT_TabUsed, 1);
    EXPECT_EQ(CT_PointerX, 123);
    EXPECT_EQ(CT_LastTick, 5u);
    EXPECT_EQ(WN_CurLeft, curLeft);
    EXPECT_EQ(WN_CurTop, curTop);
}

// The keys and clicks that answer: Enter and Alt+R retry, Alt+A and a click
// on Abort abort; Esc and a click beside the buttons do nothing; closing the
// program's window is an Abort.
TEST_F(CriticalDialog, KeysAndClicksThatAnswer)
{
    struct Case {
        std::string script;
        uint8_t answer;  // 1 Abort, 0 Retry
    } cases[] = {
        {"key Enter", 0},
        {"key Alt+R", 0},
        {"key Alt+A", 1},
        {"key Esc\nkey a\nkey Enter", 0},
        {"click " + ButtonAt(20), 0},
        {"click " + ButtonAt(150), 1},
        {"click 5 5\nclick " + ButtonAt(150), 1},
        {"wait 5\nquit", 1},
    };
    for (const Case &c : cases) {
        seen = Seen{};
        Script((c.script + "\n").c_str());
        EXPECT_EQ(LB_CriticalErrorDialog("Error on Drive C"), c.answer) << c.script;
        EXPECT_EQ(seen.title, "Error on Drive C") << c.script;
        EXPECT_EQ(WN_WindowCount, 0) << c.script;
        EXPECT_EQ(MN_StatusDepth, 0) << c.script;
        PC_TakeQuitRequest();
    }
}

// Where the dialog would need an eleventh window or more of the status stack
// than is left, asking would itself end the program: Abort without asking.
TEST_F(CriticalDialog, WithoutRoomItAbortsWithoutADialog)
{
    std::vector<WindowRecord *> windows;
    for (int i = 0; i < WN_MAX_WINDOWS; i++)
        windows.push_back(WN_NewWindow(nullptr, 10, 10, 50, 50, 0));
    EXPECT_EQ(LB_CriticalErrorDialog("Error on Drive C"), 1);
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(WN_WindowCount, WN_MAX_WINDOWS);
    WN_CloseWindow(windows.back());

    for (int i = 0; i < MN_STATUS_DEPTH - 2; i++)
        MN_PushStatusText("deep");
    EXPECT_EQ(LB_CriticalErrorDialog("Error on Drive C"), 1);
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(MN_StatusDepth, MN_STATUS_DEPTH - 2);

    // One place fewer taken: it asks, and a click that holds the button
    // still has room for the button's own text.
    MN_PopStatus();
    Script(("click " + ButtonAt(20) + "\n").c_str());
    EXPECT_EQ(LB_CriticalErrorDialog("Error on Drive C"), 0);
    EXPECT_EQ(seen.windows, WN_MAX_WINDOWS);  // the dialog was the tenth
    EXPECT_EQ(WN_WindowCount, WN_MAX_WINDOWS - 1);
}

// A whole run of the program: device errors planned on the database and the
// preferences file, answered from the keyboard.
TEST(CriticalErrorRuns, RetryGoesOnAndAbortEndsTheRun)
{
    // Preferences as a first run leaves them.
    TempDir first;
    for (const char *ext : {".MWD", ".MWI", ".PCX"})
        first.write(std::string("GENERAL") + ext, ReadBytes(std::string(MW_BUILD_DATA) + "/GENERAL" + ext));
    ASSERT_EQ(RunProgram(MW_BINARY, {"GENERAL"}, first.path()).exitCode, 0);
    const std::vector<uint8_t> oldPrefs = ReadBytes(first.file("GENERAL.MWC"));
    ASSERT_FALSE(oldPrefs.empty());
    auto inode = [](const std::string &path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    struct Case {
        const char *fault;
        const char *script;
        int exitCode;
        const char *err;
        bool prefsKept;  // the old preferences file, the same file byte for byte
    } cases[] = {
        // Twenty read faults are retried without asking.
        {"read:GENERAL.MWD:EIO:20", "", 0, "", false},
        // The 21st asks: Enter retries and the game starts.
        {"read:GENERAL.MWD:EIO:21", "key Enter\n", 0, "", false},
        {"read:GENERAL.MWD:EIO:21", "key Alt+A\n", 1, "\nError on Drive C\nGENERAL.MWD: Input/output error\n", true},
        // The preferences written at quit (the opening box, then Quit
        // confirmed, each after its button's press) on a write-protected
        // drive.
        {"open:GENERAL.MWC:EROFS", "key Enter\nwait 8\nkey Esc\nwait 8\nkey Enter\nwait 8\nkey Alt+A\n", 1,
         "\nDrive C is Write Protected\nGENERAL.MWC: Read-only file system\n", true},
        {"open:GENERAL.MWC:EROFS", "key Enter\nwait 8\nkey Esc\nwait 8\nkey Enter\nwait 8\nkey Enter\n", 0, "", false},
    };
    for (const Case &c : cases) {
        TempDir dir;
        for (const char *ext : {".MWD", ".MWI", ".PCX"})
            dir.write(std::string("GENERAL") + ext, ReadBytes(std::string(MW_BUILD_DATA) + "/GENERAL" + ext));
        dir.write("GENERAL.MWC", oldPrefs);
        dir.write("script.txt", std::string(c.script));
        const auto before = inode(dir.file("GENERAL.MWC"));
        RunResult r = RunProgram(MW_BINARY, {"GENERAL"}, dir.path(),
                                 {{"MW_FAULT", c.fault}, {"MW_SCRIPT", dir.file("script.txt")}});
        const std::string label = std::string(c.fault) + " / " + c.script;
        EXPECT_EQ(r.exitCode, c.exitCode) << label << "\n" << r.err;
        if (c.exitCode != 0) {
            EXPECT_EQ(r.err, c.err) << label;
        }
        const std::vector<uint8_t> prefs = ReadBytes(dir.file("GENERAL.MWC"));
        EXPECT_EQ(prefs == oldPrefs && inode(dir.file("GENERAL.MWC")) == before, c.prefsKept) << label;
        EXPECT_FALSE(prefs.empty()) << label;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_FALSE(entry.path().string().ends_with(".new~")) << label << ": " << entry.path() << " was left";
    }
}
