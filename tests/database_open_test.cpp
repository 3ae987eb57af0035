// Opening a database: the headers, the question index, the block chain and
// the tables it loads; closing it again; the program on a broken file.
#include "tests/database_fixture.h"
#include "system/lb_internal.h"

#include <set>

namespace {

// Builds three questions, two subjects and one browse word, records in the layout where each block
// landed, and checks that opening copies those offsets and tables into the DB_ globals.
TEST_F(DatabaseTest, OpensAndLoadsEveryTable)
{
    MwdBuilder b;
    b.AddQuestion({{0, "First?"}, {8, "Yes."}});
    b.AddQuestion({{0, "Second?"}, {8, "No."}});
    b.AddQuestion({{0, "Third?"}, {8, "Maybe."}});
    b.AddSubject("Animals", {0, 2});
    b.AddSubject("Plants", {1});
    b.AddBrowse("cat", {0, 1, 2});
    MwdLayout at;
    // Found whatever the case of its name.
    dir.write("quiz.mwd", b.Build(&at));
    DB_OpenDatabase(Name().c_str());

    EXPECT_EQ(DB_QuestionCount, 3);
    EXPECT_EQ(DB_QuestionAreaStart, at.area);
    EXPECT_EQ(DB_QuestionAreaLength, at.size - at.area);
    // Index offsets are relative to the question area, so the second record's file position less
    // the area start is expected.
    EXPECT_EQ(DB_IndexOffset(1), at.records[1] - at.area);
    EXPECT_EQ(DB_IndexQci(1), 0x0101);
    EXPECT_EQ(DB_DictionaryStart, at.dictionary);
    EXPECT_EQ(DB_SubjectIndexStart, at.subjects);
    EXPECT_EQ(DB_BrowseIndexStart, at.browse);
    EXPECT_EQ(DB_ResourceStart, at.resources);
    // ASSERT stops the test before dictionary lookups if the count is off; ids start at 1, so
    // entry 1 is the first word stored.
    ASSERT_EQ(DB_WordCount, b.WordCount());
    EXPECT_STREQ(DBL_GetDictEntry(1), "First?");

    ASSERT_EQ(DB_SubjectCount, 2);
    EXPECT_STREQ(DB_Subjects[0].name, "Animals");
    ASSERT_EQ(DB_Subjects[0].count, 2);
    // "Animals" lists questions 0 and 2, so its second entry is 2.
    EXPECT_EQ(DB_Subjects[0].questions[1], 2);
    EXPECT_STREQ(DB_Subjects[1].name, "Plants");
    // Question 1 is listed only under "Plants", the second subject, so the per-question map holds
    // 1 for it.
    EXPECT_EQ(DB_QuestionSubject[1], 1);
    ASSERT_EQ(DB_BrowseCount, 1);
    EXPECT_STREQ(DB_BrowseIndex[0].name, "cat");
    EXPECT_EQ(DB_BrowseIndex[0].count, 3);
    // Opening alone leaves the question area uncached; DB_CacheDatabase is a separate call.
    EXPECT_EQ(DB_Cache, nullptr);
}

TEST_F(DatabaseTest, HeaderChecks)
{
    // withArea and withIndex build a one-question file whose area or index header carries the
    // given magic and version.
    auto withArea = [](const std::string &magic, uint16_t version) {
        MwdBuilder b = OneQuestion();
        b.areaMagic = magic;
        b.areaVersion = version;
        return b.Build();
    };
    auto withIndex = [](const std::string &magic, uint16_t version) {
        MwdBuilder b = OneQuestion();
        b.indexMagic = magic;
        b.indexVersion = version;
        return b.Build();
    };
    std::vector<uint8_t> areaBeyondEnd = OneQuestion().Build();
    // The word at offset 0 holds the question area's position less 12; 0xFFFFFF00 puts the area
    // far past the end of the file.
    MwdSet32(areaBeyondEnd, 0, 0xFFFFFF00u);
    MwdBuilder both = OneQuestion();
    both.areaMagic = both.indexMagic = "MWqzXXX";
    std::vector<uint8_t> header = OneQuestion().Build();
    // Keeps only 11 bytes, cutting the file header short.
    header.resize(11);

    // Area-header failures name the file, index-magic failures do not, and either version check
    // gives the same message; an empty message means the open succeeded, so version 256 passes and
    // 257 does not.
    const std::string named = "Error: " + Name() + ".MWD is corrupted or not a Mindwick database";
    const std::string unnamed = "Error: .MWD file is corrupted or not a Mindwick database";
    const std::string newer = "Sorry, this database requires a newer version of Mindwick";
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"empty file", {}, named},
        {"file header cut short", header, named},
        {"question area beyond the end", areaBeyondEnd, named},
        {"area magic", withArea("MWqzDAX", 1), named},
        {"area magic without its NUL", withArea("MWqzDATX", 1), named},
        {"area version 257", withArea("MWqzDAT", 257), newer},
        {"area version 256", withArea("MWqzDAT", 256), ""},
        {"index magic", withIndex("mwqzIDX", 1), unnamed},
        {"index version 257", withIndex("MWqzIDX", 257), newer},
        {"index version 256", withIndex("MWqzIDX", 256), ""},
        {"both magics: the area is checked first", both.Build(), named},
    };
    for (const Case &c : cases) {
        // Closing after every case, failed or not, lets the next case open from nothing.
        EXPECT_EQ(OpenFails(c.bytes), c.message) << c.what;
        DB_CloseDatabase();
    }
    // The message shows ".MWD" appended to the name that was passed.
    EXPECT_EQ(Fatal([&] { DB_OpenDatabase(dir.file("NONE").c_str()); }),
              "Error: Couldn't open " + dir.file("NONE") + ".MWD for reading");
}

