// Placeholders for the game's files until they are built.
#include "game/game.h"

void ReadPreferences() {}
void WritePreferences() {}
void ReadElimination() {}
void ReadHumorExprs() {}
