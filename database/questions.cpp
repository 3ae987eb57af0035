// Questions, named resources and the in-memory copy of the question area.
#include "database/database.h"

#include "database/db_format.h"
#include "database/db_internal.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "toolkit/toolkit.h"

#include <cstring>

uint8_t *DB_Cache = nullptr;
uint8_t *DB_CachePointer = nullptr;

namespace {

constexpr uint32_t kSlotBuffer = mwd::kMaxSlotText + 1;
constexpr uint32_t kCacheReserve = 20000;  // memory left for everything allocated later
constexpr uint32_t kCachePiece = 16384;

// The answers must fill the slots from 8 on without a gap: the game offers
// slots 8 to 7 + answerCount.
bool AnswersConsecutive(uint16_t qci)
{
    unsigned answers = qci >> mwd::kFirstAnswerSlot;
    return (answers & (answers + 1)) == 0;
}

// Reads the resource entry at `position`: its name (up to 4 characters) and
// data length. False at the end of the list: a name starting with NUL, or
// the end of the file. An entry the file does not hold whole is reported
// through the running reader.
bool ReadResourceEntry(uint64_t position, char name[5], uint16_t *length)
{
    std::memset(name, 0, 5);
    DBL_IndexSeek(position, DBL_FileSize);
    size_t got = DBL_IndexReadSome(name, 4);
    if (got == 0 || name[0] == '\0')
        return false;
    if (got < 4)
        DBL_Corrupted("DB_ReadResource: Corrupted resource block");
    *length = DBL_IndexRead16();
    if (position + 6 + *length > DBL_FileSize)
        DBL_Corrupted("DB_ReadResource: Corrupted resource block");
    return true;
}

}  // namespace

void DBL_DropCache(bool release)
{
    if (release)
        LB_Free(DB_Cache);
    DB_Cache = nullptr;
    DB_CachePointer = nullptr;
}

QuestionRecord *DB_ReadQuestion(int number)
{
    if (number < 0 || number >= DB_QuestionCount)
        LB_Quit("DB_ReadQuestion: Invalid question #%d", number);
    auto *record =
        static_cast<QuestionRecord *>(LB_CallocRecords(1, sizeof(QuestionRecord), DB_QUESTION_RECORD_SIZE));
    if (!record)
        LB_Quit("DB_ReadQuestion: Not enough memory for question #%d", number);

    uint32_t offset = DB_IndexOffset(number);
    uint16_t qci = DB_IndexQci(number);
    if (offset == 0)
        LB_Quit("DB_ReadQuestion: Question #%d has a zero offset", number);
    if (qci == 0)
        LB_Quit("DB_ReadQuestion: Question #%d has zero qci", number);

    // From here on, anything that leaves the question area or the limits of
    // a text is a corrupted question.
    DBL_SetReader("DB_ReadQuestion: Question #%d is corrupted", number);
    if (offset >= DB_QuestionAreaLength)
        DBL_Corrupted("DB_ReadQuestion: Question is corrupted");
    DBL_Seek(DB_QuestionAreaStart + offset);
    record->qci = qci;

    for (int slot = 0; slot < mwd::kSlots; slot++) {
        if (!(qci & (1u << slot)))
            continue;
        auto *buffer = static_cast<char *>(LB_Alloc(kSlotBuffer));
        if (!buffer)
            LB_Quit("DB_ReadQuestion: String alloc failed for question #%d", number);
        size_t length = 0;
        uint8_t countBytes[2];
        DBL_Read(countBytes, sizeof countBytes);
        uint16_t words = DBL_Get16(countBytes);
        // The text is the words joined as they are: each carries its own spaces.
        for (uint16_t w = 0; w < words; w++) {
            const char *word = DBL_GetDictEntry(DBL_ReadNumber(questionStream));
            size_t wordLength = std::strlen(word);
            if (wordLength > mwd::kMaxSlotText - length)
                DBL_Corrupted("DB_ReadQuestion: Question is corrupted");
            std::memcpy(buffer + length, word, wordLength);
            length += wordLength;
        }
        buffer[length] = '\0';
        auto *text = static_cast<char *>(LB_Realloc(buffer, length + 1));
        if (!text)
            LB_Quit("DB_ReadQuestion: String realloc failed for question #%d", number);
        record->text[slot] = text;
        if (slot >= mwd::kFirstAnswerSlot)
            record->answerCount++;
    }
    if (record->answerCount == 0)
        LB_Quit("DB_ReadQuestion: Question #%d has no answers", number);
    if (!AnswersConsecutive(qci))
        DBL_Corrupted("DB_ReadQuestion: Question is corrupted");
    DBL_ClearReader();

    record->subject = DB_QuestionSubject ? DB_QuestionSubject[number] : 0;
    return record;
}

