// Event queue, keyboard and mouse.
#pragma once

void EV_Startup();
void EV_Shutdown();
