// Scripted input of the headless machine, end to end: the event-loop test
// program driven by a script, printing what reaches it.
#include "platform/pc_devices.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>
#include <string>

namespace {

RunResult RunScript(const std::string &script, const std::vector<std::string> &args = {})
{
    TempDir dir;
    dir.write("input.txt", script);
    // The program gets the script through the MW_SCRIPT environment variable, which names the file
    // in the temporary directory.
    return RunProgram(MW_EVENTLOOP, args, dir.path(), {{"MW_SCRIPT", dir.file("input.txt")}});
}

const char kScript[] = R"(# keys, text, the mouse and time
key a Shift+A Ctrl+C Alt+F KPEnter Up F12 Shift+Tab
type "Hi é\n"
move 100 200
press left
wait 3
release left 700 -4
click right
numlock on
key KP8 KP5
capslock on
key b
type b
wait 2
)";

// Traced through the script: the release at 700, -4 is clamped to 623, 0 and stamped 3 after wait
// 3. type sends H as Shift plus scan 0x23, and é as scan 0 with its code page 437 byte. With Num
// Lock and Caps Lock on, key b gives 'B' while type b keeps 'b'. The final wait 2 puts quit at
// time 5.
const char kEvents[] = R"(ready mouse=1
key scan=1E char=61 shift=00 time=0
key scan=1E char=41 shift=02 time=0
key scan=2E char=03 shift=04 time=0
key scan=21 char=00 shift=08 time=0
key scan=1C char=0D shift=00 time=0
key scan=48 char=E0 shift=00 time=0
key scan=58 char=00 shift=00 time=0
key scan=0F char=00 shift=02 time=0
key scan=23 char=48 shift=02 time=0
key scan=17 char=69 shift=00 time=0
key scan=39 char=20 shift=00 time=0
key scan=00 char=82 shift=00 time=0
key scan=1C char=0D shift=00 time=0
press button=0 x=100 y=200 time=0
release button=0 x=623 y=0 time=3
press button=1 x=623 y=0 time=3
release button=1 x=623 y=0 time=3
key scan=00 char=38 shift=20 time=3
key scan=4C char=35 shift=20 time=3
key scan=30 char=42 shift=60 time=3
key scan=30 char=62 shift=60 time=3
quit time=5
)";

TEST(Script, DrivesTheProgramTheSameWayOnEveryPath)
{
    // The keyboard interrupt and the mouse handler, or polling both.
    for (const auto &args : {std::vector<std::string>{}, std::vector<std::string>{"/pollkeyboard", "/pollmouse"}}) {
        // With no arguments, the keyboard interrupt and the mouse handler deliver the input, while
        // the second run polls both; the output must match byte for byte.
        RunResult r = RunScript(kScript, args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, kEvents);
        EXPECT_EQ(r.err, "");
    }
}

TEST(Script, CtrlCDoesNotStopTheProgram)
{
    // A break in the script does not end the program, since the key typed after it and the quit
    // still appear.
    RunResult r = RunScript("key a\nbreak\nwait 1\nkey b\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("key scan=30 char=62"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("quit"), std::string::npos);
}

TEST(Script, ProgramThatDoesNotQuitIsEndedAfterTheScript)
{
    RunResult r = RunScript("key a\n", {"-ignorequit"});
    // With -ignorequit the program never quits, so it is ended once the script runs out, with exit
    // code 3 and no quit line.
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("the script ended and the program did not quit"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("quit"), std::string::npos);
}

TEST(Script, MalformedScriptsAreRefusedWithTheirLine)
{
    struct {
        const char *script;
        const char *message;
    } cases[] = {
        {"jump 3", "MW_SCRIPT line 1: unknown command \"jump\""},
        {"key a\n\n# fine\nkey Hyper+A", "MW_SCRIPT line 4: unknown key \"Hyper+A\""},
        {"key", "MW_SCRIPT line 1: key needs a key name"},
        {"key Ctrl+", "MW_SCRIPT line 1: unknown key \"Ctrl+\""},
        {"down a b", "MW_SCRIPT line 1: down needs one key name"},
        {"wait -1", "MW_SCRIPT line 1: wait needs a number of ticks"},
        {"wait 1x", "MW_SCRIPT line 1: wait needs a number of ticks"},
        {"move 10", "MW_SCRIPT line 1: expected a position: x y"},
        {"click middle 1 2", "MW_SCRIPT line 1: the button is left or right"},
        {"type \"abc", "MW_SCRIPT line 1: unterminated quoted text"},
        {"type \xE2\x82\xAC", "MW_SCRIPT line 1: a character that code page 437 does not have"},
        {"numlock maybe", "MW_SCRIPT line 1: numlock needs on or off"},
        {"snapshot", "MW_SCRIPT line 1: snapshot needs a file name"},
    };
    for (const auto &c : cases) {
        char error[256] = "";
        EXPECT_FALSE(PC_ScriptLoad(c.script, error, sizeof error)) << c.script;
        EXPECT_STREQ(error, c.message);
    }
    PC_ScriptStop();

    // A bad line stops the program with exit code 2 before it prints anything, even though the
    // line before it is valid.
    RunResult r = RunScript("key a\nfly\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "MW_SCRIPT line 2: unknown command \"fly\"\n");
    EXPECT_EQ(r.out, "");
}

}  // namespace
