// What the display manager's files share among themselves.
#pragma once

// True when the input manager has installed its mouse poll and found a mouse.
bool DRL_MouseKnown();
