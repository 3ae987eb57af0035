// Timer tick and speaker.
#pragma once

#include <cstdint>

extern volatile uint32_t SN_Ticks;

void SN_Startup();
void SN_Shutdown();
