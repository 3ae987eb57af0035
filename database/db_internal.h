// What the database manager's files share among themselves and with their
// tests: the two streams on the open file, the bounded reads every reader goes
// through, the readers of the question area and the indexes, and the reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Two independent streams on the same file: questionStream serves only the
// question area, indexStream the index header, the blocks and the resources.
extern FILE *questionStream;
extern FILE *indexStream;
extern uint64_t DBL_FileSize;

// The reader that is running and what it reports when the file turns out to
// be malformed: a format naming the function, with one %d or %u argument
// (or none). Each reader sets it on entry.
void DBL_SetReader(const char *format, int argument = 0);
void DBL_ClearReader();
// Ends the program: the running reader's message, or `fallback` when no
// reader is running.
[[noreturn]] void DBL_Corrupted(const char *fallback);

// indexStream, bounded: reads are allowed up to `limit` (a file position);
// a read that would pass it, or that the file cannot give whole, is a
// corrupted database.
void DBL_IndexSeek(uint64_t position, uint64_t limit);
void DBL_IndexRead(void *destination, size_t count);
// As much of `count` bytes as the bound and the file allow; the number read.
size_t DBL_IndexReadSome(void *destination, size_t count);
uint16_t DBL_IndexRead16();

// The readers of the question area and the indexes.

// Reads `count` bytes of the question area at the current read position.
void DBL_Read(void *destination, uint32_t count);
// Moves the question read position to file position `position`.
void DBL_Seek(uint32_t position);
// One variable-length number from `stream` (through DBL_Read for the
// question stream, so from the cache when it is loaded).
uint16_t DBL_ReadNumber(FILE *stream);

void DBL_ReadDictionary(uint32_t length);
void DBL_ReadSubjectIndex(uint32_t length);
void DBL_ReadBrowseIndex(uint32_t length);
// The text of word `id` (from 1).
const char *DBL_GetDictEntry(uint16_t id);
// Records `entry` as the first browse entry of `character` when it is one of
// the 36 characters of the letter table; other characters are ignored.
void DBL_SetBrowseLetter(int character, int16_t entry);

// Frees the dictionary and the two indexes (dictionary.cpp), the cache
// (questions.cpp); with `release` clear they are only forgotten.
void DBL_DropIndexes(bool release);
void DBL_DropCache(bool release);

// Back to no database open, for the tests' power-on reset: the streams closed
// and every table forgotten, not freed (the heap is wiped after it).
void DBL_Reset();

inline uint16_t DBL_Get16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t DBL_Get32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
