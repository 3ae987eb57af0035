// Malformed and hostile inputs to the question-set readers, in one table:
// each ends in a message at its place, never in a crash, a stack overflow or
// a blow-up of memory. Each case is a small instance of a fault that was
// found by hand (deep brackets, many answers, aliases...).
#include <gtest/gtest.h>

#include <sstream>

#include "tools/mwdlib/compile.h"
#include "tools/mwdlib/import.h"
#include "tools/mwdlib/source_yaml.h"

namespace {

// Builds `n` copies of `s`; `n` = 0 gives an empty string. The reserve makes one allocation even
// for the largest cases here, e.g. "~wrong " times 60000 is 420,000 bytes.
std::string Repeat(const std::string &s, size_t n)
{
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; i++)
        out += s;
    return out;
}

// Holds what one read and compile left behind: the parsed set, every diagnostic from both stages,
// and whether both stages succeeded.
struct Result {
    mwt::QuestionSet set;
    mwt::Diagnostics diag;
    bool ok = false;
    // Prints the diagnostics afresh on each call, so the tests can search the whole printed text
    // and show it when a check fails.
    std::string all() const
    {
        std::ostringstream o;
        diag.print(o);
        return o.str();
    }
};

// Reads `text` as `format` and, when that succeeds, compiles it.
void Read(mwt::Format format, const std::string &text, Result &r)
{
    // Every importer gets default options, so each case tests only the input text.
    mwt::ImportOptions options;
    switch (format) {
    // The file names passed here become the place prefix of each message, e.g. "in.gift:1:" and
    // "in.json:1:101:", which the expected messages below depend on.
    case mwt::Format::Yaml: r.ok = mwt::ParseYamlSet(text, "in.yaml", r.set, r.diag); break;
    case mwt::Format::OpenTdb: r.ok = mwt::ImportOpenTdb(text, "in.json", options, r.set, r.diag); break;
    case mwt::Format::Gift: r.ok = mwt::ImportGift(text, "in.gift", options, r.set, r.diag); break;
    case mwt::Format::Aiken: r.ok = mwt::ImportAiken(text, "in.aiken", options, r.set, r.diag); break;
    case mwt::Format::BsdQuiz: r.ok = mwt::ImportBsdQuiz(text, "in", "", options, r.set, r.diag); break;
    case mwt::Format::Csv: r.ok = mwt::ImportTable(text, "in.csv", ',', options, r.set, r.diag); break;
    case mwt::Format::Tsv: r.ok = mwt::ImportTable(text, "in.tsv", '\t', options, r.set, r.diag); break;
    }
    // Compiling only after a successful read lets one case's message come from either stage, and a
    // compile failure also clears `ok`, which the cases with no message check.
    if (r.ok) {
        mwt::Image image;
        mwt::WriteStats stats;
        std::string bytes;
        // The image, bytes and statistics are thrown away; only the success flag and the
        // diagnostics matter to these tests.
        r.ok = mwt::CompileSet(r.set, {}, image, bytes, stats, r.diag);
    }
}

