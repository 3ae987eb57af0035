// Imports of the formats quiz authors already use, with the cases they trip
// over, and merging several inputs into one set.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/mwdc_helpers.h"
#include "tools/mwdlib/import.h"

namespace {

// Holds the result of loading one test-data file: the set, the messages about it, and whether the
// load succeeded.
struct Imported {
    mwt::QuestionSet set;
    mwt::Diagnostics diag;
    bool ok = false;
};

// Paths are taken relative to the MW_TESTDATA directory that the build defines; the options
// default to empty.
Imported Load(const std::string &file, mwt::Format format, mwt::ImportOptions options = {})
{
    Imported r;
    r.ok = mwt::LoadInput(std::string(MW_TESTDATA) + "/" + file, format, options, r.set, r.diag);
    return r;
}

// When no subject matches, the test is marked failed but carries on with a static empty subject,
// so callers see zero questions instead of a dangling reference.
const mwt::Subject &SubjectNamed(const mwt::QuestionSet &set, const std::string &name)
{
    for (const mwt::Subject &s : set.subjects)
        if (s.name.value == name)
            return s;
    ADD_FAILURE() << "no subject " << name;
    static mwt::Subject none;
    return none;
}

// Strips the source positions so that lists of texts compare as plain strings.
std::vector<std::string> Values(const std::vector<mwt::Text> &texts)
{
    std::vector<std::string> v;
    for (const mwt::Text &t : texts)
        v.push_back(t.value);
    return v;
}

using Strings = std::vector<std::string>;

TEST(MwdcImport, OpenTriviaDbDecodesEntitiesAndMapsCategoriesAndBooleans)
{
    Imported r = Load("opentdb.json", mwt::Format::OpenTdb);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.set.subjects.size(), 2u);
    const mwt::Subject &science = SubjectNamed(r.set, "Science & Nature");
    ASSERT_EQ(science.questions.size(), 1u);
    EXPECT_EQ(science.questions[0].question.value, "At what temperature (degrees F) does water boil at sea level?");
    EXPECT_EQ(science.questions[0].answer.value, "212 degrees F");
    EXPECT_EQ(Values(science.questions[0].wrong), (Strings{"100 degrees F", "451 degrees F", "32 degrees F"}));
    const mwt::Subject &games = SubjectNamed(r.set, "Entertainment: Video Games");
    ASSERT_EQ(games.questions.size(), 2u);
    EXPECT_EQ(games.questions[0].question.value, "In \"Portal\", what's the name of the AI?");
    EXPECT_EQ(games.questions[0].wrong[0].value, "HAL & Co");
    // A boolean question gets "True" as its answer and "False" as its only wrong answer.
    EXPECT_EQ(games.questions[1].question.value, "Pokemon's Pikachu is yellow.");
    EXPECT_EQ(games.questions[1].answer.value, "True");
    EXPECT_EQ(Values(games.questions[1].wrong), Strings{"False"});
    // Each question keeps where it came from as path, line and column.
    EXPECT_EQ(games.questions[1].at.str(), std::string(MW_TESTDATA) + "/opentdb.json:8:1");

    // A bare list of results, base64 texts, and a response that is an error.
    mwt::QuestionSet set;
    mwt::Diagnostics diag;
    // Base64 is decoded in every field, including the category, which becomes the subject name.
    EXPECT_TRUE(mwt::ImportOpenTdb(
        R"([{"category":"R2VvZ3JhcGh5","type":"Ym9vbGVhbg==","question":"UGFyaXMgaXMgaW4gRnJhbmNlLg==",)"
        R"("correct_answer":"VHJ1ZQ==","incorrect_answers":["RmFsc2U="]}])",
        "b64.json", {}, set, diag));
    ASSERT_EQ(set.subjects.size(), 1u);
    EXPECT_EQ(set.subjects[0].name.value, "Geography");
    EXPECT_EQ(set.subjects[0].questions[0].question.value, "Paris is in France.");
    mwt::QuestionSet none;
    // A non-zero response code fails the import. Column 18 is where the 1 stands, right after
    // {"response_code":.
    EXPECT_FALSE(mwt::ImportOpenTdb(R"({"response_code":1,"results":[]})", "empty.json", {}, none, diag));
    EXPECT_TRUE(diag.has("empty.json:1:18: the Open Trivia DB response has code 1 (no results)"));
    EXPECT_FALSE(mwt::ImportOpenTdb("{\"results\": [\n{\"question\": \"Q\",}]}", "bad.json", {}, none, diag));
    EXPECT_TRUE(diag.has("bad.json:2:18: JSON: syntax error while parsing object key - unexpected '}'"));
}

