// Source texts: whole files read within a limit and written safely, bytes
// decoded as UTF-8 or Windows-1252, characters folded to the printable ASCII
// of the game's font, and spaces trimmed and collapsed.
#include "tools/mwdlib/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mwt {

// Calls read once per attempt and repeats only when a signal interrupts it before any byte
// arrives; the result is the byte count, 0 at end of file, or -1 with errno left as read set it.
long ReadSome(int fd, char *buffer, size_t size)
{
    for (;;) {
        ssize_t n = read(fd, buffer, size);
        if (n >= 0 || errno != EINTR)
            return static_cast<long>(n);
    }
}

// Loads the whole file at `path` into `bytes`, which stays untouched on any failure; `error` then
// holds a strerror text or the size message. A directory is refused at once, before any read is
// tried on it.
bool ReadFile(const std::string &path, std::string &bytes, std::string &error)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = strerror(errno);
        return false;
    }
    struct stat st;
    // A failing fstat is not fatal: the file is still read, only without the directory check and
    // without reserving memory.
    bool known = fstat(fd, &st) == 0;
    if (known && S_ISDIR(st.st_mode)) {
        close(fd);
        error = strerror(EISDIR);
        return false;
    }
    std::string out;
    // The size only decides how much memory to reserve up front; the loop below still stops where
    // read reports the end, however the file changes meanwhile.
    if (known && S_ISREG(st.st_mode) && st.st_size > 0 && static_cast<uint64_t>(st.st_size) <= kMaxInputBytes)
        out.reserve(static_cast<size_t>(st.st_size));
    // Read in pieces up to one byte past the limit, so that an endless
    // device or pipe stops there instead of filling the memory.
    char buffer[65536];
    for (;;) {
        // `want` never exceeds the room left up to one byte past the limit. With 10 bytes left,
        // for example, `want` is 11, and an 11-byte read trips the size check below.
        size_t want = std::min(sizeof buffer, kMaxInputBytes + 1 - out.size());
        long n = ReadSome(fd, buffer, want);
        if (n < 0) {
            error = strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.append(buffer, static_cast<size_t>(n));
        // A file of exactly kMaxInputBytes is accepted; only the byte after it fails.
        if (out.size() > kMaxInputBytes) {
            close(fd);
            // Shifting by 20 gives the limit in whole mebibytes, rounded down.
            error = "the file is larger than " + std::to_string(kMaxInputBytes >> 20) +
                    " MB, far more than any question set (the largest a database holds is about 2 MB of text)";
            return false;
        }
    }
    close(fd);
    bytes = std::move(out);
    return true;
}

