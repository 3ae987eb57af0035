// Typed-answer matching: the normal form of an answer and the word list of
// ADVELIM.TXT whose words are blanked out of it.
#include "game/answers.h"

#include "game/chars.h"
#include "game/game.h"
#include "platform/pc.h"
#include "system/lb.h"

#include <cstdio>
#include <cstring>

char *eliminationList = nullptr;

namespace {

// Sound digit of each letter A to Z; '!' for the letters that are ignored.
const char kSoundex[] = "!123!12!!22455!12623!1!2!2";

struct NumberWord {
    const char *word;
    const char *digits;
};

// Tried in this order at every position; a longer word comes before the
// shorter word it begins with, so the longer one wins.
const NumberWord kNumberWords[] = {
    {"ELEVEN", "11 "},   {"TWELVE", "12 "},    {"THIRTEEN", "13 "}, {"FOURTEEN", "14 "},
    {"FIFTEEN", "15 "},  {"SIXTEEN", "16 "},   {"SEVENTEEN", "17 "}, {"EIGHTEEN", "18 "},
    {"NINETEEN", "19 "}, {"TWENTY", "20 "},    {"THIRTY", "30 "},   {"FORTY", "40 "},
    {"FIFTY", "50 "},    {"SIXTY", "60 "},     {"SEVENTY", "70 "},  {"EIGHTY", "80 "},
    {"NINETY", "90 "},   {"ONE", "1 "},        {"TWO", "2 "},       {"THREE", "3 "},
    {"FOUR", "4 "},      {"FIVE", "5 "},       {"SIX", "6 "},       {"SEVEN", "7 "},
    {"EIGHT", "8 "},     {"NINE", "9 "},       {"TEN", "10 "},      {"HUNDRED", "00 "},
    {"THOUSAND", "000 "}, {"MILLION", "000000 "}, {"BILLION", "000000000 "},
};

// A text being built in a NORMAL_BUFFER area; what does not fit is dropped.
struct Out {
    char *buf;
    size_t len = 0;
    void put(char c)
    {
        if (len < NORMAL_BUFFER - 1)
            buf[len++] = c;
    }
    void put(const char *s)
    {
        while (*s)
            put(*s++);
    }
    void end() { buf[len] = '\0'; }
};

// Reads one line of at most ELIMINATION_LINE characters without its line
// end. The rest of a longer line is skipped. False at the end of the file.
bool ReadLine(FILE *f, char *line)
{
    size_t n = 0;
    int c;
    bool any = false;
    while ((c = PC_ReadByte(f)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (n < ELIMINATION_LINE)
            line[n++] = static_cast<char>(c);
    }
    if (n > 0 && line[n - 1] == '\r')
        n--;  // a DOS line end
    line[n] = '\0';
    return any;
}

}  // namespace

const char *SoundexCode(const char *text, char code[SOUNDEX_CODE])
{
    std::memset(code, 0, SOUNDEX_CODE);
    while (IsSpace(*text))
        text++;
    if (!IsLetter(*text))
        return text;
    char first = Upper(*text++);
    code[0] = first;
    char prev = kSoundex[first - 'A'];
    int len = 1;
    while (IsLetter(*text)) {
        char digit = kSoundex[Upper(*text++) - 'A'];
        if (digit == '!' || digit == prev)
            continue;
        code[len++] = digit;
        prev = digit;
        if (len == SOUNDEX_CODE - 1) {
            while (IsLetter(*text))
                text++;
            break;
        }
    }
    return text;
}

void NormalizeAnswer(char *text, size_t size)
{
    if (!text || size == 0)
        return;
    char a[NORMAL_BUFFER];
    char b[NORMAL_BUFFER];

    // 1. Upper case, at most 511 characters.
    size_t n = 0;
    for (; text[n] && n < NORMAL_BUFFER - 1; n++)
        a[n] = Upper(text[n]);
    a[n] = '\0';

    // 2. Number words to digits, each number followed by a space. Words are
    // found anywhere, also inside other words.
    Out out{b};
    for (size_t i = 0; a[i];) {
        bool matched = false;
        for (const NumberWord &w : kNumberWords) {
            size_t len = std::strlen(w.word);
            if (std::strncmp(a + i, w.word, len) == 0) {
                out.put(w.digits);
                i += len;
                matched = true;
                break;
            }
        }
        if (!matched)
            out.put(a[i++]);
    }
    out.end();

    // 3. No punctuation.
    n = 0;
    for (size_t i = 0; b[i]; i++)
        if (!IsPunct(b[i]))
            a[n++] = b[i];
    a[n] = '\0';

    // 4. Every word that begins with a letter becomes its sound code; other
    // words are kept as they are. A code is never longer than its word.
    out = Out{b};
    for (const char *p = a; *p;) {
        if (IsSpace(*p)) {
            out.put(*p++);
        } else if (IsLetter(*p)) {
            char code[SOUNDEX_CODE];
            p = SoundexCode(p, code);
            out.put(code);
        } else {
            while (*p && !IsSpace(*p))
                out.put(*p++);
        }
    }
    out.end();

    // 5. Filler words blanked wherever they occur.
    if (eliminationList) {
        for (const char *word = eliminationList; *word; word += std::strlen(word) + 1) {
            size_t len = std::strlen(word);
            while (char *found = std::strstr(b, word))
                std::memset(found, ' ', len);
        }
    }

    // 6. No white space.
    n = 0;
    for (size_t i = 0; b[i]; i++)
        if (!IsSpace(b[i]) && n < size - 1)
            text[n++] = b[i];
    text[n] = '\0';
}

bool MatchTypedAnswer(const QuestionRecord *question, const char *typed)
{
    const char *right = nullptr;
    if (question && question->rightAnswer >= 0 && question->rightAnswer < question->answerCount)
        right = question->text[8 + question->rightAnswer];
    char a[NORMAL_BUFFER];
    char b[NORMAL_BUFFER];
    std::snprintf(a, sizeof a, "%s", right ? right : "");
    std::snprintf(b, sizeof b, "%s", typed ? typed : "");
    NormalizeAnswer(a, sizeof a);
    NormalizeAnswer(b, sizeof b);
    return std::strcmp(a, b) == 0;
}

void FreeElimination()
{
    LB_Free(eliminationList);
    eliminationList = nullptr;
}

void ReadElimination()
{
    FreeElimination();
    // The list is built as entries each ended by a line feed, then a NUL.
    char *list = static_cast<char *>(LB_Alloc(1));
    if (!list)
        LB_Quit("ReadElimination: Out of memory!");
    list[0] = '\0';
    size_t len = 0;

    if (FILE *f = PC_OpenDataFile("ADVELIM.TXT", "r")) {
        char line[ELIMINATION_LINE + 1];
        while (ReadLine(f, line)) {
            if (!line[0])
                continue;
            for (char *p = line; *p; p++)
                *p = Upper(*p);
            const char *p = line;
            while (IsSpace(*p))
                p++;
            char code[SOUNDEX_CODE];
            const char *entry;
            if (IsLetter(*p)) {
                SoundexCode(line, code);
                entry = code;
            } else if (p != line) {
                entry = "";  // ends the list: the words after it are not used
            } else {
                entry = line;
            }
            size_t entryLen = std::strlen(entry);
            if (len + entryLen + 3 >= ELIMINATION_LIMIT) {
                PC_CloseFile(f);
                LB_Quit("ReadElimination: Word list too long");
            }
            char *grown = static_cast<char *>(LB_Realloc(list, len + entryLen + 2));
            if (!grown) {
                PC_CloseFile(f);
                LB_Quit("ReadElimination: Out of memory!");
            }
            list = grown;
            std::memcpy(list + len, entry, entryLen);
            len += entryLen;
            list[len++] = '\n';
            list[len] = '\0';
        }
        PC_CloseFile(f);
    }
    for (size_t i = 0; i < len; i++)
        if (list[i] == '\n')
            list[i] = '\0';
    eliminationList = list;
}