void DB_FreeQuestion(QuestionRecord *record)
{
    if (!record)
        return;
    for (char *text : record->text)
        LB_Free(text);
    LB_Free(record);
}

char *DB_ReadResource(const char *name)
{
    if (!indexStream)
        return nullptr;
    // Every lookup scans the block from its start; an entry holds a 4-byte
    // name padded with NULs, a 16-bit length and the scrambled data.
    DBL_SetReader("DB_ReadResource: Corrupted resource block");
    uint64_t position = static_cast<uint64_t>(DB_ResourceStart) + 4;
    char stored[5];
    uint16_t length = 0;
    while (ReadResourceEntry(position, stored, &length)) {
        if (std::strcmp(stored, name) == 0) {
            // The text and its terminator must fit one allocation of under 64 KB.
            char *text = nullptr;
            if (length <= mwd::kMaxResourceLength)
                text = static_cast<char *>(LB_Calloc(length + 1u));
            if (!text)
                LB_Quit("DB_ReadResource: Not enough memory for %s", name);
            DBL_IndexRead(text, length);
            for (uint16_t i = 0; i < length; i++)
                text[i] = static_cast<char>(text[i] ^ mwd::kResourceScramble);
            DBL_ClearReader();
            return text;
        }
        position += 6u + length;
    }
    DBL_ClearReader();
    return nullptr;
}

void DB_ResourceNames(void (*visit)(const char *name, uint16_t length, void *user), void *user)
{
    if (!indexStream)
        return;
    DBL_SetReader("DB_ResourceNames: Corrupted resource block");
    uint64_t position = static_cast<uint64_t>(DB_ResourceStart) + 4;
    char stored[5];
    uint16_t length = 0;
    while (ReadResourceEntry(position, stored, &length)) {
        visit(stored, length, user);
        position += 6u + length;
    }
    DBL_ClearReader();
}

void DB_CacheDatabase()
{
    if (DB_Cache || !questionStream)
        return;
    // Only when the area fits and leaves room for what comes later.
    auto *memory = static_cast<uint8_t *>(LB_Alloc(DB_QuestionAreaLength));
    if (!memory)
        return;
    if (LB_FreeMemory() < kCacheReserve) {
        LB_Free(memory);
        return;
    }

    MN_PushStatusText("Please wait...");
    WindowRecord *window = WN_NewTextWindow("Reading database contents", 0, 0);
    WN_ShowWindow(window, 1);
    // A file shorter than its question area claims is a bad read too. The
    // copy serves question reads only once it is whole.
    if (std::fseek(questionStream, static_cast<long>(DB_QuestionAreaStart), SEEK_SET) != 0)
        LB_Quit("DB_CacheDatabase: Bad read");
    for (uint32_t done = 0; done < DB_QuestionAreaLength;) {
        uint32_t left = DB_QuestionAreaLength - done;
        uint32_t piece = left < kCachePiece ? left : kCachePiece;
        if (PC_ReadFile(questionStream, memory + done, piece) != piece)
            LB_Quit("DB_CacheDatabase: Bad read");
        done += piece;
    }
    DB_Cache = memory;
    DB_CachePointer = memory;
    MN_PopStatus();
    WN_CloseWindow(window);
}
