// The database file: opening and checking it, the block chain, the question
// index, and the low-level reads of the question area.
//
// The file comes from outside, so every read is bounded: the blocks by the
// next block's position, the question area by its stated length, the
// resources by the end of the file. Reading past a bound is reported as a
// corrupted database by the reader that was running.
#include "database/database.h"

#include "database/db_format.h"
#include "database/db_internal.h"
#include "graphics/graphics.h"
#include "system/lb.h"
#include "platform/pc.h"
#include "toolkit/toolkit.h"

#include <cstring>

uint32_t DB_QuestionAreaStart = 0;
uint32_t DB_QuestionAreaLength = 0;
uint16_t DB_QuestionCount = 0;
uint8_t *DB_QuestionIndex = nullptr;
uint32_t DB_DictionaryStart = 0;
uint32_t DB_SubjectIndexStart = 0;
uint32_t DB_BrowseIndexStart = 0;
uint32_t DB_ResourceStart = 0;

FILE *questionStream = nullptr;
FILE *indexStream = nullptr;
uint64_t DBL_FileSize = 0;

namespace {

constexpr uint32_t kIndexHeaderSize = 16;  // magic, version, dictionary offset, question count
constexpr uint32_t kIndexEntrySize = 6;

// Where questionStream stands (the question area is read through it only).
uint64_t questionPosition = 0;
// Where indexStream stands, and how far the running reader may read.
uint64_t indexPosition = 0;
uint64_t indexLimit = 0;

const char *readerFormat = nullptr;
int readerArgument = 0;

// Reads a header field. A header that cannot be read whole (the file is too
// short, the offset lies beyond its end) reads as zeros, which then fail the
// magic check.
void ReadHeader(FILE *stream, uint64_t *position, void *destination, size_t count)
{
    std::memset(destination, 0, count);
    size_t got = PC_ReadFile(stream, destination, count);
    *position += got;
}

// A seek a short way forward reads over the bytes between instead: stdio's
// seek asks the system where the file stands every time, even inside its
// buffer, and reading the resources at start seeks a few thousand times,
// nearly always a little ahead. (The bytes read over are the stream's own,
// not reads of the program's: planned read faults count as before.)
bool SeekStream(FILE *stream, uint64_t position)
{
    constexpr long kReadOver = 4096;
    if (position > 0x7FFFFFFFFFFFull)
        return false;
    const long now = std::ftell(stream);
    const long ahead = static_cast<long>(position) - now;
    if (now >= 0 && ahead >= 0 && ahead <= kReadOver) {
        char skipped[kReadOver];
        if (std::fread(skipped, 1, static_cast<size_t>(ahead), stream) == static_cast<size_t>(ahead))
            return true;
        std::clearerr(stream);  // beyond the end: the seek decides, as it always did
    }
    return std::fseek(stream, static_cast<long>(position), SEEK_SET) == 0;
}

// A block's position read from the chain: it must lie after `after` and
// hold at least its own link inside the file.
void CheckBlock(uint64_t position, uint64_t after)
{
    if (position <= after || position + 4 > DBL_FileSize)
        LB_Quit("DB_OpenDatabase: Corrupted block chain");
}

// Reads the link at the start of the block at `position` and returns the
// position it names (stored offsets count from the end of the file header).
uint32_t ReadLink(uint32_t position)
{
    DBL_ClearReader();
    DBL_IndexSeek(position, DBL_FileSize);
    uint8_t link[4];
    DBL_IndexRead(link, sizeof link);
    return DBL_Get32(link) + mwd::kOffsetBase;
}

// Reads the block at `start` with `reader` and returns the position of the
// next block, which its link names: the block's length, handed to the
// reader, runs up to there.
uint32_t ReadBlock(uint32_t start, const char *status, void (*reader)(uint32_t length))
{
    uint32_t next = ReadLink(start);
    CheckBlock(next, start);
    MN_SetStatus(status);
    DR_UpdateScreen();
    DBL_IndexSeek(start + 4, next);
    reader(next - start);
    return next;
}

// Closes the streams and resets every table; with `release` the tables are
// freed, otherwise only forgotten (their memory was already reset).
void DropDatabase(bool release)
{
    if (questionStream)
        PC_CloseFile(questionStream);
    if (indexStream)
        PC_CloseFile(indexStream);
    questionStream = nullptr;
    indexStream = nullptr;
    if (release)
        LB_Free(DB_QuestionIndex);
    DB_QuestionIndex = nullptr;
    DB_QuestionCount = 0;
    DB_QuestionAreaStart = 0;
    DB_QuestionAreaLength = 0;
    DB_DictionaryStart = DB_SubjectIndexStart = DB_BrowseIndexStart = DB_ResourceStart = 0;
    DBL_FileSize = 0;
    questionPosition = indexPosition = indexLimit = 0;
    DBL_DropIndexes(release);
    DBL_DropCache(release);
    DBL_ClearReader();
}

}  // namespace

