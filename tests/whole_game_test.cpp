// A whole game played with the real program on the headless machine, as a
// person would play it from the main menu: the opening box, Setup (the
// Advanced level, the answers shown), New Game with two players, every
// question to the end (an icon bonus taken on the way), the high-score
// message and table, Quit. What is checked is what the game leaves behind:
// the exit, the high-score table in the preferences file and the pictures.
#include "game/game.h"
#include "tests/support/db_builder.h"
#include "tests/support/golden.h"
#include "tests/support/support.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Eight questions in two subjects, all with the answer "Paris" (and a wrong
// one, "Rome", at the Intermediate level): whichever question the game
// picks, typing "Paris" is right and anything else wrong.
std::vector<uint8_t> CapitalsDatabase()
{
    MwdBuilder b;
    std::vector<uint16_t> all;
    for (int i = 0; i < 8; i++)
        all.push_back(static_cast<uint16_t>(b.AddQuestion(
            {{0, "Question " + std::to_string(i + 1) + ": which city is the capital of France?"},
             {8, "Rome"},
             {9, "Paris"}})));
    b.AddSubject("Cities", {all[0], all[1], all[2], all[3]});
    b.AddSubject("Countries", {all[4], all[5], all[6], all[7]});
    b.AddBrowse("Capital", all);
    MwdAddInfoBoxes(b);
    return b.Build();
}

// One question answered by typing, its verdict read and put away.
std::string Answer(const std::string &typed, const std::string &shot = "")
{
    std::string s = "type " + typed + "\nkey Enter\nwait 40\n";
    if (!shot.empty())
        s += "snapshot " + shot + "\n";
    return s + "key Enter\nwait 8\n";
}

}  // namespace

TEST(WholeGame, FromNewGameToTheHighScoresAndQuit)
{
    TempDir dir;
    dir.write("QUIZ.MWD", CapitalsDatabase());
    dir.write("QUIZ.MWI", FirstIconOnly());

    std::string s;
    s += "key Enter\nwait 8\n";  // the opening box
    // Setup: Intermediate moves on to Advanced; Display answer on.
    s += "key Alt+U\nwait 8\nkey Alt+L\nwait 8\nkey Alt+D\nwait 8\nkey Enter\nwait 8\n";
    // New Game: two players (as it offers), three questions each; their names.
    s += "key Alt+N\nwait 8\nkey Backspace Backspace\ntype 3\nkey Enter\nwait 8\n";
    s += "type Ada\nkey Enter\nwait 8\ntype Bob\nkey Enter\nwait 8\n";
    // Round 1.
    s += "snapshot first.png\n" + Answer("Paris", "verdict.png");  // Ada
    s += Answer("Paris");                                          // Bob
    // Round 2: Ada takes the icon bonus (her first question again) and gets
    // it, then her own; Bob misses.
    s += "snapshot offered.png\nkey Alt+U\nwait 8\nsnapshot bonus.png\n" + Answer("Paris") + Answer("Paris");
    s += Answer("Rome");
    // Round 3.
    s += Answer("Paris") + Answer("Paris");
    // The end: the message, the table, the idle menu bar; Quit.
    s += "snapshot message.png\nkey Enter\nwait 8\nsnapshot table.png\nkey Enter\nwait 8\n";
    s += "snapshot idle.png\nkey Alt+Q\nwait 8\nkey Enter\nwait 8\n";
    dir.write("script.txt", s);

    const RunResult r = RunProgram(MW_BINARY, {"QUIZ"}, dir.path(),
                                   {{"MW_SCRIPT", dir.file("script.txt")},
                                    {"MW_DATE", "2026-03-14"},
                                    {"MW_TIME", "21:09:00"},
                                    {"MW_SEED", "5"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("MINDWICK QUESTION SETS"), std::string::npos) << r.out;

    // The high-score table and the default options, as the preferences file
    // keeps them.
    const std::vector<uint8_t> file = ReadBytes(dir.file("QUIZ.MWC"));
    ASSERT_EQ(file.size(), 1526u);
    UnpackPreferences(file.data(), file.size());
    EXPECT_EQ(defaultOptions.difficulty, LEVEL_ADVANCED);
    EXPECT_EQ(defaultOptions.opshowanswer, 1);
    struct Entry {
        const char *name;
        int score, correct, missed, bonuses;
    };
    const Entry expected[] = {{"Ada", 3 * 10 + 20, 3, 0, 1}, {"Bob", 2 * 10, 2, 1, 0}};
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(expected[i].name);
        const PlayerStats &e = highScores.entry[LEVEL_ADVANCED][i];
        EXPECT_STREQ(highScores.name[LEVEL_ADVANCED][i], expected[i].name);
        EXPECT_EQ(e.score, expected[i].score);
        EXPECT_EQ(e.correct, expected[i].correct);
        EXPECT_EQ(e.missed, expected[i].missed);
        EXPECT_EQ(e.bonuses, expected[i].bonuses);
        EXPECT_EQ(e.question, 2);  // the last question number, counted from 0
        EXPECT_EQ(e.year, 2026);
        EXPECT_EQ(e.month, 3);
        EXPECT_EQ(e.day, 14);
    }
    // The built-in entries stay where nobody beat them.
    EXPECT_STREQ(highScores.name[LEVEL_ADVANCED][2], "Mindwick!");
    EXPECT_EQ(highScores.entry[LEVEL_ADVANCED][2].score, 1);
    for (int level : {LEVEL_BEGINNER, LEVEL_INTERMEDIATE})
        for (int i = 0; i < 3; i++) {
            EXPECT_STREQ(highScores.name[level][i], "Mindwick!");
            EXPECT_EQ(highScores.entry[level][i].score, 1);
        }

    for (const char *shot : {"first.png", "verdict.png", "offered.png", "bonus.png", "message.png", "idle.png"})
        EXPECT_TRUE(std::filesystem::exists(dir.file(shot))) << shot;
    EXPECT_TRUE(PictureMatchesGolden(dir.file("table.png"), "whole_game_high_scores.png"));
}
