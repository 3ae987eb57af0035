// The game's rules against real question databases: humour rules and
// comments read from the database, and whole games played with questions
// read, shuffled and judged at every level.
#include "app/entry.h"
#include "database/database.h"
#include "game/game.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "tests/game_support.h"
#include "tests/support/db_builder.h"
#include "tests/support/support.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

class GameDatabase : public PowerOnTest {
protected:
    void Open(const MwdBuilder &b)
    {
        dir.write("QUIZ.MWD", b.Build());
        DB_OpenDatabase(dir.file("QUIZ").c_str());
    }
    // A database of one question and the given resources.
    void OpenWithResources(const std::vector<std::pair<std::string, std::string>> &resources)
    {
        MwdBuilder b;
        int q = b.AddQuestion({{0, "What is it?"}, {8, "It."}});
        b.AddSubject("Things", {static_cast<uint16_t>(q)});
        b.AddBrowse("Things", {static_cast<uint16_t>(q)});
        for (const auto &[name, text] : resources)
            b.AddResource(name, text);
        Open(b);
    }
    TempDir dir;
};

}  // namespace

TEST_F(GameDatabase, NoRulesNoComment)
{
    OpenWithResources({{"HQ01", "AB12 1"}});  // the rules start at HQ00
    ReadHumorExprs();
    EXPECT_EQ(humorExprCount, 0);
    gameState.var[0] = 3;
    EXPECT_EQ(MaybeHumorComment(0), nullptr);
    EXPECT_EQ(gameState.var[0], 3);
}

TEST_F(GameDatabase, HumorRulesAndComments)
{
    OpenWithResources({
        {"HQ00", "VOID @random @vara : @random @varb : 1"},
        {"HQ01", "FRST @pvara 1 + @pvara : 3 @pvara <"},
        {"HQ02", "SCND 1"},
        {"FRST", "First comment"},
        {"SCND", "Second comment"},
    });
    ReadHumorExprs();
    ASSERT_EQ(humorExprCount, 3);
    for (int i = 0; i < 4; i++) {
        const char *comment = CheckHumor(1);
        ASSERT_NE(comment, nullptr);
        // A true VOID rule gives no comment; the first true rule after it does,
        // and the rules after that are not evaluated.
        EXPECT_STREQ(comment, i < 2 ? "First comment" : "Second comment") << i;
        EXPECT_EQ(gameState.var[0], gameState.var[1]);  // one random value per pass
    }
    EXPECT_EQ(players[1].pvar[0], 4);
    EXPECT_EQ(players[0].pvar[0], 0);
}

TEST_F(GameDatabase, CommentListsLongCommentsAndMissingOnes)
{
    std::string longText(300, 'x');
    OpenWithResources({
        {"HQ00", "LIST @vara 0 ="},
        {"HQ01", "LONG @vara 1 ="},
        {"HQ02", "GONE @vara 2 ="},
        {"HQ03", "BADL @vara 3 ="},
        {"LIST", "*AAA1 BBB1 CCC1"},
        {"AAA1", "one"}, {"BBB1", "two"}, {"CCC1", "three"},
        {"LONG", longText},
        {"BADL", "*AAA1 NONE"},
    });
    ReadHumorExprs();
    std::map<std::string, int> seen;
    LB_Srand(11);
    for (int i = 0; i < 3000; i++)
        seen[CheckHumor(0)]++;
    ASSERT_EQ(seen.size(), 3u);
    for (const auto &[text, count] : seen)
        EXPECT_NEAR(count, 1000, 100) << text;

    gameState.var[0] = 1;
    EXPECT_EQ(std::string(CheckHumor(0)), longText.substr(0, 127));
    gameState.var[0] = 2;
    EXPECT_EQ(FatalMessage([] { CheckHumor(0); }), "CheckHumor: Resource GONE missing");
    gameState.var[0] = 3;
    LB_Srand(SeedForFirstDraw(32767));
    EXPECT_EQ(FatalMessage([] { CheckHumor(0); }), "CheckHumor: Resource NONE missing");
}

