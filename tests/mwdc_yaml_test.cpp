// The native source format: every value is text, strict keys, folding to
// the font's characters, errors at their lines.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/mwdc_helpers.h"
#include "tests/support/question_sets.h"
#include "tests/support/support.h"
#include "tools/mwdlib/source_yaml.h"

namespace {

mwt::QuestionSet Parse(const std::string &yaml, mwt::Diagnostics &diag, bool *ok = nullptr)
{
    mwt::QuestionSet set;
    // The name passed here is what every message location starts with, so the expected texts below
    // all read "set.yaml:LINE".
    bool r = mwt::ParseYamlSet(yaml, "set.yaml", set, diag);
    // The result is handed back only when asked for; the set is returned either way, so tests that
    // only look at the messages can ignore it.
    if (ok)
        *ok = r;
    return set;
}

std::string OneQuestion(const std::string &body)
{
    return "subjects:\n  - name: Things\n    questions:\n" + body;
}

TEST(MwdcYaml, EveryScalarStaysTheTextWritten)
{
    // Words and numbers that common YAML schemas read as booleans, nulls, integers, octal, hex or
    // floats; each must come back as exactly the text written.
    const char *values[] = {"yes", "no", "null", "Null", "NULL", "~", "1e3", "007", "true", "on", "0x1F", "3.0"};
    for (const char *v : values) {
        std::string value = v;
        mwt::Diagnostics diag;
        // The first wrong answer gets an "x" after the value, so only the second item is the bare
        // value checked below.
        mwt::QuestionSet set = Parse(OneQuestion("      - question: " + value + "\n        answer: " + value +
                                                 "\n        wrong: [" + value + "x, " + value + "]\n"),
                                     diag);
        // ASSERT rather than EXPECT, so the first value that errors stops the loop, and the
        // message names it.
        ASSERT_EQ(diag.errors(), 0) << v;
        const mwt::Question &q = set.subjects.at(0).questions.at(0);
        EXPECT_EQ(q.question.value, v);
        EXPECT_EQ(q.answer.value, v);
        EXPECT_EQ(q.wrong.at(1).value, v);
    }
}

TEST(MwdcYaml, StrictKeysAndTypesAreErrorsAtTheirLines)
{
    struct Case {
        std::string yaml;
        std::string message;  // "set.yaml:LINE: ..." expected somewhere
    };
    // Messages with no "set.yaml:" prefix pin the text only, not the line. The "@vara" case fails
    // in the YAML reader itself because '@' is a reserved indicator that cannot start a plain
    // scalar; such errors carry the "YAML:" prefix. Top-level keys and the database and humor
    // sections are held to strict keys too.
    const Case cases[] = {
        {OneQuestion("      - question: A\n        answer: B\n        answer: C\n"),
         "set.yaml:6: key 'answer' is given twice"},
        {OneQuestion("      - question: A\n        answr: B\n"), "set.yaml:5: unknown key 'answr'"},
        {OneQuestion("      - question: A\n        answer: B\n        wrong: Venus, Mars\n"),
         "set.yaml:6: wrong must be a list"},
        {OneQuestion("      - question: A\n        answer:\n"), "set.yaml:5: answer has no text"},
        {OneQuestion("      - question: A\n        answer: [B]\n"), "answer must be a text, not a list"},
        {OneQuestion("      - question: A\n"), "set.yaml:4: the question has no 'answer'"},
        {"subjects:\n  - name: T\n    questions: []\nhumor:\n  - when: @vara 1 =\n", "set.yaml:5: YAML:"},
        {"databse:\n  name: X\n", "set.yaml:1: unknown key 'databse'"},
        {OneQuestion("      - question: A\n        answer: B\n        wrong: [Why?, No]\n"),
         "set.yaml:6: YAML: unknown token (inside [ ] or { }, a value holding '?' must be quoted"},
        {"database:\n  attention: [one]\n", "set.yaml:2: database.attention must hold exactly two"},
        {"database:\n  edition: sometimes\n", "database.edition must be shareware, catalog"},
        {"humor:\n  - when: \"1\"\n    say: a\n    say-one-of: [b]\n", "set.yaml:2: a humour rule takes 'say' or"},
        {"humor:\n  - when: \"1\"\n    id: TOOLONG\n", "set.yaml:3: a rule's id must be four"},
    };
    for (const Case &c : cases) {
        mwt::Diagnostics diag;
        // ok starts true, so EXPECT_FALSE proves the parser itself reported failure.
        bool ok = true;
        Parse(c.yaml, diag, &ok);
        EXPECT_FALSE(ok) << c.yaml;
        EXPECT_TRUE(diag.has(c.message)) << "wanted: " << c.message << "\n";
    }
}

TEST(MwdcYaml, TypographicCharactersFoldToAsciiAndOthersAreErrors)
{
    mwt::Diagnostics diag;
    mwt::QuestionSet set = Parse(
        OneQuestion("      - question: \"\u201cCaf\u00e9\u201d \u2014 na\u00efve\u2026 it\u2019s 90\u00b0C\"\n"
                    "        answer: \"\u00c5ngstr\u00f6m \u03c0\"\n"
                    "        wrong: [\"Stra\u00dfe\", \"x\u00a0y\", \"\u22485 km\"]\n"),
        diag);
    ASSERT_EQ(diag.errors(), 0);
    const mwt::Question &q = set.subjects.at(0).questions.at(0);
    EXPECT_EQ(q.question.value, "\"Cafe\" -- naive... it's 90 degrees C");
    EXPECT_EQ(q.answer.value, "Angstrom pi");
    EXPECT_EQ(q.wrong.at(0).value, "Strasse");
    EXPECT_EQ(q.wrong.at(1).value, "x y");
    EXPECT_EQ(q.wrong.at(2).value, "about 5 km");  // not '~', which would break the line in the game

    const std::pair<std::string, std::string> bad[] = {
        {"\u2660", "set.yaml:5: the text holds '\u2660' (U+2660)"},
        {"\u6f22", "(U+6F22)"},
        {"a\\tb", "a tab"},
        {"a\\nb", "a line break"},
    };
    for (const auto &[text, message] : bad) {
        mwt::Diagnostics d;
        bool ok = true;
        // The text goes inside double quotes so that YAML's escapes apply to it.
        Parse(OneQuestion("      - question: Q\n        answer: \"" + text + "\"\n"), d, &ok);
        EXPECT_FALSE(ok) << text;
        EXPECT_TRUE(d.has(message)) << message;
    }
}

TEST(MwdcYaml, InformationBoxesFillTheirMissingLinesWithBlanks)
{
    mwt::Diagnostics diag;
    mwt::QuestionSet set = Parse("database:\n  shareware:\n    paragraph: P\n    lines: [one, two]\n"
                                 "  bbs:\n    paragraph: B\n",
                                 diag);
    ASSERT_EQ(diag.errors(), 0);
    std::map<std::string, std::string> res;
    // Resources are keyed by name, so a repeated name keeps only the last text.
    for (const mwt::Resource &r : set.resources)
        res[r.name] = r.text.value;
    EXPECT_EQ(res["SW01"], "P");
    EXPECT_EQ(res["SW02"], "one");
    EXPECT_EQ(res["SW03"], "two");
    // count is checked before operator[], which would otherwise insert an empty entry and make the
    // next check pass by itself. SW11 was never written, so the box is padded with blank lines up
    // to it.
    EXPECT_EQ(res.count("SW11"), 1u);
    EXPECT_EQ(res["SW11"], "");
    // AB25 exists although bbs gave only a paragraph, so that box is filled out too.
    EXPECT_EQ(res.count("AB25"), 1u);

    mwt::Diagnostics d;
    bool ok = true;
    // Five lines for a box that holds four is an error at the lines key's own line, 4.
    Parse("database:\n  bbs:\n    paragraph: B\n    lines: [1, 2, 3, 4, 5]\n", d, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(d.has("set.yaml:4: database.bbs.lines holds 5 lines; the box has room for 4"));
}

}  // namespace

// The subjects are read one at a time as the file is read; what the reader
// tells and keeps is still in the order of a whole file read first: the
// file's keys, the database section, then the subjects, and nothing of them
// when the YAML breaks further on.
TEST(MwdcYaml, SubjectsReadAsTheyComeKeepTheMessagesInOrder)
{
    const std::string subjects =
        "subjects:\n"
        "  - name: First\n"
        "    colour: red\n"  // line 3
        "    questions:\n"
        "      - question: Q1\n"
        "        answer: A1\n"
        "  - name: Second\n"
        "    questions:\n"
        "      - question: Q2\n"
        "        answer: A2\n"
        "      - question: Q3\n"  // line 11: no answer
        "  - just a text\n"       // line 12
        "database:\n"
        "  edition: sometimes\n"  // line 14
        "subjects:\n"             // line 15
        "  - name: Again\n"
        "    questions: [{question: Q, answer: A}]\n";
    mwt::Diagnostics diag;
    bool ok = true;
    mwt::QuestionSet set = Parse(subjects, diag, &ok);
    EXPECT_FALSE(ok);
    const std::pair<const char *, const char *> wanted[] = {
        {"set.yaml:15", "key 'subjects' is given twice"},
        {"set.yaml:14", "database.edition must be shareware"},
        {"set.yaml:3", "unknown key 'colour' in a subject"},
        {"set.yaml:11", "the question has no 'answer'"},
        {"set.yaml:12", "a subject must be a mapping"},
    };
    // The count is exact, so no extra message may appear. Order: the duplicate top-level key, then
    // the database section, then the subjects in document order.
    ASSERT_EQ(diag.messages().size(), std::size(wanted));
    for (size_t i = 0; i < std::size(wanted); i++) {
        const mwt::Message &m = diag.messages()[i];
        EXPECT_EQ(m.at.str(), wanted[i].first) << m.text;
        // rfind with position 0 only matches at the start, so this is a starts-with test.
        EXPECT_EQ(m.text.rfind(wanted[i].second, 0), 0u) << m.text;
    }
    ASSERT_EQ(set.subjects.size(), 2u);
    EXPECT_EQ(set.subjects[0].name.value, "First");
    EXPECT_EQ(set.subjects[1].name.value, "Second");
    ASSERT_EQ(set.subjects[1].questions.size(), 1u);
    EXPECT_EQ(set.subjects[1].questions[0].answer.value, "A2");

    mwt::Diagnostics broken;
    set = Parse(subjects + "humor:\n  - when: @vara 1 =\n", broken, &ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(broken.messages().size(), 1u);
    EXPECT_EQ(broken.messages()[0].at.str(), "set.yaml:19");
    EXPECT_TRUE(set.subjects.empty());

    mwt::Diagnostics notList;
    Parse("subjects: Things\n", notList, &ok);
    EXPECT_TRUE(notList.has("set.yaml:1: subjects must be a list"));
}

// A file is read a piece at a time as the YAML reader goes, keeping only the
// lines about where it reads: what it gives must be what the same text in
// memory gives, with the words of nulls, the hints of errors and the lines
// of messages far into the file and across the pieces' borders.
TEST(MwdcYaml, AFileReadInPiecesGivesWhatItsWholeTextGives)
{
    // Everything, including every location, is printed into one string, so two results compare
    // with one EXPECT_EQ and any difference prints readably.
    auto describe = [](const mwt::QuestionSet &set, const mwt::Diagnostics &diag) {
        std::ostringstream out;
        for (const mwt::Subject &s : set.subjects) {
            out << s.name.value << "@" << s.name.at.str() << "\n";
            for (const mwt::Question &q : s.questions) {
                out << q.at.str() << " " << q.question.value << "|" << q.answer.value << "@" << q.answer.at.str();
                for (const mwt::Text &w : q.wrong)
                    out << "|" << w.value;
                out << "|" << (q.hint ? q.hint->value : "-") << "\n";
            }
        }
        for (const mwt::Resource &r : set.resources)
            out << r.name << "=" << r.text.value << "@" << r.text.at.str() << "\n";
        for (const mwt::Text &b : set.browse)
            out << "browse " << b.value << "@" << b.at.str() << "\n";
        for (const mwt::Message &m : diag.messages())
            out << (m.error ? "error " : "warning ") << m.at.str() << ": " << m.text << "\n";
        return out.str();
    };
    GeneratedSetOptions options;
    options.subjects = 3;
    options.questions = 1500;
    const std::string set = GenerateQuestionSetYaml(options);
    // The generated set is over four times 65536 bytes, so reading it in pieces crosses several
    // piece borders.
    ASSERT_GT(set.size(), 4u * 65536);
    // A null written as ~ whose line crosses each of a few places around
    // the end of the first piece.
    std::vector<std::string> texts;
    for (size_t shift = 0; shift < 12; shift++) {
        std::string t = "resources:\n";
        const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        // Lines are added until the text reaches 65336 bytes, which leaves the PAD line at least
        // about 150 x's.
        for (int i = 0; t.size() < 65536 - 200; i++)
            t += std::string("  R") + digits[i / 36 % 36] + digits[i % 36] + ": padding text\n";
        // The PAD line is 65528 + shift − size bytes long, so it ends at byte 65528 + shift. The
        // NUL line starts there and its "~" sits 7 bytes in, at 65535 + shift: from the last byte
        // of the first 65536 for shift 0 up to byte 65546 for shift 11.
        t += "  PAD: " + std::string(65536 - 8 + shift - t.size() - 8, 'x') + "\n";
        t += "  NUL: ~   # comment\n  ZZZ: after\n";  // the ~ at 65536 - 8 + shift
        texts.push_back(t);
    }
    // Null spellings inside a list, the '?' hint, a byte-order mark, text that is not UTF-8, a
    // YAML break halfway, an empty file, a section after the subjects, and a duplicate subjects
    // key.
    texts.push_back(set + "browse: [~, Null, null value]\n");
    texts.push_back(set + "browse: [Why?, No]\n");
    texts.push_back("\xEF\xBB\xBF" + set);
    texts.push_back(set + "resources:\n  NOTE: caf\xE9\n");  // not UTF-8: read whole as Windows-1252
    texts.push_back(set.substr(0, set.size() / 2) + "\n  - {broken\n");
    texts.push_back("");
    texts.push_back("subjects:\n  - name: S\n    questions: [{question: Q, answer: A}]\n  - name: T\n"
                    "    questions: [{question: R, answer: B}]\ndatabase:\n  name: After\n");
    texts.push_back("subjects:\n  - name: S\n    colour: red\n    questions: [{question: Q, answer: A}]\n"
                    "subjects: []\n");
    TempDir dir;
    for (size_t i = 0; i < texts.size(); i++) {
        dir.write("set.yaml", texts[i]);
        const std::string path = dir.file("set.yaml");
        mwt::Diagnostics fromFile, fromText;
        mwt::QuestionSet a, b;
        bool okFile = mwt::LoadYamlSet(path, a, fromFile);
        // The file's path is used as the name here, so locations match the file load's.
        bool okText = mwt::ParseYamlSet(texts[i], path, b, fromText);
        EXPECT_EQ(okFile, okText) << "text " << i;
        EXPECT_EQ(describe(a, fromFile), describe(b, fromText)) << "text " << i;
        // Handed on as they are read, the subjects are the ones the set
        // holds, in order; the messages stay the same. When reading fails
        // part way, the subjects handed on before count for nothing.
        mwt::Diagnostics handedDiag;
        mwt::QuestionSet handed;
        // With a callback, each subject is handed on as it is read instead of being kept by the
        // loader; the callback pushes it into the set so that the descriptions stay comparable.
        bool okHanded = mwt::LoadYamlSet(path, handed, handedDiag,
                                         [&](mwt::Subject &&s) { handed.subjects.push_back(std::move(s)); });
        EXPECT_EQ(okHanded, okFile) << "text " << i;
        if (!okHanded) {
            handed.subjects.clear();
            a.subjects.clear();
        }
        EXPECT_EQ(describe(handed, handedDiag), describe(a, fromFile)) << "text " << i;
        if (i == 0) {
            // For the first padded text, the null word spanning the piece border stays the text
            // "~", as in the first test.
            EXPECT_NE(describe(a, fromFile).find("NUL=~@"), std::string::npos) << describe(a, fromFile);
        }
    }
}
