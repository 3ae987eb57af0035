// Scoring, bonuses, the high-score table and the game loop driven without a
// screen.
#include "game/game.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "tests/game_support.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace {

std::vector<uint16_t> Range(uint16_t from, uint16_t count)
{
    std::vector<uint16_t> v(count);
    std::iota(v.begin(), v.end(), from);
    return v;
}

// What the stand-in screens saw.
struct Asked {
    int player;
    int16_t question;
    int number;  // the question number of the game
    uint8_t bonusKind;
};
std::vector<Asked> asked;
std::vector<std::string> messages;
int fanfares = 0;
int highScoreDialogs = 0;
// Decides each answer: 'r' right, 'w' wrong, 't' timed out, 's' stop the
// game, 'q' quit the program. Taken per player in turn; right when run out.
std::string script[MAX_PLAYERS];

void AskFromScript(int16_t question, int player)
{
    Player &p = players[player];
    asked.push_back({player, question, gameState.currentQuestion, p.bonusKind});
    std::string &s = script[player];
    char what = s.empty() ? 'r' : s[0];
    if (!s.empty())
        s.erase(0, 1);
    if (what == 's' || what == 'q') {
        stopRequested = true;
        quitRequested = what == 'q';
        return;
    }
    int up = p.bonusKind ? 20 : 10;
    int down = p.bonusKind == BONUS_ICON && p.options.opiconpenalty ? 20 : 0;
    ScoreQuestion(player, question, what == 'r', what == 't', false, up, down);
}

class Scoring : public PowerOnTest {
protected:
    void SetUp() override
    {
        PowerOnReset();
        Prepare();
    }
    // The game's records back to their defaults and the players ready, with
    // the database's tables (made up by FakeSubjects) left as they are.
    void Prepare()
    {
        ResetGameData();
        asked.clear();
        messages.clear();
        fanfares = highScoreDialogs = 0;
        for (int i = 0; i < MAX_PLAYERS; i++) {
            script[i].clear();
            players[i].options = kDefaultOptions;
            std::memset(players[i].subjectOn, 1, MAX_SUBJECTS);
            std::snprintf(players[i].name, NAME_SIZE, "Player %d", i + 1);
        }
        gameScreens.doQuestion = AskFromScript;
        gameScreens.message = [](const char *text) { messages.push_back(text); };
        gameScreens.fanfare = [] { fanfares++; };
        gameScreens.showHighScores = [] { highScoreDialogs++; };
        PC_SetDateTime(PC_Date{1994, 3, 17}, PC_Time{12, 0, 0, 0});
        LB_Srand(1);
    }
};

const char *kFive = "You got five questions correct in a row! Time for a bonus question...";

}  // namespace

