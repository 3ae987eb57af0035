// Moodle GIFT: multiple choice with one right answer, true/false, short
// answer and exact numeric questions; categories become subjects. Titles,
// comments, format tags and feedback are dropped; what has no place in a
// Mindwick question (essays, matching, partial credit, tolerances...) is
// reported and skipped.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "database/db_format.h"
#include "tools/mwdlib/import.h"
#include "tools/mwdlib/lines.h"
#include "tools/mwdlib/text.h"

namespace mwt {

namespace {

struct Block {
    std::string text;        // the lines joined with '\n'
    std::vector<int> lines;  // source line of each joined line
    // The source line of position `pos`, found in the table of where each
    // joined line starts (made once), so that a question with many answers
    // costs no rescan of the block per answer.
    int LineAt(size_t pos) const
    {
        if (starts.empty()) {
            starts.push_back(0);
            for (size_t i = 0; i < text.size(); i++)
                if (text[i] == '\n')
                    starts.push_back(i + 1);
        }
        size_t k = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
        return lines[std::min(k, lines.size() - 1)];
    }
    mutable std::vector<size_t> starts;
};

// Position of `what` in `s` from `from`, skipping backslash escapes.
size_t FindUnescaped(const std::string &s, const std::string &what, size_t from)
{
    for (size_t i = from; i < s.size(); i++) {
        if (s[i] == '\\') {
            i++;
            continue;
        }
        if (s.compare(i, what.size(), what) == 0)
            return i;
    }
    return std::string::npos;
}

// Tags that start a new block of text in a browser (a line, a paragraph, a
// list item); every other tag sits inside the text and leaves no gap.
bool BlockTag(const std::string &tag)
{
    size_t a = tag.find_first_not_of("</");
    size_t b = a == std::string::npos ? a : tag.find_first_of(" \t\n/>", a);
    std::string name = a == std::string::npos ? std::string() : tag.substr(a, b - a);
    for (char &c : name)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    static const char *const blocks[] = {"br", "p", "div", "li", "ul", "ol", "tr", "td", "th", "table",
                                         "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "hr", "pre", "dt", "dd"};
    return std::find(std::begin(blocks), std::end(blocks), name) != std::end(blocks);
}

// An HTML text as a reader sees it: inline tags ("<i>", "<sub>") vanish
// without a gap, block tags ("<p>", "<br>", "<li>") end a line, which in a
// paragraph of the game is '~' and elsewhere a space; runs of line ends
// become one and none starts or ends the text; then the character
// references are decoded, once.
std::string HtmlToText(const std::string &s, bool paragraph)
{
    std::string out;
    bool pendingBreak = false;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            size_t close = s.find('>', i + 1);
            if (close == std::string::npos)
                break;  // an unfinished tag runs to the end
            if (BlockTag(s.substr(i, close - i + 1)))
                pendingBreak = true;
            i = close + 1;
            continue;
        }
        char c = s[i++];
        bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (pendingBreak && !space) {
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
            if (!out.empty())
                out += paragraph ? "~" : " ";
            pendingBreak = false;
        }
        if (space && (out.empty() || out.back() == '~' || out.back() == ' '))
            continue;
        out += space ? ' ' : c;
    }
    return DecodeHtmlEntities(out);
}

class GiftReader {
public:
    GiftReader(const std::string &file, const ImportOptions &options, QuestionSet &out, Diagnostics &diag)
        : file_(file), out_(out), diag_(diag), subject_{DefaultSubject(file, options), {file, 0}}
    {
    }

    void Read(const std::string &text)
    {
        Block b;
        ForEachLine(text, [&](std::string_view l, int line) {
            std::string t = Trim(std::string(l));
            if (t.rfind("//", 0) == 0) {
                // A comment line.
            } else if (t.empty()) {
                Finish(b);
            } else {
                if (!b.text.empty())
                    b.text += '\n';
                b.text += l;
                b.lines.push_back(line);
            }
        });
        Finish(b);
    }

private:
    void Finish(Block &b)
    {
        if (!b.text.empty()) {
            std::string t = Trim(b.text);
            if (t.rfind("$CATEGORY:", 0) == 0)
                Category(b);
            else
                Parse(b);
        }
        b = Block{};
    }

