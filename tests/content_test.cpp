// The bundled question sets as the build makes them (GENERAL and COMPUTER):
// read back with the game's database reader, their typed answers judged with
// the shipped word list ADVELIM.TXT, and their humour rules played through
// whole games with the game's own scoring.
#include "database/database.h"
#include "game/game.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "tests/game_support.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const char *const kSets[] = {"GENERAL", "COMPUTER"};
const char *const kSources[] = {"general.yaml", "computer.yaml"};

// Runs `body` with `dir` as the current directory (the game finds its
// database and ADVELIM.TXT there).
void InDirectory(const std::string &dir, const std::function<void()> &body)
{
    char saved[PATH_MAX];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0) << dir;
    body();
    ASSERT_EQ(chdir(saved), 0);
}

struct SetQuestion {
    int subject = 0;
    std::string text, hint, reference;
    bool hasHint = false, hasReference = false;
    std::vector<std::string> answers;  // the right one last
};

struct BuiltSet {
    std::vector<std::string> subjects;
    std::vector<SetQuestion> questions;
    std::map<std::string, std::string> resources;
};

// Opens the built database `name` and reads all of it; the database stays open.
BuiltSet OpenBuiltSet(const char *name)
{
    BuiltSet set;
    std::string path = std::string(MW_BUILD_DATA) + "/" + name + ".MWD";
    EXPECT_TRUE(std::filesystem::exists(path)) << "build the data first: " << path;
    if (!std::filesystem::exists(path))
        return set;
    InDirectory(MW_BUILD_DATA, [&] { DB_OpenDatabase(name); });
    for (int s = 0; s < DB_SubjectCount; s++)
        set.subjects.push_back(DB_Subjects[s].name);
    for (int n = 0; n < DB_QuestionCount; n++) {
        QuestionRecord *q = DB_ReadQuestion(n);
        SetQuestion sq;
        sq.subject = q->subject;
        sq.text = q->text[0] ? q->text[0] : "";
        sq.hasHint = q->text[1] != nullptr;
        sq.hint = sq.hasHint ? q->text[1] : "";
        sq.hasReference = q->text[2] != nullptr;
        sq.reference = sq.hasReference ? q->text[2] : "";
        for (int a = 0; a < q->answerCount; a++)
            sq.answers.push_back(q->text[8 + a]);
        set.questions.push_back(sq);
        DB_FreeQuestion(q);
    }
    std::vector<std::string> names;
    DB_ResourceNames(
        [](const char *resource, uint16_t, void *user) {
            static_cast<std::vector<std::string> *>(user)->push_back(resource);
        },
        &names);
    for (const std::string &r : names) {
        if (set.resources.count(r))
            continue;
        char *text = DB_ReadResource(r.c_str());
        set.resources[r] = text ? text : "";
        LB_Free(text);
    }
    return set;
}

bool PlainAscii(const std::string &text)
{
    for (unsigned char c : text)
        if (c < 32 || c > 126)
            return false;
    return true;
}

// How a player would type an answer: lower case, punctuation left out.
std::string Typed(const std::string &answer)
{
    std::string out;
    for (unsigned char c : answer)
        if (std::isalnum(c) || c == ' ')
            out += static_cast<char>(std::tolower(c));
    return out;
}

