// JSON read with nlohmann-json's event parser into values that remember
// where they were written. The parser reads through an iterator that counts
// the bytes it has taken, so every event knows its place in the text.
#include "tools/mwdlib/json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace mwt {

// Builds a JsonValue tree from text through nlohmann-json's event interface. ParseJson gives the
// parser a CountingIterator whose every step writes the next unread byte's address into the
// Builder's read_, so each callback can work out where its token began. Builder keeps a stack of
// the arrays and objects being filled and attaches each new value to the innermost one, pairing an
// object member with the key received just before it. It refuses duplicate keys and nesting deeper
// than kMaxJsonDepth, and keeps the first failure with its line and column. Get searches keys in
// order and returns the first match, or null.
const JsonValue *JsonValue::Get(const std::string &key) const
{
    for (size_t i = 0; i < keys.size(); i++)
        if (keys[i] == key)
            return &items[i];
    return nullptr;
}

namespace {

// A character iterator that leaves the position of the next unread byte
// where the reader can see it.
struct CountingIterator {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char *;
    using reference = const char &;

    const char *at;
    // Both ends of the range share this pointer into the Builder, so either one moving updates the
    // position callbacks read.
    const char **seen;

    reference operator*() const { return *at; }
    // Each step publishes the new position, so a callback finds read_ just past the bytes the
    // parser has taken so far.
    CountingIterator &operator++()
    {
        *seen = ++at;
        return *this;
    }
    CountingIterator operator++(int)
    {
        CountingIterator old = *this;
        ++*this;
        return old;
    }
    bool operator==(const CountingIterator &o) const { return at == o.at; }
    bool operator!=(const CountingIterator &o) const { return at != o.at; }
};

class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    // lineStarts_ holds the offset of each line's first byte, starting with 0, and a binary search
    // over it turns an offset into a line and a column.
    explicit Builder(const std::string &text) : text_(text), read_(text.data())
    {
        lineStarts_.push_back(0);
        for (size_t i = 0; i < text.size(); i++)
            if (text[i] == '\n')
                lineStarts_.push_back(i + 1);
    }

    const char **ReadPosition() { return &read_; }
    JsonValue root;
    std::string error;
    int errorLine = 0, errorColumn = 0;

    bool null() override { return Add(JsonValue::Type::Null, {}); }
    bool boolean(bool b) override
    {
        JsonValue *v = Add(JsonValue::Type::Bool, {});
        if (v)
            v->boolean = b;
        return v != nullptr;
    }
    bool number_integer(number_integer_t n) override { return Add(JsonValue::Type::Number, std::to_string(n)); }
    bool number_unsigned(number_unsigned_t n) override { return Add(JsonValue::Type::Number, std::to_string(n)); }
    // A float keeps the text as written, so "1.50" stays "1.50" instead of being printed again
    // from a double.
    bool number_float(number_float_t, const string_t &raw) override { return Add(JsonValue::Type::Number, raw); }
    bool string(string_t &s) override { return Add(JsonValue::Type::String, std::move(s)); }
    bool binary(binary_t &) override { return Fail("binary data is not JSON text"); }

    bool start_object(std::size_t) override { return Open(JsonValue::Type::Object); }
    bool start_array(std::size_t) override { return Open(JsonValue::Type::Array); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t &k) override
    {
        // TokenStart is called even for an accepted key, so last_ moves past it and the value that
        // follows is placed after the key and colon.
        size_t start = TokenStart();
        JsonValue &object = *open_.back();
        // The search covers only the innermost object: {"a":1,"a":2} fails at the second "a".
        if (std::find(object.keys.begin(), object.keys.end(), k) != object.keys.end()) {
            SetPlace(start);
            return Fail("the key \"" + k + "\" is given twice in one object");
        }
        pendingKey_ = std::move(k);
        return true;
    }

