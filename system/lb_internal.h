// What the library base shares with its tests only: a look inside the
// shut-down, and the return to the state before LB_Startup.
#pragma once

// Called during LB_Shutdown before the managers stop.
extern void (*LBL_ShutdownTestHook)();

// Back to power-on: not started, not quitting, no reserve, no managers known,
// the switches off, no database name, no critical-error handler. The memory is left as it is
// (LB_FreeAll releases it).
void LBL_Reset();
// The critical-error handler's part of it: the retry budget back to 20, no
// dialog, no handler installed with the machine.
void LBL_ResetCritical();