    void Category(Block &b)
    {
        size_t eol = b.text.find('\n');
        std::string first = b.text.substr(0, eol);
        std::string path = Trim(Trim(first).substr(10));
        // "a/b/c": the last part names the subject; "//" is a slash inside a name.
        std::vector<std::string> parts(1);
        for (size_t i = 0; i < path.size(); i++) {
            if (path[i] == '/' && i + 1 < path.size() && path[i + 1] == '/') {
                parts.back() += '/';
                i++;
            } else if (path[i] == '/') {
                parts.emplace_back();
            } else {
                parts.back() += path[i];
            }
        }
        std::string name;
        for (const std::string &p : parts)
            if (!Trim(p).empty())
                name = Trim(p);
        Place at{file_, b.lines[0]};
        if (name.empty())
            diag_.warn(at, "the category names nothing; the questions stay in '" + subject_.value + "'");
        else
            subject_ = Text{FoldToAscii(name, at, diag_), at};
        if (eol != std::string::npos) {
            Block rest;
            rest.text = b.text.substr(eol + 1);
            rest.lines.assign(b.lines.begin() + 1, b.lines.end());
            Parse(rest);
        }
    }

    // A question or answer text: GIFT escapes undone, HTML read as a reader
    // sees it, folded to ASCII.
    Text Clean(const std::string &raw, const Place &at, bool html)
    {
        std::string s;
        for (size_t i = 0; i < raw.size(); i++) {
            if (raw[i] == '\\' && i + 1 < raw.size()) {
                char n = raw[i + 1];
                if (n == 'n') {
                    s += ' ';
                    i++;
                    continue;
                }
                if (std::string(":#={}~\\").find(n) != std::string::npos) {
                    s += n;
                    i++;
                    continue;
                }
            }
            s += raw[i];
        }
        WarnLiteralTilde(s, at, diag_);
        if (html)
            s = HtmlToText(s, true);
        return Text{FoldToAscii(CollapseSpaces(s), at, diag_), at};
    }

    void Skip(const Place &at, const std::string &why)
    {
        diag_.warn(at, why + "; the question is skipped");
    }

    // Removes feedback: everything from the first unescaped '#'.
    static std::string NoFeedback(const std::string &s)
    {
        size_t h = FindUnescaped(s, "#", 0);
        return h == std::string::npos ? s : s.substr(0, h);
    }

