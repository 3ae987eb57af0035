// Reading questions and resources, from the file and from the in-memory
// copy of the question area.
#include "tests/database_fixture.h"

#include "database/db_format.h"
#include "system/lb_internal.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Puts the qci, the answer count, the subject and each non-null text slot with its index on one
// line, so a whole record compares as one string; an empty text still shows as "8:".
std::string Describe(const QuestionRecord *q)
{
    std::string out = "qci " + std::to_string(q->qci) + " answers " + std::to_string(q->answerCount) +
                      " subject " + std::to_string(q->subject);
    for (int i = 0; i < 16; i++)
        if (q->text[i])
            out.append("|").append(std::to_string(i)).append(":").append(q->text[i]);
    return out;
}

TEST_F(DatabaseTest, QuestionTextsAreRebuiltExactly)
{
    MwdBuilder b;
    b.AddQuestion({{0, "Is it?"}, {8, "Yes."}});
    b.AddQuestion({{0, "Which?"}, {1, "Hint."}, {2, "Ref."}, {8, "W1"}, {9, "W2"}, {10, "W3"}, {11, "Right"}});
    b.AddQuestion({{0, "Q"}, {3, "three"}, {4, "four"}, {5, "five"}, {6, "six"}, {7, "seven"}, {8, "A"}});
    // AddQuestionWords takes dictionary ids directly; slot 8 gets no words at all.
    b.AddQuestionWords({{0, {b.Word("The "), b.Word("cat"), b.Word(".")}}, {8, {}}});
    b.AddQuestion({{0, "Twice  spaced,   kept."}, {8, "A"}, {9, "B"}, {10, "C"}, {11, "D"},
                   {12, "E"}, {13, "F"}, {14, "G"}, {15, "H"}});
    b.AddSubject("Only", {0, 1, 2, 3, 4});
    b.AddBrowse("cat", {3});
    Open(b.Build());

    // Slots 8 to 15 hold the answers and the count follows them: answers in 8 to 11 give 4, in 8
    // to 15 give 8; the words of a text are joined exactly as stored, so "The ", "cat" and "."
    // give "The cat.".
    const char *expected[] = {
        "qci 257 answers 1 subject 0|0:Is it?|8:Yes.",
        "qci 3847 answers 4 subject 0|0:Which?|1:Hint.|2:Ref.|8:W1|9:W2|10:W3|11:Right",
        "qci 505 answers 1 subject 0|0:Q|3:three|4:four|5:five|6:six|7:seven|8:A",
        "qci 257 answers 1 subject 0|0:The cat.|8:",
        "qci 65281 answers 8 subject 0|0:Twice  spaced,   kept.|8:A|9:B|10:C|11:D|12:E|13:F|14:G|15:H",
    };
    for (int n = 0; n < 5; n++) {
        QuestionRecord *q = DB_ReadQuestion(n);
        EXPECT_EQ(Describe(q), expected[n]);
        // Every question comes back with rightAnswer and shownAnswer at 0.
        EXPECT_EQ(q->rightAnswer, 0);
        EXPECT_EQ(q->shownAnswer, 0);
        if (n == 3) {
            EXPECT_NE(q->text[8], nullptr);  // no words: an empty text, not a missing one
        }
        DB_FreeQuestion(q);
    }
    // Freeing null is accepted.
    DB_FreeQuestion(nullptr);
}

