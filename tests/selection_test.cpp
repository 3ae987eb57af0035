// A new game's set-up, subject weights, question selection and the answer
// shuffle.
#include "game/game.h"
#include "system/lb.h"
#include "system/lb_internal.h"
#include "tests/game_support.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <numeric>
#include <string>

namespace {

// Each test starts from the power-on state with every subject switched on for every player, so
// Uses() only has to narrow a player down to the subjects it names.
class Selection : public PowerOnTest {
protected:
    void SetUp() override
    {
        PowerOnReset();
        for (Player &p : players)
            std::memset(p.subjectOn, 1, MAX_SUBJECTS);
    }

    // Returns count consecutive question numbers starting at from; Range(40, 100) gives 40 to 139,
    // so each subject in a FakeSubjects list gets its own block of numbers.
    static std::vector<uint16_t> Range(uint16_t from, uint16_t count)
    {
        std::vector<uint16_t> v(count);
        std::iota(v.begin(), v.end(), from);
        return v;
    }
    // Clears all of a player's subjects first, so only the listed ones stay on; an empty list
    // leaves the player with no subject at all.
    static void Uses(int player, std::initializer_list<int> subjects)
    {
        std::memset(players[player].subjectOn, 0, MAX_SUBJECTS);
        for (int s : subjects)
            players[player].subjectOn[s] = 1;
    }
};

}  // namespace

TEST_F(Selection, Demand)
{
    // These cases fit n + n / 5 in integer arithmetic: 30 gives 36, 4 gives 4 and 5 gives 6.
    EXPECT_EQ(QuestionDemand(30), 36);
    EXPECT_EQ(QuestionDemand(4), 4);
    EXPECT_EQ(QuestionDemand(5), 6);
}

TEST_F(Selection, SharedSubjectsAndTheWeightsByShare)
{
    // Subject 0 holds 40 questions and subject 1 holds 100; with two players the demand is 2 × 36
    // = 72, which subject 0 alone cannot meet.
    FakeSubjects db({Range(0, 40), Range(40, 100)});
    struct Case {
        int players;
        std::initializer_list<int> first, second;
        bool shortOfQuestions, same, byShare;
    } cases[] = {
        {1, {0}, {}, false, true, false},        // one player: never by share
        {2, {0}, {0}, true, true, false},        // 72 asked of 40, same choices
        {2, {0}, {0, 1}, true, false, true},     // 72 asked of 40, choices differ
        {2, {1}, {0, 1}, false, false, false},   // 36 of 40, 72 of 100
    };
    // Each case reruns InitGame on the same fake database, so the per-subject counts checked below
    // come out the same every time, whichever subjects the players chose.
    for (const Case &c : cases) {
        Uses(0, c.first);
        Uses(1, c.second);
        InitGame(c.players, 30);
        EXPECT_EQ(SharedSubjectsShort(), c.shortOfQuestions);
        EXPECT_EQ(SameSubjectsForAll(), c.same);
        EXPECT_EQ(gameState.weightByShare, c.byShare);
        EXPECT_EQ(gameState.questionsLeft[0], 40);
        EXPECT_EQ(gameState.questionsLeft[1], 100);
        EXPECT_EQ(players[0].active, 1);
        EXPECT_EQ(players[0].iconQuestion[95], -1);
    }
}

TEST_F(Selection, MightRunOut)
{
    // Subjects of 35, 100 and 5 questions: numbers 0 to 34, 35 to 134 and 135 to 139.
    FakeSubjects db({Range(0, 35), Range(35, 100), Range(135, 5)});
    struct Case {
        int players, questions;
        std::initializer_list<int> first, second;
        bool runOut;
    } cases[] = {
        {2, 30, {0}, {1}, true},       // the first player's 35 are below 36
        {2, 30, {1}, {0, 1}, false},   // 72 of 135
        {2, 30, {1}, {1}, false},      // 72 of 100
        {2, 50, {1}, {1}, true},       // 120 of 100 once shared
        {1, 29, {0}, {}, false},       // 34 of 35
    };
    // Static so that the captureless lambda below can reach it.
    static std::vector<std::string> notes;
    gameScreens.message = [](const char *text) { notes.emplace_back(text); };
    for (const Case &c : cases) {
        Uses(0, c.first);
        Uses(1, c.second);
        notes.clear();
        InitGame(c.players, c.questions);
        EXPECT_EQ(QuestionsMightRunOut(), c.runOut) << c.players << " " << c.questions;
        // A case that may run out must post exactly one message, and a case that won't must post
        // none.
        EXPECT_EQ(notes.size(), c.runOut ? 1u : 0u);
        if (c.runOut) {
            EXPECT_EQ(notes[0], "Note: You might run out of questions during the game.");
        }
    }
}

