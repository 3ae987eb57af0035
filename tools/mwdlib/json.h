// A small strict JSON reader (RFC 8259) that keeps the line of every value,
// for the Open Trivia DB importer's messages.
#pragma once

#include <string>
#include <vector>

namespace mwt {

struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    std::string text;  // a string's value, or a number as written
    std::vector<JsonValue> items;     // an array's values, or an object's member values
    std::vector<std::string> keys;    // an object's member names, one per item
    int line = 0;

    const JsonValue *Get(const std::string &key) const;  // first member of that name
};

// False with `error` and `errorLine` set when the text is not JSON.
bool ParseJson(const std::string &text, JsonValue &out, std::string &error, int &errorLine);

}  // namespace mwt