TEST_F(Scoring, OneQuestionScored)
{
    FakeSubjects db({Range(0, 10)});
    struct Case {
        const char *what;
        uint8_t bonusKind;
        bool right, timedOut, hint, penalty, repeatWrong;
        int up, down;
        int score, correct, bonuses, missed, timeouts, hints;
        bool usedUp;
    } cases[] = {
        {"right", 0, true, false, false, true, false, 10, 0, 10, 1, 0, 0, 0, 0, true},
        {"wrong", 0, false, false, false, true, false, 10, 0, 0, 0, 0, 1, 0, 0, true},
        {"wrong, repeat wrong", 0, false, false, false, true, true, 10, 0, 0, 0, 0, 1, 0, 0, false},
        {"right, repeat wrong", 0, true, false, false, true, true, 10, 0, 10, 1, 0, 0, 0, 0, true},
        {"gamble won", 0, true, false, false, true, false, 50, 50, 50, 1, 0, 0, 0, 0, true},
        {"gamble lost", 0, false, false, false, true, false, 50, 50, -50, 0, 0, 1, 0, 0, true},
        {"out of time", 0, false, true, false, true, false, 10, 0, 0, 0, 0, 1, 1, 0, true},
        {"hint with penalty", 0, true, false, true, true, false, 10, 0, 5, 1, 0, 0, 0, 1, true},
        {"hint, no penalty", 0, true, false, true, false, false, 10, 0, 10, 1, 0, 0, 0, 1, true},
        {"hint, wrong", 0, false, false, true, true, false, 10, 0, -5, 0, 0, 1, 0, 1, true},
        {"score bonus", 1, true, false, false, true, false, 20, 0, 20, 0, 1, 0, 0, 0, true},
        {"score bonus missed", 1, false, false, false, true, false, 20, 0, 0, 0, 0, 1, 0, 0, true},
        {"icon bonus", 2, true, false, false, true, false, 20, 20, 20, 0, 1, 0, 0, 0, false},
        {"icon bonus missed", 2, false, false, false, true, false, 20, 20, -20, 0, 0, 1, 0, 0, false},
    };
    for (const Case &c : cases) {
        InitGame(1, 10);
        Player &p = players[0];
        std::memset(&p.stats, 0, sizeof p.stats);
        p.options.ophintpenalty = c.penalty;
        p.options.oprepeatwrong = c.repeatWrong;
        p.bonusKind = c.bonusKind;
        ScoreQuestion(0, 4, c.right, c.timedOut, c.hint, c.up, c.down);
        const PlayerStats &s = p.stats;
        EXPECT_EQ(s.score, c.score) << c.what;
        EXPECT_EQ(s.correct, c.correct) << c.what;
        EXPECT_EQ(s.bonuses, c.bonuses) << c.what;
        EXPECT_EQ(s.missed, c.missed) << c.what;
        EXPECT_EQ(s.timeouts, c.timeouts) << c.what;
        EXPECT_EQ(s.hints, c.hints) << c.what;
        EXPECT_EQ(s.curcorrect, c.right) << c.what;
        EXPECT_EQ(s.curmissed, !c.right) << c.what;
        EXPECT_EQ(s.curbonus, c.bonusKind != 0) << c.what;
        EXPECT_EQ(s.curtimeout, c.timedOut) << c.what;
        EXPECT_EQ(s.curhint, c.hint) << c.what;
        EXPECT_EQ(questionUsed[4], c.usedUp) << c.what;
        EXPECT_EQ(gameState.questionsLeft[0], c.usedUp ? 9 : 10) << c.what;
        EXPECT_EQ(p.bonusKind, 0) << c.what;
    }
}

TEST_F(Scoring, RunsInARow)
{
    FakeSubjects db({Range(0, 20)});
    InitGame(1, 20);
    Player &p = players[0];
    PlayerStats &s = p.stats;
    for (int i = 0; i < 5; i++)
        ScoreQuestion(0, static_cast<int16_t>(i), true, false, i < 2, 10, 0);
    EXPECT_EQ(s.seqcorrect, 5);
    EXPECT_EQ(s.seqhints, 0);
    EXPECT_EQ(s.hints, 2);
    p.bonusKind = BONUS_SCORE;
    ScoreQuestion(0, 5, true, false, false, 20, 0);
    EXPECT_EQ(s.seqcorrect, 6);
    EXPECT_EQ(s.prevcorrect, 5);
    EXPECT_EQ(s.seqbonuses, 1);
    EXPECT_EQ(s.score, 50 + 20 - 2 * 5);

    ScoreQuestion(0, 6, false, true, true, 10, 0);
    ScoreQuestion(0, 7, false, true, true, 10, 0);
    EXPECT_EQ(s.seqcorrect, 0);
    EXPECT_EQ(s.prevcorrect, 0);
    EXPECT_EQ(s.seqtimeouts, 2);
    EXPECT_EQ(s.seqmissed, 2);
    EXPECT_EQ(s.seqhints, 2);
    EXPECT_EQ(s.seqbonuses, 1);  // only a missed bonus question ends that run
    ScoreQuestion(0, 8, false, false, false, 10, 0);
    EXPECT_EQ(s.seqtimeouts, 0);
    EXPECT_EQ(s.seqmissed, 3);
    p.bonusKind = BONUS_SCORE;
    ScoreQuestion(0, 9, false, false, false, 20, 0);
    EXPECT_EQ(s.seqbonuses, 0);
    ScoreQuestion(0, 10, true, false, false, 10, 0);
    EXPECT_EQ(s.seqmissed, 0);
    EXPECT_EQ(s.seqcorrect, 1);
}

