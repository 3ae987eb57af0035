// The compiler's checks: limits of the format and of the game are errors at
// the source line; texts that will not fit the screen are warnings.
#include <gtest/gtest.h>

#include "tests/mwdc_helpers.h"
#include "tests/support/question_sets.h"
#include "tests/support/support.h"
#include "tools/mwdlib/metrics.h"
#include "tools/mwdlib/read_image.h"

namespace {

// A valid set with the information boxes; `questions` replaces its one
// question, `more` is appended at the end.
std::string Set(const std::string &questions = "", const std::string &more = "")
{
    std::string q = questions.empty() ? "      - question: What is it?\n        answer: It\n        wrong: [That]\n"
                                      : questions;
    return InfoBoxesYaml() + "subjects:\n  - name: Things\n    questions:\n" + q + more;
}

std::string Rules(int n, const std::string &rule)
{
    std::string s = "humor:\n";
    for (int i = 0; i < n; i++)
        s += rule;
    return s;
}

TEST(MwdcChecks, LimitsAreErrorsNamingThePlace)
{
    std::string manySubjects = InfoBoxesYaml() + "subjects:\n";
    for (int i = 0; i < 32; i++)
        manySubjects += "  - name: S" + std::to_string(i) + "\n    questions:\n      - {question: Q, answer: A}\n";
    // A single rule listing 30 comments, c0 to c29.
    std::string list = "    say-one-of: [";
    for (int i = 0; i < 30; i++)
        list += std::string(i ? ", " : "") + "c" + std::to_string(i);
    list += "]\n";
    struct Case {
        std::string yaml;
        std::string message;
    };
    const Case cases[] = {
        {manySubjects, "set.yaml:109: too many subjects: a database holds at most 31"},
        {Set("      - question: Q\n        answer: A\n        wrong: [b, c, d, e, f, g, h, i]\n"),
         "set.yaml:20: the question has 8 wrong answers; at most 7"},
        {Set("      - question: Q\n        answer: " + std::string(128, 'a') + "\n"),
         "set.yaml:19: the right answer is 128 characters long; at most 127 can be typed"},
        {Set("      - question: Q\n        answer: A\n        hint: " + std::string(128, 'h') + "\n"),
         "set.yaml:20: the hint is 128 characters long"},
        {Set("      - question: Q\n        answer: A\n        reference: \"" + std::string(9000, 'r') + "\"\n"),
         "set.yaml:20: the reference is 9000 characters long"},
        {Set("      - question: \"\"\n        answer: A\n"), "set.yaml:18: the question text is empty"},
        {Set("      - question: Q\n        answer: Paris\n        wrong: [London, paris]\n"),
         "set.yaml:20: the wrong answer 'paris' is the right answer"},
        {Set("", "humor:\n  - when: \"1\"\n    say: " + std::string(128, 'c') + "\n"),
         "set.yaml:23: the comment is 128 characters long"},
        {Set("", "humor:\n  - when: \"1\"\n    say: \"*C001 C002\"\n"), "set.yaml:23: a comment cannot begin with '*'"},
        {Set("", "humor:\n  - when: \"1\"\n" + list), "set.yaml:22: the rule's list of 30 comments"},
        {Set("", Rules(101, "  - when: \"1\"\n")), "set.yaml:122: too many humour rules"},
        {Set("", "humor:\n  - when: \"1\"\n    id: ABCD\n"), "set.yaml:23: the rule names the comment resource ABCD"},
        {Set("", "humor:\n  - {when: \"1\", id: AAAA, say: one}\n  - {when: \"2\", id: AAAA, say: two}\n"),
         "set.yaml:23: the name AAAA is given to two different comments (first at set.yaml:22)"},
        {Set("", "humor:\n  - {when: \"1\", id: SW01, say: one}\n"), "the name SW01 is reserved"},
        {Set("", "humor:\n  - when: \"@vara +\"\n"), "set.yaml:22: the rule's expression would stop the game: \"PopEval: Empty evaluation stack\""},
        {Set("", "humor:\n  - when: \"1 2\"\n"), "leaves 1 more value(s)"},
        {Set("", "humor:\n  - when: \"1 2 :\"\n"), "ParseHumorExpr: Can't assign to a non-variable"},
        {Set("", "humor:\n  - when: \"@nosuch 1 =\"\n"), "FindHumorVar: Unrecognized variable in nosuch 1 ="},
        {Set("", "humor:\n  - when: \"1 $\"\n"), "ScanHumorExpr: Unrecognized character"},
        {Set("", "humor:\n  - when: \"\"\n"), "ScanHumorExpr: Empty expression"},
        {Set("", "humor:\n  - when: \"1" + [] { std::string t; for (int i = 0; i < 63; i++) t += " !"; return t; }() + "\"\n"),
         "ScanHumorExpr: Expression too long"},
        {Set("", "resources:\n  SW01: x\n"), "set.yaml:22: the resource name SW01 is reserved"},
        {Set("", "resources:\n  HQ07: x\n"), "the resource name HQ07 is reserved"},
        {Set("", "browse: [Zebra]\n"), "set.yaml:21: the browse word 'Zebra' is in no question or answer"},
        {Set("", "browse: []\n"), "set.yaml:21: the browse list holds no words"},
        {"database:\n  title: \"" + std::string(113, 't') + "\"\nsubjects:\n  - name: S\n    questions:\n      - {question: Q, answer: A}\n",
         "set.yaml:2: the title is 113 characters long"},
        {Set("", "  - name: " + std::string(41, 'n') + "\n    questions:\n      - {question: Q, answer: A}\n"),
         "set.yaml:21: the subject name is 41 characters long"},
        {Set("", "  - name: Empty\n    questions: []\n"), "set.yaml:21: the subject 'Empty' has no questions"},
    };
    // Each case must fail to compile and must carry its message among the diagnostics.
    for (const Case &c : cases) {
        mwtest::Compiled r = mwtest::CompileYaml(c.yaml);
        EXPECT_FALSE(r.ok) << "wanted: " << c.message;
        EXPECT_TRUE(r.diag.has(c.message)) << "wanted: " << c.message << "\ngot:\n" << r.all();
    }
}

TEST(MwdcChecks, TextsThatWillNotFitTheScreenAreWarnings)
{
    // 91 words in all, too many for the question window's four lines at the widths used without a
    // font file.
    std::string longQuestion = "Which";
    for (int i = 0; i < 90; i++)
        longQuestion += " word";
    std::string longAnswer = "An answer long enough to need three lines in its narrow column, more than half the room a typed answer has";
    struct Case {
        std::string questions;
        std::string warning;
    };
    const Case cases[] = {
        {"      - question: " + longQuestion + "?\n        answer: A\n",
         "set.yaml:18: the question takes about 6 lines; the question window has room for 4"},
        {"      - question: Q\n        answer: " + longAnswer + "\n        wrong: [\"" + longAnswer + ", too\", b, c]\n",
         "too long for the question window at the Intermediate level"},
        {"      - question: Q\n        answer: A\n        hint: " + std::string(100, 'm') + "\n",
         "set.yaml:20: the hint is about 1108 pixels wide in its message box"},
        {"      - question: Q\n        answer: \"?!\"\n", "the right answer has no letter or digit"},
        {"      - question: Q\n        answer: " + std::string(60, 'W') + "\n", "cannot be typed in full at the Advanced level"},
    };
    // Warnings do not stop compiling, so each case must still succeed and must carry its warning.
    for (const Case &c : cases) {
        mwtest::Compiled r = mwtest::CompileYaml(Set(c.questions));
        EXPECT_TRUE(r.ok) << r.all();
        EXPECT_TRUE(r.diag.has(c.warning)) << "wanted: " << c.warning << "\ngot:\n" << r.all();
    }
    // 90 characters is below the 128-character length that is an error above, so this comment only
    // draws a width warning.
    mwtest::Compiled r = mwtest::CompileYaml(Set("", "humor:\n  - when: \"1\"\n    say: " + std::string(90, 'w') + "\n"));
    EXPECT_TRUE(r.diag.has("set.yaml:23: the comment is about 1006 pixels wide in the verdict box")) << r.all();
    // A 40-character name is one below the 41 that is an error above, so it only draws a width
    // warning.
    r = mwtest::CompileYaml(Set("", "  - name: " + std::string(40, 'W') + "\n    questions: [{question: Q, answer: A}]\n"));
    EXPECT_TRUE(r.diag.has("set.yaml:21: the subject name '" + std::string(40, 'W') + "' takes about 562 pixels in the player dialog"))
        << r.all();

    // With the font file the widths are exact: a font of 3-pixel characters fits it all.
    std::string font(102 + 96 * 14 * 1, '\0');
    font[0] = 14;
    font[2] = 1;
    for (int i = 0; i < 96; i++)
        font[6 + static_cast<size_t>(i)] = 3;
    // The font file is written to a temporary directory and loaded into a Metrics that the
    // compiler is then given, so widths come from the file rather than from the estimates behind
    // the "about" warnings.
    TempDir dir;
    dir.write("FONT1.EGA", font);
    mwt::Metrics narrow;
    std::string error;
    ASSERT_TRUE(narrow.LoadFont(dir.file("FONT1.EGA"), error)) << error;
    mwt::CompileOptions options;
    options.metrics = &narrow;
    r = mwtest::CompileYaml(Set("      - question: " + longQuestion + "?\n        answer: A\n"), options);
    // The same long question that drew the "about 6 lines" warning above now compiles with no
    // warnings at all.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.diag.warnings(), 0) << r.all();
}

}  // namespace