TEST_F(GameDatabase, ACommentInAboutOneCaseInThree)
{
    OpenWithResources({{"HQ00", "ALWY 1"}, {"ALWY", "Always"}});
    ReadHumorExprs();
    LB_Srand(2);
    int shown = 0;
    for (int i = 0; i < 3000; i++)
        shown += MaybeHumorComment(0) != nullptr;
    EXPECT_NEAR(shown, 3000 * 10923 / 32768, 90);
}

TEST_F(GameDatabase, RulesReadUntilOneIsMissing)
{
    OpenWithResources({{"HQ00", "AAAA 1"}, {"HQ01", "BBBB 1"}, {"HQ03", "DDDD 1"}, {"AAAA", "a"}});
    ReadHumorExprs();
    EXPECT_EQ(humorExprCount, 2);
    DB_CloseDatabase();
    ResetHumor();
    OpenWithResources({{"HQ00", "AB12 @nosuch"}});
    EXPECT_EQ(FatalMessage([] { ReadHumorExprs(); }), "FindHumorVar: Unrecognized variable in nosuch");
}

namespace {

// How each player answers, one letter per question asked: 'r' right, 'w'
// wrong, 't' out of time; right once the script is used up.
std::string answerScript[MAX_PLAYERS];
int asksOf[MAX_PLAYERS];
int rightOf[MAX_PLAYERS];

// Stands in for the question window: reads and shuffles the question, gives
// the answer the script asks for in the player's level, judges it as the
// window does, scores it and asks for a comment.
void AskAndJudge(int16_t number, int player)
{
    Player &p = players[player];
    QuestionRecord *q = DB_ReadQuestion(number);
    ShuffleAnswers(q);
    std::string &script = answerScript[player];
    char what = script.empty() ? 'r' : script[0];
    if (!script.empty())
        script.erase(0, 1);
    bool wantRight = what == 'r';
    int level = p.bonusKind == BONUS_ICON ? LEVEL_ADVANCED : p.options.difficulty;
    bool right = false;
    if (what != 't') {
        if (level == LEVEL_BEGINNER) {
            bool shownIsRight = q->shownAnswer == q->rightAnswer;
            bool verdictTrue = wantRight ? shownIsRight : !shownIsRight;
            right = verdictTrue == shownIsRight;
        } else if (level == LEVEL_INTERMEDIATE) {
            int choice = wantRight ? q->rightAnswer : (q->rightAnswer + 1) % q->answerCount;
            right = choice == q->rightAnswer;
        } else {
            // Typed loosely: "Right 17." is matched by "rigt oneseven".
            std::string typed = wantRight ? "rigt " : "wrong ";
            static const char *const kWords[] = {"0", "one", "two", "three", "four",
                                                 "five", "six", "seven", "eight", "nine"};
            for (char c : std::to_string(number))
                typed += kWords[c - '0'];
            right = MatchTypedAnswer(q, typed.c_str());
        }
    }
    EXPECT_EQ(right, wantRight) << "question " << number << " level " << level;
    asksOf[player]++;
    rightOf[player] += right;
    int up = p.bonusKind ? 20 : 10;
    ScoreQuestion(player, number, right, what == 't', false, up, 0);
    if (p.options.ophumor)
        MaybeHumorComment(player);
    DB_FreeQuestion(q);
}

}  // namespace