TEST_F(Scoring, HighScoreTable)
{
    gameState.numPlayers = 4;
    const struct {
        const char *name;
        uint8_t level;
        int16_t score;
    } game[] = {{"Ann", 1, 50}, {"Bob", 1, 50}, {"Cid", 1, 1}, {"Dee", 2, -5}};
    for (int i = 0; i < 4; i++) {
        std::strcpy(players[i].name, game[i].name);
        players[i].options.difficulty = game[i].level;
        players[i].stats.score = game[i].score;
        players[i].stats.correct = 5;
    }
    highScores.entry[0][0].newEntry = 1;
    EXPECT_TRUE(UpdateHighScores());
    // Equal scores: the first player ranks above the second; a score equal to
    // an entry's does not displace it.
    const char *names[] = {"Ann", "Bob", "Mindwick!"};
    for (int place = 0; place < 3; place++)
        EXPECT_STREQ(highScores.name[1][place], names[place]);
    const PlayerStats &top = highScores.entry[1][0];
    EXPECT_EQ(top.newEntry, 1);
    EXPECT_EQ(top.score, 50);
    EXPECT_EQ(top.correct, 5);
    EXPECT_EQ(top.year, 1994);
    EXPECT_EQ(top.month, 3);
    EXPECT_EQ(top.day, 17);
    EXPECT_EQ(highScores.entry[1][2].newEntry, 0);
    EXPECT_EQ(highScores.entry[0][0].newEntry, 0);  // every level's flags are cleared
    EXPECT_STREQ(highScores.name[2][0], "Mindwick!");

    // Against a full table: only a better score than the third gets in.
    gameState.numPlayers = 1;
    players[0].options.difficulty = 0;
    const int16_t table[] = {100, 60, 50};
    for (int place = 0; place < 3; place++)
        highScores.entry[0][place].score = table[place];
    players[0].stats.score = 50;
    EXPECT_FALSE(UpdateHighScores());
    EXPECT_STREQ(highScores.name[0][2], "Mindwick!");
    EXPECT_EQ(highScores.entry[1][0].newEntry, 0);
    players[0].stats.score = 51;
    EXPECT_TRUE(UpdateHighScores());
    EXPECT_EQ(highScores.entry[0][1].score, 60);
    EXPECT_EQ(highScores.entry[0][2].score, 51);
    EXPECT_EQ(highScores.entry[0][2].newEntry, 1);
}

TEST_F(Scoring, FiveRightEarnABonusQuestion)
{
    FakeSubjects db({Range(0, 30)});
    PlayGame(1, 5, false);
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[5].bonusKind, BONUS_SCORE);
    EXPECT_EQ(asked[5].number, 4);
    const PlayerStats &s = players[0].stats;
    EXPECT_EQ(s.score, 70);
    EXPECT_EQ(s.correct, 5);
    EXPECT_EQ(s.bonuses, 1);
    EXPECT_EQ(s.seqcorrect, 6);
    EXPECT_EQ(fanfares, 1);
    EXPECT_EQ(messages, (std::vector<std::string>{kFive, "Hey, someone got a high score!"}));
    EXPECT_EQ(highScoreDialogs, 1);
    EXPECT_EQ(gameState.currentPlayer, -1);
    EXPECT_EQ(questionUsed, nullptr);
    EXPECT_STREQ(highScores.name[1][0], "Player 1");
    EXPECT_EQ(highScores.entry[1][0].score, 70);

    // Without sound, no fanfare; with a question too few, no bonus question.
    Prepare();
    FakeSubjects five({Range(0, 5)});
    players[0].options.opsound = 0;
    PlayGame(1, 6, false);
    EXPECT_EQ(fanfares, 0);
    EXPECT_EQ(asked.size(), 5u);
    EXPECT_EQ(players[0].stats.score, 50);
    EXPECT_EQ(players[0].active, 0);
}

