// Placeholder for the overwrite question until the game's dialogs are built:
// an old saved game is replaced without asking.
#include "game/game.h"

bool ConfirmOverwrite()
{
    return true;
}