namespace {

// Loops over partial writes and retries those a signal interrupts. On false, errno tells why, and
// a write that returns 0 is reported as ENOSPC so the caller always has a reason to show.
bool WriteAll(int fd, const std::string &bytes)
{
    const char *p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// Character devices and FIFOs are written in place. Anything else goes through a temporary file in
// the same folder that is written, synced and then renamed onto the target, so the target holds
// either its old contents or all of the new ones.
bool WriteFile(const std::string &path, const std::string &bytes, std::string &error)
{
    // Replacing a link replaces the file it names, in that file's folder.
    std::string target = path;
    struct stat st;
    // lstat sees a link as a link rather than as the file it names.
    bool exists = lstat(path.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        char *real = realpath(path.c_str(), nullptr);
        if (real) {
            target = real;
            free(real);
        }
        // `exists` and `st` now describe the link's destination, whose type and permissions decide
        // what follows.
        exists = stat(target.c_str(), &st) == 0;
    }
    // Renaming a file over a device or pipe would replace the node itself instead of sending data
    // through it.
    if (exists && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
        bool ok = fd >= 0 && WriteAll(fd, bytes);
        // Saved before close, which could overwrite errno.
        int saved = errno;
        // A close failure is reported only when the write succeeded, so the first error wins.
        if (fd >= 0 && close(fd) != 0 && ok) {
            ok = false;
            saved = errno;
        }
        if (!ok)
            error = strerror(saved);
        return ok;
    }
    // Splitting at the last slash keeps the temporary file on the target's file system, which
    // rename needs. For example, "out/set.mwd" gives folder "out/", base "set.mwd" and a temporary
    // name such as "out/.set.mwd.4242.0.tmp".
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // A name of this process's own in the output's folder, created
    // exclusively: two runs writing the same output never share a file.
    static unsigned serial = 0;
    std::string temp;
    int fd = -1;
    // At most 100 names are tried. A name that already exists moves on to the next serial; any
    // other open error ends the loop and is reported.
    for (int attempt = 0; attempt < 100 && fd < 0; attempt++) {
        temp = folder + "." + base + "." + std::to_string(getpid()) + "." + std::to_string(serial++) + ".tmp";
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    // Permissions are copied only over a regular file; a new file keeps 0666 less the umask
    // applied by open.
    if (ok && exists && S_ISREG(st.st_mode))
        fchmod(fd, st.st_mode & 07777);  // the new file keeps the old one's permissions
    // Syncing before the rename means the name never points at data not yet on disk.
    if (ok && fsync(fd) != 0)
        ok = false;
    int saved = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    // The rename runs only after writing, syncing and closing all succeeded, and it replaces the
    // target in one step.
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    // On any failure the temporary file is removed and the target keeps its old contents.
    if (!ok) {
        unlink(temp.c_str());
        error = strerror(saved);
    }
    return ok;
}

// Compares device and inode numbers, so two spellings or a link and its file match; false when
// either path cannot be stat'ed.
bool SameFile(const std::string &a, const std::string &b)
{
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Picks 1 to 4 bytes by the size of `cp`. For example, U+00E9 is below 0x800, so it becomes 0xC3
// 0xA9.
void AppendUtf8(std::string &out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

// Decodes the code point at `i` and moves `i` past it; -1 for a byte
// sequence that is not UTF-8 (then `i` moves one byte on).
long DecodeAt(const std::string &s, size_t &i)
{
    // The byte is read as unsigned so that comparisons with 0x80 and above hold where char is
    // signed. The caller must give `i` below s.size().
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned c = b(i);
    if (c < 0x80) {
        i++;
        return c;
    }
    int extra;
    uint32_t cp;
    // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, and leads above 0xF4
    // would pass U+10FFFF, so the ranges leave them out.
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        cp = c & 0x07;
    } else {
        i++;
        return -1;
    }
    for (int k = 1; k <= extra; k++) {
        // A sequence fails when the string ends early or when a byte is not of the form 10xxxxxx;
        // "\xC3A" fails at 'A'.
        if (i + k >= s.size() || (b(i + k) & 0xC0) != 0x80) {
            i++;
            return -1;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        i++;
        return -1;
    }
    // Only success skips the whole sequence; every failure above moves on one byte, so scanning
    // resumes at the next byte.
    i += static_cast<size_t>(extra) + 1;
    return static_cast<long>(cp);
}

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page leaves them undefined.
const uint16_t kCp1252[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Base letters of U+00C0 to U+00FF and U+0100 to U+017F; '?' marks the
// letters that fold to two characters (handled in the table below).
const char kLatin1Letters[] = "AAAAAA?CEEEEIIIIDNOOOOOxOUUUUY??aaaaaa?ceeeeiiiidnooooo/ouuuuy?y";
// Indexed by code point minus 0x100, like kLatin1Letters above. The '?' entries fall through to
// kFolds, or fail when it has none.
const char kLatinExtA[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKkkLlLlLlLlLlNnNnNn?NnOoOoOo??RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
// Each length counts the terminating NUL, tying the table to its code point range, so an added or
// dropped letter stops the build.
static_assert(sizeof kLatin1Letters == 65, "64 letters");
static_assert(sizeof kLatinExtA == 129, "128 letters");

// The ASCII text that replaces one code point.
struct Fold {
    uint32_t cp;
    const char *ascii;
    bool word;  // a word: kept apart from neighbouring letters and digits by spaces
};

// FoldOne searches this list before the letter tables, so an entry here wins over them. U+00C6
// finds "AE" here; its '?' in kLatin1Letters only marks it.
const Fold kFolds[] = {
    {0x00A0, " ", false}, {0x00A1, "", false}, {0x00A2, "c", false}, {0x00A3, "GBP", true},
    {0x00A5, "JPY", true}, {0x00A6, "|", false}, {0x00A7, "section", true}, {0x00A8, "\"", false},
    {0x00A9, "(C)", false}, {0x00AA, "a", false}, {0x00AB, "\"", false}, {0x00AD, "", false},
    {0x00AE, "(R)", false}, {0x00AF, "-", false}, {0x00B0, "degrees", true}, {0x00B1, "+/-", false},
    {0x00B2, "^2", false}, {0x00B3, "^3", false}, {0x00B4, "'", false}, {0x00B5, "u", false},
    {0x00B7, ".", false}, {0x00B8, ",", false}, {0x00B9, "^1", false}, {0x00BA, "o", false},
    {0x00BB, "\"", false}, {0x00BC, "1/4", true}, {0x00BD, "1/2", true}, {0x00BE, "3/4", true},
    {0x00BF, "", false}, {0x00C6, "AE", false}, {0x00DE, "Th", false}, {0x00DF, "ss", false},
    {0x00E6, "ae", false}, {0x00FE, "th", false}, {0x0132, "IJ", false}, {0x0133, "ij", false},
    {0x0149, "'n", false}, {0x0152, "OE", false}, {0x0153, "oe", false}, {0x0192, "f", false},
    {0x0218, "S", false}, {0x0219, "s", false}, {0x021A, "T", false}, {0x021B, "t", false},
    {0x02B9, "'", false}, {0x02BA, "\"", false}, {0x02BB, "'", false}, {0x02BC, "'", false},
    {0x02C6, "^", false}, {0x02C8, "'", false}, {0x02DC, "~", false}, {0x1E9E, "SS", false},
    {0x2002, " ", false}, {0x2003, " ", false}, {0x2004, " ", false}, {0x2005, " ", false},
    {0x2006, " ", false}, {0x2007, " ", false}, {0x2008, " ", false}, {0x2009, " ", false},
    {0x200A, " ", false}, {0x200B, "", false}, {0x200C, "", false}, {0x200D, "", false},
    {0x2010, "-", false}, {0x2011, "-", false}, {0x2012, "-", false}, {0x2013, "-", false},
    {0x2014, "--", false}, {0x2015, "--", false}, {0x2016, "||", false}, {0x2018, "'", false},
    {0x2019, "'", false}, {0x201A, "'", false}, {0x201B, "'", false}, {0x201C, "\"", false},
    {0x201D, "\"", false}, {0x201E, "\"", false}, {0x201F, "\"", false}, {0x2020, "+", false},
    {0x2022, "*", false}, {0x2024, ".", false}, {0x2025, "..", false}, {0x2026, "...", false},
    {0x2027, "-", false}, {0x202F, " ", false}, {0x2032, "'", false}, {0x2033, "\"", false},
    {0x2039, "'", false}, {0x203A, "'", false}, {0x2044, "/", false}, {0x205F, " ", false},
    {0x2060, "", false}, {0x20AC, "EUR", true}, {0x2122, "(TM)", false}, {0x2153, "1/3", true},
    {0x2154, "2/3", true}, {0x215B, "1/8", true}, {0x215C, "3/8", true}, {0x215D, "5/8", true},
    {0x215E, "7/8", true}, {0x2190, "<-", false}, {0x2192, "->", false}, {0x2194, "<->", false},
    {0x2212, "-", false}, {0x2215, "/", false}, {0x2217, "*", false}, {0x221A, "sqrt", true},
    {0x221E, "infinity", true}, {0x2248, "about", true}, {0x2260, "!=", false}, {0x2264, "<=", false},
    {0x2265, ">=", false}, {0x3000, " ", false}, {0xFB00, "ff", false}, {0xFB01, "fi", false},
    {0xFB02, "fl", false}, {0xFB03, "ffi", false}, {0xFB04, "ffl", false}, {0xFEFF, "", false},
};

// Indexed from alpha. Sigma appears twice because final sigma U+03C2 precedes U+03C3; the capital
// range skips U+03A2, which has no letter.
const char *const kGreek[25] = {
    "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota",
    "kappa", "lambda", "mu", "nu", "xi", "omicron", "pi", "rho", "sigma", "sigma",
    "tau", "upsilon", "phi", "chi", "psi", "omega",
};

bool IsAsciiAlnum(uint32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The ASCII form of one code point: true with `out` set, or false.
bool FoldOne(uint32_t cp, std::string &out, bool &word)
{
    // Reset first, so that every false return and every non-word fold leave it false.
    word = false;
    if (cp >= 32 && cp <= 126) {
        out = std::string(1, static_cast<char>(cp));
        return true;
    }
    // An empty `out` means the mark is dropped and the letter before it stands alone.
    if (cp >= 0x0300 && cp <= 0x036F) {  // combining accents: the base letter stays
        out.clear();
        return true;
    }
    for (const Fold &f : kFolds) {
        if (f.cp == cp) {
            out = f.ascii;
            word = f.word;
            return true;
        }
    }
    // U+00E9, for example, gives index 41 and so 'e'.
    if (cp >= 0xC0 && cp <= 0xFF && kLatin1Letters[cp - 0xC0] != '?') {
        out = std::string(1, kLatin1Letters[cp - 0xC0]);
        return true;
    }
    if (cp >= 0x100 && cp <= 0x17F && kLatinExtA[cp - 0x100] != '?') {
        out = std::string(1, kLatinExtA[cp - 0x100]);
        return true;
    }
    bool upper = cp >= 0x0391 && cp <= 0x03A9 && cp != 0x03A2;
    bool lower = cp >= 0x03B1 && cp <= 0x03C9;
    if (upper || lower) {
        // U+0394 gives index 3, "delta", which the line below capitalises to "Delta".
        out = kGreek[cp - (upper ? 0x0391 : 0x03B1)];
        if (upper)
            out[0] = static_cast<char>(out[0] - 'a' + 'A');
        word = true;
        return true;
    }
    // No fold is known; FoldToAscii reports the character.
    return false;
}

// Names a code point for messages. Line breaks and tabs are named, control characters (C0, DEL,
// C1) are given by number only, and any other character is shown itself with its number.
std::string Describe(uint32_t cp)
{
    char buf[32];
    if (cp == '\n' || cp == '\r')
        return "a line break";
    if (cp == '\t')
        return "a tab";
    snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    if (cp < 32 || cp == 127 || (cp >= 0x80 && cp < 0xA0))
        return std::string("the control character ") + buf;
    std::string shown;
    AppendUtf8(shown, cp);
    return "'" + shown + "' (" + buf + ")";
}

}  // namespace

// Drops a leading byte order mark. If every byte then decodes as UTF-8, the text is returned as it
// is; otherwise one warning names the line of the first bad sequence and all bytes are reread as
// Windows-1252.
std::string SourceToUtf8(std::string bytes, const std::string &file, Diagnostics &diag)
{
    std::string s = std::move(bytes);
    if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0)
        s.erase(0, 3);
    size_t i = 0;
    int line = 1;
    int badLine = 0;
    while (i < s.size()) {
        // The count comes before decoding, so `line` is the line of the byte being decoded.
        if (s[i] == '\n')
            line++;
        if (DecodeAt(s, i) < 0) {
            badLine = line;
            break;
        }
    }
    if (badLine == 0)
        return s;
    diag.warn({file, badLine}, "the file is not UTF-8; it is read as Windows-1252");
    std::string out;
    // Bytes 0x80 to 0x9F go through kCp1252; the undefined ones keep their own value as code
    // points, as do bytes from 0xA0 up. Byte 0x93, for example, becomes U+201C, written
    // "\xE2\x80\x9C".
    for (unsigned char c : s) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0xA0)
            AppendUtf8(out, kCp1252[c - 0x80] ? kCp1252[c - 0x80] : c);
        else
            AppendUtf8(out, c);
    }
    return out;
}

// Reads the regular file from its current position in pieces, never holding it whole. A read
// error, a file that is not regular or one larger than kMaxInputBytes gives false.
bool IsUtf8File(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The bytes of each piece read are checked up to where a character
    // could run on into the next piece; the rest is checked with it.
    std::string bytes;
    char buffer[65536];
    size_t total = 0;
    bool first = true;
    for (;;) {
        long n = ReadSome(fd, buffer, sizeof buffer);
        if (n < 0)
            return false;
        total += static_cast<size_t>(n);
        if (total > kMaxInputBytes)
            return false;
        bytes.append(buffer, static_cast<size_t>(n));
        // Waits for three bytes or the end, since a first read may return fewer than a byte order
        // mark.
        if (first && (bytes.size() >= 3 || n == 0)) {
            if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
                bytes.erase(0, 3);
            first = false;
        }
        bool last = n == 0;
        size_t i = 0;
        // Before the last piece, decoding stops once fewer than 4 bytes remain, so no sequence is
        // judged on part of its bytes; erase keeps that tail for the next piece.
        while (i < bytes.size() && (last || i + 4 <= bytes.size()))
            if (DecodeAt(bytes, i) < 0)
                return false;
        bytes.erase(0, i);
        if (last)
            return true;
    }
}

// Folds one code point at a time. Each invalid sequence or unfoldable character gives its own
// error and a '?' in its place, and folding then goes on.
std::string FoldToAscii(const std::string &utf8, const Place &at, Diagnostics &diag)
{
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        long cp = DecodeAt(utf8, i);
        if (cp < 0) {
            diag.error(at, "text is not valid UTF-8");
            out += '?';
            continue;
        }
        std::string ascii;
        bool word = false;
        if (!FoldOne(static_cast<uint32_t>(cp), ascii, word)) {
            diag.error(at, "the text holds " + Describe(static_cast<uint32_t>(cp)) +
                               ", which the game's font cannot show (it has the printable ASCII characters only)");
            out += '?';
            continue;
        }
        // A word fold gets a space only where it touches an ASCII letter or digit, or a following
        // code point from U+00C0 up, which may fold to letters. "5€" gives "5 EUR", while "(€)"
        // stays "(EUR)".
        if (word) {
            if (!out.empty() && IsAsciiAlnum(static_cast<unsigned char>(out.back())))
                out += ' ';
            out += ascii;
            size_t j = i;
            // Peeks through the copy `j`, so `i` is not moved past the next character.
            long next = j < utf8.size() ? DecodeAt(utf8, j) : -1;
            if (next >= 0 && (IsAsciiAlnum(static_cast<uint32_t>(next)) || next >= 0xC0))
                out += ' ';
        } else {
            out += ascii;
        }
    }
    return out;
}

// Strips spaces, tabs, CR and LF at both ends; an all-blank text gives an empty string.
std::string Trim(const std::string &text)
{
    size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    size_t b = text.find_last_not_of(" \t\r\n");
    return text.substr(a, b - a + 1);
}

// A space is added only before a later non-space character and only once `out` has text. Runs
// therefore shrink to one space, and runs at either end vanish: "  a \n\t b  " gives "a b".
std::string CollapseSpaces(const std::string &text)
{
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = true;
            continue;
        }
        if (space && !out.empty())
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

}  // namespace mwt
