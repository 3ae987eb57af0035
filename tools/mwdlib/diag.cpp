// Collecting errors and warnings with their file and line, and printing them
// the way compilers print theirs.
#include "tools/mwdlib/diag.h"

#include <cctype>
#include <map>
#include <set>

namespace mwt {

const std::string FileName::kNone;

FileName::FileName(const std::string &name)
{
    // A set keeps its nodes where they are: the names stay valid as more are added.
    static std::set<std::string> names;
    if (!name.empty())
        name_ = &*names.insert(name).first;
}

std::string Place::str() const
{
    const std::string &name = file.str();
    if (line <= 0)
        return name;
    std::string out = name.empty() ? std::string("line ") : name + ':';
    out += std::to_string(line);
    if (column > 0) {
        out += ':';
        out += std::to_string(column);
    }
    return out;
}

void Diagnostics::error(const Place &at, const std::string &text)
{
    list_.push_back({true, at, text});
    errors_++;
}

void Diagnostics::warn(const Place &at, const std::string &text)
{
    list_.push_back({false, at, text});
    warnings_++;
}

namespace {

// What kind of warning a text is: the text without its quoted parts and
// numbers, so that "the answer 'Venus' is 300 pixels wide" and "the answer
// 'Mars' is 310 pixels wide" are one kind.
std::string Kind(const std::string &text)
{
    std::string k;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        bool letterBefore = i > 0 && isalnum(static_cast<unsigned char>(text[i - 1]));
        bool letterAfter = i + 1 < text.size() && isalnum(static_cast<unsigned char>(text[i + 1]));
        if (c == '\'' && (quoted ? !letterAfter : !letterBefore)) {
            quoted = !quoted;
            k += c;
        } else if (!quoted && !isdigit(static_cast<unsigned char>(c))) {
            k += c;
        }
    }
    return k;
}

void PrintOne(std::ostream &out, const Message &m, const std::string &prefix = "")
{
    std::string where = m.at.str();
    if (!where.empty())
        out << where << ": ";
    out << (m.error ? "error: " : "warning: ") << prefix << m.text << "\n";
}

}  // namespace

void Diagnostics::print(std::ostream &out, bool withWarnings) const
{
    // Every error is shown; of each kind of warning the first
    // kMaxWarningsOfAKind, then how many more there are.
    std::map<std::string, std::pair<int, const Message *>> hidden;  // kind -> count, first hidden
    std::map<std::string, int> shown;
    std::vector<std::string> order;
    for (const Message &m : list_) {
        if (!m.error && !withWarnings)
            continue;
        if (!m.error) {
            std::string kind = Kind(m.text);
            if (++shown[kind] > kMaxWarningsOfAKind) {
                auto &h = hidden[kind];
                if (h.first++ == 0) {
                    h.second = &m;
                    order.push_back(kind);
                }
                continue;
            }
        }
        PrintOne(out, m);
    }
    for (const std::string &kind : order) {
        const auto &h = hidden[kind];
        PrintOne(out, *h.second, std::to_string(h.first) + " more warning(s) of this kind are not shown; the first: ");
    }
}

bool Diagnostics::has(const std::string &part) const
{
    for (const Message &m : list_)
        if ((m.at.str() + ": " + m.text).find(part) != std::string::npos)
            return true;
    return false;
}

}  // namespace mwt
