// Program entry: the banner, the command line, the choice of database, and
// the start-up and shut-down sequence around the main menu.
#include "app/entry.h"

#include "database/database.h"
#include "game/game.h"
#include "graphics/graphics.h"
#include "input/events.h"
#include "input/timer.h"
#include "platform/pc.h"
#include "screens/screens.h"
#include "system/lb.h"
#include "toolkit/toolkit.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

const LB_Routine MW_Managers[] = {
    DR_Startup, EV_Startup, SN_Startup, MN_Startup, CT_Startup, WN_Startup, DB_Startup, nullptr,
};

// Kept in the program so that its version and build can be found in the binary.
extern const char kSignature[];
const char kSignature[] = "!SIGNATURE!" MW_VERSION_TEXT " built " __DATE__ " " __TIME__;

namespace {

// The order of these names must match the switch indices: a match at position i sets switchOn[i].
// The match is case-insensitive, so "/Graphics" and "/GRAPHICS" both set the first flag.
const char *const kSwitchNames[SW_COUNT] = {
    "graphics", "nomouse", "pollmouse", "pollkeyboard", "heap", "screenshots",
};

}  // namespace

void SetDatabaseName(const char *text)
{
    // The name buffer holds 255 characters; a longer name is cut there.
    std::snprintf(databaseName, sizeof databaseName, "%s", text);
}

void ShowUsage()
{
    std::printf("\n");
    std::printf("Usage: mw [switches] [name]\n");
    std::printf("\n");
    std::printf("\tIf you don't specify a name, Mindwick will look for *.MWD\n");
    std::printf("in the current directory. If you do specify a name, don't include\n");
    std::printf("the .MWD suffix, e.g. \"QUORLA\", not \"QUORLA.MWD\"\n");
    std::printf("\n");
    std::printf("\tSwitches modify Mindwick's behavior. To specify a switch, type\n");
    std::printf("/SWITCHNAME on the command line. The following are valid switches:\n");
    std::printf("GRAPHICS - If MW says you don't have the right video card\n");
    std::printf("NOMOUSE - If MW thinks you have a mouse, but you don't\n");
    std::printf("POLLMOUSE - If you have an old or incompatible mouse driver\n");
    std::printf("POLLKEYBOARD - If you have an incompatible keyboard controller\n");
    // The usage text is flushed first so that it appears before the program ends.
    std::fflush(stdout);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-zero-length"
    // The header declares ShowUsage [[noreturn]], so callers go on as if this call ends the
    // program.
    LB_Quit("");
#pragma GCC diagnostic pop
}

void ParseSwitch(const char *text)
{
    // A bare switch character such as "/" leaves an empty name, which shows the usage text instead
    // of an unknown-switch error.
    if (!*text)
        ShowUsage();
    // Only whole names match, so "/graph" is rejected; a repeated switch just sets the same flag
    // again.
    for (int i = 0; i < SW_COUNT; i++) {
        if (strcasecmp(text, kSwitchNames[i]) == 0) {
            switchOn[i] = 1;
            return;
        }
    }
    LB_Quit("Error: Unknown command line switch \"%s\"", text);
}

void ParseCommandLine(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        // The arg[0] test is needed because strchr also finds the terminating null, so an empty
        // argument would otherwise count as a switch. The characters +, -, / and ? all start a
        // switch, so "-nomouse" equals "/nomouse".
        if (arg[0] && std::strchr("+-/?", arg[0])) {
            ParseSwitch(arg + 1);
        } else if (*arg) {
            // A second non-switch argument ends the program, which relies on databaseName being
            // empty before parsing starts.
            if (databaseName[0])
                LB_Quit("Error: More than one filename specified");
            SetDatabaseName(arg);
        }
    }
}

void FindDatabase()
{
    char found[256];
    // A name under five characters cannot hold ".MWD" plus at least one character, so it is
    // treated as no match.
    if (!PC_FindFirst("*.MWD", found, sizeof found) || std::strlen(found) < 5)
        LB_Quit("Error: Couldn't find any .MWD files");
    // Cuts the four-character suffix, so "QUORLA.MWD" becomes "QUORLA", the same form a name from
    // the command line takes.
    found[std::strlen(found) - 4] = '\0';
    SetDatabaseName(found);
}

void MW_Main(int argc, char **argv)
{
    PC_Startup();

    std::printf("%s by %s and %s\n", MW_VERSION_TEXT, MW_PROGRAMMER, MW_COAUTHOR);
    std::printf("%lu bytes of memory available.\n", static_cast<unsigned long>(LB_FreeMemory()));
    std::printf("Please wait - initializing libraries...\n");
    std::fflush(stdout);

    if (argc > 1)
        ParseCommandLine(argc, argv);
    // A name given on the command line takes precedence; the current directory is searched only
    // without one.
    if (!databaseName[0])
        FindDatabase();

    // The managers must be set before LB_Startup runs them, and the database can open only
    // afterwards, since DB_Startup is in that list.
    LB_SetManagers(MW_Managers);
    LB_Startup();
    DB_OpenDatabase(databaseName);
    ReadIcons();
    ReadBackground();

    MN_PushStatusText("Please wait...");
    WindowRecord *reading = WN_NewTextWindow("Reading configuration files", 0, 0);
    WN_ShowWindow(reading, 1);
    ReadElimination();
    ReadHumorExprs();
    ReadPreferences();
    MN_PopStatus();
    WN_CloseWindow(reading);

    DB_CacheDatabase();
    InstallGameScreens();
    RunMainMenu();

    DR_HidePointer();
    WindowRecord *quitting = WN_NewTextWindow("Quitting...", 0, 0);
    MN_SetStatus("Thanks for using Mindwick!");
    WN_ShowWindow(quitting, 1);
    WritePreferences();
    LB_Quit(nullptr);
}