namespace {

// The game opens the shareware box at start and the other Info boxes on
// request, and ends when one of their texts is missing: a set that gives
// none still gets every one, read back through the game's reader.
TEST(MwdcChecks, ASetWithoutInfoBoxesGetsShortTextsTheGameCanShow)
{
    // A set with no database section at all, only one subject and one question.
    mwtest::Compiled r = mwtest::CompileYaml("subjects:\n  - name: S\n    questions:\n      - {question: Q, answer: A}\n");
    ASSERT_TRUE(r.ok) << r.all();
    EXPECT_TRUE(r.diag.has("the set gives no database.shareware, database.bbs, database.attention: the game's "
                           "Info boxes show short texts of mwdc's instead"))
        << r.all();
    // The compiled bytes are written as SET.MWD and read back through ReadDatabaseImage, so the
    // check covers what the game's reader sees.
    TempDir dir;
    dir.write("SET.MWD", r.bytes);
    mwt::Image read;
    std::string error;
    ASSERT_TRUE(mwt::ReadDatabaseImage(dir.file("SET.MWD"), read, error)) << error;
    // All eighteen resources must be present in the read-back image.
    for (const char *name : {"SW01", "SW02", "SW03", "SW04", "SW05", "SW06", "SW07", "SW08", "SW09", "SW10", "SW11",
                             "AB11", "AB12", "AB21", "AB22", "AB23", "AB24", "AB25"})
        EXPECT_NE(read.Resource(name), nullptr) << name;
    // These four must also hold text; the other resources need only be present.
    for (const char *paragraph : {"SW01", "AB11", "AB12", "AB21"})
        EXPECT_FALSE(read.Resource(paragraph)->empty()) << paragraph;
    // A box the author gives keeps its text; only the missing ones are filled.
    mwtest::Compiled some = mwtest::CompileYaml(
        "database:\n  bbs:\n    paragraph: Call us.\nsubjects:\n  - name: S\n    questions:\n      - {question: Q, answer: A}\n");
    ASSERT_TRUE(some.ok) << some.all();
    // The given bbs paragraph is stored as AB21, and the warning lists only the two boxes still
    // missing.
    EXPECT_EQ(*some.image.Resource("AB21"), "Call us.");
    EXPECT_TRUE(some.diag.has("the set gives no database.shareware, database.attention:"));
}

}  // namespace
