// The toolkit tests' fixture: the whole library started on the headless
// machine (display, input, timer, menus, controls, windows) with the clock
// fixed at 9:09 PM, and every manager put back to power-on between tests.
#pragma once

#include "app/entry.h"
#include "graphics/graphics.h"
#include "input/events.h"
#include "input/timer.h"
#include "platform/ega.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"
#include "system/lb.h"
#include "tests/display_fixture.h"  // PagePixel, DrawPixel, MatchesGolden
#include "tests/game_support.h"     // FatalMessage
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_internal.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override
    {
        if (LB_Started)
            LB_Shutdown();
        PowerOn();
        PC_SetExitHook(nullptr);
    }

    static void PowerOn()
    {
        PC_Startup();
        PC_SetExitHook(PC_ThrowOnExit);
        PC_ScriptStop();
        PC_TakeQuitRequest();
        std::memset(switchOn, 0, sizeof switchOn);
        EV_SetEventHook(nullptr);
        EVL_Reset();
        SNL_Reset();
        PC_ResetDevices();
        PC_EnableInterrupts();
        DRL_Reset();
        EGA_Reset();
        WNL_Reset();
        MNL_Reset();
        CTL_Reset();
        LB_FreeAll();
        LB_SetMemoryBudget(LB_DEFAULT_MEMORY);
        LB_Quitting = false;
        LB_Started = false;
        LB_InCriticalError = false;
        LB_EmergencyReserve = nullptr;
        LBL_ShutdownTestHook = nullptr;
    }

    // Power-on, then the library started at 9:09 PM.
    static void Start()
    {
        PowerOn();
        setenv("MW_DATADIR", MW_BUILD_DATA, 1);
        PC_SetDateTime(PC_Date{2026, 3, 14}, PC_Time{21, 9, 0, 0});
        LB_Startup();
    }

    // The fatal message `body` ends with; the library is started afresh after it.
    static std::string Fatal(const std::function<void()> &body)
    {
        std::string message = FatalMessage(body);
        Start();
        return message;
    }

    // Feeds `script` to the machine as the program waits for input.
    static void Script(const char *script)
    {
        char error[256];
        ASSERT_TRUE(PC_ScriptLoad(script, error, sizeof error)) << error;
    }

    // A mouse button pressed (or released) at (x, y), as the program sees it.
    static void Mouse(int x, int y, bool down)
    {
        PC_MouseHostMove(x, y);
        PC_MouseHostButton(0, down);
    }

    static int Visible(int x, int y) { return PagePixel(DR_VisiblePage, x, y); }
};
