// The toolkit tests' fixture: the whole library started on the headless
// machine (display, input, timer, menus, controls, windows) with the clock
// fixed at 9:09 PM, and the power-on reset between tests.
#pragma once

#include "app/entry.h"
#include "graphics/graphics.h"
#include "input/events.h"
#include "input/input_internal.h"
#include "input/timer.h"
#include "platform/ega.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"
#include "system/lb.h"
#include "system/lb_internal.h"
#include "tests/display_fixture.h"  // PagePixel, DrawPixel, MatchesGolden
#include "tests/game_support.h"     // FatalMessage
#include "tests/support/power_on.h"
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
        PowerOnReset();
    }

    // Power-on, then the library started at 9:09 PM.
    static void Start()
    {
        PowerOnReset();
        PC_SetDateTime(PC_Date{2026, 3, 14}, PC_Time{21, 9, 0, 0});
        LB_SetManagers(MW_Managers);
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