// A database with one malformed question per case; each read is expected to
// end with the message, from the file and from memory alike.
TEST_F(DatabaseTest, QuestionReadFailures)
{
    MwdBuilder b = OneQuestion();
    struct Case {
        int number;
        std::string message;
    };
    std::vector<Case> cases;
    // expect adds a case with the standard "Question #n" message.
    auto expect = [&cases](int n, const std::string &text) {
        cases.push_back({n, "DB_ReadQuestion: Question #" + std::to_string(n) + " " + text});
    };
    int n = b.AddQuestion({{0, "Z?"}, {8, "A."}});
    // Question(n) reaches the index entry, so its offset or qci can be spoiled after the question
    // is added.
    b.Question(n).offset = 0;
    expect(n, "has a zero offset");
    n = b.AddQuestion({{0, "Z?"}, {8, "A."}});
    b.Question(n).qci = 0;
    expect(n, "has zero qci");
    n = b.AddQuestion({{0, "Q"}, {1, "H"}, {2, "R"}});
    // Texts in slots 0 to 2 but none from slot 8 on.
    expect(n, "has no answers");
    // Word id 0 is refused as nil and 200 as past the dictionary, each with the dictionary's own
    // message.
    n = b.AddQuestionWords({{0, {0}}, {8, {1}}});
    cases.push_back({n, "DBL_GetDictEntry: nil id"});
    n = b.AddQuestionWords({{0, {200}}, {8, {1}}});
    cases.push_back({n, "DBL_GetDictEntry: Illegal id 200"});

    // Beyond what a sound file can hold: refused as corrupted.
    n = b.AddQuestion({{0, "Z?"}, {8, "A."}});
    b.Question(n).offset = 0x7FFFFFF0;
    expect(n, "is corrupted");
    n = b.AddQuestion({{0, "Z?"}, {8, "A."}});
    b.Question(n).offset = 0xFFFFFFFF;
    expect(n, "is corrupted");
    n = b.AddQuestionRecord(0x0101, {1, 0, 0x81, 0x80, 0x80, 0x00, 1, 0, 1});
    expect(n, "is corrupted");  // a word id of four bytes
    n = b.AddQuestion({{0, "Q"}, {8, "A"}, {10, "C"}});
    expect(n, "is corrupted");  // a gap among the answers
    // An answer in slot 9 with slot 8 empty.
    n = b.AddQuestion({{0, "Q"}, {9, "B"}});
    expect(n, "is corrupted");
    const std::string longest(mwd::kMaxSlotText, 'x');
    // A text of exactly kMaxSlotText characters is accepted and read back whole after the failure
    // cases.
    int fits = b.AddQuestion({{0, longest}, {8, "A"}});
    n = b.AddQuestionWords({{0, b.Words(longest + " y")}, {8, {1}}});
    expect(n, "is corrupted");  // 8193 characters
    n = b.AddQuestionWords({{0, {b.Word(longest), b.Word("y")}}, {8, {1}}});
    expect(n, "is corrupted");  // 8192 characters
    // The last record claims five words where the area ends after one.
    n = b.AddQuestionRecord(0x0101, {1, 0, 1, 5, 0, 1});
    expect(n, "is corrupted");
    b.AddBrowse("beyond", {static_cast<uint16_t>(n + 1)});
    // Numbers below zero or at the question count are refused before any read.
    cases.push_back({-1, "DB_ReadQuestion: Invalid question #-1"});
    cases.push_back({n + 1, "DB_ReadQuestion: Invalid question #" + std::to_string(n + 1)});
    Open(b.Build());

    // Every case runs twice, from the file and then from the cache, and must end with the same
    // message both ways.
    for (bool cached : {false, true}) {
        if (cached) {
            DB_CacheDatabase();
            ASSERT_NE(DB_Cache, nullptr);
        }
        for (const Case &c : cases)
            EXPECT_EQ(Fatal([&] { DB_ReadQuestion(c.number); }), c.message) << c.number << " cached " << cached;
        QuestionRecord *q = DB_ReadQuestion(fits);
        EXPECT_EQ(std::strlen(q->text[0]), mwd::kMaxSlotText);
        DB_FreeQuestion(q);
    }
}

TEST_F(DatabaseTest, QuestionAllocationFailures)
{
    Open(OneQuestion().Build());
    // The first allocation of a read is the record and the second a text, so failing each in turn
    // gives the two messages.
    LB_FailAllocation(1);
    EXPECT_EQ(Fatal([] { DB_ReadQuestion(0); }), "DB_ReadQuestion: Not enough memory for question #0");
    LB_FailAllocation(2);
    EXPECT_EQ(Fatal([] { DB_ReadQuestion(0); }), "DB_ReadQuestion: String alloc failed for question #0");
    LB_FailAllocation(0);
}

// The question area moved in front of the resource block, so that the
// resource list runs to the end of the file.
std::vector<uint8_t> ResourcesLast(const std::vector<uint8_t> &bytes, const MwdLayout &at)
{
    // Everything before the resource block stays in place.
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + static_cast<long>(at.resources));
    // The question area and all after it move up to where the resources were.
    out.insert(out.end(), bytes.begin() + static_cast<long>(at.area), bytes.end());
    // Where the resource block now begins.
    size_t resources = out.size();
    out.insert(out.end(), bytes.begin() + static_cast<long>(at.resources), bytes.begin() + static_cast<long>(at.area));
    // Offset 0 holds the area's position less 12, and the area now starts at the old resource
    // position.
    MwdSet32(out, 0, static_cast<uint32_t>(at.resources - 12));
    // The browse block's link now leads to the moved resources.
    MwdSet32(out, at.browse, static_cast<uint32_t>(resources - 12));
    return out;
}

std::string Read(const char *name)
{
    char *text = DB_ReadResource(name);
    // An absent resource reads as null, an empty one as "" in quotes.
    std::string out = text ? std::string("\"").append(text).append("\"") : "null";
    // LB_Free gets the null too.
    LB_Free(text);
    return out;
}

