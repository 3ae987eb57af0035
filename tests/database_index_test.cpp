// The dictionary, the subject index and the browse index as loaded when the
// database opens, and what each does with a malformed block.
#include "tests/database_fixture.h"

namespace {

// Each case is a whole database that must fail to open with the given fatal message, or open
// cleanly where the message is "".
TEST_F(DatabaseTest, DictionaryChecks)
{
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        const char *message;
    };
    std::vector<Case> cases;
    auto add = [&](const char *what, const MwdBuilder &b, const char *message) {
        cases.push_back({what, b.Build(), message});
    };
    MwdBuilder b = OneQuestion();
    b.wordCount = 0;
    add("no words", b, "DBL_ReadDictionary: Corrupted dictionary");
    // With a count of six, reading runs past the fifth stored word and off the end of the block.
    b.wordCount = 6;  // five words are stored
    add("more words than the block holds", b, "DBL_ReadDictionary: Corrupted dictionary");
    // 16384 entries is the smallest count that fails here; LargestDictionaryLoads shows 16383
    // loading.
    b.wordCount = 16384;
    add("a pointer table over 64 KB", b, "DBL_ReadDictionary: Not enough memory for dictionary");

    // The block may be 65001 bytes long, link and count included.
    auto sized = [](size_t blockLength) {
        MwdBuilder s = OneQuestion();  // words "What ", "is ", "it?", "It.", "Things"
        // 4 for the link and 2 for the count, then the 20 characters of the five words and one
        // byte more for each of them: 31 bytes.
        size_t used = 4 + 2 + std::string("What is it?It.Things").size() + 5;
        // The -1 is the new word's own extra byte, so for 65001 the word is 65001 - 31 - 1 = 64969
        // x's and the block comes out at exactly 65001 bytes.
        s.NewWord(std::string(blockLength - used - 1, 'x'));
        return s;
    };
    add("65001 bytes", sized(65001), "");
    add("65002 bytes", sized(65002), "DBL_ReadDictionary: Dictionary too large");

    MwdLayout at;
    std::vector<uint8_t> bytes = OneQuestion().Build(&at);
    for (uint32_t length : {0u, 2u, 5u, 6u}) {
        // Blocks too short for a word count, or with no room for words.
        std::vector<uint8_t> cut = bytes;
        // Rewrites the block's link so that the block's length comes out as `length` bytes.
        MwdSet32(cut, at.dictionary, static_cast<uint32_t>(at.dictionary + length - 12));
        // At six bytes there is room for the link and a count, so the count is set to one word
        // that has no bytes to live in.
        if (length >= 6)
            MwdSet16(cut, at.dictionary + 4, 1);
        cases.push_back({"short block", cut,
                         length == 6 ? "DBL_ReadDictionary: Not enough memory for dictionary"
                         : length == 0 ? "DB_OpenDatabase: Corrupted block chain"
                                       : "DBL_ReadDictionary: Corrupted dictionary"});
    }
    // Every case is closed after it is tried, so the next case opens against a closed database.
    for (const Case &c : cases) {
        EXPECT_EQ(OpenFails(c.bytes), c.message) << c.what;
        DB_CloseDatabase();
    }
}

TEST_F(DatabaseTest, LargestDictionaryLoads)
{
    MwdBuilder b;
    // Word ids follow the calls from 1, so id 999 holds "999" and id 1000 holds "0"; the texts
    // repeat, yet each call still adds a word.
    for (int i = 1; i < 16383; i++)
        b.NewWord(std::to_string(i % 1000));
    b.AddQuestion({{0, "Last?"}, {8, "Yes."}});  // words 16383 and 16384... one too many
    ASSERT_EQ(b.WordCount(), 16384u);
    EXPECT_EQ(OpenFails(b.Build()), "DBL_ReadDictionary: Not enough memory for dictionary");
    DB_CloseDatabase();

    MwdBuilder most;
    for (int i = 1; i < 16382; i++)
        most.NewWord(std::to_string(i % 1000));
    int q = most.AddQuestion({{0, "Last?"}, {8, "Yes."}});
    // The subject and browse names reuse words the question already added, which keeps the count
    // at 16383.
    most.AddSubject("Last?", {static_cast<uint16_t>(q)});
    most.AddBrowse("Yes.", {static_cast<uint16_t>(q)});
    ASSERT_EQ(most.WordCount(), 16383u);
    Open(most.Build());
    // 16381 filler words take ids 1 to 16381, so the question's two words are 16382 and 16383.
    EXPECT_STREQ(DBL_GetDictEntry(16382), "Last?");
    EXPECT_STREQ(DBL_GetDictEntry(16383), "Yes.");
    EXPECT_STREQ(DBL_GetDictEntry(999), "999");
}

