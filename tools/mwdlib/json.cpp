// A strict JSON reader that keeps the line of every value, so that the
// Open Trivia DB importer can name the line of a problem.
#include "tools/mwdlib/json.h"

#include "tools/mwdlib/text.h"

namespace mwt {

const JsonValue *JsonValue::Get(const std::string &key) const
{
    for (size_t i = 0; i < keys.size(); i++)
        if (keys[i] == key)
            return &items[i];
    return nullptr;
}

namespace {

class Parser {
public:
    explicit Parser(const std::string &t) : t_(t) {}

    bool Document(JsonValue &out)
    {
        Space();
        if (!Value(out, 0))
            return false;
        Space();
        if (i_ != t_.size())
            return Fail("text after the end of the JSON value");
        return true;
    }

    std::string error;
    int line = 1;

private:
    bool Fail(const std::string &e)
    {
        if (error.empty())
            error = e;
        return false;
    }

    void Space()
    {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) {
            if (t_[i_] == '\n')
                line++;
            i_++;
        }
    }

    bool Literal(const char *word)
    {
        std::string w = word;
        if (t_.compare(i_, w.size(), w) != 0)
            return Fail("unexpected character");
        i_ += w.size();
        return true;
    }

    bool Hex4(uint32_t &v)
    {
        if (i_ + 4 > t_.size())
            return Fail("a \\u escape needs four hexadecimal digits");
        v = 0;
        for (int k = 0; k < 4; k++) {
            char c = t_[i_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return Fail("a \\u escape needs four hexadecimal digits");
        }
        return true;
    }

    bool String(std::string &out)
    {
        i_++;  // the opening quote
        out.clear();
        while (i_ < t_.size()) {
            unsigned char c = static_cast<unsigned char>(t_[i_]);
            if (c == '"') {
                i_++;
                return true;
            }
            if (c < 0x20)
                return Fail("a control character inside a string");
            if (c != '\\') {
                out += static_cast<char>(c);
                i_++;
                continue;
            }
            if (++i_ >= t_.size())
                break;
            char e = t_[i_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t v;
                if (!Hex4(v))
                    return false;
                if (v >= 0xD800 && v <= 0xDBFF) {
                    uint32_t low;
                    if (t_.compare(i_, 2, "\\u") != 0)
                        return Fail("a lone surrogate in a \\u escape");
                    i_ += 2;
                    if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return Fail("a lone surrogate in a \\u escape");
                    v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
                } else if (v >= 0xDC00 && v <= 0xDFFF) {
                    return Fail("a lone surrogate in a \\u escape");
                }
                AppendUtf8(out, v);
                break;
            }
            default:
                return Fail(std::string("unknown escape \\") + e);
            }
        }
        return Fail("a string without its closing quote");
    }

    bool Number(std::string &out)
    {
        size_t start = i_;
        auto digits = [&] {
            size_t s = i_;
            while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9')
                i_++;
            return i_ > s;
        };
        if (t_[i_] == '-')
            i_++;
        if (i_ < t_.size() && t_[i_] == '0')
            i_++;
        else if (!digits())
            return Fail("a malformed number");
        if (i_ < t_.size() && t_[i_] == '.') {
            i_++;
            if (!digits())
                return Fail("a malformed number");
        }
        if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
            i_++;
            if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-'))
                i_++;
            if (!digits())
                return Fail("a malformed number");
        }
        out = t_.substr(start, i_ - start);
        return true;
    }

    bool Value(JsonValue &v, int depth)
    {
        if (depth > 200)
            return Fail("values nested too deeply");
        if (i_ >= t_.size())
            return Fail("the text ends where a value should be");
        v.line = line;
        char c = t_[i_];
        if (c == '{') {
            v.type = JsonValue::Type::Object;
            i_++;
            Space();
            if (i_ < t_.size() && t_[i_] == '}') {
                i_++;
                return true;
            }
            for (;;) {
                Space();
                if (i_ >= t_.size() || t_[i_] != '"')
                    return Fail("a member name in quotes was expected");
                std::string key;
                if (!String(key))
                    return false;
                Space();
                if (i_ >= t_.size() || t_[i_] != ':')
                    return Fail("':' was expected after a member name");
                i_++;
                Space();
                JsonValue member;
                if (!Value(member, depth + 1))
                    return false;
                v.keys.push_back(std::move(key));
                v.items.push_back(std::move(member));
                Space();
                if (i_ < t_.size() && t_[i_] == ',') {
                    i_++;
                    continue;
                }
                if (i_ < t_.size() && t_[i_] == '}') {
                    i_++;
                    return true;
                }
                return Fail("',' or '}' was expected");
            }
        }
        if (c == '[') {
            v.type = JsonValue::Type::Array;
            i_++;
            Space();
            if (i_ < t_.size() && t_[i_] == ']') {
                i_++;
                return true;
            }
            for (;;) {
                Space();
                JsonValue item;
                if (!Value(item, depth + 1))
                    return false;
                v.items.push_back(std::move(item));
                Space();
                if (i_ < t_.size() && t_[i_] == ',') {
                    i_++;
                    continue;
                }
                if (i_ < t_.size() && t_[i_] == ']') {
                    i_++;
                    return true;
                }
                return Fail("',' or ']' was expected");
            }
        }
        if (c == '"') {
            v.type = JsonValue::Type::String;
            return String(v.text);
        }
        if (c == 't' || c == 'f') {
            v.type = JsonValue::Type::Bool;
            v.boolean = c == 't';
            return Literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            v.type = JsonValue::Type::Null;
            return Literal("null");
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            v.type = JsonValue::Type::Number;
            return Number(v.text);
        }
        return Fail("unexpected character");
    }

    const std::string &t_;
    size_t i_ = 0;
};

}  // namespace

bool ParseJson(const std::string &text, JsonValue &out, std::string &error, int &errorLine)
{
    Parser p(text);
    out = JsonValue{};
    if (p.Document(out))
        return true;
    error = p.error;
    errorLine = p.line;
    return false;
}

}  // namespace mwt
