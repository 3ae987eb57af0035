// Placeholders for the commands whose dialogs are still to come (setup, new
// game, load game, browse): each says so in a message box.
#include "screens/screens.h"

#include "toolkit/toolkit.h"

namespace {

void NotYet()
{
    WN_Message("Sorry, not implemented yet", 0, 0);
}

}  // namespace

void DoSetupDialog(PlayerOptions *, const char *)
{
    NotYet();
}

void NewGameDialog()
{
    NotYet();
}

void ResumeSavedGame()
{
    NotYet();
}

void DoBrowse()
{
    NotYet();
}