TEST_F(DatabaseTest, WordIdsOutsideTheDictionaryEndTheProgram)
{
    Open(OneQuestion().Build());
    EXPECT_EQ(Fatal([] { DBL_GetDictEntry(0); }), "DBL_GetDictEntry: nil id");
    // OneQuestion stores five words, so valid ids run from 1 to 5 and 6 is the first one past the
    // end.
    EXPECT_EQ(Fatal([] { DBL_GetDictEntry(static_cast<uint16_t>(DB_WordCount + 1)); }),
              "DBL_GetDictEntry: Illegal id 6");
    EXPECT_EQ(Fatal([] { DBL_GetDictEntry(65535); }), "DBL_GetDictEntry: Illegal id 65535");
}

TEST_F(DatabaseTest, SubjectOfAQuestionIsTheLastThatListsIt)
{
    MwdBuilder b;
    for (int i = 0; i < 4; i++)
        b.AddQuestion({{0, Numbered("Q", i)}, {8, "A."}});
    const char *names[] = {"S0", "S1", "S2", "S3", "S4", "S5"};
    // Subjects 2 and 5 list questions 1 and 3; the other four list only question 3.
    for (int s = 0; s < 6; s++)
        b.AddSubject(names[s], s == 2 || s == 5 ? std::vector<uint16_t>{1, 3} : std::vector<uint16_t>{3});
    // A browse word is added because a database without any fails to open (see BrowseIndexChecks).
    b.AddBrowse("Q0", {0});
    Open(b.Build());
    // 0 stands both for "no subject" and for subject 0; here no subject lists question 0 or 2.
    EXPECT_EQ(DB_QuestionSubject[0], 0);  // no subject lists it
    EXPECT_EQ(DB_QuestionSubject[1], 5);  // subjects 2 and 5
    EXPECT_EQ(DB_QuestionSubject[2], 0);
    EXPECT_EQ(DB_QuestionSubject[3], 5);
    EXPECT_STREQ(DB_Subjects[4].name, "S4");
    // The question as read carries the same subject that the index worked out.
    QuestionRecord *q = DB_ReadQuestion(1);
    EXPECT_EQ(q->subject, 5);
    DB_FreeQuestion(q);
}

TEST_F(DatabaseTest, SubjectIndexChecks)
{
    // OneQuestion already holds one subject, so `count` is the total: subjects(31) adds 30.
    auto subjects = [](int count) {
        MwdBuilder b = OneQuestion();
        for (int s = 1; s < count; s++)
            b.AddSubject(Numbered("S", s), {0});
        return b;
    };
    MwdBuilder none = OneQuestion();
    none.subjectCount = 0;
    MwdBuilder empty = OneQuestion();
    // A raw entry: name word id, question count, and the bytes of the numbers.
    empty.AddSubjectEntry({empty.Word("Empty"), 0, {}});
    MwdBuilder beyond = OneQuestion();
    // OneQuestion has only question 0, so 1 is past the last question.
    beyond.AddSubject("Beyond", {1});
    MwdBuilder nil = OneQuestion();
    nil.AddSubjectEntry({0, 1, {0}});
    MwdBuilder missing = OneQuestion();
    // The count claims two subjects, but the block holds only one entry.
    missing.subjectCount = 2;
    MwdBuilder longNumber = OneQuestion();
    // Numbers are stored in up to three bytes; a fourth byte is rejected, while the same zero
    // spread over three bytes (threeBytes) loads.
    longNumber.AddSubjectEntry({1, 1, {0x80, 0x80, 0x80, 0x00}});
    // A list of question numbers is one allocation of under 64 KB.
    MwdBuilder most = OneQuestion();
    // 32767 one-byte zeros load, while 32768 (tooLong) pass the size of that one allocation.
    most.AddSubjectEntry({1, 32767, std::vector<uint8_t>(32767, 0)});
    MwdBuilder tooLong = OneQuestion();
    tooLong.AddSubjectEntry({1, 32768, std::vector<uint8_t>(32768, 0)});
    MwdBuilder threeBytes = OneQuestion();
    threeBytes.AddSubjectEntry({1, 1, {0x80, 0x80, 0x00}});  // 0 in three bytes

    struct Case {
        const char *what;
        MwdBuilder b;
        const char *message;
    } cases[] = {
        {"31 subjects", subjects(31), ""},
        {"32 subjects", subjects(32), "DBL_ReadSubjectIndex: Too many subjects"},
        {"no subjects", none, "DBL_ReadSubjectIndex: Corrupted subject index"},
        {"a subject without questions", empty, "DBL_ReadSubjectIndex: Not enough memory for subjects"},
        {"a number beyond the last question", beyond,
         "DBL_ReadSubjectIndex: Illegal question # in subject index"},
        {"name id 0", nil, "DBL_GetDictEntry: nil id"},
        {"entries running past the block", missing, "DBL_ReadSubjectIndex: Corrupted subject index"},
        {"a number of four bytes", longNumber, "DBL_ReadSubjectIndex: Corrupted subject index"},
        {"a number of three bytes", threeBytes, ""},
        {"32767 questions", most, ""},
        {"32768 questions", tooLong, "DBL_ReadSubjectIndex: Not enough memory for subjects"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OpenFails(c.b.Build()), c.message) << c.what;
        DB_CloseDatabase();
    }
}

