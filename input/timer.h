// Timer tick and speaker.
//
// SN_Ticks counts the timer interrupts since SN_Startup, about 18.2 a second
// (1193182 / 65536). The interrupt runs on the program's own thread between
// statements, never in the middle of one, so reading SN_Ticks always gives one
// consistent 32-bit value. To wait for ticks, use SN_WaitTicks / SN_WaitUntil
// (or an event loop): they sleep until the tick comes instead of spinning.
#pragma once

#include <cstdint>

extern volatile uint32_t SN_Ticks;

// A sound: pairs of (duration, divisor) ended by a pair of duration 0. A
// note of duration d sounds for d + 1 ticks at 1193182 / divisor Hz; a
// divisor of 0 is a rest.
extern const uint16_t SN_SoundBeep[];
extern const uint16_t SN_SoundRight[];
extern const uint16_t SN_SoundWrong[];
extern const uint16_t SN_SoundFanfare[];

void SN_Startup();
void SN_Shutdown();
// Starts `sequence` at the next tick, cutting off any sound playing; returns
// at once.
void SN_PlaySound(const uint16_t *sequence);
// Waits until SN_Ticks has reached `tick` (at once when it has).
void SN_WaitUntil(uint32_t tick);
// Waits until SN_Ticks has advanced by `ticks`.
void SN_WaitTicks(uint32_t ticks);

// The timer interrupt handler (interrupt 08h).
void SN_TimerInterrupt();