TEST(MwdcImport, OpenTriviaDbUrlEncodingsAreDecodedWhenAskedAndRecognisedWhenNot)
{
    // The RFC 3986 form escapes spaces as %20. The legacy form below uses '+' for spaces and
    // escapes the comma and the apostrophe.
    const std::string url3986 =
        R"([{"category":"Science%3A%20Space","type":"multiple","question":"Which%20planet%20is%20red%3F",)"
        R"("correct_answer":"Mars","incorrect_answers":["Venus","Alpha%20Centauri%20A"]}])";
    const std::string legacy =
        R"([{"category":"Space","type":"boolean","question":"Mars+is+red%2C+isn%27t+it%3F",)"
        R"("correct_answer":"True","incorrect_answers":["False"]}])";
    struct Case {
        const std::string *json;
        mwt::TextEncoding encoding;
        std::string question, subject;
    };
    const Case cases[] = {
        {&url3986, mwt::TextEncoding::Url3986, "Which planet is red?", "Science: Space"},
        {&legacy, mwt::TextEncoding::UrlLegacy, "Mars is red, isn't it?", "Space"},
    };
    for (const Case &c : cases) {
        mwt::ImportOptions options;
        options.opentdbEncoding = c.encoding;
        mwt::QuestionSet set;
        mwt::Diagnostics diag;
        // The chosen encoding is decoded in the category as well as in the question.
        ASSERT_TRUE(mwt::ImportOpenTdb(*c.json, "url.json", options, set, diag)) << c.question;
        ASSERT_EQ(set.subjects.size(), 1u);
        EXPECT_EQ(set.subjects[0].name.value, c.subject);
        EXPECT_EQ(set.subjects[0].questions[0].question.value, c.question);
        // Without the option the escapes are recognised, not compiled as text.
        mwt::QuestionSet unasked;
        mwt::Diagnostics said;
        // With default options the same input fails, and the message is given for the file as a
        // whole, with no line or column.
        EXPECT_FALSE(mwt::ImportOpenTdb(*c.json, "url.json", {}, unasked, said));
        EXPECT_TRUE(said.has("url.json: every text is percent-escaped")) << c.question;
    }
    // HTML texts that happen to hold a '%' are not taken for URL encoding.
    mwt::QuestionSet html;
    mwt::Diagnostics diag;
    // A lone '%' in otherwise plain text does not look percent-escaped, so the import succeeds
    // with default options.
    EXPECT_TRUE(mwt::ImportOpenTdb(R"([{"question":"What is 50% of 10?","correct_answer":"5","incorrect_answers":["2"]}])",
                                   "html.json", {}, html, diag));
}