TEST_F(DatabaseTest, TablesCostWhatTheyTookOnThePC)
{
    // Every block costs its size rounded up to 16 bytes plus a 16-byte
    // header; a pointer is charged 4 bytes and a subject or browse word's
    // record 10, their sizes on the PC the game was made for.
    uint32_t before = LB_FreeMemory();
    Open(OneQuestion().Build());  // 5 words: "What ", "is ", "it?", "It.", "Things"
    const uint32_t tables = 32    // question index: 6 bytes
                            + 48  // dictionary pointers: 5 x 4 bytes
                            + 48  // dictionary words: 25 bytes
                            + 32  // each question's subject: 2 bytes
                            + 32  // subjects: 1 x 10 bytes
                            + 32  // the subject's questions: 2 bytes
                            + 32  // browse words: 1 x 10 bytes
                            + 32;  // the browse word's questions: 2 bytes
    // The drop must equal the sum exactly, so any further block kept by the open shows here.
    EXPECT_EQ(before - LB_FreeMemory(), tables);

    // A question as read: its record (16 text pointers and five numbers, 74
    // bytes) and its two texts.
    uint32_t opened = LB_FreeMemory();
    QuestionRecord *q = DB_ReadQuestion(0);
    // The 74-byte record rounds up to 80 plus the 16-byte header, 96; each short text costs 32.
    EXPECT_EQ(opened - LB_FreeMemory(), 96u + 32 + 32);
    DB_FreeQuestion(q);
    // Freeing the question gives back all three blocks.
    EXPECT_EQ(LB_FreeMemory(), opened);
}

TEST_F(DatabaseTest, QuestionCountLimits)
{
    // The index is one allocation of under 64 KB: 10922 entries at most, and
    // an empty one fails like an exhausted memory.
    MwdBuilder most;
    // At 6 bytes an entry, 10922 entries take 65532 bytes; 10923 would take 65538, past one
    // allocation.
    for (int i = 0; i < 10922; i++)
        most.AddQuestion({{0, "Q?"}, {8, "A."}});
    most.AddSubject("All", {0, 10921});
    most.AddBrowse("All", {0});
    Open(most.Build());
    EXPECT_EQ(DB_QuestionCount, 10922);
    DB_CloseDatabase();

    // questionCount overrides only the header's count; zero and both counts too large fail with
    // the same memory message.
    for (uint16_t count : {0, 10923, 65535}) {
        MwdBuilder b = OneQuestion();
        b.questionCount = count;
        EXPECT_EQ(OpenFails(b.Build()), "Not enough memory to read question index") << count;
        DB_CloseDatabase();
    }
}

TEST_F(DatabaseTest, BlockLinksMustLeadForwardInsideTheFile)
{
    MwdLayout at;
    const std::vector<uint8_t> good = OneQuestion().Build(&at);
    // Links are stored as the target position less 12; linked writes one into the 32-bit field at
    // the given offset of an otherwise sound file.
    auto linked = [&](size_t field, uint64_t target) {
        std::vector<uint8_t> b = good;
        MwdSet32(b, field, static_cast<uint32_t>(target - 12));
        return b;
    };
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"dictionary inside the question index", linked(22, at.indexEntries + 2)},
        {"dictionary beyond the end", linked(22, at.size + 40)},
        {"subject index on the dictionary", linked(at.dictionary, at.dictionary)},
        {"subject index before the dictionary", linked(at.dictionary, at.indexEntries)},
        {"browse index beyond the end", linked(at.subjects, at.size + 1)},
        {"resource block wrapping round to the start", linked(at.browse, 0x100000003ull)},
        {"resource block without room for its link", linked(at.browse, at.size - 3)},
    };
    // The last case stores 0x100000003 less 12, 0xFFFFFFF7, which plus 12 exceeds 32 bits and
    // comes round to 3.
    for (const Case &c : cases) {
        EXPECT_EQ(OpenFails(c.bytes), "DB_OpenDatabase: Corrupted block chain") << c.what;
        DB_CloseDatabase();
    }
}

