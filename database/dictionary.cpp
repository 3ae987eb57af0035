// The word dictionary, the subject index and the browse index: loaded whole
// when the database opens and read-only afterwards.
#include "database/database.h"

#include "database/db_format.h"
#include "database/db_internal.h"
#include "system/lb.h"

#include <cstring>

char **DB_Dictionary = nullptr;
uint16_t DB_WordCount = 0;
QuestionList *DB_Subjects = nullptr;
uint16_t DB_SubjectCount = 0;
uint16_t *DB_QuestionSubject = nullptr;
QuestionList *DB_BrowseIndex = nullptr;
uint16_t DB_BrowseCount = 0;
int16_t DB_BrowseLetterStart[36];

namespace {

// The text area that the dictionary's pointers point into.
char *dictionaryText = nullptr;

// A list of questions may hold at most this many numbers (one allocation of
// under 64 KB).
constexpr uint16_t kMaxListed = 32767;
// The limits on words and browse words keep their tables under 64 KB too,
// at the size of a pointer and of a list on the machine the game was made for.
static_assert(mwd::kMaxWords * LB_FAR_POINTER < 65536 && (mwd::kMaxWords + 1) * LB_FAR_POINTER >= 65536);
static_assert(mwd::kMaxBrowseWords * DB_QUESTION_LIST_SIZE < 65536 &&
              (mwd::kMaxBrowseWords + 1) * DB_QUESTION_LIST_SIZE >= 65536);

void FreeLists(QuestionList *lists, uint16_t count)
{
    if (!lists)
        return;
    for (uint16_t i = 0; i < count; i++)
        LB_Free(lists[i].questions);
    LB_Free(lists);
}

}  // namespace

void DBL_DropIndexes(bool release)
{
    if (release) {
        LB_Free(DB_Dictionary);
        LB_Free(dictionaryText);
        LB_Free(DB_QuestionSubject);
        FreeLists(DB_Subjects, DB_SubjectCount);
        FreeLists(DB_BrowseIndex, DB_BrowseCount);
    }
    DB_Dictionary = nullptr;
    dictionaryText = nullptr;
    DB_WordCount = 0;
    DB_QuestionSubject = nullptr;
    DB_Subjects = nullptr;
    DB_SubjectCount = 0;
    DB_BrowseIndex = nullptr;
    DB_BrowseCount = 0;
    for (int16_t &start : DB_BrowseLetterStart)
        start = -1;
}

void DBL_ReadDictionary(uint32_t length)
{
    // A block too short to hold its word count reads past its end, which is
    // the corrupted-dictionary case too.
    DBL_SetReader("DBL_ReadDictionary: Corrupted dictionary");
    uint16_t words = DBL_IndexRead16();
    if (length < 3 || words == 0)
        LB_Quit("DBL_ReadDictionary: Corrupted dictionary");
    if (length - 2 >= mwd::kMaxDictionaryText)
        LB_Quit("DBL_ReadDictionary: Dictionary too large");

    // The words follow the link and the count. Each table is one allocation
    // of under 64 KB, so more words than that fails like a full memory; an
    // empty text area fails the same way.
    uint32_t textLength = length - 6;
    if (words <= mwd::kMaxWords) {
        DB_Dictionary = static_cast<char **>(LB_CallocRecords(words, sizeof(char *), LB_FAR_POINTER));
        dictionaryText = static_cast<char *>(LB_Alloc(textLength));
    }
    if (!DB_Dictionary || !dictionaryText)
        LB_Quit("DBL_ReadDictionary: Not enough memory for dictionary");
    DB_WordCount = words;

    for (uint32_t done = 0; done < textLength;) {
        uint32_t piece = textLength - done < 32767 ? textLength - done : 32767;
        if (DBL_IndexReadSome(dictionaryText + done, piece) != piece)
            LB_Quit("DBL_ReadDictionary: Dictionary read failed");
        done += piece;
    }

    // Word k + 1 starts just after the NUL that ends word k; all W words must
    // end inside the block.
    const char *end = dictionaryText + textLength;
    char *word = dictionaryText;
    for (uint16_t i = 0; i < words; i++) {
        auto *nul = static_cast<char *>(std::memchr(word, 0, static_cast<size_t>(end - word)));
        if (!nul)
            LB_Quit("DBL_ReadDictionary: Corrupted dictionary");
        DB_Dictionary[i] = word;
        word = nul + 1;
    }
    DBL_ClearReader();
}

const char *DBL_GetDictEntry(uint16_t id)
{
    if (id == 0)
        LB_Quit("DBL_GetDictEntry: nil id");
    if (id > DB_WordCount)
        LB_Quit("DBL_GetDictEntry: Illegal id %d", static_cast<int>(id));
    return DB_Dictionary[id - 1];
}