TEST(MwdcImport, OpenTriviaDbFollowsTheJsonStandardAndNamesTheResult)
{
    // A response on one line, as the service sends it: the messages name
    // the column and the result's number. Escapes and surrogate pairs are
    // JSON's own.
    const std::string json =
        R"({"response_code":0,"results":[{"question":"\u00c9tude \"No. 1\" \ud83c\udfb5?","correct_answer":"A",)"
        R"("incorrect_answers":["B"]},{"question":"Q2","incorrect_answers":[]}]})";
    mwt::QuestionSet set;
    mwt::Diagnostics diag;
    // The first result imports, but the second lacks "correct_answer". The call therefore returns
    // false while the set still holds one subject.
    EXPECT_FALSE(mwt::ImportOpenTdb(json, "one.json", {}, set, diag));
    EXPECT_TRUE(diag.has("one.json:1:128: result 2: the result has no \"question\" or \"correct_answer\"")) << [&] {
        std::ostringstream o;
        diag.print(o);
        return o.str();
    }();
    // The emoji has no ASCII form: an error at the text's own column.
    EXPECT_TRUE(diag.has("one.json:1:43: the text holds"));
    ASSERT_EQ(set.subjects.size(), 1u);
    // É becomes a plain E and the \" escapes become quotes. Only the first 14 characters are
    // compared, which leaves out whatever becomes of the emoji.
    EXPECT_EQ(set.subjects[0].questions[0].question.value.substr(0, 14), "Etude \"No. 1\" ");
}

TEST(MwdcImport, SpreadsheetsTakeTheirColumnsFromTheHeaderRow)
{
    // Quoted cells with the separator, a doubled quote and a line break;
    // wrong answers in three columns, one left empty; a column not read.
    const std::string csv =
        "Subject,Question,Right answer,Wrong 1,Wrong 2,Wrong 3,Hint,Notes,Reference\r\n"
        "Space,\"Which planet, the fourth, is red?\",Mars,Venus,,Jupiter,Think of rust,x,\"Encyclopaedia, \"\"Mars\"\"\"\r\n"
        ",,,,,,,,\r\n"
        "Space,\"How many moons\nhas Mars?\",2,1,0,,,,\r\n"
        ",Who wrote Hamlet?,Shakespeare\r\n";
    mwt::QuestionSet set;
    mwt::Diagnostics diag;
    // The header row decides which column is which. "Notes" is reported as unread, while
    // "Reference", the ninth column, is read.
    ASSERT_TRUE(mwt::ImportTable(csv, "quiz.csv", ',', {}, set, diag));
    EXPECT_TRUE(diag.has("quiz.csv:1: column 8, 'Notes', is not read"));
    // The data rows land in two subjects. The row of empty cells adds nothing, and the last row,
    // with only three cells, needs no trailing empty ones.
    ASSERT_EQ(set.subjects.size(), 2u);
    const mwt::Subject &space = SubjectNamed(set, "Space");
    ASSERT_EQ(space.questions.size(), 2u);
    const mwt::Question &red = space.questions[0];
    EXPECT_EQ(red.question.value, "Which planet, the fourth, is red?");
    EXPECT_EQ(red.answer.value, "Mars");
    // The empty "Wrong 2" cell is dropped rather than kept as an empty wrong answer.
    EXPECT_EQ(Values(red.wrong), (Strings{"Venus", "Jupiter"}));
    EXPECT_EQ(red.hint->value, "Think of rust");
    EXPECT_EQ(red.reference->value, "Encyclopaedia, \"Mars\"");
    EXPECT_EQ(red.at.str(), "quiz.csv:2");
    // The line break inside the quoted cell becomes a single space.
    EXPECT_EQ(space.questions[1].question.value, "How many moons has Mars?");
    EXPECT_EQ(space.questions[1].at.str(), "quiz.csv:4");  // rows, not lines: the cell above spans two
    // No subject cell: the file's name.
    EXPECT_EQ(SubjectNamed(set, "quiz").questions[0].answer.value, "Shakespeare");

    // TSV, and CSV with ';' between the cells in Windows-1252.
    mwt::QuestionSet tsv, semi;
    // A UTF-8 "é" is folded to a plain "e".
    ASSERT_TRUE(mwt::ImportTable("question\tanswer\twrong\nCaf\xc3\xa9?\tYes\tNo\n", "t.tsv", '\t', {}, tsv, diag));
    EXPECT_EQ(tsv.subjects[0].questions[0].question.value, "Cafe?");
    // Although ',' is passed, the header's ';' is used as the separator, and the quoted "Oui; yes"
    // keeps its ';'. The accented byte is not valid UTF-8, so the file is read as Windows-1252 and
    // the letter is still folded to "e".
    ASSERT_TRUE(mwt::ImportTable("Question;Answer\nCaf\xe9?;\"Oui; yes\"\n", "s.csv", ',', {}, semi, diag));
    EXPECT_EQ(semi.subjects[0].questions[0].question.value, "Cafe?");
    EXPECT_EQ(semi.subjects[0].questions[0].answer.value, "Oui; yes");
    EXPECT_TRUE(diag.has("s.csv:2: the file is not UTF-8; it is read as Windows-1252"));
}

