// Display, drawing page, text, pictures and icons.
#pragma once

#include <cstdint>

extern bool DR_Started;
extern uint8_t DR_Busy;
extern uint8_t DR_PointerHideCount;

void DR_Startup();
void DR_Shutdown();
void DR_HidePointer();
void DR_ShowPointer();
void DR_UpdateScreen();
// Called by the mouse code with the mouse's new position.
void DR_MovePointer(int16_t x, int16_t y);

// Background picture and icons of the database.
void ReadBackground();
void ReadIcons();
