// The plain-text quiz files of bsdgames: one line per entry, columns
// separated by ':', a '\' at the end of a line continuing it. Inside a column
// "{x}" is an optional part, "[a|b]" alternatives inside a word and "a|b"
// whole alternatives; each column is taken in its first spelling (optional
// parts included), accents typed over letters with a backspace dropped.
// Wrong answers are other answers of the same file.
#include <algorithm>
#include <cctype>
#include <set>

#include "tools/mwdlib/import.h"
#include "tools/mwdlib/lines.h"
#include "tools/mwdlib/text.h"

namespace mwt {

namespace {

// The first spelling of a column: the first alternative of every group.
// Groups nest without limit ("{{{...}}}" on a line of any length), so they
// are followed with a stack of their own rather than by recursion.
std::string FirstSpelling(const std::string &s)
{
    struct Group {
        char stop;      // the character that closes it; 0 for the whole column
        bool skipping;  // past its first alternative
        std::string out;
    };
    std::vector<Group> open{{0, false, {}}};
    for (size_t i = 0; i < s.size(); i++) {
        char c = s[i];
        Group &g = open.back();
        if (c == '\\' && i + 1 < s.size()) {
            if (!g.skipping)
                g.out += s[i + 1];
            i++;
        } else if (c == g.stop && open.size() > 1) {
            Group inner = std::move(g);
            open.pop_back();
            if (!open.back().skipping)
                open.back().out += inner.out;
        } else if (c == '{' || c == '[') {
            open.push_back({c == '{' ? '}' : ']', false, {}});
        } else if (c == '|') {
            g.skipping = true;
        } else if (!g.skipping) {
            g.out += c;
        }
    }
    // Groups left open at the end count as closed there.
    while (open.size() > 1) {
        Group inner = std::move(open.back());
        open.pop_back();
        if (!open.back().skipping)
            open.back().out += inner.out;
    }
    return open.back().out;
}

// Accents are typed over their letter with a backspace ("^\bo" for an o
// with a circumflex, in either order): the letter stays.
std::string Overstrike(const std::string &s)
{
    // Work on whole characters: an accent may be a UTF-8 sequence ("\xC2\xB0").
    std::vector<std::string> chars;
    for (size_t i = 0; i < s.size();) {
        size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
            n++;
        chars.push_back(s.substr(i, n));
        i += n;
    }
    auto letter = [](const std::string &c) { return c.size() == 1 && isalpha(static_cast<unsigned char>(c[0])); };
    std::vector<std::string> out;
    for (size_t i = 0; i < chars.size(); i++) {
        if (chars[i] == "\b" && !out.empty() && i + 1 < chars.size()) {
            if (letter(chars[i + 1]) || !letter(out.back()))
                out.back() = chars[i + 1];
            i++;
            continue;
        }
        out.push_back(chars[i]);
    }
    std::string joined;
    for (const std::string &c : out)
        joined += c;
    return joined;
}

std::string Expand(const std::string &column)
{
    return CollapseSpaces(Overstrike(FirstSpelling(column)));
}

// Columns split at ':' that is not escaped and not inside braces or brackets.
std::vector<std::string> Columns(const std::string &line)
{
    std::vector<std::string> cols(1);
    int depth = 0;
    for (size_t i = 0; i < line.size(); i++) {
        char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            cols.back() += line.substr(i, 2);
            i++;
            continue;
        }
        if (c == '{' || c == '[')
            depth++;
        if ((c == '}' || c == ']') && depth > 0)
            depth--;
        if (c == ':' && depth == 0) {
            cols.emplace_back();
            continue;
        }
        cols.back() += c;
    }
    return cols;
}

std::string Lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool ImportBsdQuiz(const std::string &source, const std::string &file, const std::string &index,
                   const ImportOptions &options, QuestionSet &out, Diagnostics &diag)
{
    int before = diag.errors();
    std::string text = SourceToUtf8(source, file, diag);
    size_t qc = static_cast<size_t>(options.bsdQuestionColumn - 1);
    size_t ac = static_cast<size_t>(options.bsdAnswerColumn - 1);

    // The index names the columns of each category file: "path:name:name...".
    std::string base = file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
    std::string qName, aName;
    ForEachLine(index, [&](std::string_view indexLine, int) {
        std::vector<std::string> cols = Columns(std::string(indexLine));
        std::string path = cols[0];
        std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
        if (name == base && cols.size() > std::max(qc, ac) + 1) {
            qName = Expand(cols[qc + 1]);
            aName = Expand(cols[ac + 1]);
        }
    });

    struct Entry {
        Text question, answer;
    };
    std::vector<Entry> entries;
    int skipped = 0, firstSkipped = 0;
    size_t mostColumns = 0;
    std::string joined;
    int joinedLine = 0;
    auto take = [&](const std::string &entry, int line) {
        if (Trim(entry).empty())
            return;
        std::vector<std::string> cols = Columns(entry);
        mostColumns = std::max(mostColumns, cols.size());
        Place at{file, line};
        std::string q = cols.size() > qc ? Expand(cols[qc]) : std::string();
        std::string a = cols.size() > ac ? Expand(cols[ac]) : std::string();
        if (q.empty() || a.empty()) {
            if (skipped++ == 0)
                firstSkipped = line;
            return;
        }
        entries.push_back({ShownText(q, at, diag), ShownText(a, at, diag)});
    };
    ForEachLine(text, [&](std::string_view l, int line) {
        if (joined.empty())
            joinedLine = line;
        // A backslash at the end (not itself escaped) continues the line.
        size_t slashes = 0;
        while (slashes < l.size() && l[l.size() - 1 - slashes] == '\\')
            slashes++;
        if (slashes % 2 == 1) {
            joined += l.substr(0, l.size() - 1);
            return;
        }
        joined += l;
        take(joined, joinedLine);
        joined.clear();
    });
    take(joined, joinedLine);  // a continued last line
    if (mostColumns > 0 && std::max(qc, ac) >= mostColumns) {
        diag.error({file, 0}, "--bsd-columns " + std::to_string(qc + 1) + "," + std::to_string(ac + 1) +
                                  " names column " + std::to_string(std::max(qc, ac) + 1) +
                                  ", but the file's lines have at most " + std::to_string(mostColumns) +
                                  " column(s)");
        return false;
    }
    if (skipped)
        diag.warn({file, firstSkipped}, std::to_string(skipped) + " line(s) have no text in the asked or answered "
                                                                   "column and are skipped (the first is this one)");

    std::vector<std::string> answers;
    std::set<std::string> seen;
    for (const Entry &e : entries)
        if (seen.insert(Lower(e.answer.value)).second)
            answers.push_back(e.answer.value);

    Text subject{DefaultSubject(file, options), {file, 1}};
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (size_t k = 0; k < entries.size(); k++) {
        const Entry &e = entries[k];
        Question q;
        q.at = e.question.at;
        std::string shown = aName.empty() ? e.question.value + "?"
                                          : "What is the " + aName + " of " + e.question.value + "?";
        q.question = Text{shown, e.question.at};
        q.answer = e.answer;
        // Three other answers of the file, drawn the same way every time.
        std::set<std::string> taken{Lower(e.answer.value)};
        size_t want = std::min<size_t>(3, answers.size() - 1);
        for (int tries = 0; q.wrong.size() < want && tries < 1000; tries++) {
            const std::string &w = answers[next() % answers.size()];
            if (taken.insert(Lower(w)).second)
                q.wrong.push_back(Text{w, e.answer.at});
        }
        AddQuestion(out, subject, std::move(q));
    }
    (void)qName;
    return diag.errors() == before;
}

}  // namespace mwt