TEST_F(Selection, WeightThresholds)
{
    // Four subjects of ten questions each. The expected thresholds fit 32767 × shares so far ÷
    // total shares, rounded down: player 0 has three subjects, so 32767 / 3 = 10922, then 21844,
    // then 32767.
    FakeSubjects db({Range(0, 10), Range(10, 10), Range(20, 10), Range(30, 10)});
    gameState.numPlayers = 2;
    Uses(0, {0, 2, 3});
    Uses(1, {2});
    players[0].subjectWeight[1] = 1234;  // not used: keeps its value
    CalcSubjectWeights();
    EXPECT_EQ(players[0].subjectWeight[0], 10922);
    EXPECT_EQ(players[0].subjectWeight[1], 1234);
    EXPECT_EQ(players[0].subjectWeight[2], 21844);
    EXPECT_EQ(players[0].subjectWeight[3], 32767);
    EXPECT_EQ(players[1].subjectWeight[2], 32767);

    // By share: subject 2 is used by both players and counts twice.
    gameState.weightByShare = 1;
    // With sharing counted there are four shares in all: 32767 / 4 = 8191 for subject 0, and 32767
    // × 3 / 4 = 24575 once subject 2 adds its two shares.
    CalcSubjectWeights();
    EXPECT_EQ(players[0].subjectWeight[0], 8191);   // 1/4
    EXPECT_EQ(players[0].subjectWeight[2], 24575);  // + 2/4
    EXPECT_EQ(players[0].subjectWeight[3], 32767);
    EXPECT_EQ(players[1].subjectWeight[2], 32767);  // its only subject

    // Seven subjects add up to 32767 exactly.
    FakeSubjects seven({Range(0, 1), Range(1, 1), Range(2, 1), Range(3, 1), Range(4, 1), Range(5, 1), Range(6, 1)});
    gameState.weightByShare = 0;
    gameState.numPlayers = 1;
    Uses(0, {0, 1, 2, 3, 4, 5, 6});
    CalcSubjectWeights();
    // 32767 / 7 rounds down to 4681.
    EXPECT_EQ(players[0].subjectWeight[0], 4681);
    EXPECT_EQ(players[0].subjectWeight[6], 32767);
}

TEST_F(Selection, TheWalkAtBothEndsOfTheDraw)
{
    // Three subjects of three questions: 0 to 2, 3 to 5 and 6 to 8.
    FakeSubjects db({Range(0, 3), Range(3, 3), Range(6, 3)});
    InitGame(1, 1);
    Player &p = players[0];
    // With randomising off, the first question of the chosen subject is taken, so the results 0, 6
    // and 3 each name a subject.
    p.options.oprandomize = 0;
    const int16_t thresholds[] = {10922, 21844, 32766};
    std::copy(std::begin(thresholds), std::end(thresholds), p.subjectWeight);

    LB_Srand(SeedForFirstDraw(0));  // r = -1: the first eligible subject
    EXPECT_EQ(SelectQuestion(0), 0);
    LB_Srand(SeedForFirstDraw(32767));  // r = 32766: passes none, the last one is taken
    EXPECT_EQ(SelectQuestion(0), 6);

    // A used-up subject is skipped even before pruning; its range falls to
    // the next eligible subject.
    gameState.questionsLeft[0] = 0;
    LB_Srand(SeedForFirstDraw(0));
    EXPECT_EQ(SelectQuestion(0), 3);
}

TEST_F(Selection, InOrderRunsThroughTheListByTwos)
{
    // A single subject of ten questions, asked in list order.
    FakeSubjects db({Range(0, 10)});
    InitGame(1, 10);
    players[0].options.oprandomize = 0;
    std::vector<int> asked;
    for (int i = 0; i < 10; i++) {
        int16_t q = SelectQuestion(0);
        // The question number plus one is recorded, so the expected list below is one-based.
        asked.push_back(q + 1);
        MarkQuestionUsed(q);  // answered right
    }
    EXPECT_EQ(asked, (std::vector<int>{1, 3, 5, 7, 9, 2, 8, 6, 4, 10}));
    EXPECT_EQ(gameState.questionsLeft[0], 0);
    // Ten questions were used, so the in-order position ends at the list's length.
    EXPECT_EQ(gameState.nextInOrder[0], 10);
    // With nothing left, selection returns -1 and turns the player inactive.
    EXPECT_EQ(SelectQuestion(0), -1);
    EXPECT_EQ(players[0].active, 0);
}

