// A database's contents as plain values: what the compiler writes and what
// the dumper reads back through the game's reader. Two databases with equal
// images play the same.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mwt {

struct ImageQuestion {
    // Slot 0 question, 1 hint, 2 reference, 3 to 7 extra texts, 8 to 15 the
    // answers: the wrong ones first, the right one last.
    std::array<std::optional<std::string>, 16> slots;
    uint16_t Qci() const;
    int AnswerCount() const;
    bool operator==(const ImageQuestion &) const = default;
};

struct ImageList {
    std::string name;
    std::vector<uint16_t> questions;
    bool operator==(const ImageList &) const = default;
};

struct Image {
    std::vector<ImageQuestion> questions;
    std::vector<ImageList> subjects;
    std::vector<ImageList> browse;
    std::vector<std::pair<std::string, std::string>> resources;  // in file order
    bool operator==(const Image &) const = default;

    const std::string *Resource(const std::string &name) const;
};

}  // namespace mwt
