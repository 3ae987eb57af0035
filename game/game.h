// The game's records and rules: preferences, selection, scoring, saved games,
// answer matching and humour.
#pragma once

void ReadPreferences();
void WritePreferences();
void ReadElimination();
void ReadHumorExprs();
