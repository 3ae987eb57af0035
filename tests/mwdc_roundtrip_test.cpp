// Round trips through the game's own database reader: YAML is compiled, the
// database is read back as the game reads it, dumped as YAML and compiled
// again, which must give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "database/database.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "tests/mwdc_helpers.h"
#include "tests/support/db_builder.h"
#include "tests/support/power_on.h"
#include "tests/support/question_sets.h"
#include "tests/support/support.h"
#include "tools/mwdlib/browse.h"
#include "tools/mwdlib/emit_yaml.h"
#include "tools/mwdlib/read_image.h"

namespace {

void RoundTrip(const std::string &yaml, mwt::CompileOptions options = {})
{
    mwtest::Compiled first = mwtest::CompileYaml(yaml, options);
    ASSERT_TRUE(first.ok) << first.all();
    TempDir dir;
    dir.write("SET.MWD", first.bytes);
    mwt::Image read;
    std::string error;
    ASSERT_TRUE(mwt::ReadDatabaseImage(dir.file("SET.MWD"), read, error)) << error;
    EXPECT_EQ(read, first.image);
    std::string dumped = mwt::ImageToYaml(read, "SET.MWD");
    mwtest::Compiled second = mwtest::CompileYaml(dumped, options);
    ASSERT_TRUE(second.ok) << second.all();
    EXPECT_EQ(second.bytes, first.bytes);
}

TEST(MwdcRoundTrip, DocumentedExampleComesBackByteForByte)
{
    std::ifstream in(std::string(MW_SOURCE_DIR) + "/docs/question-format.md");
    std::stringstream s;
    s << in.rdbuf();
    std::string doc = s.str();
    size_t start = doc.find("```yaml\n") + 8;
    RoundTrip(doc.substr(start, doc.find("```\n", start) - start));
}

TEST(MwdcRoundTrip, GeneratedSetsComeBackByteForByte)
{
    struct Case {
        int subjects, questions, wrong, vocabulary, rules;
        bool boxes;
    };
    const Case cases[] = {
        {1, 1, 0, 50, 0, false},   // the smallest set, with mwdc's own Info box texts
        {5, 120, 3, 800, 6, true},
        {31, 400, 7, 5000, 12, true},  // every subject, eight answers
    };
    for (const Case &c : cases) {
        GeneratedSetOptions o;
        o.subjects = c.subjects;
        o.questions = c.questions;
        o.wrongAnswers = c.wrong;
        o.vocabulary = c.vocabulary;
        o.humorRules = c.rules;
        o.infoBoxes = c.boxes;
        o.seed = static_cast<uint32_t>(c.questions);
        SCOPED_TRACE(c.questions);
        RoundTrip(GenerateQuestionSetYaml(o), {});
    }
    // Texts YAML would read differently unless quoted, and a free resource.
    RoundTrip(InfoBoxesYaml() +
              "subjects:\n  - name: \"Yes: no\"\n    questions:\n"
              "      - question: \"null\"\n        answer: \"~\"\n        wrong: [\"a, b\", \"[c]\", \"#d\", \"yes\", \"e?\"]\n"
              "        hint: \"'quoted' \\\"twice\\\" \\\\ back\"\n        slot5: \" spaced \"\n"
              "browse: [null]\nresources:\n  NOTE: \"key: value # not a comment\"\n");
}

TEST(MwdcRoundTrip, QuestionsUnderSeveralSubjectsKeepEveryListing)
{
    // The game takes the last subject that lists a question; the others are
    // kept in `also-in`, whichever subject the question is written under.
    const std::string yaml = InfoBoxesYaml() +
                             "subjects:\n"
                             "  - name: Mars\n    questions:\n"
                             "      - {question: \"Red planet?\", answer: Mars, also-in: [Colours, Rome]}\n"
                             "      - {question: \"Moons of Mars?\", answer: \"2\"}\n"
                             "  - name: Colours\n    questions:\n"
                             "      - {question: \"Colour of grass?\", answer: Green}\n"
                             "  - name: Rome\n    questions:\n"
                             "      - {question: \"God of war?\", answer: Mars, also-in: [Mars]}\n";
    mwtest::Compiled c = mwtest::CompileYaml(yaml);
    ASSERT_TRUE(c.ok) << c.all();
    EXPECT_EQ(c.image.subjects[0].questions, (std::vector<uint16_t>{0, 1, 3}));
    EXPECT_EQ(c.image.subjects[1].questions, (std::vector<uint16_t>{0, 2}));
    EXPECT_EQ(c.image.subjects[2].questions, (std::vector<uint16_t>{0, 3}));
    RoundTrip(yaml);
    std::string dumped = mwt::ImageToYaml(c.image, "SET.MWD");
    EXPECT_NE(dumped.find("also-in: [Colours, Rome]"), std::string::npos) << dumped;

    // A database of another writer: question 0 listed by subjects 2 and 5 as
    // well as its own. Dumped and compiled, every subject lists the same.
    MwdBuilder b;
    std::vector<uint16_t> all;
    for (int i = 0; i < 6; i++) {
        all.push_back(static_cast<uint16_t>(b.AddQuestion({{0, "Question " + std::to_string(i) + "?"}, {8, "It."}})));
        b.AddResource("X" + std::to_string(i), "");
    }
    b.AddSubject("S0", {0, 1});
    for (int s = 1; s < 6; s++) {
        std::vector<uint16_t> l{static_cast<uint16_t>(s + 0)};
        if (s == 2 || s == 5)
            l.insert(l.begin(), 0);
        b.AddSubject("S" + std::to_string(s), l);
    }
    b.AddBrowse("Question", all);
    TempDir dir;
    dir.write("OTHER.MWD", b.Build());
    mwt::Image other;
    std::string error;
    ASSERT_TRUE(mwt::ReadDatabaseImage(dir.file("OTHER.MWD"), other, error)) << error;
    mwtest::Compiled again = mwtest::CompileYaml(mwt::ImageToYaml(other, "OTHER.MWD"));
    ASSERT_TRUE(again.ok) << again.all();
    EXPECT_EQ(again.image.subjects, other.subjects);
}

TEST(MwdcRoundTrip, SetAtTheFormatsLimitsOpensInTheGameWithEveryQuestion)
{
    GeneratedSetOptions o;
    o.subjects = 31;
    o.questions = 10922 - 1;
    o.wrongAnswers = 7;
    o.vocabulary = 3000;
    o.humorRules = 0;
    o.hints = false;
    o.questionWords = 6;
    std::string yaml = GenerateQuestionSetYaml(o);
    // One more question with the longest text a slot holds, in the last subject.
    yaml += "      - question: The longest texts\n        answer: Here\n        slot7: \"" + std::string(8191, 'x') + "\"\n";
    // A hundred rules: a list of 25 comments, a comment of 127 characters.
    std::string humor = "humor:\n  - when: \"@seqmissed 3 =\"\n    say-one-of: [";
    for (int i = 0; i < 25; i++)
        humor += std::string(i ? ", " : "") + "Comment " + std::to_string(i);
    humor += "]\n  - when: \"@seqcorrect 5 =\"\n    say: \"" + std::string(127, 'i') + "\"\n";
    for (int i = 2; i < 100; i++)
        humor += "  - when: \"@vara " + std::to_string(i) + " =\"\n";

    // One question more is refused at its line.
    mwtest::Compiled over = mwtest::CompileYaml(yaml + "      - question: One too many\n        answer: No\n" + humor);
    EXPECT_FALSE(over.ok);
    int line = static_cast<int>(std::count(yaml.begin(), yaml.end(), '\n')) + 1;
    EXPECT_TRUE(over.diag.has("set.yaml:" + std::to_string(line) + ": too many questions: a database holds at most 10922"))
        << over.all().substr(0, 500);
    // Given as a second part of the first subject, the question one too many
    // is numbered with that subject: the last subject's last question is
    // then the one past the limit.
    size_t first = yaml.find("  - name: ");
    std::string part = yaml.substr(first, yaml.find('\n', first) - first) + "\n    questions:\n";
    mwtest::Compiled parted =
        mwtest::CompileYaml(yaml + part + "      - question: One too many\n        answer: No\n" + humor);
    EXPECT_FALSE(parted.ok);
    auto lastQuestion = yaml.begin() + static_cast<long>(yaml.rfind("      - question:"));
    int last = static_cast<int>(std::count(yaml.begin(), lastQuestion, '\n')) + 1;
    EXPECT_EQ(parted.diag.errors(), 1);
    EXPECT_TRUE(parted.diag.has("set.yaml:" + std::to_string(last) + ": too many questions"))
        << parted.all().substr(0, 500);

    mwtest::Compiled c = mwtest::CompileYaml(yaml + humor);
    ASSERT_TRUE(c.ok) << c.all();
    ASSERT_EQ(c.image.questions.size(), 10922u);
    ASSERT_EQ(c.image.subjects.size(), 31u);
    EXPECT_EQ(c.image.questions[0].AnswerCount(), 8);
    EXPECT_TRUE(c.image.Resource("HQ99"));

    // The game's reader, with the game's own memory, opens it and reads every question.
    TempDir dir;
    dir.write("LIMITS.MWD", c.bytes);
    mwt::Image read;
    std::string error;
    ASSERT_TRUE(mwt::ReadDatabaseImage(dir.file("LIMITS.MWD"), read, error)) << error;
    EXPECT_EQ(read, c.image);
}

TEST(MwdcRoundTrip, BrowseWordsGiveWayToKeepTheGamesTablesSmall)
{
    GeneratedSetOptions o;
    o.questions = 400;
    o.vocabulary = 4000;
    std::string yaml = GenerateQuestionSetYaml(o);
    mwtest::Compiled full = mwtest::CompileYaml(yaml);
    ASSERT_TRUE(full.ok) << full.all();
    mwt::CompileOptions options;
    options.gameMemory = 45 * 1024;
    mwtest::Compiled small = mwtest::CompileYaml(yaml, options);
    ASSERT_TRUE(small.ok) << small.all();
    EXPECT_LT(small.image.browse.size(), full.image.browse.size() / 2);
    EXPECT_GT(small.image.browse.size(), 0u);

    // What the compiler counts is what the game's reader takes of its memory.
    TempDir dir;
    dir.write("SMALL.MWD", small.bytes);
    PowerOnReset();
    uint32_t before = LB_FreeMemory();
    ASSERT_NO_THROW(DB_OpenDatabase(dir.file("SMALL").c_str()));
    uint32_t taken = before - LB_FreeMemory();
    mwt::DictionaryStats dictionary;
    dictionary.words = DB_WordCount;
    for (uint16_t w = 0; w < DB_WordCount; w++)
        dictionary.bytes += std::strlen(DB_Dictionary[w]) + 1;
    EXPECT_EQ(taken, mwt::GameTableMemory(small.image, dictionary));
    EXPECT_LE(taken, options.gameMemory);
    PowerOnReset();
}

TEST(MwdcRoundTrip, ChosenBrowseWordsListAtMostFiftyQuestions)
{
    // Zanzibar is in 51 questions, too common to find one by; Mombasa in 50.
    std::string yaml = InfoBoxesYaml() + "subjects:\n  - name: Places\n    questions:\n";
    for (int i = 0; i < 101; i++)
        yaml += "      - question: Is " + std::string(i < 51 ? "Zanzibar" : "Mombasa") + " far, question " +
                std::to_string(1000 + i) + "?\n        answer: Yes\n";
    auto listed = [](const mwt::Image &image, const std::string &word) -> long {
        for (const mwt::ImageList &b : image.browse)
            if (b.name == word)
                return static_cast<long>(b.questions.size());
        return -1;
    };
    mwtest::Compiled c = mwtest::CompileYaml(yaml);
    ASSERT_TRUE(c.ok) << c.all();
    EXPECT_EQ(listed(c.image, "Mombasa"), 50);
    EXPECT_EQ(listed(c.image, "Zanzibar"), -1);
    mwt::CompileOptions more;
    more.browseQuestions = 51;
    mwtest::Compiled wider = mwtest::CompileYaml(yaml, more);
    ASSERT_TRUE(wider.ok) << wider.all();
    EXPECT_EQ(listed(wider.image, "Zanzibar"), 51);
    // A word the author gives is listed with all its questions.
    mwtest::Compiled given = mwtest::CompileYaml(yaml + "browse: [Zanzibar]\n");
    ASSERT_TRUE(given.ok) << given.all();
    EXPECT_EQ(listed(given.image, "Zanzibar"), 51);
}

// A chosen word is shown as the questions write it most often; on a tie,
// as it was first written.
TEST(MwdcRoundTrip, ChosenBrowseWordsTakeTheSpellingUsedMostOften)
{
    const std::pair<const char *, const char *> texts[] = {
        {"Where is Paris near nile and volga?", "Paris"},
        {"Is PARIS by the Nile?", "Rome"},
        {"The VOLGA or the Volga?", "VOLGA Volga"},
    };
    std::vector<mwt::ImageQuestion> questions(std::size(texts));
    for (size_t i = 0; i < std::size(texts); i++) {
        questions[i].Set(0, texts[i].first);
        questions[i].Set(8, texts[i].second);
    }
    std::vector<mwt::ImageList> chosen = mwt::ChooseBrowseWords(questions, mwt::Metrics(), 100, 1000, 50);
    std::map<std::string, std::string> shown;  // lower case -> as shown
    for (const mwt::ImageList &b : chosen) {
        std::string lower = b.name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        shown[lower] = b.name;
    }
    EXPECT_EQ(shown["paris"], "Paris");  // 2 to 1
    EXPECT_EQ(shown["nile"], "nile");    // 1 to 1: the first written
    EXPECT_EQ(shown["volga"], "VOLGA");  // 2, 2 and 1: the first in character order of the most used
    EXPECT_EQ(shown["rome"], "Rome");
}

TEST(MwdcRoundTrip, DumperRunsAsAProgram)
{
    TempDir dir;
    mwtest::Compiled c = mwtest::CompileYaml(InfoBoxesYaml() + "subjects:\n  - name: S\n    questions:\n"
                                             "      - question: Which planet is red?\n        answer: Mars\n");
    ASSERT_TRUE(c.ok);
    dir.write("RED.MWD", c.bytes);
    dir.write("JUNK.MWD", std::string(100, 'j'));
    RunResult ok = RunProgram(MWDUMP_BINARY, {"-o", "red.yaml", "RED.MWD"}, dir.path());
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    std::ifstream in(dir.file("red.yaml"));
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_NE(s.str().find("question: Which planet is red?"), std::string::npos) << s.str();

    RunResult junk = RunProgram(MWDUMP_BINARY, {"JUNK.MWD"}, dir.path());
    EXPECT_EQ(junk.exitCode, 1);
    EXPECT_NE(junk.err.find("JUNK.MWD is corrupted or not a Mindwick database"), std::string::npos) << junk.err;
    RunResult none = RunProgram(MWDUMP_BINARY, {}, dir.path());
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("mwdump: no database"), std::string::npos);
    RunResult help = RunProgram(MWDUMP_BINARY, {"--help"}, dir.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: mwdump", 0), 0u);
}

}  // namespace
