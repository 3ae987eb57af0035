// What the input and timer managers show their tests only: a look at the
// queue and the speaker, and the returns to the state before start-up that
// the tests' power-on reset makes.
#pragma once

// Events waiting in the queue.
int EVL_QueueCount();
// Back to before EV_Startup: empty queue, no hooks, no mouse known.
void EVL_Reset();
// True while a sound plays.
bool SNL_Playing();
// Back to before SN_Startup (the timer vector given back if it was taken).
void SNL_Reset();