TEST_F(DatabaseTest, EveryAllocationFailureDuringOpenHasItsMessage)
{
    const std::vector<uint8_t> bytes = OneQuestion().Build();
    const std::set<std::string> expected = {
        "Not enough memory to read question index",
        "DBL_ReadDictionary: Not enough memory for dictionary",
        "DBL_ReadSubjectIndex: Not enough memory for subject -> question map",
        "DBL_ReadSubjectIndex: Not enough memory for subjects",
        "DBL_ReadBrowseIndex: Not enough memory for browse index",
    };
    std::set<std::string> seen;
    bool opened = false;
    // Failing allocation 1, then 2, and so on, until an open succeeds, makes every allocation of
    // the open fail once; 99 bounds the loop.
    for (int n = 1; n < 100 && !opened; n++) {
        LB_FailAllocation(n);
        std::string message = OpenFails(bytes);
        // The planned failure is cleared before closing, so closing and the checks allocate
        // normally.
        LB_FailAllocation(0);
        opened = message.empty();
        if (!opened) {
            EXPECT_EQ(expected.count(message), 1u) << n << ": " << message;
            seen.insert(message);
        }
        DB_CloseDatabase();
        // Each partial open, once closed, must leave no block behind.
        EXPECT_EQ(LB_BlockCount(), 0u) << n;
    }
    EXPECT_TRUE(opened);
    // Every expected message must have come up at least once.
    EXPECT_EQ(seen, expected);
}

TEST_F(DatabaseTest, ClosingFreesEverythingAndAnotherDatabaseOpens)
{
    // Counts the blocks already held rather than assuming none.
    size_t before = LB_BlockCount();
    Open(MwdSampleDatabase(12, 3));
    // The cache and a read question give the close more to free.
    DB_CacheDatabase();
    ASSERT_NE(DB_Cache, nullptr);
    DB_FreeQuestion(DB_ReadQuestion(11));
    DB_CloseDatabase();
    EXPECT_EQ(LB_BlockCount(), before);
    EXPECT_EQ(DB_QuestionCount, 0);
    EXPECT_EQ(DB_Cache, nullptr);

    dir.write("OTHER.MWD", OneQuestion().Build());
    DB_OpenDatabase(dir.file("OTHER").c_str());
    EXPECT_EQ(DB_QuestionCount, 1);
    // OneQuestion's only subject is "Things".
    EXPECT_STREQ(DB_Subjects[0].name, "Things");
    QuestionRecord *q = DB_ReadQuestion(0);
    EXPECT_STREQ(q->text[0], "What is it?");
    DB_FreeQuestion(q);
}

// The real program, started on broken databases, ends with the message on
// the standard error stream and exit code 1.
TEST(DatabaseProgram, BrokenDatabaseEndsTheProgram)
{
    // With OneQuestion's own subject these make 32, which the subject reader refuses.
    MwdBuilder tooMany = OneQuestion();
    for (int s = 0; s < 31; s++)
        tooMany.AddSubject(Numbered("S", s), {0});
    MwdLayout at;
    std::vector<uint8_t> badLink = OneQuestion().Build(&at);
    // The subject index's link to the browse index becomes 0, a target of 12, back before the
    // block itself.
    MwdSet32(badLink, at.subjects, 0);
    MwdBuilder shortArea = OneQuestion();
    shortArea.areaLength = 5000;  // more than the file holds: caching it fails

    struct Case {
        std::vector<uint8_t> bytes;
        const char *err;
    } cases[] = {
        {tooMany.Build(), "\nDBL_ReadSubjectIndex: Too many subjects\n"},
        {badLink, "\nDB_OpenDatabase: Corrupted block chain\n"},
        {shortArea.Build(), "\nDB_CacheDatabase: Bad read\n"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        dir.write("QUIZ.MWD", c.bytes);
        // Each case runs the binary in its own directory and must end with exit code 1 and exactly
        // the message, between newlines, on the standard error stream.
        RunResult r = RunProgram(MW_BINARY, {"QUIZ"}, dir.path());
        EXPECT_EQ(r.exitCode, 1) << c.err;
        EXPECT_EQ(r.err, c.err);
    }
}

}  // namespace