TEST_F(Selection, RunningOutPruningAndTheInconsistencyGuard)
{
    FakeSubjects db({Range(0, 2), Range(2, 2)});
    InitGame(1, 2);
    Player &p = players[0];
    std::memset(p.subjectWeight, 0, sizeof p.subjectWeight);
    // With every weight at zero no subject can be drawn, so the player is out on the first call.
    EXPECT_EQ(SelectQuestion(0), -1);  // no subject weighted: out at once
    EXPECT_EQ(p.active, 0);

    InitGame(1, 2);
    // Two subjects share the scale: 32767 / 2 rounds down to 16383.
    EXPECT_EQ(p.subjectWeight[0], 16383);
    MarkQuestionUsed(0);
    MarkQuestionUsed(1);
    // Both questions of subject 0 are used, so pruning switches it off and gives subject 1 the
    // whole range.
    PruneSubjects(0);
    EXPECT_EQ(p.subjectOn[0], 0);
    EXPECT_EQ(p.subjectOn[1], 1);
    EXPECT_EQ(p.subjectWeight[1], 32767);
    // Only subject 1 is left, so every draw is question 2 or 3.
    for (int i = 0; i < 20; i++)
        EXPECT_GE(SelectQuestion(0), 2);

    gameState.questionsLeft[1] = 3;  // more than the list still holds
    p.options.oprandomize = 0;
    gameState.nextInOrder[1] = 2;
    // The count claims three questions, but the in-order position already stands at the end of the
    // two-question list, so selection stops with this message.
    EXPECT_EQ(FatalMessage([] { SelectQuestion(0); }), "SelectQuestion: Questions left was incorrect");
}

TEST_F(Selection, ShuffleWithAFixedSeed)
{
    // Answers go in text slots 8 onward, with the right one ("R") in the last slot before the
    // shuffle.
    char a[] = "A", b[] = "B", c[] = "C", r[] = "R";
    struct Case {
        uint32_t seed;
        std::string order;
        int right, shown;
    } cases[] = {
        {1, "BARC", 2, 2},
        {2, "ARCB", 1, 0},
        {7, "CARB", 2, 1},
        {42, "CBAR", 3, 3},
    };
    for (const Case &k : cases) {
        QuestionRecord q{};
        q.text[8] = a;
        q.text[9] = b;
        q.text[10] = c;
        q.text[11] = r;
        q.answerCount = 4;
        // A fixed seed makes each shuffle repeatable, so each case pins one order and both
        // indices.
        LB_Srand(k.seed);
        ShuffleAnswers(&q);
        std::string order;
        for (int i = 0; i < 4; i++)
            order += q.text[8 + i];
        EXPECT_EQ(order, k.order) << k.seed;
        EXPECT_EQ(q.rightAnswer, k.right) << k.seed;
        EXPECT_EQ(q.shownAnswer, k.shown) << k.seed;
    }

    // The shown answer is the right one in 15 cases of 31; with one answer
    // it is always that answer.
    int shownRight = 0;
    // 3100 shuffles at 15 in 31 give an expected 1500 hits; the margin allows for chance.
    LB_Srand(5);
    for (int i = 0; i < 3100; i++) {
        QuestionRecord two{};
        two.text[8] = a;
        two.text[9] = r;
        two.answerCount = 2;
        ShuffleAnswers(&two);
        shownRight += two.shownAnswer == two.rightAnswer;
        // Wherever it lands, the right answer index must still point at "R".
        EXPECT_STREQ(two.text[8 + two.rightAnswer], "R");
        EXPECT_TRUE(two.shownAnswer == 0 || two.shownAnswer == 1);

        QuestionRecord one{};
        one.text[8] = r;
        one.answerCount = 1;
        ShuffleAnswers(&one);
        EXPECT_EQ(one.rightAnswer, 0);
        EXPECT_EQ(one.shownAnswer, 0);
    }
    EXPECT_NEAR(shownRight, 1500, 120);
}

TEST_F(Selection, NoMemoryForTheMarkers)
{
    FakeSubjects db({Range(0, 3)});
    EXPECT_EQ(FatalMessage([] {
                  // The next allocation fails, so InitGame takes its fatal path inside
                  // FatalMessage.
                  LB_FailAllocation(1);
                  InitGame(1, 1);
              }),
              "InitGame: Not enough memory for question markers");
    // Called with 0 once the fatal path has returned, so later tests allocate as usual.
    LB_FailAllocation(0);
}
