// The game's screens and dialogs.
#pragma once

void RunMainMenu();
