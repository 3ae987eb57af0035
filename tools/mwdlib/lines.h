// The lines of a text, taken the same way by every reader of the authoring
// tools (the question-set formats, the picture and icon sources).
#pragma once

#include <cstddef>
#include <string_view>

namespace mwt {

// Calls f(line, number) for each line of `text`: split at '\n', a '\r'
// before it dropped, numbered from 1. A line end at the very end starts no
// further line. Nothing is copied.
template <class F>
void ForEachLine(std::string_view text, F f)
{
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        f(line, ++number);
        start = end + 1;
    }
}

}  // namespace mwt
