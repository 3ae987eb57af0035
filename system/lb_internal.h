// What the library base keeps to itself and its tests: the heap walk, planned
// allocation failures, the heap wiped at once, a look inside the shut-down,
// and the return to the state before LB_Startup.
#pragma once

#include <cstddef>

// Walks every block and checks the guard words around it: 0 when the heap
// is sound, a negative status naming the first damage found otherwise.
int LB_HeapWalk();
// Makes the n-th allocation from now fail (1 = the next one); 0 turns it off.
void LB_FailAllocation(int n);
// Releases every block (tests and fuzz targets start each case afresh).
void LB_FreeAll();
size_t LB_BlockCount();

// Called during LB_Shutdown before the managers stop.
extern void (*LBL_ShutdownTestHook)();

// Back to power-on: not started, not quitting, no reserve, no managers known,
// the switches off, no database name, no critical-error handler. The memory is left as it is
// (LB_FreeAll releases it).
void LBL_Reset();
// The critical-error handler's part of it: the retry budget back to 20, no
// dialog, no handler installed with the machine.
void LBL_ResetCritical();