    bool parse_error(std::size_t position, const std::string &, const nlohmann::detail::exception &ex) override
    {
        // The library's message names its own place first: keep the reason.
        std::string what = ex.what();
        // The text after the first ": " that follows "column" is taken as the reason; without it
        // the whole message is kept.
        size_t colon = what.find(": ", what.find("column"));
        SetPlace(position > 0 ? position - 1 : 0);
        return Fail(colon == std::string::npos ? what : what.substr(colon + 2));
    }

private:
    bool Fail(const std::string &e)
    {
        // Only the first failure is kept. Key and depth errors set their place beforehand, and
        // other failures fall back to the read position.
        if (error.empty()) {
            error = e;
            if (errorLine == 0)
                SetPlace(static_cast<size_t>(read_ - text_.data()));
        }
        return false;
    }

    void SetPlace(size_t offset)
    {
        offset = std::min(offset, text_.size());
        size_t k = static_cast<size_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) -
                                       lineStarts_.begin()) - 1;
        errorLine = static_cast<int>(k) + 1;
        errorColumn = static_cast<int>(offset - lineStarts_[k]) + 1;
    }

    // Where the token just read begins: past the separators and spaces that
    // follow the previous one.
    size_t TokenStart()
    {
        // Starts from the end of the previous token, skips spaces, commas and colons, then moves
        // last_ to the read position for the next call.
        size_t at = last_;
        while (at < text_.size() && std::string_view(" \t\r\n,:").find(text_[at]) != std::string_view::npos)
            at++;
        last_ = static_cast<size_t>(read_ - text_.data());
        return at;
    }

    JsonValue *Add(JsonValue::Type type, std::string text)
    {
        size_t start = TokenStart();
        JsonValue v;
        v.type = type;
        v.text = std::move(text);
        size_t k = static_cast<size_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), start) -
                                       lineStarts_.begin()) - 1;
        v.line = static_cast<int>(k) + 1;
        v.column = static_cast<int>(start - lineStarts_[k]) + 1;
        // A value that arrives while no container is open becomes the root.
        if (open_.empty()) {
            root = std::move(v);
            return &root;
        }
        JsonValue &parent = *open_.back();
        if (parent.type == JsonValue::Type::Object)
            parent.keys.push_back(std::move(pendingKey_));
        parent.items.push_back(std::move(v));
        // The pointer that Open pushes stays valid, because a parent's items gain nothing while
        // its last child is still open; values go only to the innermost container.
        return &parent.items.back();
    }

    bool Open(JsonValue::Type type)
    {
        if (static_cast<int>(open_.size()) >= kMaxJsonDepth) {
            SetPlace(TokenStart());
            return Fail("values nested more than " + std::to_string(kMaxJsonDepth) + " deep");
        }
        open_.push_back(Add(type, {}));
        return true;
    }

    bool Close()
    {
        // Advancing last_ past the closing bracket keeps the next value's start from being placed
        // on that bracket.
        TokenStart();
        open_.pop_back();
        return true;
    }

    const std::string &text_;
    const char *read_;
    size_t last_ = 0;
    std::vector<size_t> lineStarts_;
    std::vector<JsonValue *> open_;  // the arrays and objects being filled, outermost first
    std::string pendingKey_;
};

}  // namespace

bool ParseJson(const std::string &text, JsonValue &out, std::string &error, int &errorLine, int &errorColumn)
{
    Builder b(text);
    CountingIterator first{text.data(), b.ReadPosition()};
    CountingIterator last{text.data() + text.size(), b.ReadPosition()};
    // A failure from a callback leaves error set, and a parser failure with no message takes the
    // general wording below.
    bool ok = nlohmann::json::sax_parse(first, last, &b) && b.error.empty();
    if (!ok) {
        error = b.error.empty() ? "the text is not JSON" : b.error;
        errorLine = b.errorLine;
        errorColumn = b.errorColumn;
        return false;
    }
    out = std::move(b.root);
    return true;
}

}  // namespace mwt