TEST(MwdcImport, GiftHandlesEscapesCategoriesAndSkipsWhatCannotMap)
{
    // Categories in the file become subject names, so the capitals questions land under
    // "Geography: Capitals".
    Imported r = Load("quiz.gift", mwt::Format::Gift);
    ASSERT_TRUE(r.ok);
    const std::string f = std::string(MW_TESTDATA) + "/quiz.gift:";
    const mwt::Subject &capitals = SubjectNamed(r.set, "Geography: Capitals");
    ASSERT_EQ(capitals.questions.size(), 3u);
    EXPECT_EQ(capitals.questions[0].question.value, "What is the capital of France?");
    EXPECT_EQ(capitals.questions[0].answer.value, "Paris");
    EXPECT_EQ(Values(capitals.questions[0].wrong), (Strings{"London", "Berlin"}));
    // A colon, braces, a tilde and a hash, all of which are syntax in GIFT, come through as plain
    // text when escaped.
    EXPECT_EQ(capitals.questions[1].question.value, "Which ratio is written 2:1");
    EXPECT_EQ(capitals.questions[1].answer.value, "two to one");
    EXPECT_EQ(capitals.questions[2].question.value, "Write E=mc^2 with braces { } and a tilde ~ and a hash #");

    const mwt::Subject &science = SubjectNamed(r.set, "Science/Nature");
    ASSERT_EQ(science.questions.size(), 5u);
    EXPECT_EQ(science.questions[0].answer.value, "True");
    EXPECT_EQ(Values(science.questions[0].wrong), Strings{"False"});
    EXPECT_EQ(science.questions[1].answer.value, "Shakespeare");
    // A question with a right answer but no wrong ones is kept, with an empty wrong list.
    EXPECT_TRUE(science.questions[1].wrong.empty());
    // A missing-word question keeps underscores where the answer was cut out.
    EXPECT_EQ(science.questions[2].question.value, "The _____ is the largest ocean.");
    EXPECT_EQ(science.questions[2].answer.value, "Pacific");
    EXPECT_EQ(science.questions[3].answer.value, "1989");
    EXPECT_EQ(science.questions[4].question.value, "Which tag makes bold text & more?");
    EXPECT_EQ(science.questions[4].answer.value, "<b>");

    // Each skipped form is reported with its own reason followed by the same ending.
    for (const char *skipped : {"a numeric question with a tolerance", "an essay question", "a matching question",
                                "answers with partial credit", "a description without answers"})
        EXPECT_TRUE(r.diag.has(std::string(skipped) + "; the question is skipped")) << skipped;
    EXPECT_TRUE(r.diag.has(f + "25: a numeric question with a tolerance"));
    // The escaped tilde is kept, and said to become a line break in the game.
    EXPECT_TRUE(r.diag.has(f + "13: the text holds '~', which the game shows as a line break"));
    // The count pins the file's warnings exactly, so any extra warning from a change in the
    // importer shows up here.
    EXPECT_EQ(r.diag.warnings(), 6);
}

