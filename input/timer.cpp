// Timer and speaker: our handler on the timer interrupt counts the ticks and
// plays sounds on the speaker in the background, a note per countdown, then
// passes the interrupt on so that the BIOS clock keeps going.
#include "input/timer.h"
#include "input/input_internal.h"

#include "platform/pc.h"
#include "system/lb.h"

volatile uint32_t SN_Ticks = 0;

const uint16_t SN_SoundBeep[] = {1, 1000, 0, 0};
const uint16_t SN_SoundRight[] = {1, 7000, 1, 3500, 1, 1750, 0, 0};
const uint16_t SN_SoundWrong[] = {22, 12000, 0, 0};
const uint16_t SN_SoundFanfare[] = {1, 3500, 1, 7000, 1, 3500, 1, 1750, 1, 875, 0, 0};

namespace {

bool started = false;
PC_InterruptHandler oldTimerVector = nullptr;
const uint16_t *sequence = nullptr;  // the next note pair, or none
uint16_t countdown = 0;              // ticks left of the current note

void SpeakerOff()
{
    PC_OutSpeakerPort(PC_PORT_SPEAKER, static_cast<uint8_t>(PC_InSpeakerPort(PC_PORT_SPEAKER) & ~3));
}

void SpeakerOn(uint16_t divisor)
{
    PC_OutSpeakerPort(PC_PORT_TIMER_CONTROL, 0xB6);  // channel 2, low then high byte, square wave
    PC_OutSpeakerPort(PC_PORT_TIMER2, static_cast<uint8_t>(divisor));
    PC_OutSpeakerPort(PC_PORT_TIMER2, static_cast<uint8_t>(divisor >> 8));
    PC_OutSpeakerPort(PC_PORT_SPEAKER, static_cast<uint8_t>(PC_InSpeakerPort(PC_PORT_SPEAKER) | 3));
}

}  // namespace

void SN_TimerInterrupt()
{
    SN_Ticks = SN_Ticks + 1;
    if (sequence) {
        uint16_t taken = countdown;
        countdown = static_cast<uint16_t>(countdown - 1);
        if (taken == 0) {
            uint16_t duration = sequence[0];
            uint16_t divisor = sequence[1];
            sequence += 2;
            countdown = duration;
            if (duration == 0) {
                sequence = nullptr;
                SpeakerOff();
            } else if (divisor != 0) {
                SpeakerOn(divisor);
            } else {
                SpeakerOff();  // a rest
            }
        }
    }
    if (oldTimerVector)
        oldTimerVector();
}

void SN_Startup()
{
    if (started)
        return;
    oldTimerVector = PC_GetVector(PC_INT_TIMER);
    PC_SetVector(PC_INT_TIMER, SN_TimerInterrupt);
    started = true;
    LB_RegisterShutdown(SN_Shutdown);
}

void SN_Shutdown()
{
    if (!started)
        return;
    PC_SetVector(PC_INT_TIMER, oldTimerVector);
    started = false;
}

void SN_PlaySound(const uint16_t *s)
{
    bool was = PC_DisableInterrupts();
    sequence = s;
    countdown = 0;
    PC_RestoreInterrupts(was);
}

void SN_WaitUntil(uint32_t tick)
{
    if (!started)
        return;  // no tick would ever come
    // As the BIOS does while it waits: interrupts on, the processor halted.
    bool was = PC_InterruptsEnabled();
    PC_EnableInterrupts();
    while (static_cast<int32_t>(SN_Ticks - tick) < 0)
        PC_Halt();
    PC_RestoreInterrupts(was);
}

void SN_WaitTicks(uint32_t ticks)
{
    SN_WaitUntil(SN_Ticks + ticks);
}

bool SNL_Playing()
{
    return sequence != nullptr;
}

void SNL_Reset()
{
    if (started)
        SN_Shutdown();
    sequence = nullptr;
    countdown = 0;
    SN_Ticks = 0;
    oldTimerVector = nullptr;
}