TEST_F(DatabaseTest, ResourcesAreFoundByTheirWholeName)
{
    MwdBuilder b = OneQuestion();
    b.AddResource("AB11", "Attention paragraph");
    b.AddResource("ab1", "lower case");
    b.AddResource("HQ00", "");
    b.AddResource("X", std::string("a\xA7z\x01\xFF", 5));  // the constant itself is stored as 0
    // A second "AB11": the lookup returns the first, and the name list shows both.
    b.AddResource("AB11", "second of the name");
    std::vector<uint8_t> bytes = b.Build();
    std::string file(bytes.begin(), bytes.end());
    EXPECT_EQ(file.find("Attention"), std::string::npos);  // stored scrambled
    Open(bytes);

    EXPECT_EQ(Read("AB11"), "\"Attention paragraph\"");
    // A match needs the whole name, case included: neither a prefix, a longer name, nor trailing
    // space matches.
    EXPECT_EQ(Read("AB1"), "null");
    EXPECT_EQ(Read("AB111"), "null");
    EXPECT_EQ(Read("ab1"), "\"lower case\"");
    EXPECT_EQ(Read("AB1 "), "null");
    EXPECT_EQ(Read("HQ00"), "\"\"");
    EXPECT_EQ(Read("DBNM"), "null");
    char *x = DB_ReadResource("X");
    // Six bytes compare the terminating NUL too, after the five stored bytes, \x01 and \xFF among
    // them.
    EXPECT_EQ(std::memcmp(x, "a\xA7z\x01\xFF", 6), 0);
    LB_Free(x);

    std::string names;
    DB_ResourceNames([](const char *name, uint16_t length, void *user) {
        *static_cast<std::string *>(user) += std::string(name) + ":" + std::to_string(length) + " ";
    }, &names);
    // Names come in file order with their stored lengths, duplicates included.
    EXPECT_EQ(names, "AB11:19 ab1:10 HQ00:0 X:5 AB11:18 ");

    LB_FailAllocation(1);
    // Even a zero-length resource allocates, for its terminator.
    EXPECT_EQ(Fatal([] { DB_ReadResource("HQ00"); }), "DB_ReadResource: Not enough memory for HQ00");
    LB_FailAllocation(0);
}

TEST_F(DatabaseTest, ResourceBlockChecks)
{
    // Without its closing entry the list ends with the file.
    MwdBuilder open = OneQuestion();
    open.AddResource("DBNM", "Quiz");
    // Without the closing entry, ResourcesLast makes the list run to the end of the file.
    open.endResources = false;
    MwdLayout at;
    std::vector<uint8_t> bytes = open.Build(&at);
    Open(ResourcesLast(bytes, at));
    EXPECT_EQ(Read("DBNM"), "\"Quiz\"");
    EXPECT_EQ(Read("NONE"), "null");
    DB_CloseDatabase();

    // An entry the file does not hold whole is refused when a scan reaches it.
    MwdBuilder pastEnd = OneQuestion();
    pastEnd.AddResource("DBNM", "Quiz");
    // An entry declaring 100 bytes but holding 3.
    pastEnd.AddResourceRaw("BAD", 100, {1, 2, 3});
    pastEnd.endResources = false;
    bytes = pastEnd.Build(&at);
    Open(ResourcesLast(bytes, at));
    // "DBNM" comes before the bad entry, so its scan stops first; any lookup that must pass the
    // bad entry fails.
    EXPECT_EQ(Read("DBNM"), "\"Quiz\"");
    EXPECT_EQ(Fatal([] { Read("BAD"); }), "DB_ReadResource: Corrupted resource block");
    EXPECT_EQ(Fatal([] { Read("NONE"); }), "DB_ReadResource: Corrupted resource block");
    EXPECT_EQ(Fatal([] { DB_ResourceNames([](const char *, uint16_t, void *) {}, nullptr); }),
              "DB_ResourceNames: Corrupted resource block");
    DB_CloseDatabase();

    // A few stray bytes after the last entry.
    bytes = open.Build(&at);
    bytes = ResourcesLast(bytes, at);
    // Two bytes after the last entry, too few for another.
    bytes.push_back('X');
    bytes.push_back('Y');
    Open(bytes);
    EXPECT_EQ(Read("DBNM"), "\"Quiz\"");
    EXPECT_EQ(Fatal([] { Read("NONE"); }), "DB_ReadResource: Corrupted resource block");
    DB_CloseDatabase();

    // 65535 bytes and the terminator do not fit one allocation of under 64 KB.
    MwdBuilder big = OneQuestion();
    big.AddResourceRaw("BIG", 65535, std::vector<uint8_t>(65535, 'b'));
    // Raw bytes are stored as given, so "MOST" is prescrambled by kResourceScramble to read back
    // as 'm'.
    big.AddResourceRaw("MOST", 65534, std::vector<uint8_t>(65534, 'm' ^ mwd::kResourceScramble));
    Open(big.Build());
    // 65535 bytes and the terminator make 65536, one too many; 65534 and the terminator make 65535
    // and fit.
    EXPECT_EQ(Fatal([] { Read("BIG"); }), "DB_ReadResource: Not enough memory for BIG");
    EXPECT_EQ(Read("MOST"), "\"" + std::string(65534, 'm') + "\"");
}