TEST(MwdcImport, GiftHtmlReadsAsABrowserShowsIt)
{
    // Inline tags leave no gap; block tags start a new line of the question
    // (the game's '~'), but not at its start or end; entities are decoded once.
    const std::string gift =
        "[html]Which film is <i>Titanic</i>? {=<b>Cameron</b>'s ~Spielberg}\n\n"
        "[html]What is H<sub>2</sub>O? {=water ~salt}\n\n"
        "[html]<p>First line.</p>\n<p>Second <em>line</em>:</p><ul><li>one</li><li>two</li></ul> {=ok ~no}\n\n"
        "[html]Escaped &amp;lt;b&amp;gt; stays <br/>text. {=&amp;amp; ~&lt;}\n";
    mwt::QuestionSet set;
    mwt::Diagnostics diag;
    // Inline tags are stripped without leaving a gap, and "<sub>" joins "H2O" into one word.
    ASSERT_TRUE(mwt::ImportGift(gift, "h.gift", {}, set, diag));
    const auto &q = set.subjects.at(0).questions;
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].question.value, "Which film is Titanic?");
    EXPECT_EQ(q[0].answer.value, "Cameron's");
    EXPECT_EQ(q[1].question.value, "What is H2O?");
    EXPECT_EQ(q[2].question.value, "First line.~Second line:~one~two");
    // Entities are decoded only once, so "&amp;lt;" becomes "&lt;" and not "<", while "<br/>"
    // becomes the game's '~'.
    EXPECT_EQ(q[3].question.value, "Escaped &lt;b&gt; stays~text.");
    EXPECT_EQ(q[3].answer.value, "&amp;");
    EXPECT_EQ(Values(q[3].wrong), Strings{"<"});
    EXPECT_EQ(diag.warnings(), 0);  // the line breaks made here are no literal tildes
}

TEST(MwdcImport, AikenTakesTheFirstLineAsTheQuestionEvenWhenItLooksLikeAChoice)
{
    // The first option field names the one subject that every question is put under.
    Imported r = Load("quiz.aiken", mwt::Format::Aiken, {"Aiken", 1, 2, ""});
    ASSERT_TRUE(r.ok) << r.diag.messages().size();
    ASSERT_EQ(r.set.subjects.size(), 1u);
    EXPECT_EQ(r.set.subjects[0].name.value, "Aiken");
    const auto &q = r.set.subjects[0].questions;
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].answer.value, "Lima");
    EXPECT_EQ(Values(q[0].wrong), (Strings{"Cusco", "Quito"}));
    // "A. Lincoln ..." looks like a choice but is read as the question because it is the first
    // line.
    EXPECT_EQ(q[1].question.value, "A. Lincoln was which president of the United States?");
    EXPECT_EQ(q[1].answer.value, "16th");
    EXPECT_EQ(q[2].question.value, "Which writer used the initials C. S.? C. S. Lewis is meant here.");
    EXPECT_EQ(q[2].answer.value, "C. S. Lewis");

    mwt::QuestionSet set;
    mwt::Diagnostics diag;
    // The first question runs into "Q two?" without an ANSWER line, and the second names C where
    // only A and B exist. Both errors are reported, each at its own line.
    EXPECT_FALSE(mwt::ImportAiken("Q one?\nA. x\nB. y\nQ two?\nA. a\nB. b\nANSWER: C\n", "bad.txt", {}, set, diag));
    EXPECT_TRUE(diag.has("bad.txt:1: the question has no ANSWER line"));
    EXPECT_TRUE(diag.has("bad.txt:7: the answer 'C' names none of the question's choices"));
}

