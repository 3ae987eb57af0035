// Placeholders for the background picture and the icons until they are
// built: a database is played with the plain background and no icons.
#include "graphics/graphics.h"

void ReadBackground() {}
void ReadIcons() {}
