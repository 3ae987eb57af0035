// Registration of the web machine (linked into the program built for a browser).
#pragma once

void PC_RegisterWebBackend();