// The comment resources named by a rule's indicator: the comment itself, or
// every entry of a "*" list.
std::vector<std::string> CommentNames(const BuiltSet &set, const std::string &indicator)
{
    auto it = set.resources.find(indicator);
    if (it == set.resources.end() || it->second.empty() || it->second[0] != '*')
        return {indicator};
    std::vector<std::string> names;
    std::string list = it->second.substr(1), name;
    for (char c : list + " ") {
        if (std::isspace(static_cast<unsigned char>(c))) {
            names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
    return names;
}

class QuestionSet : public PowerOnTest {
protected:
    // The shipped word list, as the game loads it.
    static void LoadWordList()
    {
        InDirectory(std::string(MW_SOURCE_DIR) + "/data", [] { ReadElimination(); });
    }
};

}  // namespace

// The build compiles the sets with warnings as errors; this says which
// warnings there would be when they are edited.
TEST(QuestionSetSources, CompileWithoutWarnings)
{
#ifdef MWDC_BINARY
    for (const char *source : kSources) {
        RunResult r = RunProgram(MWDC_BINARY, {"--werror", "--check", "--font", "FONT1.EGA", source},
                                 std::string(MW_SOURCE_DIR) + "/data");
        EXPECT_EQ(r.exitCode, 0) << source << "\n" << r.err;
        EXPECT_EQ(r.err, "") << source;
    }
#else
    GTEST_SKIP() << "the question-set compiler is not part of this build";
#endif
}

TEST_F(QuestionSet, GeneralHasTheSizeAndShapeOfAFullSet)
{
    BuiltSet set = OpenBuiltSet("GENERAL");
    ASSERT_FALSE(set.questions.empty());

    EXPECT_GE(set.subjects.size(), 12u);
    EXPECT_LE(set.subjects.size(), 20u);
    std::map<int, int> perSubject;
    int hints = 0, references = 0;
    std::map<size_t, int> byAnswerCount;
    for (const SetQuestion &q : set.questions) {
        perSubject[q.subject]++;
        hints += q.hasHint;
        references += q.hasReference;
        byAnswerCount[q.answers.size()]++;
    }
    EXPECT_GE(set.questions.size(), 500u);
    for (size_t s = 0; s < set.subjects.size(); s++)
        EXPECT_GE(perSubject[static_cast<int>(s)], 25) << set.subjects[s];
    EXPECT_GE(hints * 100, static_cast<int>(set.questions.size()) * 80);
    EXPECT_GE(references * 2, static_cast<int>(set.questions.size()));
    // Mostly one right and three wrong answers; a few use the rest of the
    // question window's range, from two answers to eight.
    EXPECT_GE(byAnswerCount[4] * 10, static_cast<int>(set.questions.size()) * 9);
    EXPECT_GE(byAnswerCount[2], 2);
    EXPECT_GE(byAnswerCount[8], 1);
    EXPECT_EQ(byAnswerCount.begin()->first >= 2 && byAnswerCount.rbegin()->first <= 8, true);
}

TEST_F(QuestionSet, EverySetIsPlainAsciiWithShortRightAnswersAndItsBoxTexts)
{
    const char *required[] = {"TITL", "DBNM", "DBAT", "ISSS", "SW01", "AB11", "AB12", "AB21", "AB22",
                              "AB23", "AB24", "AB25", "SW02", "SW03", "SW04", "SW05", "SW06",
                              "SW07", "SW08", "SW09", "SW10", "SW11"};
    for (const char *name : kSets) {
        SCOPED_TRACE(name);
        BuiltSet set = OpenBuiltSet(name);
        ASSERT_FALSE(set.questions.empty());
        std::set<std::string> texts;
        for (const SetQuestion &q : set.questions) {
            SCOPED_TRACE(q.text);
            EXPECT_TRUE(texts.insert(q.text).second) << "asked twice";
            for (const std::string &t : {q.text, q.hint, q.reference})
                EXPECT_TRUE(PlainAscii(t));
            std::set<std::string> distinct(q.answers.begin(), q.answers.end());
            EXPECT_EQ(distinct.size(), q.answers.size());
            for (const std::string &a : q.answers)
                EXPECT_TRUE(PlainAscii(a) && !a.empty()) << a;
            // Typeable: a name, a number or a short term.
            EXPECT_LE(q.answers.back().size(), 25u) << q.answers.back();
        }
        for (const char *r : required)
            EXPECT_TRUE(set.resources.count(r)) << r;
        EXPECT_EQ(set.resources["ISSS"], "0");  // the shareware edition
        DB_CloseDatabase();
    }
}

// At the Advanced level the right answer, typed in lower case without its
// punctuation, or with an article in front, is judged right; none of the
// question's wrong answers is; and an empty answer never passes.
TEST_F(QuestionSet, RightAnswersMatchTheirTypedFormsAndNoWrongAnswer)
{
    LoadWordList();
    for (const char *name : kSets) {
        SCOPED_TRACE(name);
        BuiltSet set = OpenBuiltSet(name);
        ASSERT_FALSE(set.questions.empty());
        for (int n = 0; n < DB_QuestionCount; n++) {
            QuestionRecord *q = DB_ReadQuestion(n);
            q->rightAnswer = static_cast<int16_t>(q->answerCount - 1);
            std::string right = q->text[8 + q->rightAnswer];
            SCOPED_TRACE(right);
            EXPECT_TRUE(MatchTypedAnswer(q, right.c_str()));
            EXPECT_TRUE(MatchTypedAnswer(q, Typed(right).c_str()));
            EXPECT_TRUE(MatchTypedAnswer(q, ("The " + right).c_str()));
            EXPECT_FALSE(MatchTypedAnswer(q, ""));
            for (int a = 0; a < q->rightAnswer; a++)
                EXPECT_FALSE(MatchTypedAnswer(q, q->text[8 + a])) << "wrong answer " << q->text[8 + a];
            DB_FreeQuestion(q);
        }
        DB_CloseDatabase();
    }
}

// The word list lets a player add or leave out filler words, and does not
// make answers that differ without it equal: in no question does a wrong
// answer come to match the right one because of it.
TEST_F(QuestionSet, WordListForgivesFillerWordsOnly)
{
    struct Case {
        const char *answer, *typed;
        bool right;
    } cases[] = {
        {"The Beatles", "beatles", true},   {"Nile", "the nile", true},
        {"Whale", "a whale", true},         {"Gulf of Mexico", "gulf mexico", true},
        {"Romeo and Juliet", "romeo & juliet", true},
        {"Speed of light", "speed light", true},
        {"Nile", "nine", false},            {"Athens", "thames", false},
        {"Oxygen", "ozone", false},         {"Tokyo", "kyoto", false},
    };
    LoadWordList();
    for (const Case &c : cases) {
        QuestionRecord q{};
        q.text[8] = const_cast<char *>(c.answer);
        q.answerCount = 1;
        EXPECT_EQ(MatchTypedAnswer(&q, c.typed), c.right) << c.answer << " / " << c.typed;
    }
}

// Every rule scans and leaves exactly one value, whatever the statistics;
// every comment it names exists and is short; and the general set has its
// full share of rules, comments and lists.
TEST_F(QuestionSet, HumourRulesAndCommentsAreWellFormed)
{
    for (const char *name : kSets) {
        SCOPED_TRACE(name);
        BuiltSet set = OpenBuiltSet(name);
        ASSERT_FALSE(set.questions.empty());
        ResetHumor();
        EXPECT_EQ(FatalMessage([] { ReadHumorExprs(); }), "");
        ASSERT_GT(humorExprCount, 0);

        int rules = 0, lists = 0, counting = 0;
        std::set<std::string> comments;
        const int16_t samples[][3] = {{0, 0, 0}, {1, 1, 1}, {5, 0, 3}, {120, 1, 2}, {-3, 0, 50}};
        for (const HumorExpr *e = humorExprs; e; e = e->next) {
            rules++;
            std::string indicator = e->indicator;
            SCOPED_TRACE(indicator);
            for (const auto &sample : samples) {
                for (int v = 0; v < HUMOR_VARS; v++)
                    humorVars[v].value = static_cast<int16_t>(sample[v % 3] + v % 2);
                ASSERT_EQ(EvalStackDepth(), 0);
                EXPECT_EQ(FatalMessage([&] { ParseHumorExpr(e); }), "");
                EXPECT_EQ(EvalStackDepth(), 0) << "a rule must leave exactly one value";
            }
            if (indicator == "VOID") {
                counting++;
                continue;
            }
            ASSERT_TRUE(set.resources.count(indicator)) << "comment missing";
            std::vector<std::string> names = CommentNames(set, indicator);
            lists += names.size() > 1 || names[0] != indicator;
            for (const std::string &n : names) {
                ASSERT_TRUE(set.resources.count(n)) << n;
                const std::string &text = set.resources[n];
                EXPECT_FALSE(text.empty()) << n;
                EXPECT_LT(text.size(), 100u) << text;
                EXPECT_NE(text[0], '*') << text;
                EXPECT_TRUE(PlainAscii(text)) << text;
                comments.insert(text);
            }
        }
        if (std::string(name) == "GENERAL") {
            EXPECT_GE(rules - counting, 20);
            EXPECT_GE(counting, 3);
            EXPECT_GE(comments.size(), 60u);
            EXPECT_GE(lists, 5);
        }
        DB_CloseDatabase();
    }
}

namespace {

// Made-up players for whole games of GENERAL: each game draws the players'
// options, level and skill; the stand-in question window answers right with
// that chance, sometimes takes a hint or runs out of time, scores the answer
// with the game's rules and asks the humour rules for a comment.
int playSkill;
std::map<std::string, std::string> commentOwner;  // comment text -> rule indicator
std::set<std::string> rulesFired;

void AnswerAtRandom(int16_t number, int player)
{
    const PlayerOptions &o = players[player].options;
    bool right = LB_RandomBelow(100) < playSkill;
    bool timedOut = !right && o.optimedplay && LB_RandomBelow(3) == 0;
    bool hint = o.ophints && !players[player].bonusKind && LB_RandomBelow(4) == 0;
    ScoreQuestion(player, number, right, timedOut, hint, players[player].bonusKind ? 20 : 10, 0);
    if (const char *comment = CheckHumor(player)) {
        auto it = commentOwner.find(comment);
        ASSERT_NE(it, commentOwner.end()) << comment;
        rulesFired.insert(it->second);
    }
}

}  // namespace

// Every rule that has something to say says it in some game: no rule is
// hidden behind the ones before it, and the kept counts add up in play.
TEST_F(QuestionSet, EveryCommentRuleFiresInWholeGames)
{
    BuiltSet set = OpenBuiltSet("GENERAL");
    ASSERT_FALSE(set.questions.empty());
    ReadHumorExprs();
    commentOwner.clear();
    rulesFired.clear();
    std::map<std::string, std::string> commenting;  // indicator -> one of its comments
    for (const HumorExpr *e = humorExprs; e; e = e->next) {
        if (std::strcmp(e->indicator, "VOID") == 0)
            continue;
        for (const std::string &n : CommentNames(set, e->indicator)) {
            commentOwner[set.resources[n]] = e->indicator;
            commenting[e->indicator] = set.resources[n];
        }
    }

    LB_Srand(1991);
    for (int game = 0; game < 150; game++) {
        int numPlayers = 1 + game % 2;
        for (int i = 0; i < MAX_PLAYERS; i++) {
            std::memset(&players[i], 0, sizeof players[i]);
            std::snprintf(players[i].name, NAME_SIZE, "Player %d", i + 1);
            PlayerOptions &o = players[i].options;
            o = kDefaultOptions;
            o.difficulty = static_cast<uint8_t>(LB_RandomBelow(3));
            for (uint8_t *flag : {&o.oppointselect, &o.optimedplay, &o.opsound, &o.opshowanswer,
                                  &o.ophints, &o.ophintpenalty, &o.oprepeatwrong, &o.opiconbonus})
                *flag = static_cast<uint8_t>(LB_RandomBelow(2));
            std::memset(players[i].subjectOn, 1, sizeof players[i].subjectOn);
        }
        playSkill = 15 + LB_RandomBelow(86);
        SetDefaultHighScores();
        gameScreens = kPlainGameScreens;
        gameScreens.doQuestion = AnswerAtRandom;
        gameScreens.message = [](const char *) {};
        PlayGame(numPlayers, 60, false);
        if (HasFatalFailure())
            return;
    }
    for (const auto &[rule, comment] : commenting)
        EXPECT_TRUE(rulesFired.count(rule)) << "never said: " << comment;
}

// One program plays several question sets: "mw GENERAL" and "mw COMPUTER"
// each start with their own database (its humour rules and the word list
// read at start-up) and end normally, keeping their own preferences.
TEST(QuestionSetProgram, EachSetStartsByItsName)
{
    TempDir dir;
    dir.write("script.txt", std::string("wait 5\nquit\n"));
    for (const char *name : kSets) {
        std::string built = std::string(MW_BUILD_DATA) + "/" + name + ".MWD";
        ASSERT_TRUE(std::filesystem::exists(built)) << "build the data first: " << built;
        dir.write(std::string(name) + ".MWD", ReadBytes(built));
    }
    for (const char *name : kSets) {
        RunResult r = RunProgram(MW_BINARY, {name}, dir.path(),
                                 {{"MW_SCRIPT", dir.file("script.txt")}, {"MW_DATADIR", MW_BUILD_DATA}});
        EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.err;
        EXPECT_TRUE(std::filesystem::exists(dir.file(std::string(name) + ".MWC"))) << name;
    }
}