    void Parse(const Block &b)
    {
        const std::string &t = b.text;
        Place at{file_, b.lines[0]};
        size_t pos = t.find_first_not_of(" \t\n");
        if (pos == std::string::npos)
            return;
        if (t.compare(pos, 2, "::") == 0) {
            size_t end = FindUnescaped(t, "::", pos + 2);
            if (end == std::string::npos) {
                Skip(at, "the title has no closing '::'");
                return;
            }
            pos = t.find_first_not_of(" \t\n", end + 2);
            if (pos == std::string::npos)
                pos = t.size();
        }
        bool html = false;
        for (const char *tag : {"[html]", "[moodle]", "[plain]", "[markdown]"}) {
            if (t.compare(pos, strlen(tag), tag) == 0) {
                html = std::string(tag) == "[html]";
                pos += strlen(tag);
                break;
            }
        }
        size_t open = FindUnescaped(t, "{", pos);
        if (open == std::string::npos) {
            Skip(at, "a description without answers");
            return;
        }
        size_t close = FindUnescaped(t, "}", open + 1);
        if (close == std::string::npos) {
            diag_.error({file_, b.LineAt(open)}, "the answers have no closing '}'");
            return;
        }
        std::string stem = t.substr(pos, open - pos);
        std::string tail = t.substr(close + 1);
        std::string body = t.substr(open + 1, close - open - 1);
        if (FindUnescaped(tail, "{", 0) != std::string::npos) {
            Skip(at, "a question with several answer blocks");
            return;
        }
        Question q;
        q.at = at;
        std::string shown = Trim(tail).empty() ? stem : stem + " _____ " + tail;
        q.question = Clean(shown, at, html);
        Place bodyAt{file_, b.LineAt(open)};
        std::string bt = Trim(body);
        if (bt.empty()) {
            Skip(at, "an essay question");
            return;
        }
        if (bt[0] == '#') {
            std::string n = Trim(NoFeedback(bt.substr(1)));
            if (FindUnescaped(n, "=", 0) != std::string::npos || FindUnescaped(n, "~", 0) != std::string::npos) {
                Skip(at, "a numeric question with several answers");
                return;
            }
            if (n.find("..") != std::string::npos) {
                Skip(at, "a numeric question with a range");
                return;
            }
            size_t colon = FindUnescaped(n, ":", 0);
            if (colon != std::string::npos) {
                std::string tol = Trim(n.substr(colon + 1));
                char *end = nullptr;
                double v = strtod(tol.c_str(), &end);
                if (tol.empty() || *end != '\0' || v != 0) {
                    Skip(at, "a numeric question with a tolerance");
                    return;
                }
                n = Trim(n.substr(0, colon));
            }
            q.answer = Clean(n, bodyAt, html);
            Add(std::move(q));
            return;
        }
        std::string head = Trim(NoFeedback(bt));
        std::string upper = head;
        for (char &c : upper)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        if (upper == "T" || upper == "TRUE" || upper == "F" || upper == "FALSE") {
            bool yes = upper[0] == 'T';
            q.answer = Text{yes ? "True" : "False", bodyAt};
            q.wrong.push_back(Text{yes ? "False" : "True", bodyAt});
            Add(std::move(q));
            return;
        }
        // Answers: '=' right, '~' wrong, each with an optional weight and feedback.
        struct Item {
            char mark;
            std::string text;
            size_t at;
        };
        std::vector<Item> items;
        for (size_t i = 0; i < body.size(); i++) {
            if (body[i] == '\\') {
                if (!items.empty())
                    items.back().text += body.substr(i, 2);
                i++;
                continue;
            }
            if (body[i] == '=' || body[i] == '~') {
                items.push_back({body[i], "", open + 1 + i});
                continue;
            }
            if (items.empty()) {
                if (!isspace(static_cast<unsigned char>(body[i]))) {
                    Skip(at, "the answers must start with '=' or '~'");
                    return;
                }
                continue;
            }
            items.back().text += body[i];
        }
        if (items.empty()) {
            Skip(at, "no answers");
            return;
        }
        // More choices than a question holds are refused before any of them
        // is read further.
        size_t rightMarks = 0;
        for (const Item &it : items)
            rightMarks += it.mark == '=';
        if (rightMarks < items.size() && items.size() > static_cast<size_t>(mwd::kMaxAnswers)) {
            diag_.error(bodyAt, "the question has " + std::to_string(items.size()) +
                                    " answers; a question holds at most " + std::to_string(mwd::kMaxAnswers) +
                                    " (1 right, " + std::to_string(mwd::kMaxAnswers - 1) + " wrong)");
            return;
        }
        std::vector<Text> right, wrong;
        bool partial = false;
        bool onlyRight = true;
        for (Item &it : items) {
            std::string s = NoFeedback(it.text);
            if (FindUnescaped(s, "->", 0) != std::string::npos) {
                Skip(at, "a matching question");
                return;
            }
            double weight = it.mark == '=' ? 100 : 0;
            bool weighted = false;
            std::string ts = Trim(s);
            if (!ts.empty() && ts[0] == '%') {
                size_t endw = ts.find('%', 1);
                if (endw == std::string::npos) {
                    Skip(at, "an answer's weight has no closing '%'");
                    return;
                }
                weight = strtod(ts.substr(1, endw - 1).c_str(), nullptr);
                weighted = true;
                ts = ts.substr(endw + 1);
            }
            Text text = Clean(ts, {file_, b.LineAt(it.at)}, html);
            if (it.mark == '~')
                onlyRight = false;
            if (it.mark == '=' || weight >= 100)
                right.push_back(text);
            else if (weighted && weight > 0)
                partial = true;
            else
                wrong.push_back(text);
        }
        if (onlyRight) {
            // A short-answer question: the first accepted answer is the one shown.
            q.answer = right[0];
            Add(std::move(q));
            return;
        }
        if (partial) {
            Skip(at, "answers with partial credit");
            return;
        }
        if (right.size() != 1) {
            Skip(at, right.empty() ? "no right answer" : "several right answers");
            return;
        }
        q.answer = right[0];
        q.wrong = std::move(wrong);
        Add(std::move(q));
    }

    void Add(Question q) { AddQuestion(out_, subject_, std::move(q)); }

    std::string file_;
    QuestionSet &out_;
    Diagnostics &diag_;
    Text subject_;
};

}  // namespace

bool ImportGift(const std::string &source, const std::string &file, const ImportOptions &options, QuestionSet &out,
                Diagnostics &diag)
{
    int before = diag.errors();
    GiftReader(file, options, out, diag).Read(SourceToUtf8(source, file, diag));
    return diag.errors() == before;
}

}  // namespace mwt