// ---------------------------------------------------------------------------
// Reporting a malformed file

void DBL_SetReader(const char *format, int argument)
{
    readerFormat = format;
    readerArgument = argument;
}

void DBL_ClearReader()
{
    readerFormat = nullptr;
    readerArgument = 0;
}

void DBL_Corrupted(const char *fallback)
{
    if (readerFormat)
        LB_Quit(readerFormat, readerArgument);
    LB_Quit("%s", fallback);
}

// ---------------------------------------------------------------------------
// The index stream

void DBL_IndexSeek(uint64_t position, uint64_t limit)
{
    indexLimit = limit;
    if (!indexStream || !SeekStream(indexStream, position))
        DBL_Corrupted("DB_OpenDatabase: Corrupted block chain");
    indexPosition = position;
}

void DBL_IndexRead(void *destination, size_t count)
{
    if (count == 0)
        return;
    if (!indexStream || indexPosition + count > indexLimit ||
        PC_ReadFile(indexStream, destination, count) != count)
        DBL_Corrupted("DB_OpenDatabase: Corrupted block chain");
    indexPosition += count;
}

size_t DBL_IndexReadSome(void *destination, size_t count)
{
    if (!indexStream || indexPosition >= indexLimit)
        return 0;
    if (count > indexLimit - indexPosition)
        count = static_cast<size_t>(indexLimit - indexPosition);
    size_t got = PC_ReadFile(indexStream, destination, count);
    indexPosition += got;
    return got;
}

uint16_t DBL_IndexRead16()
{
    uint8_t bytes[2];
    DBL_IndexRead(bytes, sizeof bytes);
    return DBL_Get16(bytes);
}

// ---------------------------------------------------------------------------
// The question stream

void DBL_Read(void *destination, uint32_t count)
{
    if (count == 0)
        return;
    if (DB_Cache) {
        uint64_t at = static_cast<uint64_t>(DB_CachePointer - DB_Cache);
        if (at + count > DB_QuestionAreaLength)
            DBL_Corrupted("DBL_Read: Read outside the question area");
        std::memcpy(destination, DB_CachePointer, count);
        DB_CachePointer += count;
        return;
    }
    uint64_t end = static_cast<uint64_t>(DB_QuestionAreaStart) + DB_QuestionAreaLength;
    if (!questionStream || questionPosition < DB_QuestionAreaStart || questionPosition + count > end ||
        PC_ReadFile(questionStream, destination, count) != count)
        DBL_Corrupted("DBL_Read: Read outside the question area");
    questionPosition += count;
}

void DBL_Seek(uint32_t position)
{
    if (position < DB_QuestionAreaStart || position - DB_QuestionAreaStart > DB_QuestionAreaLength)
        DBL_Corrupted("DBL_Seek: Position outside the question area");
    if (DB_Cache) {
        DB_CachePointer = DB_Cache + (position - DB_QuestionAreaStart);
        return;
    }
    if (!questionStream || !SeekStream(questionStream, position))
        DBL_Corrupted("DBL_Seek: Position outside the question area");
    questionPosition = position;
}

uint16_t DBL_ReadNumber(FILE *stream)
{
    // Seven bits per byte, least significant group first; the high bit says
    // that another byte follows. A 16-bit value needs at most three bytes.
    uint32_t value = 0;
    for (int k = 0;; k++) {
        uint8_t byte;
        if (stream == questionStream) {
            DBL_Read(&byte, 1);
        } else if (stream == indexStream) {
            DBL_IndexRead(&byte, 1);
        } else {
            int c = PC_ReadByte(stream);
            if (c == EOF)
                DBL_Corrupted("DBL_ReadNumber: Number cut short");
            byte = static_cast<uint8_t>(c);
        }
        value |= static_cast<uint32_t>(byte & 0x7F) << (7 * k);
        if (!(byte & 0x80))
            break;
        if (k == 2)
            DBL_Corrupted("DBL_ReadNumber: Number longer than three bytes");
    }
    return static_cast<uint16_t>(value);
}

// ---------------------------------------------------------------------------
// The question index

uint32_t DB_IndexOffset(int number)
{
    if (!DB_QuestionIndex || number < 0 || number >= DB_QuestionCount)
        return 0;
    return DBL_Get32(DB_QuestionIndex + kIndexEntrySize * number);
}

uint16_t DB_IndexQci(int number)
{
    if (!DB_QuestionIndex || number < 0 || number >= DB_QuestionCount)
        return 0;
    return DBL_Get16(DB_QuestionIndex + kIndexEntrySize * number + 4);
}

