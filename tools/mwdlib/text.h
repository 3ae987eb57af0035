// Text handling shared by the readers of every source format: files read as
// UTF-8 (or Windows-1252 when they are not valid UTF-8), and folding to the
// printable ASCII characters (32 to 126) that the game's font has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/mwdlib/diag.h"

namespace mwt {

// The largest file the tools read: the largest question set a database can
// hold is about 2 MB of text, so anything far beyond is no question set (an
// endless device, a wrong file) and is refused before it fills the memory.
constexpr size_t kMaxInputBytes = 64u << 20;

// read(2) again as long as it is interrupted by a signal: the bytes read,
// 0 at the end of the file, -1 with errno set on an error.
long ReadSome(int fd, char *buffer, size_t size);
// Reads a whole file of at most kMaxInputBytes. False with `error` set to
// the reason ("No such file or directory", "the file is larger than ...").
bool ReadFile(const std::string &path, std::string &bytes, std::string &error);
// Writes a whole file so that an old file of that name is replaced only
// once the new one is complete and on disk: the bytes go to a temporary file
// of a name no one else uses, opened exclusively in the same folder, which
// is flushed and renamed over the old one, and removed on any failure. A
// device or pipe (/dev/stdout) is written directly. False with `error` set
// to the system's reason.
bool WriteFile(const std::string &path, const std::string &bytes, std::string &error);
// True when `a` and `b` name the same existing file, however they are spelt.
bool SameFile(const std::string &a, const std::string &b);

// Makes the bytes of a source file valid UTF-8: drops a byte-order mark and,
// when the file is not valid UTF-8, reads it as Windows-1252 with a warning
// naming the first line that is not.
std::string SourceToUtf8(std::string bytes, const std::string &file, Diagnostics &diag);

// True when the file open at `fd` is a regular file of at most
// kMaxInputBytes whose bytes (after a byte-order mark) are valid UTF-8, so
// that SourceToUtf8 would keep them as they are and the file can be read a
// piece at a time. Reads the file to its end; false on any read error.
bool IsUtf8File(int fd);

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