// Three players at the three levels, each with subjects of their own:
// the first runs out of questions, the second misses everything with repeat
// wrong on, the third alternates with repeat wrong off.
TEST_F(Scoring, WholeGameWithSeveralPlayers)
{
    FakeSubjects db({Range(0, 8), Range(8, 3), Range(11, 30)});
    const int kQuestions = 10;
    for (int i = 0; i < 3; i++) {
        std::memset(players[i].subjectOn, 0, MAX_SUBJECTS);
        players[i].subjectOn[i] = 1;
        players[i].options.difficulty = static_cast<uint8_t>(i);
    }
    players[1].options.oprepeatwrong = 1;
    script[1] = std::string(kQuestions, 'w');
    script[2] = "rwrwrwrwrt";
    PlayGame(3, kQuestions, false);

    int asks[3] = {};
    for (const Asked &a : asked) {
        asks[a.player]++;
        EXPECT_EQ(DB_QuestionSubject[a.question], a.player);
    }
    // Player 1: 5 right, a bonus, 2 more right, then out of questions.
    EXPECT_EQ(asks[0], 8);
    EXPECT_EQ(players[0].active, 0);
    EXPECT_EQ(players[0].stats.score, 7 * 10 + 20);
    EXPECT_EQ(players[0].subjectOn[0], 0);
    // Player 2: every question missed and none used up.
    EXPECT_EQ(asks[1], kQuestions);
    EXPECT_EQ(players[1].stats.missed, kQuestions);
    EXPECT_EQ(players[1].stats.score, 0);
    EXPECT_EQ(gameState.questionsLeft[1], 3);
    EXPECT_EQ(gameState.nextInOrder[1], 0);  // random order: the counter stays
    // Player 3: right and wrong in turn, every question used up.
    EXPECT_EQ(asks[2], kQuestions);
    EXPECT_EQ(players[2].stats.correct, 5);
    EXPECT_EQ(players[2].stats.missed, 5);
    EXPECT_EQ(players[2].stats.timeouts, 1);
    EXPECT_EQ(players[2].stats.score, 50);

    for (int i = 0; i < 3; i++) {
        const PlayerStats &s = players[i].stats;
        EXPECT_EQ(s.correct + s.bonuses + s.missed, asks[i]) << i;
        EXPECT_EQ(s.question, i == 0 ? 7 : kQuestions - 1) << i;
    }
    // Each player entered the table of their own level (player 2's 0 points
    // stay below the built-in 1).
    EXPECT_STREQ(highScores.name[0][0], "Player 1");
    EXPECT_EQ(highScores.entry[0][0].score, 90);
    EXPECT_STREQ(highScores.name[1][0], "Mindwick!");
    EXPECT_STREQ(highScores.name[2][0], "Player 3");
    EXPECT_EQ(messages.back(), "Hey, someone got a high score!");
}

TEST_F(Scoring, SharedPoolRunsOutForEveryone)
{
    // Two players share four questions; repeat wrong off. When nobody can be
    // asked in a pass the game ends early.
    FakeSubjects db({Range(0, 4)});
    script[0] = "wwwwww";
    script[1] = "wwwwww";
    PlayGame(2, 10, false);
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(gameState.questionsLeft[0], 0);
    EXPECT_EQ(players[0].active, 0);
    EXPECT_EQ(players[1].active, 0);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Note: You might run out of questions during the game.",
                            "Player 1 has run out of categories with questions",
                            "Player 2 has run out of categories with questions",
                            "That's all folks...",
                        }));
    EXPECT_EQ(highScoreDialogs, 1);
}

TEST_F(Scoring, StopAndQuitEndTheGame)
{
    FakeSubjects db({Range(0, 30)});
    script[0] = "rrrrrs";  // stopped during what would be the bonus question
    PlayGame(2, 10, false);
    EXPECT_EQ(asked.size(), 10u);
    EXPECT_EQ(asked.back().bonusKind, BONUS_SCORE);
    EXPECT_EQ(messages.back(), "Hey, someone got a high score!");

    // Quit on the very first question: no score, no messages, no table.
    Prepare();
    script[0] = "q";
    PlayGame(2, 10, false);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(highScoreDialogs, 0);

    // A game saved during a bonus question resumes with a new bonus question
    // for that player; stopped there, nothing more is asked.
    Prepare();
    InitGame(1, 10);
    gameState.currentQuestion = 4;
    players[0].stats.seqcorrect = 5;
    players[0].bonusKind = BONUS_SCORE;
    script[0] = "s";
    PlayGame(1, 10, true);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].bonusKind, BONUS_SCORE);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), kFive), 0);
}

TEST_F(Scoring, ResumeTakesUpTheTurnInProgress)
{
    FakeSubjects db({Range(0, 40)});
    InitGame(3, 4);
    gameState.currentQuestion = 2;  // saved during the third question
    gameState.currentPlayer = 1;    // of player 2
    PlayGame(3, 4, true);
    std::vector<std::pair<int, int>> turns;
    for (const Asked &a : asked)
        turns.emplace_back(a.number, a.player);
    EXPECT_EQ(turns, (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2}}));
}
