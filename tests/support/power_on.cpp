// The tests' power-on reset: each manager's own reset, top down, then the
// machine and the heap.
#include "tests/support/power_on.h"

#include "database/db_internal.h"
#include "game/game.h"
#include "graphics/graphics.h"
#include "graphics/graphics_internal.h"
#include "input/events.h"
#include "input/input_internal.h"
#include "input/timer.h"
#include "platform/ega.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"
#include "platform/pc_internal.h"
#include "screens/screens.h"
#include "system/lb.h"
#include "system/lb_internal.h"
#include "toolkit/toolkit_internal.h"

#include <cstdlib>
#include <cstring>

void ResetGameData()
{
    ResetHumor();
    SetHumorErrorHandler(nullptr);
    FreeElimination();
    FreeQuestionMarkers();
    std::memset(players, 0, sizeof players);
    std::memset(&gameState, 0, sizeof gameState);
    defaultOptions = kDefaultOptions;
    std::memset(defaultSubjects, 1, sizeof defaultSubjects);
    SetDefaultHighScores();
    stopRequested = quitRequested = false;
    gameScreens = kPlainGameScreens;
}

void PowerOnReset()
{
    PC_Startup();  // chooses the backend the first time
    PC_SetExitHook(PC_ThrowOnExit);

    // The managers, highest first. Each forgets the blocks it holds: the heap
    // is wiped below, whatever a test left in it.
    ResetNewGame();
    ResetBrowse();
    DBL_Reset();
    eliminationList = nullptr;
    questionUsed = nullptr;
    humorExprs = nullptr;
    ResetGameData();
    ResetGameScreens();
    WNL_Reset();
    CTL_Reset();
    MNL_Reset();
    SNL_Reset();
    EVL_Reset();
    DRL_Reset();
    LBL_Reset();

    // The machine. The devices go after the managers, whose resets give back
    // the interrupt vectors they took.
    PC_ScriptStop();
    PC_TakeQuitRequest();  // a window closed or a script ended in the last test
    PC_ClearFileFaults();
    PC_ResetDevices();
    PC_EnableInterrupts();
    PC_TextModeReset();
    EGA_SetMachineModel(nullptr);
    EGA_Reset();

    LB_FreeAll();
    LB_SetMemoryBudget(LB_DEFAULT_MEMORY);
    LB_FailAllocation(0);
    setenv("MW_DATADIR", MW_BUILD_DATA, 1);
}

int ExitCodeOf(const std::function<void()> &body, std::string &err)
{
    ::testing::internal::CaptureStderr();
    int code = -1;
    try {
        body();
    } catch (const PC_ExitRequest &e) {
        code = e.code;
    }
    err = ::testing::internal::GetCapturedStderr();
    return code;
}
