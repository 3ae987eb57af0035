// Tests of the window's keyboard translation, without SDL's headers: keys are
// named as SDL names them ("A", "Keypad 8", "Left Shift", "Return").
#pragma once

// Feeds the machine's keyboard what the window would for one key going down
// or up, followed by `text` as the layout's text input for it (null: none).
// `layoutKey` is the letter the user's layout puts on the key (0: as on the
// US layout); Ctrl takes it into account. False when SDL has no such key.
bool SDLI_FeedKey(const char *sdlName, bool down, const char *text = nullptr, char layoutKey = 0);
// The host's Num Lock and Caps Lock states that come with the next keys.
void SDLI_SetTestLocks(bool numLock, bool capsLock);
void SDLI_ResetTest();
