// The program's entry: the command line into the database name and the
// switches (both kept in system/lb.h, where every layer reads them), and the
// order in which the managers start.
#pragma once

#include "system/lb.h"

// The managers' start-up routines in the order LB_Startup runs them: display,
// input, timer and sound, menus, controls, windows, database. Ends with null.
// Whatever starts the library hands it this list first (LB_SetManagers).
extern const LB_Routine MW_Managers[];

void ParseCommandLine(int argc, char **argv);
void ParseSwitch(const char *text);
[[noreturn]] void ShowUsage();
void FindDatabase();
void SetDatabaseName(const char *text);

// The database's background picture (its name with ".PCX") and icons (".MWI"),
// loaded at start-up under a status text and a reading window. A missing
// picture is skipped; every other problem is a message box, and the game goes
// on with the plain background or without icons.
void ReadBackground();
void ReadIcons();

// The whole run of the program: start-up, main menu, shut-down. Never returns.
[[noreturn]] void MW_Main(int argc, char **argv);