TEST_F(GameDatabase, WholeGamesAtEveryLevel)
{
    // Four subjects: 12, 9, 6 and 3 questions; question i is "Question i?"
    // with the answers "Wrong i." and "Right i.".
    MwdBuilder b;
    std::vector<std::vector<uint16_t>> lists(4);
    const int sizes[] = {12, 9, 6, 3};
    for (int s = 0; s < 4; s++) {
        for (int k = 0; k < sizes[s]; k++) {
            int n = static_cast<int>(b.QuestionCount());
            b.AddQuestion({{0, "Question " + std::to_string(n) + "?"},
                           {8, "Wrong " + std::to_string(n) + "."},
                           {9, "Right " + std::to_string(n) + "."}});
            lists[s].push_back(static_cast<uint16_t>(n));
        }
        b.AddSubject("Subject " + std::to_string(s), lists[s]);
    }
    b.AddBrowse("Question", lists[0]);
    // Kept variables count the right answers of the game and each player's
    // comments asked for.
    b.AddResource("HQ00", "VOID @vara @curcorrect + @vara : @pvara 1 + @pvara : 0");
    Open(b);
    ReadHumorExprs();

    struct Game {
        const char *what;
        int numPlayers, questions;
        uint8_t levels[3];
        uint8_t repeatWrong[3];
        std::vector<int> subjects[3];
        std::string scripts[3];
        std::vector<int> asks;
    } games[] = {
        {"one player, all right, a bonus", 1, 6, {1}, {0}, {{0}}, {""}, {7}},
        {"three levels, a shared subject", 3, 5, {0, 1, 2}, {0, 1, 0}, {{0}, {1}, {1, 2, 3}},
         {"rwrrrrr", "wwwwww", "rrrrrt"}, {5, 5, 6}},
        {"subjects run out, repeat wrong keeps questions", 2, 12, {2, 0}, {1, 0}, {{3}, {2}},
         {"wwwwrrrrrr", "rrrrrrrr"}, {7, 6}},
    };
    uint32_t seed = 1;
    for (const Game &g : games) {
        SCOPED_TRACE(g.what);
        for (int i = 0; i < MAX_PLAYERS; i++) {
            std::memset(&players[i], 0, sizeof players[i]);
            players[i].options = kDefaultOptions;
            std::snprintf(players[i].name, NAME_SIZE, "Player %d", i + 1);
            asksOf[i] = rightOf[i] = 0;
            answerScript[i].clear();
        }
        for (int i = 0; i < g.numPlayers; i++) {
            players[i].options.difficulty = g.levels[i];
            players[i].options.oprepeatwrong = g.repeatWrong[i];
            for (int s : g.subjects[i])
                players[i].subjectOn[s] = 1;
            answerScript[i] = g.scripts[i];
        }
        SetDefaultHighScores();
        gameScreens = kPlainGameScreens;
        gameScreens.doQuestion = AskAndJudge;
        gameScreens.message = [](const char *) {};
        std::memset(gameState.var, 0, sizeof gameState.var);
        LB_Srand(seed++);

        // The markers are checked as the game ends.
        static std::vector<uint8_t> markers;
        gameScreens.closeQuestionWindow = [] { markers.assign(questionUsed, questionUsed + DB_QuestionCount); };
        PlayGame(g.numPlayers, g.questions, false);

        int totalRight = 0, usedUp = 0;
        for (int i = 0; i < g.numPlayers; i++) {
            const PlayerStats &s = players[i].stats;
            EXPECT_EQ(s.correct + s.bonuses + s.missed, asksOf[i]) << i;
            EXPECT_EQ(s.correct + s.bonuses, rightOf[i]) << i;
            EXPECT_EQ(s.score, 10 * s.correct + 20 * s.bonuses) << i;
            EXPECT_EQ(players[i].pvar[0], asksOf[i]) << i;
            EXPECT_EQ(asksOf[i], g.asks[static_cast<size_t>(i)]) << i;
            totalRight += rightOf[i];
            usedUp += g.repeatWrong[i] ? rightOf[i] : asksOf[i];
            // Each player's table has the player if the score beats the built-in 1.
            bool entered = false;
            for (int place = 0; place < 3; place++)
                entered = entered || std::strcmp(highScores.name[g.levels[i]][place], players[i].name) == 0;
            EXPECT_EQ(entered, s.score > 1) << i;
        }
        EXPECT_EQ(gameState.var[0], totalRight);
        int marked = 0;
        for (uint8_t m : markers)
            marked += m;
        EXPECT_EQ(marked, usedUp);
        for (int s = 0; s < 4; s++) {
            int left = 0;
            for (uint16_t q : lists[s])
                left += !markers[q];
            EXPECT_EQ(gameState.questionsLeft[s], left) << "subject " << s;
        }
        EXPECT_EQ(questionUsed, nullptr);
    }
}

