// Warnings about texts too wide or too long for the game's screens: the
// question window, the one-line message boxes, the subject boxes and the Info
// boxes, measured with the font metrics.
#include "tools/mwdlib/checks.h"

#include "database/db_format.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace mwt {

namespace {

// The question window's inside and where its parts go.
constexpr int kWindowWidth = 600;
constexpr int kWindowHeight = 170;
constexpr int kBottomRow = kWindowHeight - 20;  // Hint, Reference... buttons
constexpr int kAnswerFieldWidth = 470;          // typed answers
constexpr int kMessageBoxWidth = 620;           // the widest one-line box inside its frame
constexpr int kScreenHeight = 350;

// Formats a pixel count for messages.
std::string Px(int n) { return std::to_string(n) + " pixels"; }

std::string Quote(const std::string &t)
{
    // Texts longer than 40 characters are cut to their first 37 followed by "...", so a quote
    // never holds more than 40 characters.
    return t.size() <= 40 ? "'" + t + "'" : "'" + t.substr(0, 37) + "...'";
}

// Adds "about " to a measurement when the metrics are only estimated.
std::string About(const Metrics &m) { return m.Estimated() ? "about " : ""; }

}  // namespace

// Measures one question's text, its answers at each of the three levels, and its hint and
// reference against the window sizes above, warning and never failing.
void CheckQuestionDisplay(const Question &q, const Metrics &m, Diagnostics &diag)
{
    const int H = m.Height();
    const int s = m.CharWidth(' ');
    const std::string about = About(m);

    // The question text: a paragraph across the window above the answers.
    bool wide = false;
    // The paragraph is laid out with a space's width of margin on each side; wide is set when a
    // single word cannot fit on a line.
    int lines = m.ParagraphLines(q.question.value, kWindowWidth - 2 * s, &wide);
    // With a line height of 12 this gives (60 - 7) / 12 = 4 lines.
    int maxLines = (5 * H - 3 - 4) / H;
    if (lines > maxLines)
        diag.warn(q.question.at, "the question takes " + about + std::to_string(lines) +
                                     " lines; the question window has room for " + std::to_string(maxLines) +
                                     " above the answers");
    if (wide)
        diag.warn(q.question.at, "the question holds a word wider than the question window");

    std::vector<const Text *> answers;
    for (const Text &w : q.wrong)
        answers.push_back(&w);
    answers.push_back(&q.answer);
    // k counts the wrong answers and the right one, so it is never zero and sorted below always
    // has a first element.
    size_t k = answers.size();
    // More answers than a question holds are an error of their own; there
    // is no layout to measure them against.
    if (k > static_cast<size_t>(mwd::kMaxAnswers))
        return;

    // Intermediate: (k + 1) / 2 columns of two answers, each beside its button.
    int columns = static_cast<int>((k + 1) / 2);
    // Example: 4 answers give 2 columns of (570 / 2) - 30 = 255 pixels; 5 answers give 3 columns
    // of 160 pixels.
    int avail = (kWindowWidth - 30) / columns - 30;
    std::vector<int> tall;
    for (const Text *a : answers) {
        bool tooWide = false;
        tall.push_back(m.ParagraphLines(a->value, avail, &tooWide));
        if (tooWide)
            diag.warn(a->at, "the answer " + Quote(a->value) + " holds a word wider than its column (" +
                                 Px(avail) + " with " + std::to_string(k) + " answers)");
    }
    // Sorted tallest first: the first row of answers is as tall as the tallest and the second as
    // the next tallest, each at least one line.
    std::vector<int> sorted = tall;
    std::sort(sorted.rbegin(), sorted.rend());
    int y0 = 5 * H;
    // Example with a line height of 12: y0 is 60, a two-line tallest answer gives bottom 87, and a
    // one-line second gives y1 92 and bottom 107, under kBottomRow's 150.
    int bottom = std::max(y0 + H + 3, y0 + 3 + sorted[0] * H);
    if (k >= 2) {
        int y1 = bottom + 5;
        bottom = std::max(y1 + H + 3, y1 + 3 + sorted[1] * H);
    }
    if (bottom > kBottomRow)
        diag.warn(q.at, "the answers are too long for the question window at the Intermediate level: with " +
                            std::to_string(k) + " answers a column is " + Px(avail) + " wide, and the longest take " +
                            about + std::to_string(sorted[0]) + (k >= 2 ? " and " + std::to_string(sorted[1]) : "") +
                            " lines");

    // Beginner: one answer shown right of the "Answer:" label, True and False under it.
    int left = 240 + m.Width(" Answer: ") + 8;
    // The Beginner answer starts after the label and runs to the window's edge less one space.
    int availBeginner = kWindowWidth - s - left;
    for (const Text *a : answers) {
        int n = m.ParagraphLines(a->value, availBeginner);
        // With a line height of 12 this becomes 57 + 12n + 25 > 150, so an answer of 6 lines or
        // more warns.
        if (y0 - 3 + n * H + 10 + H + 3 > kBottomRow)
            diag.warn(a->at, "the answer " + Quote(a->value) + " takes " + about + std::to_string(n) +
                                 " lines at the Beginner level, which pushes the True and False buttons into the bottom row");
    }

    // Advanced: the right answer must be typeable in the answer field.
    int w = m.Width(q.answer.value);
    // Only the right answer's width matters here, since the player types it.
    if (w > kAnswerFieldWidth)
        diag.warn(q.answer.at, "the right answer is " + about + Px(w) + " wide; the answer field takes " +
                                   Px(kAnswerFieldWidth) + ", so it cannot be typed in full at the Advanced level");
    if (std::none_of(q.answer.value.begin(), q.answer.value.end(),
                     [](char c) { return isalnum(static_cast<unsigned char>(c)) != 0; }))
        diag.warn(q.answer.at, "the right answer has no letter or digit: at the Advanced level any typed answer "
                               "without letters or digits (an empty one too) counts as right");

    // Hint and reference are optional; an absent one is skipped, and its name is chosen by
    // comparing addresses.
    for (const OptionalText *t : {&q.hint, &q.reference}) {
        if (!*t)
            continue;
        const char *what = t == &q.hint ? "hint" : "reference";
        // The box adds a space's width on each side of the text.
        int tw = m.Width((*t)->value) + 2 * s;
        if (tw > kMessageBoxWidth)
            diag.warn((*t)->at, std::string("the ") + what + " is " + about + Px(tw) +
                                    " wide in its message box; the screen has room for " + Px(kMessageBoxWidth));
        if ((*t)->value.empty())
            diag.warn((*t)->at, std::string("the ") + what + " is empty");
    }
}