TEST_F(DatabaseTest, BrowseLetterTable)
{
    // Builds a database whose browse words are listed in the given order, all pointing to question
    // 0, and lists each filled slot as its character and the position of its first word.
    auto table = [this](const std::vector<std::string> &words) {
        MwdBuilder fresh;
        int q = fresh.AddQuestion({{0, "Q?"}, {8, "A."}});
        fresh.AddSubject("S", {static_cast<uint16_t>(q)});
        for (const std::string &w : words)
            fresh.AddBrowse(w, {0});
        Open(fresh.Build());
        std::string out;
        const char *letters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        // Slots 0-9 are the digits and 10-35 the letters A-Z; -1 means no word starts with that
        // character.
        for (int i = 0; i < 36; i++)
            if (DB_BrowseLetterStart[i] != -1)
                out += std::string(1, letters[i]) + " " + std::to_string(DB_BrowseLetterStart[i]) + " ";
        DB_CloseDatabase();
        return out;
    };
    // Case is folded: "apple" and "Avocado" make A start at 0, "banana" is at 2 and "7up" at 3.
    EXPECT_EQ(table({"apple", "Avocado", "banana", "7up"}), "7 3 A 0 B 2 ");
    // A word outside 0-9 and A-Z changes nothing but ends the run before it.
    EXPECT_EQ(table({"apple", "\"quoted\"", "avocado", "\xC9tude", "zebra"}), "A 2 Z 4 ");
    // A letter whose words are split keeps the start of its last run.
    EXPECT_EQ(table({"apple", "banana", "avocado", "cherry"}), "A 2 B 1 C 3 ");
    // The empty word at position 0 has no first letter, so only "x" at position 1 is recorded.
    EXPECT_EQ(table({"", "x"}), "X 1 ");

    // Set directly, 'a' and '[' are ignored: slot 10 (A) stays -1 because folding is done before
    // this call, and only '0'-'9' and 'A'-'Z' reach a slot.
    DBL_SetBrowseLetter('a', 5);
    DBL_SetBrowseLetter('[', 5);
    DBL_SetBrowseLetter('Z', 7);
    DBL_SetBrowseLetter('0', 8);
    EXPECT_EQ(DB_BrowseLetterStart[35], 7);
    EXPECT_EQ(DB_BrowseLetterStart[0], 8);
    EXPECT_EQ(DB_BrowseLetterStart[10], -1);
}

TEST_F(DatabaseTest, BrowseIndexChecks)
{
    MwdBuilder none = OneQuestion();
    none.browseCount = 0;
    MwdBuilder zero = OneQuestion();
    // A word listed with a zero count is reported by its text, which is looked up in the
    // dictionary.
    zero.AddBrowseEntry({zero.Word("Nothing here"), 0, {}});
    MwdBuilder tooMany = OneQuestion();
    // The count runs ahead of the single stored entry, yet the memory check comes first.
    tooMany.browseCount = 6554;
    MwdBuilder missing = OneQuestion();
    missing.browseCount = 2;
    MwdBuilder cut = OneQuestion();
    // The entry claims two numbers, but only one byte follows it.
    cut.AddBrowseEntry({1, 2, {0}});
    MwdBuilder nil = OneQuestion();
    nil.AddBrowseEntry({0, 1, {0}});
    MwdBuilder tooLong = OneQuestion();
    tooLong.AddBrowseEntry({1, 32768, std::vector<uint8_t>(32768, 0)});
    MwdBuilder unknown = OneQuestion();  // checked when the question is read, not here
    unknown.AddBrowse("later", {7});

    struct Case {
        const char *what;
        MwdBuilder b;
        const char *message;
    } cases[] = {
        {"no browse words", none, "DBL_ReadBrowseIndex: Corrupted browse index"},
        {"a zero count", zero, "DBL_ReadBrowseIndex: Word \"Nothing here\" has a zero count"},
        {"6554 words", tooMany, "DBL_ReadBrowseIndex: Not enough memory for browse index"},
        {"entries running past the block", missing, "DBL_ReadBrowseIndex: Corrupted browse index"},
        {"numbers running past the block", cut, "DBL_ReadBrowseIndex: Corrupted browse index"},
        {"word id 0", nil, "DBL_GetDictEntry: nil id"},
        {"32768 questions", tooLong, "DBL_ReadBrowseIndex: Not enough memory for browse index"},
        {"a number beyond the last question", unknown, ""},
    };
    // OpenFails also clears the windows and the status text that a fatal open leaves behind, so
    // each case starts from the same screen.
    for (const Case &c : cases) {
        EXPECT_EQ(OpenFails(c.b.Build()), c.message) << c.what;
        DB_CloseDatabase();
    }
}

}  // namespace
