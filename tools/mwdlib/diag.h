// Messages of the authoring tools: errors and warnings, each naming the file
// and line it is about, printed the way compilers print theirs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace mwt {

// The name of a source file, kept once for the whole program: every text
// of a set carries its place, and a large set has hundreds of thousands.
class FileName {
public:
    FileName() = default;
    FileName(const std::string &name);
    FileName(const char *name) : FileName(std::string(name)) {}
    const std::string &str() const { return *name_; }

private:
    const std::string *name_ = &kNone;
    static const std::string kNone;
};

// A place in a source file; line (and column, where a file has long lines)
// counts from 1, 0 when unknown.
struct Place {
    FileName file;
    int line = 0;
    int column = 0;
    std::string str() const;  // "file:line:column", "file:line", "file" or ""
};

struct Message {
    bool error = true;
    Place at;
    std::string text;
};

constexpr int kMaxWarningsOfAKind = 20;

class Diagnostics {
public:
    void error(const Place &at, const std::string &text);
    void warn(const Place &at, const std::string &text);
    int errors() const { return errors_; }
    int warnings() const { return warnings_; }
    const std::vector<Message> &messages() const { return list_; }
    // Each message on its own line: "file:line: error: text". Of each kind
    // of warning (the same text but for quoted parts and numbers) the first
    // kMaxWarningsOfAKind are printed, then one line with the count of the
    // rest.
    void print(std::ostream &out, bool withWarnings = true) const;
    // True if some message's text contains `part` (tests).
    bool has(const std::string &part) const;

private:
    std::vector<Message> list_;
    int errors_ = 0;
    int warnings_ = 0;
};

}  // namespace mwt
