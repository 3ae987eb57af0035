// JSON as the Open Trivia DB importer needs it: the text is read by
// nlohmann-json's event parser (so escapes, surrogate pairs and numbers
// follow the standard), into values that keep the line and column where
// each was written, for the importer's messages.
#pragma once

#include <string>
#include <vector>

namespace mwt {

struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    std::string text;  // a string's value, or a number in decimal
    std::vector<JsonValue> items;     // an array's values, or an object's member values
    std::vector<std::string> keys;    // an object's member names, one per item
    int line = 0;                     // where the value starts, from 1
    int column = 0;

    const JsonValue *Get(const std::string &key) const;  // the member of that name
};

// Values may nest this deep, far more than any question file needs; deeper
// text is refused rather than followed.
constexpr int kMaxJsonDepth = 100;

// False with `error`, `errorLine` and `errorColumn` set when the text is not
// JSON, nests deeper than kMaxJsonDepth, or gives a key twice in one object.
bool ParseJson(const std::string &text, JsonValue &out, std::string &error, int &errorLine, int &errorColumn);

}  // namespace mwt
