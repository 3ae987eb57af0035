// Text handling shared by the readers of every source format: files read as
// UTF-8 (or Windows-1252 when they are not valid UTF-8), and folding to the
// printable ASCII characters (32 to 126) that the game's font has.
#pragma once

#include <cstdint>
#include <string>

#include "tools/mwdlib/diag.h"

namespace mwt {

// Reads a whole file; false when it cannot be read.
bool ReadFile(const std::string &path, std::string &bytes);
// Writes a whole file through a temporary file beside it, so that an old file
// of that name is replaced only once the new one is complete.
bool WriteFile(const std::string &path, const std::string &bytes);

// Makes the bytes of a source file valid UTF-8: drops a byte-order mark and,
// when the file is not valid UTF-8, reads it as Windows-1252 with a warning
// naming the first line that is not.
std::string SourceToUtf8(const std::string &bytes, const std::string &file, Diagnostics &diag);

// Appends the UTF-8 form of code point `cp` to `out`.
void AppendUtf8(std::string &out, uint32_t cp);

// Folds a UTF-8 text to printable ASCII: typographic quotes, dashes, the
// ellipsis, unusual spaces, accented Latin letters, Greek letters and a few
// common signs get their closest ASCII form. Any other character (and any
// control character, line breaks included) is an error at `at` naming it;
// it is replaced by '?' so that checking can go on.
std::string FoldToAscii(const std::string &utf8, const Place &at, Diagnostics &diag);

// Removes spaces at both ends.
std::string Trim(const std::string &text);
// Joins runs of white space into single spaces and trims.
std::string CollapseSpaces(const std::string &text);

}  // namespace mwt