void CheckSubjectDisplay(const Text &name, size_t subjects, const Metrics &m, Diagnostics &diag)
{
    // The inner room is 60 widths of 'X'; the subject's box is its name padded with a space on
    // each side, plus 8 pixels and the width of "WW".
    int inner = 60 * m.CharWidth('X');
    int box = m.Width(" " + name.value + " ") + 8 + m.Width("WW");
    // With more than four subjects each name gets half the room.
    int room = subjects > 4 ? inner / 2 : inner;
    if (box > room)
        diag.warn(name.at, "the subject name " + Quote(name.value) + " takes " + About(m) + Px(box) +
                               " in the player dialog, which has room for " + Px(room));
}

void CheckCommentDisplay(const Text &comment, const Metrics &m, Diagnostics &diag)
{
    // The verdict box adds four space widths to the comment.
    int w = m.Width(comment.value) + 4 * m.CharWidth(' ');
    if (w > kMessageBoxWidth)
        diag.warn(comment.at, "the comment is " + About(m) + Px(w) + " wide in the verdict box; the screen has room for " +
                                  Px(kMessageBoxWidth));
}

// Looks up the About, shareware, bulletin-board and "Attention!" texts by resource name; a missing
// resource is never measured and never warned about.
void CheckBoxesDisplay(const std::map<std::string, const Resource *> &res, const Metrics &m, Diagnostics &diag)
{
    const int H = m.Height();
    const int s = m.CharWidth(' ');
    const int X = m.CharWidth('X');
    const std::string about = About(m);
    auto text = [&](const char *name) -> const Text * {
        auto it = res.find(name);
        return it == res.end() ? nullptr : &it->second->text;
    };
    auto line = [&](const Text *t, const std::string &shown, int boxWidth, const std::string &box) {
        // A line is its text plus a space on each side and 8 pixels; a null text makes no warning
        // even when the built line is too wide.
        int w = m.Width(shown) + 2 * s + 8;
        if (t && w > boxWidth)
            diag.warn(t->at, "the line " + Quote(shown) + " is " + about + Px(w) + " wide; the " + box + " is " +
                                 Px(boxWidth));
    };
    auto paragraph = [&](const Text *t, int boxWidth) {
        if (!t)
            return 0;
        bool wide = false;
        int n = m.ParagraphLines(t->value, boxWidth - 2 * s, &wide);
        if (wide)
            diag.warn(t->at, "the paragraph holds a word wider than its box");
        return n;
    };
    auto height = [&](const Text *t, int y, int rows, const std::string &box) {
        // The box is centred a third of the way down: rows 15 at a line height of 12 gives top
        // (350 - 180) / 3 = 56, and the box warns when 56 + y + 10 passes 350.
        int top = (kScreenHeight - rows * H) / 3;
        if (t && top + y + 10 > kScreenHeight)
            diag.warn(t->at, "the " + box + " is " + about + Px(y) + " tall and runs off the bottom of the screen");
    };

    int about50 = 50 * X, box60 = 60 * X;
    if (const Text *t = text("DBNM"))
        line(t, t->value, about50, "About box");
    const Text *dbat = text("DBAT");
    // The "Database by" line is measured even without DBAT, but line() warns only when DBAT
    // exists.
    line(dbat, "Database by " + (dbat ? dbat->value : std::string()), about50, "About box");
    if (const Text *t = text("CVAR"))
        line(t, "Cover screen by " + t->value, about50, "About box");
    if (const Text *t = text("DBED"))
        line(t, "Database edited by " + t->value, about50, "About box");
    if (const Text *t = text("TITL")) {
        int w = m.Width("Mindwick v1.0.8" + t->value);
        if (w > about50 + 14)
            diag.warn(t->at, "the About box's title is " + about + Px(w) + " wide; the box is " + Px(about50 + 20));
    }
    if (const Text *t = text("DBNM")) {
        int w = m.Width(t->value);
        if (w > box60 + 14)
            diag.warn(t->at, "the name, the shareware box's title, is " + about + Px(w) + " wide; the box is " +
                                 Px(box60 + 20));
    }

    const Text *sw01 = text("SW01");
    int p = paragraph(sw01, box60);
    for (int i = 2; i <= 11; i++) {
        // Builds SW02 to SW11, zero-padding the numbers below 10.
        std::string name = (i < 10 ? "SW0" : "SW") + std::to_string(i);
        if (const Text *t = text(name.c_str()))
            line(t, t->value, box60, "shareware box");
    }
    // The box's height adds the paragraph's lines to room for ten lines and the button row below.
    height(sw01, 10 + p * H + 10 * H + 20 + H + 8, 15, "shareware box");

    const Text *ab21 = text("AB21");
    p = paragraph(ab21, box60);
    for (int i = 22; i <= 25; i++) {
        std::string name = "AB" + std::to_string(i);
        if (const Text *t = text(name.c_str()))
            line(t, t->value, box60, "bulletin-board box");
    }
    height(ab21, 10 + p * H + 4 * H + 20 + H + 8, 15, "bulletin-board box");

    const Text *ab11 = text("AB11");
    const Text *ab12 = text("AB12");
    int p1 = paragraph(ab11, box60), p2 = paragraph(ab12, box60);
    // The warning goes to AB12 when it exists, else to AB11; without both nothing is reported.
    height(ab12 ? ab12 : ab11, 10 + p1 * H + H + p2 * H + 20 + H + 8, 15, "\"Attention!\" box");
}

}  // namespace mwt
