#include "tests/game_support.h"

#include "game/game.h"
#include "platform/pc.h"
#include "system/lb.h"

#include <cstring>
#include <gtest/gtest.h>

std::string FatalMessage(const std::function<void()> &body)
{
    PC_Startup();
    PC_SetExitHook(PC_ThrowOnExit);
    ::testing::internal::CaptureStderr();
    try {
        body();
    } catch (const PC_ExitRequest &) {
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    LB_Quitting = false;
    // LB_Quit prints "\n<message>\n".
    while (!err.empty() && err.back() == '\n')
        err.pop_back();
    while (!err.empty() && err.front() == '\n')
        err.erase(err.begin());
    return err;
}

void ResetGameData()
{
    PC_Startup();
    PC_SetExitHook(PC_ThrowOnExit);
    LB_Quitting = false;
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
