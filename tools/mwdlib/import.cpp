// The importers' common part: the format told by a file's extension, the
// default subject (the file's name), one input loaded in its format; and the
// Open Trivia DB reader (its JSON, encodings and categories).
#include "tools/mwdlib/import.h"

#include <cctype>
#include <cerrno>

#include "database/db_format.h"
#include "tools/mwdlib/json.h"
#include "tools/mwdlib/source_yaml.h"
#include "tools/mwdlib/text.h"

namespace mwt {

namespace {

// Returns the lowercased text after the last dot of the last path component. "Quiz.JSON" gives
// "json", and "dir.v2/quiz" gives "", because that dot lies in a folder name.
std::string Extension(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string e = path.substr(dot + 1);
    for (char &c : e)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return e;
}

std::string BaseName(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the trailing slash so that a file name can be appended. A bare file name gives "", so
// "index" is then looked up in the current folder.
std::string Folder(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Open Trivia DB can also encode its texts in base64.
std::string Base64Decode(const std::string &in, bool &ok)
{
    // A character's position in this string is its 6-bit value.
    static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Bits collect in acc, and each time 8 or more are held, the top 8 are emitted. "TWE=" gives
    // "Ma". The high bits that shift out of the 32-bit value are never needed.
    uint32_t acc = 0;
    int bits = 0;
    // The length must be a multiple of 4. Decoding stops at the first '=', and whatever follows it
    // is not examined.
    ok = in.size() % 4 == 0;
    for (char c : in) {
        if (c == '=')
            break;
        size_t v = chars.find(c);
        if (v == std::string::npos) {
            ok = false;
            return {};
        }
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

// The characters a URL encoding leaves as they are (and '+', a space in the
// legacy form, and '%', which starts an escape).
const char kUrlSafe[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~!*'()+%";

bool IsHex(char c) { return isxdigit(static_cast<unsigned char>(c)) != 0; }

// True on the first '%' followed by two hexadecimal digits, so "100%" and "50%off" give false.
bool HasPercentEscape(const std::string &s)
{
    for (size_t i = 0; i + 2 < s.size(); i++)
        if (s[i] == '%' && IsHex(s[i + 1]) && IsHex(s[i + 2]))
            return true;
    return false;
}

// "%XX" escapes to bytes; in the legacy form a '+' is a space too.
std::string PercentDecode(const std::string &in, bool legacy, bool &ok)
{
    // An escape becomes its byte, so "a%2Bb" gives "a+b" in either form, while "a+b" gives "a b"
    // only in the legacy form. A '%' without two hex digits is copied as it is and sets `ok`
    // false.
    std::string out;
    ok = true;
    for (size_t i = 0; i < in.size(); i++) {
        if (in[i] == '%') {
            if (i + 2 < in.size() && IsHex(in[i + 1]) && IsHex(in[i + 2])) {
                out += static_cast<char>(std::stoi(in.substr(i + 1, 2), nullptr, 16));
                i += 2;
                continue;
            }
            ok = false;
        }
        out += legacy && in[i] == '+' ? ' ' : in[i];
    }
    return out;
}

// The Open Trivia DB response codes other than 0, which means success.
const char *ResponseMeaning(const std::string &code)
{
    if (code == "1")
        return "no results";
    if (code == "2")
        return "invalid parameter";
    if (code == "3")
        return "token not found";
    if (code == "4")
        return "token empty";
    if (code == "5")
        return "rate limit";
    return "unknown response code";
}

}  // namespace

// Leaves `format` unchanged and returns false for an unknown extension. BsdQuiz is never chosen
// here, so it must be given explicitly.
bool GuessFormat(const std::string &path, Format &format)
{
    std::string e = Extension(path);
    if (e == "yaml" || e == "yml")
        format = Format::Yaml;
    else if (e == "json")
        format = Format::OpenTdb;
    else if (e == "gift")
        format = Format::Gift;
    else if (e == "aiken")
        format = Format::Aiken;
    else if (e == "csv")
        format = Format::Csv;
    else if (e == "tsv" || e == "tab")
        format = Format::Tsv;
    else
        return false;
    return true;
}

// Only the last extension is dropped: "a/b.tar.gz" gives "b.tar". The dot > 0 test keeps a name
// such as ".quiz" whole rather than leaving it empty.
std::string DefaultSubject(const std::string &file, const ImportOptions &options)
{
    if (!options.subject.empty())
        return options.subject;
    std::string base = BaseName(file);
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        base = base.substr(0, dot);
    return base;
}

void WarnLiteralTilde(const std::string &text, const Place &at, Diagnostics &diag)
{
    if (text.find('~') != std::string::npos)
        diag.warn(at, "the text holds '~', which the game shows as a line break in questions and answers "
                      "(a tilde cannot be shown there: write \"about\" instead)");
}

// The ASCII fold comes first, so the tilde warning looks at the text as the game will show it.
Text ShownText(const std::string &utf8, const Place &at, Diagnostics &diag)
{
    Text t{FoldToAscii(utf8, at, diag), at};
    WarnLiteralTilde(t.value, at, diag);
    return t;
}

// Questions go to the subject with exactly the same name, or to a new subject appended at the end.
// Subjects therefore keep the order in which their names first appear.
void AddQuestion(QuestionSet &set, const Text &subject, Question q)
{
    for (Subject &s : set.subjects)
        if (s.name.value == subject.value) {
            s.questions.push_back(std::move(q));
            return;
        }
    set.subjects.push_back({subject, {std::move(q)}});
}

// The YAML loader takes the sink itself. For the other formats, the full loader runs and each
// subject it added is then handed to the sink, so `out` ends with only the subjects it had before.
bool LoadInput(const std::string &path, Format format, const ImportOptions &options, QuestionSet &out,
               Diagnostics &diag, const SubjectSink &sink)
{
    if (format == Format::Yaml)
        return LoadYamlSet(path, out, diag, sink);
    size_t had = out.subjects.size();
    bool ok = LoadInput(path, format, options, out, diag);
    for (size_t i = had; i < out.subjects.size(); i++) {
        sink(std::move(out.subjects[i]));
        out.subjects[i] = Subject{};  // given away: nothing of it is kept
    }
    out.subjects.resize(had);
    return ok;
}

bool LoadInput(const std::string &path, Format format, const ImportOptions &options, QuestionSet &out,
               Diagnostics &diag)
{
    if (format == Format::Yaml)
        return LoadYamlSet(path, out, diag);
    std::string bytes;
    std::string reason;
    if (!ReadFile(path, bytes, reason)) {
        diag.error({path, 0}, "cannot read the file: " + reason);
        return false;
    }
    switch (format) {
    case Format::OpenTdb:
        return ImportOpenTdb(bytes, path, options, out, diag);
    case Format::Gift:
        return ImportGift(bytes, path, options, out, diag);
    case Format::Aiken:
        return ImportAiken(bytes, path, options, out, diag);
    case Format::Csv:
        return ImportTable(bytes, path, ',', options, out, diag);
    case Format::Tsv:
        return ImportTable(bytes, path, '\t', options, out, diag);
    case Format::BsdQuiz: {
        std::string index;
        // The index is the one named with --bsd-index, or else "index" in the quiz file's folder.
        std::string indexPath = options.bsdIndex.empty() ? Folder(path) + "index" : options.bsdIndex;
        if (!ReadFile(indexPath, index, reason)) {
            // Cleared so that nothing a failed read left behind is parsed as an index.
            index.clear();
            // The index beside the file is optional; one named with --bsd-index is not.
            if (!options.bsdIndex.empty() || errno != ENOENT) {
                diag.error({indexPath, 0}, "cannot read the quiz index: " + reason);
                return false;
            }
        }
        return ImportBsdQuiz(bytes, path, index, options, out, diag);
    }
    default:
        return false;
    }
}

// Accepts either a full response object or a bare array of results. A faulty result is reported
// and skipped while the rest are still read, and the return value is false when any error was
// reported during this import.
bool ImportOpenTdb(const std::string &source, const std::string &file, const ImportOptions &options,
                   QuestionSet &out, Diagnostics &diag)
{
    // Only errors raised by this import count, so earlier errors held in `diag` do not make it
    // fail.
    int before = diag.errors();
    std::string text = SourceToUtf8(source, file, diag);
    JsonValue root;
    std::string error;
    int line = 0, column = 0;
    if (!ParseJson(text, root, error, line, column)) {
        diag.error({file, line, column}, "JSON: " + error);
        return false;
    }
    auto place = [&](const JsonValue &v) { return Place{file, v.line, v.column}; };
    const JsonValue *results = &root;
    if (root.type == JsonValue::Type::Object) {
        const JsonValue *code = root.Get("response_code");
        // The code is compared as text. A response with no "response_code" goes on to "results".
        if (code && code->text != "0") {
            diag.error(place(*code), "the Open Trivia DB response has code " + code->text + " (" +
                                         ResponseMeaning(code->text) + ") and holds no questions");
            return false;
        }
        results = root.Get("results");
        if (!results) {
            diag.error(place(root), "the JSON object has no \"results\": not an Open Trivia DB response");
            return false;
        }
    }
    if (results->type != JsonValue::Type::Array) {
        diag.error(place(*results), "Open Trivia DB questions must be a list of result objects");
        return false;
    }

    // The response does not say how its texts are encoded. Texts escaped for
    // a URL hold no spaces and at least one "%XX": a set whose every text
    // reads so is such a response, and taken as it stands it would show
    // "Which%20planet%3F" in the game.
    TextEncoding encoding = options.opentdbEncoding;
    if (encoding == TextEncoding::Auto) {
        // Every string text is counted across all results. `plain` counts texts with a character a
        // URL encoding would escape, such as a space, and `escaped` counts texts with a "%XX".
        size_t texts = 0, escaped = 0, plain = 0;
        for (const JsonValue &r : results->items)
            for (const char *key : {"question", "correct_answer", "incorrect_answers", "category"}) {
                const JsonValue *v = r.Get(key);
                if (!v)
                    continue;
                auto look = [&](const JsonValue &t) {
                    if (t.type != JsonValue::Type::String)
                        return;
                    texts++;
                    plain += t.text.find_first_not_of(kUrlSafe) != std::string::npos;
                    escaped += HasPercentEscape(t.text);
                };
                if (v->type == JsonValue::Type::Array)
                    for (const JsonValue &t : v->items)
                        look(t);
                else
                    look(*v);
            }
        // Texts with no escape of their own, such as "yes", do not block the verdict: {"a%20b",
        // "yes"} is enough to stop the import. A set with no '%' at all stays under HTML decoding.
        if (texts > 0 && plain == 0 && escaped > 0) {
            diag.error({file, 0}, "every text is percent-escaped (\"%20\" for a space): an Open Trivia DB response "
                                  "in URL encoding; compile it with --opentdb-encoding url3986 (or urlLegacy)");
            return false;
        }
    }

    size_t number = 0;
    for (const JsonValue &r : results->items) {
        number++;
        Place at = place(r);
        const std::string result = "result " + std::to_string(number) + ": ";
        if (r.type != JsonValue::Type::Object) {
            diag.error(at, result + "a result must be an object with a question and its answers");
            continue;
        }
        auto field = [&](const char *name, std::string &value) {
            const JsonValue *v = r.Get(name);
            if (!v || v->type != JsonValue::Type::String)
                return false;
            value = v->text;
            return true;
        };
        std::string type, category, question, correct;
        // The type is read before any decoding, because in auto mode its raw form decides the
        // encoding for this result.
        field("type", type);
        TextEncoding textEncoding = encoding;
        if (textEncoding == TextEncoding::Auto) {
            // Base64 shows in how the type reads.
            textEncoding = TextEncoding::Html;
            bool ok = false;
            std::string decodedType = Base64Decode(type, ok);
            if (type != "multiple" && type != "boolean" && ok &&
                (decodedType == "multiple" || decodedType == "boolean"))
                textEncoding = TextEncoding::Base64;
        }
        auto decode = [&](const JsonValue &v, bool shown) {
            Place p = place(v);
            std::string s;
            bool fine = true;
            switch (textEncoding) {
            case TextEncoding::Base64:
                s = Base64Decode(v.text, fine);
                if (!fine)
                    diag.error(p, result + "a text is not valid base64");
                break;
            case TextEncoding::Url3986:
            case TextEncoding::UrlLegacy:
                s = PercentDecode(v.text, textEncoding == TextEncoding::UrlLegacy, fine);
                if (!fine)
                    diag.error(p, result + "a text has a '%' without two hexadecimal digits after it");
                break;
            default: {
                std::string unknown;
                s = DecodeHtmlEntities(v.text, &unknown);
                if (!unknown.empty())
                    diag.warn(p, result + "unknown HTML entity " + unknown + " is kept as written");
            }
            }
            // Every decoded text is folded to ASCII. The tilde warning is given only for shown
            // texts, so the category is exempt.
            Text t{FoldToAscii(s, p, diag), p};
            if (shown)
                WarnLiteralTilde(t.value, p, diag);
            return t;
        };
        // Both fields are checked here, so the r.Get calls in decode below find strings.
        if (!field("question", question) || !field("correct_answer", correct)) {
            diag.error(at, result + "the result has no \"question\" or \"correct_answer\" text");
            continue;
        }
        const JsonValue *wrong = r.Get("incorrect_answers");
        if (!wrong || wrong->type != JsonValue::Type::Array) {
            diag.error(at, result + "the result has no \"incorrect_answers\" list");
            continue;
        }
        Question q;
        q.at = at;
        q.question = decode(*r.Get("question"), true);
        q.answer = decode(*r.Get("correct_answer"), true);
        // The limit counts the right answer, so at most kMaxAnswers - 1 wrong ones are allowed.
        // The check runs after the question and answer are decoded, so their warnings have already
        // been given.
        if (wrong->items.size() >= static_cast<size_t>(mwd::kMaxAnswers)) {
            diag.error(place(*wrong), result + "the result has " + std::to_string(wrong->items.size()) +
                                          " incorrect answers; a question holds at most " +
                                          std::to_string(mwd::kMaxAnswers - 1));
            continue;
        }
        // A wrong answer that is not a text is reported and left out. The question is still added,
        // but the import returns false.
        for (const JsonValue &w : wrong->items) {
            if (w.type != JsonValue::Type::String) {
                diag.error(place(w), result + "an incorrect answer must be a text");
                continue;
            }
            q.wrong.push_back(decode(w, true));
        }
        Text subject{DefaultSubject(file, options), at};
        // The category replaces the default subject only when it decodes to a non-empty text.
        if (field("category", category)) {
            Text c = decode(*r.Get("category"), false);
            if (!c.value.empty())
                subject = c;
        }
        AddQuestion(out, subject, std::move(q));
    }
    return diag.errors() == before;
}

}  // namespace mwt
