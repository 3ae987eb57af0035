// The importers' common part: the format told by a file's extension, the
// default subject (the file's name), one input loaded in its format; and the
// Open Trivia DB reader (its JSON, encodings and categories).
#include "tools/mwdlib/import.h"

#include <cctype>

#include "tools/mwdlib/json.h"
#include "tools/mwdlib/source_yaml.h"
#include "tools/mwdlib/text.h"

namespace mwt {

namespace {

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

std::string Folder(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Open Trivia DB can also encode its texts in base64.
std::string Base64Decode(const std::string &in, bool &ok)
{
    static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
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
    else
        return false;
    return true;
}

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

void AddQuestion(QuestionSet &set, const Text &subject, Question q)
{
    for (Subject &s : set.subjects)
        if (s.name.value == subject.value) {
            s.questions.push_back(std::move(q));
            return;
        }
    set.subjects.push_back({subject, {std::move(q)}});
}

bool LoadInput(const std::string &path, Format format, const ImportOptions &options, QuestionSet &out,
               Diagnostics &diag)
{
    if (format == Format::Yaml)
        return LoadYamlSet(path, out, diag);
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        diag.error({path, 0}, "cannot read the file");
        return false;
    }
    switch (format) {
    case Format::OpenTdb:
        return ImportOpenTdb(bytes, path, options, out, diag);
    case Format::Gift:
        return ImportGift(bytes, path, options, out, diag);
    case Format::Aiken:
        return ImportAiken(bytes, path, options, out, diag);
    case Format::BsdQuiz: {
        std::string index;
        std::string indexPath = options.bsdIndex.empty() ? Folder(path) + "index" : options.bsdIndex;
        if (!ReadFile(indexPath, index) && !options.bsdIndex.empty()) {
            diag.error({indexPath, 0}, "cannot read the quiz index");
            return false;
        }
        return ImportBsdQuiz(bytes, path, index, options, out, diag);
    }
    default:
        return false;
    }
}

bool ImportOpenTdb(const std::string &source, const std::string &file, const ImportOptions &options,
                   QuestionSet &out, Diagnostics &diag)
{
    int before = diag.errors();
    std::string text = SourceToUtf8(source, file, diag);
    JsonValue root;
    std::string error;
    int line = 0;
    if (!ParseJson(text, root, error, line)) {
        diag.error({file, line}, "JSON: " + error);
        return false;
    }
    const JsonValue *results = &root;
    if (root.type == JsonValue::Type::Object) {
        const JsonValue *code = root.Get("response_code");
        if (code && code->text != "0") {
            diag.error({file, code->line}, "the Open Trivia DB response has code " + code->text + " (" +
                                               ResponseMeaning(code->text) + ") and holds no questions");
            return false;
        }
        results = root.Get("results");
        if (!results) {
            diag.error({file, root.line}, "the JSON object has no \"results\": not an Open Trivia DB response");
            return false;
        }
    }
    if (results->type != JsonValue::Type::Array) {
        diag.error({file, results->line}, "Open Trivia DB questions must be a list of result objects");
        return false;
    }
    for (const JsonValue &r : results->items) {
        Place at{file, r.line};
        if (r.type != JsonValue::Type::Object) {
            diag.error(at, "a result must be an object with a question and its answers");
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
        field("type", type);
        // The texts' encoding follows from how the type reads.
        enum { Html, Base64 } encoding = Html;
        bool ok = false;
        std::string decodedType = Base64Decode(type, ok);
        if (type != "multiple" && type != "boolean" && ok && (decodedType == "multiple" || decodedType == "boolean")) {
            encoding = Base64;
            type = decodedType;
        }
        auto decode = [&](const std::string &v, const Place &p) {
            std::string s;
            if (encoding == Base64) {
                bool fine = false;
                s = Base64Decode(v, fine);
                if (!fine)
                    diag.error(p, "a text is not valid base64");
            } else {
                s = v;
                std::string unknown;
                s = DecodeHtmlEntities(s, &unknown);
                if (!unknown.empty())
                    diag.warn(p, "unknown HTML entity " + unknown + " is kept as written");
            }
            return Text{FoldToAscii(s, p, diag), p};
        };
        if (!field("question", question) || !field("correct_answer", correct)) {
            diag.error(at, "the result has no \"question\" or \"correct_answer\" text");
            continue;
        }
        const JsonValue *wrong = r.Get("incorrect_answers");
        if (!wrong || wrong->type != JsonValue::Type::Array) {
            diag.error(at, "the result has no \"incorrect_answers\" list");
            continue;
        }
        Question q;
        q.at = at;
        const JsonValue *qv = r.Get("question");
        q.question = decode(question, {file, qv->line});
        q.answer = decode(correct, {file, r.Get("correct_answer")->line});
        for (const JsonValue &w : wrong->items) {
            if (w.type != JsonValue::Type::String) {
                diag.error({file, w.line}, "an incorrect answer must be a text");
                continue;
            }
            q.wrong.push_back(decode(w.text, {file, w.line}));
        }
        Text subject{DefaultSubject(file, options), at};
        if (field("category", category)) {
            const JsonValue *cv = r.Get("category");
            Text c = decode(category, {file, cv->line});
            if (!c.value.empty())
                subject = c;
        }
        AddQuestion(out, subject, std::move(q));
    }
    return diag.errors() == before;
}

}  // namespace mwt
