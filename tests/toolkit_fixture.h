// Shared by the toolkit's tests: a machine at power-on with the display,
// input and timer started (headless, the build's font), the current window
// rectangle set, and helpers to read pixels and paragraph lines and to feed
// the mouse and the keyboard.
#pragma once

#include "graphics/graphics.h"
#include "input/events.h"
#include "input/timer.h"
#include "platform/ega.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"
#include "system/lb.h"
#include "tests/display_fixture.h"
#include "tests/game_support.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_internal.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

inline void ToolkitPowerOn()
{
    PC_Startup();
    PC_SetExitHook(PC_ThrowOnExit);
    PC_ScriptStop();
    SNL_Reset();
    EVL_Reset();
    DRL_Reset();
    CTL_Reset();
    PC_ResetDevices();
    PC_EnableInterrupts();
    EGA_Reset();
    LB_FreeAll();
    LB_FailAllocation(0);
    LB_Quitting = false;
    LB_Started = false;
    std::memset(switchOn, 0, sizeof switchOn);
    setenv("MW_DATADIR", MW_BUILD_DATA, 1);
}

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ToolkitPowerOn();
        DR_Startup();
        EV_Startup();
        SN_Startup();
        DR_SetFont(0);
        H = DR_CurrentFont->height;
        SetWindowRect(20, 40, 620, 300);
    }
    void TearDown() override
    {
        EV_Shutdown();
        ToolkitPowerOn();
    }

    static void SetWindowRect(int left, int top, int right, int bottom)
    {
        WN_CurLeft = static_cast<int16_t>(left);
        WN_CurTop = static_cast<int16_t>(top);
        WN_CurRight = static_cast<int16_t>(right);
        WN_CurBottom = static_cast<int16_t>(bottom);
        WN_CurWidth = static_cast<int16_t>(right - left);
        WN_CurHeight = static_cast<int16_t>(bottom - top);
    }
    static int W(const char *text) { return DR_MeasureString(text); }

    // The formatted lines of a paragraph control.
    static std::vector<std::string> Lines(const ControlRecord *control)
    {
        std::vector<std::string> lines;
        const char *p = static_cast<const char *>(control->data);
        while (static_cast<unsigned char>(*p) != 0xFF) {
            lines.emplace_back(p);
            p += lines.back().size() + 1;
        }
        return lines;
    }

    // Lets `n` timer ticks pass (virtual time).
    static void RunTicks(uint64_t n)
    {
        uint64_t target = PC_TimerInterrupts() + n;
        while (PC_TimerInterrupts() < target)
            PC_Halt();
    }

    int H = 0;
};
