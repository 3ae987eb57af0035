// Placeholder for the question window until it is built: browsing a word
// says so in a message box.
#include "screens/screens.h"

#include "toolkit/toolkit.h"

void DoQuestion(int16_t, bool, int, PlayerOptions *)
{
    WN_Message("Sorry, not implemented yet", 0, 0);
}
