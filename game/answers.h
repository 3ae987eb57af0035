// Loose matching of typed answers: both texts are reduced to a normal form
// (upper case, number words as digits, no punctuation, words as sound codes,
// filler words from ADVELIM.TXT blanked, no white space) and compared.
#pragma once

#include <cstddef>

struct QuestionRecord;

constexpr size_t NORMAL_BUFFER = 512;       // the normaliser's work area: 511 characters
constexpr size_t ELIMINATION_LINE = 127;    // characters of ADVELIM.TXT taken per line
constexpr size_t ELIMINATION_LIMIT = 32768; // the word list stays below this size
constexpr size_t SOUNDEX_CODE = 6;          // a letter, up to four digits and the NUL

// The words to blank: consecutive NUL-terminated strings ended by an empty one.
extern char *eliminationList;

void ReadElimination();
// Codes the word at `text` (after any white space) into `code`; returns the
// position after the word, or the position of the first non-letter when
// there is no word to code.
const char *SoundexCode(const char *text, char code[SOUNDEX_CODE]);
// Rewrites `text` (a buffer of `size` bytes) into its normal form. At most
// 511 characters are taken in and kept at every stage.
void NormalizeAnswer(char *text, size_t size = NORMAL_BUFFER);
bool MatchTypedAnswer(const QuestionRecord *question, const char *typed);
// Releases the word list and starts again with an empty one (tests).
void FreeElimination();
