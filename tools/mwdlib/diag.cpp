// Collecting errors and warnings with their file and line, and printing them
// the way compilers print theirs.
#include "tools/mwdlib/diag.h"

namespace mwt {

std::string Place::str() const
{
    if (file.empty())
        return line > 0 ? "line " + std::to_string(line) : std::string();
    return line > 0 ? file + ":" + std::to_string(line) : file;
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

void Diagnostics::print(std::ostream &out, bool withWarnings) const
{
    for (const Message &m : list_) {
        if (!m.error && !withWarnings)
            continue;
        std::string where = m.at.str();
        if (!where.empty())
            out << where << ": ";
        out << (m.error ? "error: " : "warning: ") << m.text << "\n";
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
