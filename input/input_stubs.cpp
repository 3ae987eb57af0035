// Placeholders for the input and timer managers until they are built.
#include "input/events.h"
#include "input/timer.h"

volatile uint32_t SN_Ticks = 0;
bool EV_MousePresent = false;

namespace {
bool evStarted = false;
bool snStarted = false;
}

void EV_Startup() { evStarted = true; }
void EV_Shutdown() { evStarted = false; }
void EV_PollMouse() {}
void SN_Startup() { snStarted = true; }
void SN_Shutdown() { snStarted = false; }
