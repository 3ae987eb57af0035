// A saved game as it comes from disk, loaded against a small database. A game
// that is taken in must play on to its end without an internal error: the
// loop is driven with made-up answers, and any fatal end is a failure.
#include "fuzz/fuzz_folder.h"
#include "app/entry.h"
#include "game/game.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "system/lb_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Three subjects over twelve questions; question 11 belongs to no subject.
uint16_t subject0[] = {0, 1, 2, 3, 4};
uint16_t subject1[] = {5, 6, 7};
uint16_t subject2[] = {8, 9, 10};
QuestionList subjects[] = {{"One", 5, subject0}, {"Two", 3, subject1}, {"Three", 3, subject2}};
uint16_t owner[] = {0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 0};
int asks = 0;

void Answer(int16_t question, int player)
{
    if (question < 0 || question >= DB_QuestionCount)
        std::abort();
    if (++asks > 60) {
        stopRequested = true;
        return;
    }
    Player &p = players[player];
    int up = p.bonusKind ? 20 : 10;
    ScoreQuestion(player, question, (question + asks) % 3 != 0, asks % 7 == 0, asks % 5 == 0, up, up);
}

std::string Setup()
{
    PC_Startup();
    PC_SetExitHook(PC_ThrowOnExit);
    DB_Subjects = subjects;
    DB_SubjectCount = 3;
    DB_QuestionSubject = owner;
    DB_QuestionCount = 12;
    gameScreens.doQuestion = Answer;
    return FuzzFolder("mw_fuzz_saved_");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string folder = Setup();
    SetDatabaseName((folder + "/QUIZ").c_str());
    if (FILE *f = std::fopen((folder + "/QUIZ.SAV").c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::memset(players, 0, sizeof players);
    std::memset(&gameState, 0, sizeof gameState);
    if (LoadGame()) {
        asks = 0;
        quitRequested = false;
        PlayGame(gameState.numPlayers, gameState.questionsPerPlayer, true);
        if (questionUsed || gameState.currentPlayer != -1)
            std::abort();
    }
    LB_FreeAll();
    questionUsed = nullptr;
    return 0;
}
