// Shared steps of the authoring tools' tests: compiling YAML text in memory
// and reading the written bytes back at the layout's documented places.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tools/mwdlib/compile.h"
#include "tools/mwdlib/diag.h"
#include "tools/mwdlib/image.h"
#include "tools/mwdlib/source_yaml.h"
#include "tools/mwdlib/writer.h"

namespace mwtest {

struct Compiled {
    mwt::Diagnostics diag;
    mwt::Image image;
    std::string bytes;
    bool ok = false;
    std::string all() const;  // every message, one a line
};

// Reads `yaml` as the file "set.yaml" and compiles it.
inline Compiled CompileYaml(const std::string &yaml, mwt::CompileOptions options = {})
{
    Compiled c;
    mwt::QuestionSet set;
    mwt::WriteStats stats;
    c.ok = mwt::ParseYamlSet(yaml, "set.yaml", set, c.diag) &&
           mwt::CompileSet(set, options, c.image, c.bytes, stats, c.diag);
    return c;
}

inline std::string Compiled::all() const
{
    std::ostringstream s;
    diag.print(s);
    return s.str();
}

inline uint32_t U16(const std::string &b, size_t at)
{
    return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}

inline uint32_t U32(const std::string &b, size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

// The texts of one question's slots, read from the bytes as the layout
// describes them (a check of the writer, not a second reader for the game).
inline std::vector<std::string> SlotsAt(const std::string &b, uint16_t question)
{
    size_t index = 28 + 6 * static_cast<size_t>(question);
    uint32_t offset = U32(b, index);
    uint16_t qci = static_cast<uint16_t>(U16(b, index + 4));
    size_t dict = 12 + U32(b, 22);
    std::vector<std::string> words;
    size_t at = dict + 6;
    for (uint32_t w = 0; w < U16(b, dict + 4); w++) {
        size_t end = b.find('\0', at);
        words.push_back(b.substr(at, end - at));
        at = end + 1;
    }
    size_t p = 12 + U32(b, 0) + offset;
    std::vector<std::string> slots(16);
    for (int i = 0; i < 16; i++) {
        if (!(qci & (1u << i)))
            continue;
        uint32_t count = U16(b, p);
        p += 2;
        std::string text;
        for (uint32_t k = 0; k < count; k++) {
            size_t v = mwt::GetVarint(b, p);
            text += words.at(v - 1);
        }
        slots[static_cast<size_t>(i)] = text;
    }
    return slots;
}

}  // namespace mwtest
