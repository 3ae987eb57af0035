// Registration of the SDL2 machine (linked into the game program only).
#pragma once

void PC_RegisterSdlBackend();
