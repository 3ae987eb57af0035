// A fresh machine and input manager for every test: the headless machine's
// keyboard, mouse and timer at power-on, the display started with its pointer
// hidden, the input and timer managers stopped.
#pragma once

#include "app/entry.h"
#include "graphics/graphics.h"
#include "input/events.h"
#include "input/timer.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"

#include <cstring>
#include <gtest/gtest.h>

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PC_Startup();
        PC_SetExitHook(PC_ThrowOnExit);
        PC_ScriptStop();
        std::memset(switchOn, 0, sizeof switchOn);
        EVL_Reset();
        SNL_Reset();
        PC_ResetDevices();
        PC_EnableInterrupts();
        DRL_Reset();
        DR_Startup();
    }
    void TearDown() override
    {
        EV_Shutdown();
        SN_Shutdown();
        DR_Shutdown();
        EVL_Reset();
        SNL_Reset();
        PC_ResetDevices();
        std::memset(switchOn, 0, sizeof switchOn);
        PC_SetExitHook(nullptr);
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