void DBL_ReadSubjectIndex(uint32_t length)
{
    DB_QuestionSubject = static_cast<uint16_t *>(LB_Calloc(DB_QuestionCount * sizeof(uint16_t)));
    if (!DB_QuestionSubject)
        LB_Quit("DBL_ReadSubjectIndex: Not enough memory for subject -> question map");

    DBL_SetReader("DBL_ReadSubjectIndex: Corrupted subject index");
    uint16_t subjects = DBL_IndexRead16();
    if (length < 3 || subjects == 0)
        LB_Quit("DBL_ReadSubjectIndex: Corrupted subject index");
    if (subjects > mwd::kMaxSubjects)
        LB_Quit("DBL_ReadSubjectIndex: Too many subjects");

    DB_Subjects =
        static_cast<QuestionList *>(LB_CallocRecords(subjects, sizeof(QuestionList), DB_QUESTION_LIST_SIZE));
    if (!DB_Subjects)
        LB_Quit("DBL_ReadSubjectIndex: Not enough memory for subjects");
    DB_SubjectCount = subjects;

    for (uint16_t s = 0; s < subjects; s++) {
        QuestionList &subject = DB_Subjects[s];
        subject.name = DBL_GetDictEntry(DBL_IndexRead16());
        uint16_t count = DBL_IndexRead16();
        // No questions is an empty allocation, which fails like a full memory.
        if (count <= kMaxListed)
            subject.questions = static_cast<uint16_t *>(LB_Calloc(count * sizeof(uint16_t)));
        if (!subject.questions)
            LB_Quit("DBL_ReadSubjectIndex: Not enough memory for subjects");
        subject.count = count;
        for (uint16_t j = 0; j < count; j++) {
            uint16_t q = DBL_ReadNumber(indexStream);
            if (q >= DB_QuestionCount)
                LB_Quit("DBL_ReadSubjectIndex: Illegal question # in subject index");
            subject.questions[j] = q;
            DB_QuestionSubject[q] = s;  // a question listed twice belongs to the later subject
        }
    }
    DBL_ClearReader();
}

void DBL_SetBrowseLetter(int character, int16_t entry)
{
    if (character >= '0' && character <= '9')
        DB_BrowseLetterStart[character - '0'] = entry;
    else if (character >= 'A' && character <= 'Z')
        DB_BrowseLetterStart[10 + character - 'A'] = entry;
}

void DBL_ReadBrowseIndex(uint32_t length)
{
    DBL_SetReader("DBL_ReadBrowseIndex: Corrupted browse index");
    uint16_t words = DBL_IndexRead16();
    if (length < 3 || words == 0)
        LB_Quit("DBL_ReadBrowseIndex: Corrupted browse index");
    if (words <= mwd::kMaxBrowseWords)
        DB_BrowseIndex =
            static_cast<QuestionList *>(LB_CallocRecords(words, sizeof(QuestionList), DB_QUESTION_LIST_SIZE));
    if (!DB_BrowseIndex)
        LB_Quit("DBL_ReadBrowseIndex: Not enough memory for browse index");
    DB_BrowseCount = words;

    // Each run of entries starting with the same character records where it
    // starts; a character whose entries are split keeps its last run.
    for (int16_t &start : DB_BrowseLetterStart)
        start = -1;
    int previous = 0;
    for (uint16_t i = 0; i < words; i++) {
        QuestionList &entry = DB_BrowseIndex[i];
        entry.name = DBL_GetDictEntry(DBL_IndexRead16());
        int first = static_cast<unsigned char>(entry.name[0]);
        if (first >= 'a' && first <= 'z')
            first -= 'a' - 'A';
        if (first != previous) {
            previous = first;
            DBL_SetBrowseLetter(first, static_cast<int16_t>(i));
        }
        uint16_t count = DBL_IndexRead16();
        if (count == 0)
            LB_Quit("DBL_ReadBrowseIndex: Word \"%s\" has a zero count", entry.name);
        if (count <= kMaxListed)
            entry.questions = static_cast<uint16_t *>(LB_Calloc(count * sizeof(uint16_t)));
        if (!entry.questions)
            LB_Quit("DBL_ReadBrowseIndex: Not enough memory for browse index");
        entry.count = count;
        // Numbers at or above the question count are caught when that
        // question is read.
        for (uint16_t j = 0; j < count; j++)
            entry.questions[j] = DBL_ReadNumber(indexStream);
    }
    DBL_ClearReader();
}
