// The timer chip and the speaker. Channel 0 raises the timer interrupt
// (08h) 1193182 / 65536 times a second, counted from the machine's clock:
// every service point delivers the interrupts that fell due since the last
// one, so none is lost while the program is busy. Channel 2 and port 61h make
// the speaker's tone; every change of what the speaker plays is stamped with
// the moment it happened (for the timer interrupt's changes, the moment that
// interrupt was due), recorded, and handed to the audio output.
#include "platform/pc.h"
#include "platform/pc_devices.h"

#include <algorithm>

namespace {

uint64_t timerBase = 0;    // PC_Now() when the count started
uint64_t delivered = 0;    // timer interrupts delivered
bool inTimerInterrupt = false;
uint64_t interruptTime = 0;

// Channel 2 and port 61h.
uint8_t accessMode = 3;    // 1 low byte, 2 high byte, 3 low then high
bool highByteNext = false;
uint16_t divisor = 0;
uint8_t port61 = 0;
uint16_t playing = 0;      // divisor sounding, 0 for silence

PC_SpeakerSink sink = nullptr;
constexpr size_t kLogSize = 4096;
PC_SpeakerChange speakerLog[kLogSize];
size_t logStart = 0, logCount = 0;

// The BIOS's timer interrupt: counts the ticks of the day.
void BiosTimerInterrupt()
{
    uint32_t count = static_cast<uint32_t>(PC_PeekBiosWord(PC_BDA_TIMER_COUNT) |
                                           PC_PeekBiosWord(PC_BDA_TIMER_COUNT + 2) << 16);
    if (++count >= 0x1800B0) {  // 24 hours of ticks
        count = 0;
        PC_PokeBios(PC_BDA_TIMER_OVERFLOW, 1);
    }
    PC_PokeBiosWord(PC_BDA_TIMER_COUNT, static_cast<uint16_t>(count));
    PC_PokeBiosWord(PC_BDA_TIMER_COUNT + 2, static_cast<uint16_t>(count >> 16));
}

void SpeakerChanged()
{
    uint16_t now = (port61 & 3) == 3 ? divisor : 0;
    if (now == playing)
        return;
    playing = now;
    PC_SpeakerChange change{inTimerInterrupt ? interruptTime : PC_Now(), now};
    if (logCount == kLogSize) {
        logStart = (logStart + 1) % kLogSize;
        logCount--;
    }
    speakerLog[(logStart + logCount++) % kLogSize] = change;
    if (sink)
        sink(change);
}

}  // namespace

void PCL_TimerService()
{
    uint64_t now = PC_Now();
    while (PC_TimerDueTime(delivered + 1) <= now) {
        delivered++;
        inTimerInterrupt = true;
        interruptTime = PC_TimerDueTime(delivered);
        if (PC_InterruptHandler handler = PC_GetVector(PC_INT_TIMER))
            handler();
        inTimerInterrupt = false;
    }
}

uint64_t PC_TimerInterrupts()
{
    return delivered;
}

uint64_t PC_TimerDueTime(uint64_t n)
{
    // n * 65536 / 1193182 seconds, exactly, in microseconds.
    return timerBase + (n * 65536u * 1000000u) / 1193182u;
}

void PC_Halt()
{
    if (!PC_InterruptsEnabled()) {
        PC_Service();
        return;
    }
    uint64_t now = PC_Now();
    uint64_t next = std::min(PC_TimerDueTime(delivered + 1), PCL_KeyboardDeadline());
    PC_Idle(next > now ? next - now : 0);
}

void PC_OutSpeakerPort(uint16_t port, uint8_t value)
{
    switch (port) {
    case PC_PORT_TIMER_CONTROL:
        if ((value >> 6) == 2) {  // channel 2; the mode is always a square wave here
            uint8_t access = (value >> 4) & 3;
            if (access != 0) {
                accessMode = access;
                highByteNext = access == 2;
            }
        }
        break;
    case PC_PORT_TIMER2:
        if (accessMode == 3 && !highByteNext) {
            divisor = static_cast<uint16_t>((divisor & 0xFF00) | value);
            highByteNext = true;
            return;  // the count is loaded with its high byte
        }
        if (accessMode == 1)
            divisor = static_cast<uint16_t>((divisor & 0xFF00) | value);
        else
            divisor = static_cast<uint16_t>((divisor & 0x00FF) | value << 8);
        highByteNext = accessMode == 2;
        SpeakerChanged();
        break;
    case PC_PORT_SPEAKER:
        port61 = value;
        SpeakerChanged();
        break;
    default:
        break;
    }
}

uint8_t PC_InSpeakerPort(uint16_t port)
{
    return port == PC_PORT_SPEAKER ? port61 : 0;
}

void PC_SetSpeakerSink(PC_SpeakerSink s)
{
    sink = s;
}

size_t PC_SpeakerLogSize()
{
    return logCount;
}

PC_SpeakerChange PC_SpeakerLogEntry(size_t index)
{
    return index < logCount ? speakerLog[(logStart + index) % kLogSize] : PC_SpeakerChange{0, 0};
}

void PC_SpeakerLogClear()
{
    logStart = logCount = 0;
}

void PCL_TimerReset()
{
    timerBase = PC_Now();
    delivered = 0;
    accessMode = 3;
    highByteNext = false;
    divisor = 0;
    port61 = 0;
    playing = 0;
    PC_SpeakerLogClear();
    PC_SetVector(PC_INT_TIMER, BiosTimerInterrupt);
}

void PC_ResetDevices()
{
    // The keyboard's reset clears the whole BIOS data area: it goes first.
    PCL_KeyboardReset();
    PCL_MouseReset();
    PCL_TimerReset();
    // Interrupts are delivered by priority: timer, keyboard, mouse.
    PC_AddServiceHook(PCL_TimerService);
    PC_AddServiceHook(PCL_KeyboardService);
    PC_AddServiceHook(PCL_MouseService);
}