namespace {

// The stand-in question window of the game below: every question answered
// right, except that the turn numbered `saveAtTurn` saves the game and stops
// it instead, as the Stop dialog's Save button does.
int turns;
int saveAtTurn;
std::vector<int> timesAsked;

void AnswerRightOrSave(int16_t number, int player)
{
    if (turns++ == saveAtTurn) {
        EXPECT_TRUE(SaveGame());
        stopRequested = true;
        return;
    }
    timesAsked.at(static_cast<size_t>(number))++;
    ScoreQuestion(player, number, true, false, false, players[player].bonusKind ? 20 : 10, 0);
}

}  // namespace

TEST_F(GameDatabase, QuestionsListedUnderSeveralSubjectsAreUsedUpInEach)
{
    // Seven questions; question 3 is listed under all three subjects,
    // question 2 under two, question 6 twice under one.
    MwdBuilder b;
    for (int n = 0; n < 7; n++)
        b.AddQuestion({{0, "Question " + std::to_string(n) + "?"}, {8, "Right " + std::to_string(n) + "."}});
    const std::vector<std::vector<uint16_t>> lists = {{0, 1, 2, 3}, {2, 3, 4, 5}, {3, 6, 6}};
    for (size_t s = 0; s < lists.size(); s++)
        b.AddSubject("Subject " + std::to_string(s), lists[s]);
    b.AddBrowse("Question", {0});
    Open(b);
    SetDatabaseName(dir.file("QUIZ").c_str());

    struct Game {
        const char *what;
        int numPlayers;
        uint8_t randomize;
        uint32_t seed;
    } games[] = {
        {"one player, questions at random", 1, 1, 7},
        {"two players, questions in order", 2, 0, 3},
    };
    for (const Game &g : games) {
        SCOPED_TRACE(g.what);
        ResetGameData();
        std::vector<std::string> shown;
        static std::vector<std::string> *messages;
        messages = &shown;
        for (int i = 0; i < g.numPlayers; i++) {
            players[i].options = kDefaultOptions;
            players[i].options.oprandomize = g.randomize;
            std::memset(players[i].subjectOn, 1, lists.size());
            std::snprintf(players[i].name, NAME_SIZE, "Player %d", i + 1);
        }
        gameScreens.doQuestion = AnswerRightOrSave;
        gameScreens.message = [](const char *text) { messages->emplace_back(text); };
        gameScreens.confirmOverwrite = [] { return true; };
        turns = 0;
        saveAtTurn = 3;
        timesAsked.assign(7, 0);
        LB_Srand(g.seed);

        // More questions per player than the database holds: the game runs
        // until every subject is used up. It is saved and stopped on the
        // fourth turn, then loaded into fresh game data and played to the end.
        PlayGame(g.numPlayers, 10, false);
        ASSERT_EQ(turns, 4);
        std::memset(players, 0, sizeof players);
        std::memset(&gameState, 0, sizeof gameState);
        ASSERT_TRUE(LoadGame());
        for (size_t s = 0; s < lists.size(); s++) {
            int left = 0;
            for (uint16_t q : lists[s])
                left += !questionUsed[q];
            EXPECT_EQ(gameState.questionsLeft[s], left) << "subject " << s;
        }
        PlayGame(gameState.numPlayers, gameState.questionsPerPlayer, true);

        EXPECT_EQ(timesAsked, std::vector<int>(7, 1));
        for (size_t s = 0; s < lists.size(); s++)
            EXPECT_EQ(gameState.questionsLeft[s], 0) << "subject " << s;
        EXPECT_NE(std::find(shown.begin(), shown.end(), "Player 1 has run out of categories with questions"),
                  shown.end());
        EXPECT_EQ(shown.back(), "Hey, someone got a high score!");
        EXPECT_EQ(questionUsed, nullptr);
    }
}