// ---------------------------------------------------------------------------
// The manager

void DB_Startup()
{
    LB_RegisterShutdown(DB_Shutdown);
}

void DB_Shutdown() {}

void DB_CloseDatabase()
{
    DropDatabase(true);
}

void DBL_Reset()
{
    DropDatabase(false);
}

void DB_OpenDatabase(const char *name)
{
    // A database still open is dropped: its streams are closed and its tables
    // forgotten (DB_CloseDatabase is the way to free them).
    DropDatabase(false);

    MN_PushStatusText("Please wait...");
    char title[1100];
    std::snprintf(title, sizeof title, "Opening database \"%s\"", name);
    WindowRecord *window = WN_NewTextWindow(title, 0, 0);
    WN_ShowWindow(window, 1);

    const uint32_t base = mwd::kOffsetBase;
    char fileName[1024];
    int nameLength = std::snprintf(fileName, sizeof fileName, "%s.MWD", name);
    if (nameLength > 0 && static_cast<size_t>(nameLength) < sizeof fileName)
        questionStream = PC_OpenFile(fileName, "rb");
    if (!questionStream)
        LB_Quit("Error: Couldn't open %s for reading", fileName);

    // The file header and the question area's header.
    uint8_t header[8];
    ReadHeader(questionStream, &questionPosition, header, sizeof header);
    DB_QuestionAreaStart = DBL_Get32(header) + base;
    DB_QuestionAreaLength = DBL_Get32(header + 4);

    uint8_t area[10];
    std::memset(area, 0, sizeof area);
    if (SeekStream(questionStream, DB_QuestionAreaStart)) {
        questionPosition = DB_QuestionAreaStart;
        ReadHeader(questionStream, &questionPosition, area, sizeof area);
    }
    if (std::memcmp(area, mwd::kAreaMagic, sizeof mwd::kAreaMagic) != 0)
        LB_Quit("Error: %s.MWD is corrupted or not a Mindwick database", name);
    if (DBL_Get16(area + 8) > mwd::kMaxVersion)
        LB_Quit("Sorry, this database requires a newer version of Mindwick");

    // The index header, through the second stream.
    indexStream = PC_OpenFile(fileName, "rb");
    if (!indexStream)
        LB_Quit("Error: Couldn't open %s for reading", fileName);
    if (std::fseek(indexStream, 0, SEEK_END) == 0) {
        long size = std::ftell(indexStream);
        DBL_FileSize = size > 0 ? static_cast<uint64_t>(size) : 0;
    }
    uint8_t index[10];
    std::memset(index, 0, sizeof index);
    if (SeekStream(indexStream, base)) {
        indexPosition = base;
        ReadHeader(indexStream, &indexPosition, index, sizeof index);
    }
    if (std::memcmp(index, mwd::kIndexMagic, sizeof mwd::kIndexMagic) != 0)
        LB_Quit("Error: .MWD file is corrupted or not a Mindwick database");
    if (DBL_Get16(index + 8) > mwd::kMaxVersion)
        LB_Quit("Sorry, this database requires a newer version of Mindwick");

    uint8_t field[4];
    ReadHeader(indexStream, &indexPosition, field, 4);
    DB_DictionaryStart = DBL_Get32(field) + base;

    MN_SetStatus("Please wait... [Question Index]");
    DR_UpdateScreen();
    ReadHeader(indexStream, &indexPosition, field, 2);
    uint16_t count = DBL_Get16(field);
    DB_QuestionCount = count;
    // The whole index is one allocation of under 64 KB.
    if (count <= mwd::kMaxQuestions)
        DB_QuestionIndex = static_cast<uint8_t *>(LB_Calloc(kIndexEntrySize * count));
    if (!DB_QuestionIndex)
        LB_Quit("Not enough memory to read question index");
    ReadHeader(indexStream, &indexPosition, DB_QuestionIndex, kIndexEntrySize * count);

    // The block chain: each block starts with the position of the next.
    CheckBlock(DB_DictionaryStart, base + kIndexHeaderSize + kIndexEntrySize * count - 1);
    DB_SubjectIndexStart = ReadBlock(DB_DictionaryStart, "Please wait... [Word Dictionary]", DBL_ReadDictionary);
    DB_BrowseIndexStart = ReadBlock(DB_SubjectIndexStart, "Please wait... [Subject Index]", DBL_ReadSubjectIndex);
    DB_ResourceStart = ReadBlock(DB_BrowseIndexStart, "Please wait... [Browse Index]", DBL_ReadBrowseIndex);
    ReadLink(DB_ResourceStart);  // the resource block's own link: read with the chain, not used
    DBL_ClearReader();

    MN_PopStatus();
    WN_CloseWindow(window);
}
