// Moodle Aiken: a question line, choice lines "A. ..." or "A) ...", and
// "ANSWER: X". The first line of a question is always its text, even when it
// reads like a choice ("A. Lincoln was..."); further lines before the first
// choice continue the text. Blank lines and a lower-case "answer:" are
// accepted.
#include <cctype>
#include <map>

#include "tools/mwdlib/import.h"
#include "tools/mwdlib/lines.h"
#include "tools/mwdlib/text.h"

namespace mwt {

namespace {

// Accepts an upper-case letter, then '.' or ')', then the line's end or a blank. So "B.C. era" is
// refused, because its third character is 'C'. The letter and the trimmed rest come back through
// the out parameters.
bool IsChoice(const std::string &line, char &letter, std::string &text)
{
    if (line.size() < 2 || !isupper(static_cast<unsigned char>(line[0])) || (line[1] != '.' && line[1] != ')'))
        return false;
    if (line.size() > 2 && line[2] != ' ' && line[2] != '\t')
        return false;
    letter = line[0];
    text = Trim(line.substr(2));
    return true;
}

// Matches "answer" in any case, then optional blanks before ':'. For example, "Answer : b" gives
// `rest` "b", while "ANSWERS: b" is refused.
bool IsAnswer(const std::string &line, std::string &rest)
{
    if (line.size() < 6)
        return false;
    std::string head = line.substr(0, 6);
    for (char &c : head)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    if (head != "ANSWER")
        return false;
    std::string after = Trim(line.substr(6));
    if (after.empty() || after[0] != ':')
        return false;
    rest = Trim(after.substr(1));
    return true;
}

}  // namespace

bool ImportAiken(const std::string &source, const std::string &file, const ImportOptions &options, QuestionSet &out,
                 Diagnostics &diag)
{
    // Only errors raised during this call decide the result, so earlier errors in `diag` do not
    // fail it.
    int before = diag.errors();
    std::string text = SourceToUtf8(source, file, diag);
    Text subject{DefaultSubject(file, options), {file, 1}};

    // Waiting lies between questions, InText follows the question line or lines, and InChoices
    // follows choice A.
    enum { Waiting, InText, InChoices } state = Waiting;
    std::string question;
    Place qAt;
    std::vector<std::pair<char, Text>> choices;

    // Reports at the question's first line and drops its choices. The question text is simply
    // overwritten by the next question.
    auto abandon = [&](const std::string &why) {
        diag.error(qAt, "the question " + why + "; an Aiken question ends with a line \"ANSWER: X\"");
        state = Waiting;
        choices.clear();
    };

    ForEachLine(text, [&](std::string_view raw, int line) {
        std::string l = Trim(std::string(raw));
        if (l.empty())
            return;
        Place at{file, line};
        char letter;
        std::string rest;
        // While Waiting, an ANSWER line is not taken as an answer. It starts a new question text
        // instead.
        if (state != Waiting && IsAnswer(l, rest)) {
            if (choices.empty()) {
                abandon("has an ANSWER line but no choices");
                return;
            }
            // Only the first character counts, upper-cased, so "ANSWER: b)" picks choice B. An
            // empty answer gives 0, which matches no letter.
            char want = rest.empty() ? 0 : static_cast<char>(toupper(static_cast<unsigned char>(rest[0])));
            Question q;
            q.at = qAt;
            q.question = ShownText(question, qAt, diag);
            bool found = false;
            for (auto &[c, t] : choices) {
                // Only the first choice with the wanted letter becomes the answer. Repeats of that
                // letter go to the wrong answers.
                if (c == want && !found) {
                    q.answer = t;
                    found = true;
                } else {
                    q.wrong.push_back(t);
                }
            }
            if (!found) {
                diag.error(at, "the answer '" + rest.substr(0, 1) + "' names none of the question's choices");
            } else {
                if (choices.size() < 2)
                    diag.warn(qAt, "the question has one choice only");
                AddQuestion(out, subject, std::move(q));
            }
            state = Waiting;
            choices.clear();
            return;
        }
        // The choices must start at A. A "B." line straight after the text is added to the
        // question text.
        if (state == InText && IsChoice(l, letter, rest) && letter == 'A') {
            choices.push_back({letter, ShownText(rest, at, diag)});
            state = InChoices;
            return;
        }
        if (state == InChoices) {
            if (IsChoice(l, letter, rest)) {
                for (auto &c : choices)
                    if (c.first == letter)
                        diag.error(at, std::string("the choice ") + letter + " is given twice");
                choices.push_back({letter, ShownText(rest, at, diag)});
                return;
            }
            // The error leaves `state` at Waiting, so the line falls through and starts the next
            // question.
            abandon("has no ANSWER line");
        }
        if (state == InText) {
            question += " " + l;
            return;
        }
        // Any line starts a question, even one that looks like a choice.
        question = l;
        qAt = at;
        state = InText;
    });
    // A question still in its text or choices at the end of the file is reported.
    if (state != Waiting)
        abandon("at the end of the file is unfinished");
    return diag.errors() == before;
}

}  // namespace mwt
