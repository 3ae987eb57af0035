// The program's entry: command line, database name and switches.
#pragma once

#include <cstdint>

enum SwitchIndex {
    SW_GRAPHICS = 0,      // skip the EGA/VGA adapter check
    SW_NOMOUSE = 1,       // run without a mouse
    SW_POLLMOUSE = 2,     // poll the mouse instead of an event handler
    SW_POLLKEYBOARD = 3,  // poll the keyboard instead of the keyboard interrupt
    SW_HEAP = 4,          // heap checks on every event fetch
    SW_SCREENSHOTS = 5,   // 80-byte display lines instead of 84
    SW_COUNT = 6,
};

extern char databaseName[256];
extern uint8_t switchOn[SW_COUNT];

#define MW_VERSION_TEXT "Mindwick v1.0.8"
// The two authors credited on the banner line and in the About box.
#define MW_PROGRAMMER "Nell Harrow"
#define MW_COAUTHOR "Owen Pryce"

void ParseCommandLine(int argc, char **argv);
void ParseSwitch(const char *text);
[[noreturn]] void ShowUsage();
void FindDatabase();
void SetDatabaseName(const char *text);

// The whole run of the program: start-up, main menu, shut-down. Never returns.
[[noreturn]] void MW_Main(int argc, char **argv);