std::vector<std::string> ReadAll()
{
    std::vector<std::string> out;
    // Reads every question from the file, checking a resource every seventh one.
    for (int n = 0; n < DB_QuestionCount; n++) {
        QuestionRecord *q = DB_ReadQuestion(n);
        out.push_back(Describe(q));
        DB_FreeQuestion(q);
        // Resource reads use their own stream and move nothing for questions.
        if (n % 7 == 0) {
            EXPECT_EQ(Read("DBNM"), "\"Sample questions\"");
        }
    }
    return out;
}

TEST_F(DatabaseTest, CachedAndUncachedReadsAreIdentical)
{
    Open(MwdSampleDatabase(300, 7));
    std::vector<std::string> fromFile = ReadAll();
    ASSERT_EQ(fromFile.size(), 300u);
    EXPECT_EQ(fromFile[299], "qci 771 answers 2 subject 5|0:Question 299?|1:Think of 299.|8:Wrong 299.|9:Right 299.");

    DB_CacheDatabase();
    ASSERT_NE(DB_Cache, nullptr);
    // From now on the file is not needed for questions.
    dir.write("QUIZ.MWD", std::string());
    // The same reads, now served by the cache.
    std::vector<std::string> fromMemory;
    for (int n = 0; n < DB_QuestionCount; n++) {
        QuestionRecord *q = DB_ReadQuestion(n);
        fromMemory.push_back(Describe(q));
        DB_FreeQuestion(q);
    }
    EXPECT_EQ(fromMemory, fromFile);
}

TEST_F(DatabaseTest, CacheLeaves20000BytesFree)
{
    std::vector<uint8_t> bytes = MwdSampleDatabase(40, 2);
    for (uint32_t spare : {19999u, 20000u}) {
        Open(bytes);
        // Memory used once the database is open, before caching.
        uint32_t used = LB_MemoryBudget() - LB_FreeMemory();
        // The budget leaves exactly spare bytes once the cache block is paid for: 20000 caches,
        // 19999 does not.
        LB_SetMemoryBudget(used + LB_BlockCost(DB_QuestionAreaLength) + spare);
        DB_CacheDatabase();
        EXPECT_EQ(DB_Cache != nullptr, spare == 20000) << spare;
        if (!DB_Cache) {
            // A refused cache leaves nothing allocated.
            EXPECT_EQ(LB_MemoryBudget() - LB_FreeMemory(), used);
        }
        // Reading works with or without the cache.
        QuestionRecord *q = DB_ReadQuestion(39);
        EXPECT_STREQ(q->text[9], "Right 39.");
        DB_FreeQuestion(q);
        DB_CloseDatabase();
        // Restores the default budget for the next iteration and later tests.
        LB_SetMemoryBudget(LB_DEFAULT_MEMORY);
    }

    // An area larger than any memory is not cached, silently.
    for (uint32_t length : {0xFFFFFFE1u, 0xFFFFFFFFu}) {
        MwdBuilder huge = OneQuestion();
        huge.areaLength = length;
        Open(huge.Build());
        // An empty message from Fatal means the call returned without a fatal error.
        EXPECT_EQ(Fatal([] { DB_CacheDatabase(); }), "") << length;
        EXPECT_EQ(DB_Cache, nullptr);
        DB_CloseDatabase();
    }

    // An area longer than the file: caching it is a bad read, reading from
    // the file past its end a corrupted question.
    MwdBuilder b = OneQuestion();
    b.areaLength = 3000;
    // This record lies past the end of the file, inside the claimed area.
    b.AddQuestionRecord(0x0101, {1, 0, 1, 1, 0});
    Open(b.Build());
    // From the file it is corrupted, and caching the whole area is a bad read.
    EXPECT_EQ(Fatal([] { DB_ReadQuestion(1); }), "DB_ReadQuestion: Question #1 is corrupted");
    EXPECT_EQ(Fatal([] { DB_CacheDatabase(); }), "DB_CacheDatabase: Bad read");
}

}  // namespace
