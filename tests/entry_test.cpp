// The program as a process: banner, command line, choice of database, normal
// and fatal ends.
#include "tests/support/support.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Each call starts a fresh process of the built program, with the temporary directory as its
// working directory and the given variables added to its environment, so no state carries between
// runs.
RunResult Mw(const TempDir &dir, const std::vector<std::string> &args,
             const std::vector<std::pair<std::string, std::string>> &env = {})
{
    return RunProgram(MW_BINARY, args, dir.path(), env);
}

TEST(Entry, BannerComesFirstOnStandardOutput)
{
    TempDir dir;
    RunResult r = Mw(dir, {});
    // rfind with a start position of 0 can only match at the very beginning, so this checks that
    // the banner is a prefix of standard output, not just somewhere in it.
    ASSERT_EQ(r.out.rfind("Mindwick v1.0.8 by ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n532480 bytes of memory available.\nPlease wait - initializing libraries...\n"),
              std::string::npos)
        << r.out;
}

TEST(Entry, CommandLineFailures)
{
    struct Case {
        std::vector<std::string> args;
        const char *err;
        bool usage;
    };
    // A bare "?", "/" or "-" prints the usage text and leaves only two newlines on standard error.
    // A switch marker followed by an unknown name reports that name without its marker. A second
    // filename fails even with a switch between the two. With no name given, an empty directory
    // gives the missing-database error, with or without a known switch.
    const Case cases[] = {
        {{"?"}, "\n\n", true},
        {{"/"}, "\n\n", true},
        {{"-"}, "\n\n", true},
        {{"/?"}, "\nError: Unknown command line switch \"?\"\n", false},
        {{"/bogus"}, "\nError: Unknown command line switch \"bogus\"\n", false},
        {{"-GRAPHICSX"}, "\nError: Unknown command line switch \"GRAPHICSX\"\n", false},
        {{"ONE", "TWO"}, "\nError: More than one filename specified\n", false},
        {{"ONE", "/nomouse", "TWO"}, "\nError: More than one filename specified\n", false},
        {{}, "\nError: Couldn't find any .MWD files\n", false},
        {{"/graphics"}, "\nError: Couldn't find any .MWD files\n", false},
    };
    for (const Case &c : cases) {
        TempDir dir;
        RunResult r = Mw(dir, c.args);
        // Cases with no arguments are labelled "(none)" so a failure message never indexes an
        // empty vector.
        std::string label = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(r.exitCode, 1) << label;
        EXPECT_EQ(r.err, c.err) << label;
        // The usage text must appear on standard output for the usage cases and must not appear
        // for any error case.
        EXPECT_EQ(r.out.find("Usage: mw [switches] [name]") != std::string::npos, c.usage) << label;
    }
}

TEST(Entry, UsageText)
{
    TempDir dir;
    RunResult r = Mw(dir, {"?"});
    const char *expected =
        "\nUsage: mw [switches] [name]\n\n"
        "\tIf you don't specify a name, Mindwick will look for *.MWD\n"
        "in the current directory. If you do specify a name, don't include\n"
        "the .MWD suffix, e.g. \"QUORLA\", not \"QUORLA.MWD\"\n\n"
        "\tSwitches modify Mindwick's behavior. To specify a switch, type\n"
        "/SWITCHNAME on the command line. The following are valid switches:\n"
        "GRAPHICS - If MW says you don't have the right video card\n"
        "NOMOUSE - If MW thinks you have a mouse, but you don't\n"
        "POLLMOUSE - If you have an old or incompatible mouse driver\n"
        "POLLKEYBOARD - If you have an incompatible keyboard controller\n";
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
}

TEST(Entry, FileNamedOnlyExtensionIsNotADatabase)
{
    TempDir dir;
    // The directory holds a valid database whose name is only the suffix; the program still
    // reports that no database was found.
    dir.write(".MWD", MinimalDatabase());
    RunResult r = Mw(dir, {});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "\nError: Couldn't find any .MWD files\n");
}

TEST(Entry, SwitchesInAnyCaseAndPlaceAreAccepted)
{
    TempDir dir;
    dir.write("QUIZ.MWD", MinimalDatabase());
    // The switch markers '-', '+' and '/' are each accepted in any letter case, before or after
    // the name. The empty arguments around the name in the last case do not count as a second
    // filename.
    for (const auto &args : std::vector<std::vector<std::string>>{
             {"-NOMOUSE", "+nomouse", "QUIZ"},
             {"QUIZ", "/graphics", "/Heap", "+ScreenShots", "-pollmouse", "/POLLKEYBOARD"},
             {"", "QUIZ", ""},
         }) {
        RunResult r = Mw(dir, args);
        EXPECT_EQ(r.exitCode, 0) << args[0] << "\n" << r.err;
    }
}

TEST(Entry, NormalQuitLeavesTheExitScreen)
{
    TempDir dir;
    dir.write("QUIZ.MWD", MinimalDatabase());
    RunResult r = Mw(dir, {});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("MINDWICK QUESTION SETS"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\u2580\u2580\u2580"), std::string::npos);  // the panel's shadow
    // Standard output here is a pipe, not a terminal, so no escape sequence may appear anywhere in
    // it.
    EXPECT_EQ(r.out.find("\x1b["), std::string::npos);             // no colours off a terminal
    // The cursor is left on row 24: 23 printed rows after the banner lines.
    size_t screenStart = r.out.find("initializing libraries...\n") + 26;
    std::string screen = r.out.substr(screenStart);
    EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), 23);
}

TEST(Entry, NotEnoughMemoryGivesTheShortfallInK)
{
    TempDir dir;
    dir.write("QUIZ.MWD", MinimalDatabase());
    // 300000 bytes left after the 4096-byte reserve (and its 16-byte header).
    RunResult r = Mw(dir, {}, {{"MW_MEMORY", "304112"}});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "\nSorry, but you need about 41K more free main memory to run Mindwick.\n\n");
    EXPECT_NE(r.out.find("304112 bytes of memory available."), std::string::npos);
}

TEST(Entry, NoDisplayMeansNoAdapter)
{
    TempDir dir;
    dir.write("QUIZ.MWD", MinimalDatabase());
    // With this variable set, the adapter check fails and standard error gives both the adapter
    // message and the reason no window opened.
    RunResult r = Mw(dir, {}, {{"MW_NO_DISPLAY", "1"}});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "\nSorry, this program requires an EGA or VGA card.\n"
                     "No window could be opened for the display: MW_NO_DISPLAY=1 is set.\n");
#ifdef MW_HAVE_SDL
    // The window's machine with no screen named in the environment.
    r = Mw(dir, {},
           {{"MW_BACKEND", "sdl"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", dir.path()}});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "\nSorry, this program requires an EGA or VGA card.\n"
                     "No window could be opened for the display: neither DISPLAY nor WAYLAND_DISPLAY names a "
                     "screen.\n");
#endif

    // The "graphics" switch skips the adapter check: then the window is missed.
    r = Mw(dir, {"/graphics"}, {{"MW_NO_DISPLAY", "1"}});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "\nSorry, no window could be opened for the display (MW_NO_DISPLAY=1 is set).\n");
}

}  // namespace
