// Event queue, keyboard and mouse.
#pragma once

void EV_Startup();
void EV_Shutdown();

// A mouse driver was found and set up.
extern bool EV_MousePresent;
// Polls the mouse, refreshes the mouse snapshot and moves the pointer.
void EV_PollMouse();
