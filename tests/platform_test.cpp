// The machine's file services, clock and text screen.
#include "platform/pc.h"
#include "tests/support/power_on.h"
#include "tests/support/support.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs the body with the current directory set to a fresh temporary folder.
class InTempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        PowerOnReset();
        char buf[4096];
        old_ = getcwd(buf, sizeof buf) ? buf : "/";
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(old_.c_str()), 0);
        PowerOnReset();
    }
    TempDir dir_;
    std::string old_;
};

TEST_F(InTempDir, FilesAreFoundWhateverTheirCase)
{
    dir_.write("quorla.mwd", std::string("data"));
    FILE *f = PC_OpenFile("QUORLA.MWD", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(PC_ReadAndClose(f), "data");
    EXPECT_EQ(PC_OpenFile("QUORLA.MWC", "rb"), nullptr);

    // Writing replaces the existing file instead of making a second one.
    f = PC_OpenFile("Quorla.MWD", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(PC_ReadAndClose(PC_OpenFile("quorla.mwd", "rb")), "new");
    EXPECT_EQ(access("Quorla.MWD", F_OK), -1);

    // A new file takes the name as the program spells it.
    f = PC_OpenFile("QUORLA.SAV", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(access("QUORLA.SAV", F_OK), 0);
}

TEST_F(InTempDir, FindFirstTakesNameOrderAndSkipsHiddenFiles)
{
    char found[256];
    EXPECT_FALSE(PC_FindFirst("*.MWD", found, sizeof found));
    dir_.write(".MWD", std::string("x"));
    EXPECT_FALSE(PC_FindFirst("*.MWD", found, sizeof found));
    dir_.write("ZEBRA.MWD", std::string("x"));
    dir_.write("apple.mwd", std::string("x"));
    dir_.write("BANANA.MWC", std::string("x"));
    ASSERT_TRUE(PC_FindFirst("*.MWD", found, sizeof found));
    EXPECT_STREQ(found, "ZEBRA.MWD");  // byte order: upper case before lower case
    ASSERT_EQ(mkdir("AAA.MWD", 0755), 0);  // folders are not files
    ASSERT_TRUE(PC_FindFirst("*.MWD", found, sizeof found));
    EXPECT_STREQ(found, "ZEBRA.MWD");
}

TEST_F(InTempDir, AtomicWriteReplacesOnlyWhenComplete)
{
    dir_.write("prefs.mwc", std::string("old"));
    ASSERT_TRUE(PC_WriteFileAtomic("PREFS.MWC", "new!", 4));
    EXPECT_EQ(PC_ReadAndClose(PC_OpenFile("prefs.mwc", "rb")), "new!");
    EXPECT_EQ(access("PREFS.MWC", F_OK), -1);
    // A folder in the way: the write fails and leaves nothing behind.
    ASSERT_EQ(mkdir("BLOCKED.SAV", 0755), 0);
    EXPECT_FALSE(PC_WriteFileAtomic("BLOCKED.SAV", "x", 1));
    std::vector<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator("."))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"BLOCKED.SAV", "prefs.mwc"}));
}

TEST_F(InTempDir, AtomicWriteUsesATemporaryFileOfItsOwn)
{
    // Whatever lies at a name another writer could choose (here a link to a
    // file that must not change) is never written through.
    dir_.write("victim", std::string("keep"));
    ASSERT_EQ(symlink("victim", "QUIZ.SAV.new~"), 0);
    ASSERT_TRUE(PC_WriteFileAtomic("QUIZ.SAV", "game", 4));
    EXPECT_EQ(PC_ReadAndClose(PC_OpenFile("victim", "rb")), "keep");
    EXPECT_EQ(PC_ReadAndClose(PC_OpenFile("QUIZ.SAV", "rb")), "game");
}

TEST(Clock, FixedDateAndTimeRunOnWithTheMachineClock)
{
    PC_Startup();
    PC_SetDateTime(PC_Date{1993, 2, 28}, PC_Time{23, 59, 58, 0});
    PC_Date d;
    PC_Time t;
    PC_GetDate(&d);
    PC_GetTime(&t);
    EXPECT_EQ(d.year, 1993);
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 28);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.second, 58);
    EXPECT_EQ(PC_Seconds(), 730943998u);
}

TEST(TextScreen, RendersBoxCharactersAndColours)
{
    PC_TextModeReset();
    const uint8_t cells[] = {'A', 0x1F, 0xC4, 0x1F, 0xDC, 0x01};
    PC_WriteTextMemory(0, cells, sizeof cells);
    PC_SetTextCursor(0, 1);
    char *buf = nullptr;
    size_t len = 0;
    FILE *f = open_memstream(&buf, &len);
    PC_RenderTextScreen(f, false);
    std::fclose(f);
    EXPECT_STREQ(buf, "A\u2500\u2584\n");
    std::free(buf);
    f = open_memstream(&buf, &len);
    PC_RenderTextScreen(f, true);
    std::fclose(f);
    EXPECT_STREQ(buf, "\x1b[0;97;44mA\u2500\x1b[0;34;40m\u2584\x1b[0m\n");
    std::free(buf);
}

}  // namespace
