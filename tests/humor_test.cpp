// Humour comments: the variables a rule sees, the choice of a comment and
// the database's rules.
#include "game/game.h"
#include "system/lb.h"
#include "tests/game_support.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

class Humor : public PowerOnTest {
protected:
    // Looks the name up with FindHumorVar and reads that entry's current value, so it sees
    // whatever the last LoadHumorVars or direct write left there.
    static int16_t Var(const char *name) { return humorVars[FindHumorVar(name)].value; }
};

}  // namespace

TEST_F(Humor, VariablesLoadedForAPlayerAndKeptAfterwards)
{
    Player &p = players[2];
    PlayerStats &s = p.stats;
    s.correct = 1;
    s.curcorrect = 1;
    s.seqcorrect = 3;
    s.prevcorrect = 4;
    s.missed = 5;
    s.seqmissed = 7;
    s.hints = 8;
    s.curhint = 1;
    s.seqhints = 10;
    s.bonuses = 11;
    s.seqbonuses = 13;
    s.timeouts = 14;
    s.curtimeout = 1;
    s.seqtimeouts = 16;
    p.options = kDefaultOptions;
    p.options.difficulty = 2;
    p.options.oprepeatwrong = 1;
    // The letter after var or pvar is the array index counted from a: pvar[3] appears below as
    // pvard and var[9] as varj, and vara and pvarj map back to var[0] and pvar[9].
    p.pvar[3] = -4;
    gameState.var[9] = 99;
    // With this seed, the draw that LoadHumorVars makes gives random the 99 expected below.
    LB_Srand(SeedForFirstDraw(32767));
    LoadHumorVars(2);

    // Stats not set above, such as curmissed and curbonus, are expected as 0, and the op values
    // other than difficulty and oprepeatwrong come from kDefaultOptions.
    const std::map<std::string, int> expect = {
        {"correct", 1}, {"curcorrect", 1}, {"seqcorrect", 3}, {"prevcorrect", 4}, {"missed", 5},
        {"curmissed", 0}, {"seqmissed", 7}, {"hints", 8}, {"curhint", 1}, {"seqhints", 10},
        {"bonuses", 11}, {"curbonus", 0}, {"seqbonuses", 13}, {"timeouts", 14}, {"curtimeout", 1},
        {"seqtimeouts", 16}, {"difficulty", 2}, {"oppointselect", 0}, {"optimedplay", 0},
        {"opsound", 1}, {"oprandomize", 1}, {"opshowanswer", 0}, {"ophumor", 1}, {"ophints", 1},
        {"ophintpenalty", 1}, {"oprepeatwrong", 1}, {"opiconbonus", 1}, {"opiconpenalty", 1},
        {"pvard", -4}, {"varj", 99}, {"random", 99},
    };
    for (const auto &[name, value] : expect)
        EXPECT_EQ(Var(name.c_str()), value) << name;

    // Only the game's and the player's own variables go back.
    humorVars[FindHumorVar("vara")].value = 5;
    humorVars[FindHumorVar("pvarj")].value = 6;
    // The stats were loaded but are not written back: correct stays 1 although its variable was
    // set to 77.
    humorVars[FindHumorVar("correct")].value = 77;
    StoreHumorVars(2);
    EXPECT_EQ(gameState.var[0], 5);
    EXPECT_EQ(p.pvar[9], 6);
    EXPECT_EQ(s.correct, 1);
    // Only player 2's pvar array receives pvarj, and player 0's is untouched.
    EXPECT_EQ(players[0].pvar[9], 0);
}

TEST_F(Humor, RandomWordOfAList)
{
    LB_Srand(3);
    std::map<std::string, int> seen;
    // 3000 draws over three words, separated by a space and a tab, should give each word about
    // 1000 picks; the margin of 100 allows for the generator's spread.
    for (int i = 0; i < 3000; i++) {
        char name[8];
        PickRandomWord("AAA1 BBB2\tCCC3", name, sizeof name);
        seen[name]++;
    }
    ASSERT_EQ(seen.size(), 3u);
    for (const auto &[name, count] : seen)
        EXPECT_NEAR(count, 1000, 100) << name;

    char small[3];
    LB_Srand(SeedForFirstDraw(0));
    // The word is cut to fit the buffer with its terminator, so 3 bytes hold LO.
    PickRandomWord("LONGNAME X", small, sizeof small);
    EXPECT_STREQ(small, "LO");
    LB_Srand(SeedForFirstDraw(32767));
    PickRandomWord("A B ", small, sizeof small);  // the third name is empty
    EXPECT_STREQ(small, "");
}