TEST(MwdcImport, BsdQuizTakesFirstSpellingsAndDrawsWrongAnswersFromTheFile)
{
    // The subject takes its name from the file.
    Imported r = Load("quizdir/capitals", mwt::Format::BsdQuiz);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.set.subjects.size(), 1u);
    EXPECT_EQ(r.set.subjects[0].name.value, "capitals");
    const auto &q = r.set.subjects[0].questions;
    ASSERT_EQ(q.size(), 6u);
    const std::pair<std::string, std::string> expected[] = {
        {"What is the capital of Austria?", "Vienna"},
        {"What is the capital of Andorra?", "Andorra la Vella"},
        {"What is the capital of United States?", "Washington D.C."},
        {"What is the capital of Two:Colons?", "Colon City"},
        {"What is the capital of Wrapped?", "Continued Town"},
        {"What is the capital of France?", "Paris"},
    };
    for (size_t i = 0; i < q.size(); i++) {
        EXPECT_EQ(q[i].question.value, expected[i].first);
        EXPECT_EQ(q[i].answer.value, expected[i].second);
        // Each question gets three wrong answers drawn from other answers in the file, none of
        // them equal to its own answer.
        ASSERT_EQ(q[i].wrong.size(), 3u);
        for (const mwt::Text &w : q[i].wrong)
            EXPECT_NE(w.value, q[i].answer.value);
    }
    // A line lacking text on either side is counted in a warning rather than failing the import.
    EXPECT_TRUE(r.diag.has("capitals:7: 1 line(s) have no text in the asked or answered column"));
    // The answered column can be another one, without column names from an index.
    mwt::ImportOptions other;
    other.bsdQuestionColumn = 2;
    other.bsdAnswerColumn = 1;
    mwt::QuestionSet set;
    mwt::Diagnostics diag;
    // With the question in column 2 and the answer in column 1, "A:B" asks "B?" with the answer
    // "A". "C" is the only other answer, so it is the sole wrong answer.
    ASSERT_TRUE(mwt::ImportBsdQuiz("A:B\nC:D\n", "letters", "", other, set, diag));
    EXPECT_EQ(set.subjects[0].questions[0].question.value, "B?");
    EXPECT_EQ(set.subjects[0].questions[0].answer.value, "A");
    EXPECT_EQ(Values(set.subjects[0].questions[0].wrong), Strings{"C"});
}

TEST(MwdcImport, SeveralInputsMergeIntoOneSet)
{
    mwt::Diagnostics diag;
    mwt::QuestionSet set, a, b;
    ASSERT_TRUE(mwt::ParseYamlSet("database:\n  name: Merged\nsubjects:\n  - name: \"Geography: Capitals\"\n"
                                  "    questions:\n      - question: Capital of Spain?\n        answer: Madrid\n",
                                  "head.yaml", a, diag));
    ASSERT_TRUE(mwt::LoadInput(std::string(MW_TESTDATA) + "/quiz.gift", mwt::Format::Gift, {}, b, diag));
    // Subjects with the same name merge. Their questions keep the order in which the sets were
    // merged: Madrid first, then the GIFT file's three questions.
    mwt::MergeSets(set, std::move(a), diag);
    mwt::MergeSets(set, std::move(b), diag);
    const mwt::Subject &capitals = SubjectNamed(set, "Geography: Capitals");
    ASSERT_EQ(capitals.questions.size(), 4u);
    EXPECT_EQ(capitals.questions[0].answer.value, "Madrid");
    EXPECT_EQ(capitals.questions[1].answer.value, "Paris");

    // A second database section is one error, not one for each of its texts
    // (a box alone brings eleven).
    mwt::QuestionSet again;
    ASSERT_TRUE(mwt::ParseYamlSet("database:\n  name: Other\n  shareware:\n    paragraph: P\n", "other.yaml", again,
                                  diag));
    // The error count is taken before the merge, so exactly one new error is expected.
    int errors = diag.errors();
    mwt::MergeSets(set, std::move(again), diag);
    EXPECT_EQ(diag.errors(), errors + 1);
    EXPECT_TRUE(diag.has("other.yaml:1: the database section is given again (first at head.yaml:1)"));
    // A resource given twice outside it is still named.
    mwt::QuestionSet free1, free2;
    // The second XTRA is reported at its own line, along with where the first one was given.
    ASSERT_TRUE(mwt::ParseYamlSet("resources:\n  XTRA: a\n", "one.yaml", free1, diag));
    ASSERT_TRUE(mwt::ParseYamlSet("resources:\n  XTRA: b\n", "two.yaml", free2, diag));
    mwt::MergeSets(set, std::move(free1), diag);
    mwt::MergeSets(set, std::move(free2), diag);
    EXPECT_TRUE(diag.has("two.yaml:2: resource XTRA is given again (first at one.yaml:2)"));
}

}  // namespace
