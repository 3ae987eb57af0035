// The headless machine: no window, no sound device, and a virtual clock that
// only moves when the program waits, so that runs under test are repeatable
// and take no real time.
#include "platform/ega.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"

#include <cstdlib>
#include <cstring>

namespace {

uint64_t virtualMicros = 0;

bool HeadlessOpenDisplay()
{
    // MW_NO_DISPLAY=1 models a machine whose display cannot be opened.
    const char *none = std::getenv("MW_NO_DISPLAY");
    if (none && std::strcmp(none, "1") == 0) {
        EGA_SetDisplayError("MW_NO_DISPLAY=1 is set");
        return false;
    }
    return true;
}

void HeadlessCloseDisplay() {}
void HeadlessPump() {}

// Waiting lets virtual time pass, unless the input script has something to
// feed first (docs/scripted-input.md).
void HeadlessWait(uint64_t microseconds)
{
    virtualMicros += PC_ScriptIdle(virtualMicros, microseconds);
}

uint64_t HeadlessNow()
{
    return virtualMicros;
}

void HeadlessPresent() {}

const PC_Backend kHeadless = {
    "headless", HeadlessOpenDisplay, HeadlessCloseDisplay, HeadlessPump,
    HeadlessWait, HeadlessNow,       HeadlessPresent,
};

}  // namespace

const PC_Backend *PC_HeadlessBackend()
{
    return &kHeadless;
}
