// A fresh machine and input manager for every test: the machine at power-on,
// the display started with its pointer hidden, the input and timer managers
// stopped.
#pragma once

#include "graphics/graphics.h"
#include "input/events.h"
#include "input/input_internal.h"
#include "input/timer.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"
#include "system/lb.h"
#include "tests/support/power_on.h"

#include <gtest/gtest.h>

class InputTest : public PowerOnTest {
protected:
    void SetUp() override
    {
        PowerOnReset();
        DR_Startup();
    }

    // A key pressed and released, delivered to the program.
    static void Key(uint8_t code, bool extended = false, int character = -1)
    {
        PC_KeyStroke(code, extended, true, character);
        PC_KeyStroke(code, extended, false);
        PC_Service();
    }
    // Lets `n` timer interrupts happen (virtual time).
    static void RunTicks(uint64_t n)
    {
        uint64_t target = PC_TimerInterrupts() + n;
        while (PC_TimerInterrupts() < target)
            PC_Halt();
    }
};
