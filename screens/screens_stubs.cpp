// Placeholder for the main command loop until the screens are built: the
// program quits as soon as it has started.
#include "screens/screens.h"

void RunMainMenu() {}
