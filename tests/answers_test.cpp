// Typed-answer matching: the normal form, sound codes and the word list.
#include "game/game.h"
#include "tests/game_support.h"
#include "system/lb.h"
#include "system/lb_internal.h"
#include "tests/support/support.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

std::string Normal(const std::string &text, size_t size = NORMAL_BUFFER)
{
    std::string buf(std::max(size, text.size() + 1), '\0');
    std::memcpy(buf.data(), text.c_str(), text.size() + 1);
    NormalizeAnswer(buf.data(), size);
    return std::string(buf.c_str());
}

// Runs with the current folder set to a fresh one holding ADVELIM.TXT (when
// `words` is given) and no installed data folder.
class WordList : public PowerOnTest {
protected:
    void SetUp() override
    {
        PowerOnReset();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        home = here;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        setenv("MW_DATADIR", data.path().c_str(), 1);
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(home.c_str()), 0);
        PowerOnReset();
    }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> out;
        for (const char *w = eliminationList; w && *w; w += std::strlen(w) + 1)
            out.emplace_back(w);
        return out;
    }
    TempDir dir;
    TempDir data;
    std::string home;
};

}  // namespace

TEST(Answers, SoundCodes)
{
    struct Case {
        const char *text, *code, *rest;
    } cases[] = {
        {"THE", "T", ""},
        {"BEATLES", "B342", ""},
        {"LINCOLN", "L5245", ""},
        {"  GEORGE X", "G62", " X"},
        {"GORGE", "G62", ""},
        {"WASHINGTON", "W2523", ""},  // four digits, then the rest of the word is skipped
        {"PFISTER", "P236", ""},      // the first letter's own digit suppresses the next
        {"1492", "", "1492"},
    };
    for (const Case &c : cases) {
        char code[SOUNDEX_CODE];
        const char *rest = SoundexCode(c.text, code);
        EXPECT_STREQ(code, c.code) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
    }
}

TEST(Answers, NormalForms)
{
    ResetGameData();
    struct Case {
        const char *text, *normal;
    } cases[] = {
        {"George Washington", "G62W2523"},
        {"gorge washingtin", "G62W2523"},
        {"Abraham Lincoln", "A165L5245"},
        {"abraham lincon", "A165L525"},
        {"Twenty-one", "201"},
        {"21", "21"},
        {"Three hundred", "300"},
        {"FOURTH", "4T"},
        {"OFTEN", "O110"},
        {"1492", "1492"},
        {"?!...", ""},
        {"", ""},
        {"a billion", "A000000000"},
        // Eleven is a number word like the others; a digit 1 before a letter
        // stays as it is, also at the very end of the text.
        {"Eleven", "11"},
        {"Apollo 11", "A1411"},
        {"1st", "1ST"},
        {"Chapter 1", "C1361"},
        {"1", "1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Normal(c.text), c.normal) << c.text;
}

TEST(Answers, LongTextsAreCutNeverOverrun)
{
    ResetGameData();
    // Taken in up to 511 characters.
    EXPECT_EQ(Normal(std::string(600, '7')), std::string(511, '7'));
    // Number words grow in pass 2: the grown text is cut at 511 characters.
    std::string billions;
    for (int i = 0; i < 80; i++)
        billions += "BILLION";
    EXPECT_EQ(Normal(billions), std::string(511 / 10 * 9 + 1, '0'));
    // The result never goes beyond the caller's buffer.
    EXPECT_EQ(Normal("1234567890", 6), "12345");

    // A right answer far longer than any typed text is compared by its first
    // 511 characters.
    std::string longAnswer(3000, '5');
    QuestionRecord q{};
    q.text[8] = longAnswer.data();
    q.answerCount = 1;
    EXPECT_TRUE(MatchTypedAnswer(&q, std::string(511, '5').c_str()));
    EXPECT_FALSE(MatchTypedAnswer(&q, std::string(510, '5').c_str()));
}

TEST(Answers, OnlyTheRightAnswerIsCompared)
{
    ResetGameData();
    char wrong[] = "Abraham Lincoln";
    char right[] = "George Washington";
    QuestionRecord q{};
    q.text[8] = wrong;
    q.text[9] = right;
    q.answerCount = 2;
    q.rightAnswer = 1;
    EXPECT_TRUE(MatchTypedAnswer(&q, "gorge washingtin"));
    EXPECT_FALSE(MatchTypedAnswer(&q, "Abraham Lincoln"));
    q.rightAnswer = 0;
    EXPECT_FALSE(MatchTypedAnswer(&q, "abraham lincon"));
    char twentyOne[] = "Twenty-one";
    q.text[8] = twentyOne;
    EXPECT_TRUE(MatchTypedAnswer(&q, "twenty one"));
    EXPECT_TRUE(MatchTypedAnswer(&q, "201"));
    EXPECT_FALSE(MatchTypedAnswer(&q, "21"));
    char punctuation[] = "?!";
    q.text[8] = punctuation;
    EXPECT_TRUE(MatchTypedAnswer(&q, ""));
}

TEST_F(WordList, EntriesFromTheFile)
{
    std::string longLine = "#" + std::string(200, 'Z');
    dir.write("ADVELIM.TXT", "the\n\n  a\r\nof\n1st\n" + longLine + "\nand\n   9\nTIME\n");
    ReadElimination();
    // Letter lines give the code of their first word; a line starting with
    // another character is taken whole, cut at 127 characters (the rest of
    // the line is dropped); white space then a non-letter ends the list.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"T", "A", "O1", "1ST", longLine.substr(0, 127), "A53"}));
    EXPECT_EQ(Normal("Time of the Beatles"), "5B342");
}

TEST_F(WordList, TheBlanksEveryT)
{
    dir.write("ADVELIM.TXT", "THE\n");
    ReadElimination();
    EXPECT_EQ(Normal("Time of the Beatles"), "5O1B342");
    EXPECT_EQ(Normal("Tom Thumb"), "551");
}

TEST_F(WordList, MissingFileGivesAnEmptyListAndTheDataFolderIsSearched)
{
    ReadElimination();
    ASSERT_NE(eliminationList, nullptr);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(Normal("Time of the Beatles"), "T5O1TB342");

    data.write("ADVELIM.TXT", "the\n");
    ReadElimination();
    EXPECT_EQ(Entries(), std::vector<std::string>{"T"});
    dir.write("ADVELIM.TXT", "of\n");  // the current folder comes first
    ReadElimination();
    EXPECT_EQ(Entries(), std::vector<std::string>{"O1"});
}

TEST_F(WordList, ListTooLongOrNoMemory)
{
    std::string text;
    for (int i = 0; i < 300; i++)
        text += "#" + std::string(120, 'x') + "\n";
    dir.write("ADVELIM.TXT", text);
    EXPECT_EQ(FatalMessage([] { ReadElimination(); }), "ReadElimination: Word list too long");

    EXPECT_EQ(FatalMessage([] {
                  LB_FailAllocation(1);  // the empty list
                  ReadElimination();
              }),
              "ReadElimination: Out of memory!");
    dir.write("ADVELIM.TXT", "the\n#" + std::string(40, 'x') + "\n");
    EXPECT_EQ(FatalMessage([] {
                  LB_FailAllocation(2);  // growing the list for the second word
                  ReadElimination();
              }),
              "ReadElimination: Out of memory!");
    LB_FailAllocation(0);
}