TEST(MwdcBadInput, EndsInMessagesAtTheirPlace)
{
    // A YAML file that names one long list of questions again in every
    // subject: a few kilobytes that would stand for 31,000 questions.
    std::string laughs = "subjects:\n  - name: S0\n    questions: &q\n";
    // One thousand questions under the anchor &q in subject S0.
    for (int i = 0; i < 1000; i++)
        laughs += "      - {question: Q" + std::to_string(i) + ", answer: A}\n";
    // Subjects S1 to S30 each name &q again, so 31 subjects times 1000 questions would stand for
    // 31,000 questions.
    for (int i = 1; i < 31; i++)
        laughs += "  - name: S" + std::to_string(i) + "\n    questions: *q\n";
    const std::string question = "subjects:\n  - name: S\n    questions:\n      - question: Q\n        answer: A\n";

    struct Case {
        const char *what;
        mwt::Format format;
        std::string text;
        std::string message;  // a message that must be there ("" for none: the set compiles)
        std::string absent;   // a text no message may hold
    };
    const Case cases[] = {
        {"brackets nested deeper than any stack", mwt::Format::BsdQuiz, "Austria:" + Repeat("{", 100000) + "\n",
         "1 line(s) have no text in the asked or answered column"},
        {"deep brackets that close", mwt::Format::BsdQuiz, Repeat("[", 30000) + "Vienna" + Repeat("]", 30000) + ":Austria\n",
         ""},
        {"a GIFT question with more answers than a question holds", mwt::Format::Gift,
         "Which? {=right " + Repeat("~wrong ", 60000) + "}\n",
         "in.gift:1: error: the question has 60001 answers; a question holds at most 8 (1 right, 7 wrong)"},
        {"a GIFT answer block never closed", mwt::Format::Gift, "Which? {=a ~b\n", "in.gift:1: error: the answers have no closing '}'"},
        {"YAML aliases", mwt::Format::Yaml, laughs, "YAML aliases (*name) are not allowed in a question set"},
        {"YAML nested too deeply", mwt::Format::Yaml, Repeat("[", 100000), "YAML: lists or mappings nested too deeply"},
        {"more answers than a question holds in YAML", mwt::Format::Yaml,
         question + "        wrong: [" + Repeat("w, ", 59) + "w]\n",
         "in.yaml:6: error: the question has 60 wrong answers; at most 7", "-30 pixels"},
        {"JSON nested too deeply", mwt::Format::OpenTdb, Repeat("[", 100000), "in.json:1:101: error: JSON: values nested more than 100 deep"},
        {"a JSON key given twice", mwt::Format::OpenTdb,
         "[{\"question\": \"Q\",\n  \"question\": \"R\", \"correct_answer\": \"A\", \"incorrect_answers\": []}]",
         "in.json:2:3: error: JSON: the key \"question\" is given twice in one object"},
        {"a JSON string never closed", mwt::Format::OpenTdb, "[\"abc", "in.json:1:6: error: JSON: syntax error"},
        {"an Aiken question without its answer line", mwt::Format::Aiken, "Q?\nA. a\nB. b\n",
         "in.aiken:1: error: the question at the end of the file is unfinished"},
        {"a spreadsheet quote never closed", mwt::Format::Csv, "question,answer\n\"Which,Mars\n",
         "in.csv:2: error: the quoted cell that starts here has no closing quote"},
        {"text after a spreadsheet cell's closing quote", mwt::Format::Csv, "question,answer\n\"Which\"x,Mars\n",
         "in.csv:2: error: text after the closing quote of column 1"},
        {"a spreadsheet without a question column", mwt::Format::Csv, "subject,answer\nS,Mars\n",
         "in.csv:1: error: the header row names no question column"},
        {"a spreadsheet row without its answer", mwt::Format::Tsv, "question\tanswer\nWhich?\t\n",
         "in.tsv:2: error: the row has no answer"},
        {"too many wrong-answer columns", mwt::Format::Csv, "question,answer" + Repeat(",wrong", 60000) + "\nQ,A\n",
         "in.csv:1: error: the header row names 60000 wrong-answer columns; a question holds at most 7"},
    };
    // SCOPED_TRACE adds the case's `what` to any failure inside this loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Result r;
        Read(c.format, c.text, r);
        // An empty message means the text must read and compile without error.
        if (c.message.empty()) {
            EXPECT_TRUE(r.ok) << r.all();
        } else {
            // A case passes if `has` finds the message or if the message appears anywhere in the
            // printed diagnostics, so a case may give only part of a line, such as without its
            // place prefix.
            EXPECT_TRUE(r.diag.has(c.message) || r.all().find(c.message) != std::string::npos)
                << "wanted: " << c.message << "\ngot:\n" << r.all().substr(0, 2000);
        }
        // Only the YAML case with 60 wrong answers gives a text that must not appear.
        if (!c.absent.empty()) {
            EXPECT_EQ(r.all().find(c.absent), std::string::npos) << r.all().substr(0, 2000);
        }
    }
}

// The options ask for the question in column 1 and the answer in column 5, but the two lines have
// 2 and 3 columns, so the message names the largest count, 3.
TEST(MwdcBadInput, BsdColumnsTheFileLacksAreNamed)
{
    mwt::ImportOptions options;
    options.bsdQuestionColumn = 1;
    options.bsdAnswerColumn = 5;
    mwt::QuestionSet set;
    mwt::Diagnostics diag;
    EXPECT_FALSE(mwt::ImportBsdQuiz("Austria:Vienna\nFrance:Paris:x\n", "europe", "", options, set, diag));
    EXPECT_TRUE(diag.has("europe: --bsd-columns 1,5 names column 5, but the file's lines have at most 3 column(s)"));
}

TEST(MwdcBadInput, ManyWarningsOfOneKindAreCounted)
{
    // 45 questions whose right answers hold no letter or digit: 20 warnings
    // shown, then one line with the count of the other 25.
    std::string yaml = "subjects:\n  - name: S\n    questions:\n";
    // Each right answer is "?!" followed by 0, 1 or 2 more '!' as i runs through its remainders by
    // 3, so none holds a letter or digit and each question draws one warning.
    for (int i = 0; i < 45; i++)
        yaml += "      - {question: \"Q" + std::to_string(i) + "?\", answer: \"?!" + std::string(i % 3, '!') + "\"}\n";
    Result r;
    Read(mwt::Format::Yaml, yaml, r);
    ASSERT_TRUE(r.ok) << r.all();
    std::string printed = r.all();
    size_t shown = 0;
    // Moving `at` one past each match keeps find from finding the same place again.
    for (size_t at = 0; (at = printed.find("the right answer has no letter or digit", at)) != std::string::npos; at++)
        shown++;
    // 20 shown warnings plus the summary line, which quotes the first warning left out.
    EXPECT_EQ(shown, 21u) << printed;  // 20 and the summary quoting the first one left out
    EXPECT_NE(printed.find("in.yaml:24: warning: 25 more warning(s) of this kind are not shown; the first: "),
              std::string::npos)
        << printed;
}

}  // namespace
