// The question database (.MWD): opening, indexes, questions and resources.
//
// One database is open at a time. Its tables are loaded whole by
// DB_OpenDatabase and stay read-only until DB_CloseDatabase; questions and
// resources are read on demand. Every failure, a malformed file included,
// ends the program through LB_Quit with a message naming the function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------
// Records

// One question as read: 16 text slots (0 question, 1 hint, 2 reference,
// 3 to 7 kept but not shown, 8 to 15 answers with the last present one
// right). Allocated by DB_ReadQuestion, owned and freed by the caller
// (DB_FreeQuestion).
struct QuestionRecord {
    char *text[16];        // one per slot, null when the slot is absent
    uint16_t answerCount;  // answers present, in slots 8 to 7 + answerCount
    uint16_t qci;          // the slot mask from the question index
    uint16_t subject;      // DB_QuestionSubject of the question
    int16_t rightAnswer;   // answer position holding the right answer (set by the shuffle)
    int16_t shownAnswer;   // answer position shown at the Beginner level (set by the shuffle)
};

// A subject or a browse word: its name and the questions listed under it.
struct QuestionList {
    const char *name;    // the dictionary text of its name
    uint16_t count;
    uint16_t *questions;  // `count` question numbers, in file order
};

// What the records take on the machine the game was made for, with 4-byte
// far pointers: the game's memory is charged these sizes for them.
constexpr size_t DB_QUESTION_LIST_SIZE = 4 + 2 + 4;
constexpr size_t DB_QUESTION_RECORD_SIZE = 16 * 4 + 5 * 2;

// ---------------------------------------------------------------------------
// Tables of the open database (read-only for everyone but this manager)

extern uint32_t DB_QuestionAreaStart;   // file position of the question area
extern uint32_t DB_QuestionAreaLength;
extern uint16_t DB_QuestionCount;
extern uint8_t *DB_QuestionIndex;       // DB_QuestionCount entries of 6 bytes, as stored
// Positions of the four blocks in the file.
extern uint32_t DB_DictionaryStart;
extern uint32_t DB_SubjectIndexStart;
extern uint32_t DB_BrowseIndexStart;
extern uint32_t DB_ResourceStart;

extern char **DB_Dictionary;  // DB_WordCount words; word id k is DB_Dictionary[k - 1]
extern uint16_t DB_WordCount;

extern QuestionList *DB_Subjects;       // DB_SubjectCount subjects, numbered from 0
extern uint16_t DB_SubjectCount;
extern uint16_t *DB_QuestionSubject;    // per question: the last subject listing it, else 0

extern QuestionList *DB_BrowseIndex;    // DB_BrowseCount browse words in file order
extern uint16_t DB_BrowseCount;
// First browse entry per character of "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", or -1.
extern int16_t DB_BrowseLetterStart[36];

// The question area in memory once DB_CacheDatabase has loaded it, else null.
extern uint8_t *DB_Cache;
extern uint8_t *DB_CachePointer;

// The index entry of question `number` (0 <= number < DB_QuestionCount).
uint32_t DB_IndexOffset(int number);
uint16_t DB_IndexQci(int number);

// ---------------------------------------------------------------------------
// The manager

void DB_Startup();
void DB_Shutdown();
// Opens `name` + ".MWD" (found whatever the case of its name), checks it
// and loads its tables. Returns only on success.
void DB_OpenDatabase(const char *name);
// Closes the database and frees every table, the cache included, so that
// another one can be opened in the same process. Safe to call at any time,
// also after an open that ended with a fatal error. Call it before
// LB_FreeAll(): once the memory is reset, the old tables are only forgotten
// (the next DB_OpenDatabase drops them without freeing).
void DB_CloseDatabase();
// Loads the question area into memory when it fits and leaves 20000 bytes
// free; otherwise questions stay on disk. Silent when there is no room.
void DB_CacheDatabase();

// Reads question `number`. Never returns null; any failure is fatal.
QuestionRecord *DB_ReadQuestion(int number);
void DB_FreeQuestion(QuestionRecord *record);  // null is ignored
// The unscrambled text of the resource called `name` (1 to 4 characters,
// case and whole name matched), owned by the caller; null when there is none.
char *DB_ReadResource(const char *name);
// Walks the resource block in file order and calls `visit` with each
// resource's name and data length (authoring tools list resources with it;
// DB_ReadResource finds the first one of a name).
void DB_ResourceNames(void (*visit)(const char *name, uint16_t length, void *user), void *user);
