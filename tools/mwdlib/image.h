// A database's contents as plain values: what the compiler writes and what
// the dumper reads back through the game's reader. Two databases with equal
// images play the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mwt {

// A variable-length number, as the database's word ids and a question's
// text lengths are kept: 7 bits a byte, low bits first, 0x80 when more follow.
inline void PutVarint(std::string &out, size_t value)
{
    do {
        auto byte = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
        if (value)
            byte |= 0x80;
        out += static_cast<char>(byte);
    } while (value);
}

// Reads the number PutVarint wrote at `at` in `in`, and moves `at` past it.
// The caller knows the bytes are whole (they were written by PutVarint).
inline size_t GetVarint(std::string_view in, size_t &at)
{
    size_t value = 0;
    for (int shift = 0;; shift += 7) {
        auto byte = static_cast<uint8_t>(in[at++]);
        value |= static_cast<size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
    }
}

// The texts of a question. Slot 0 question, 1 hint, 2 reference, 3 to 7
// extra texts, 8 to 15 the answers: the wrong ones first, the right one
// last. The texts present are kept in slot order in one string, each after
// its length, so that a question takes one allocation and a few bytes more
// than its texts however many it has.
class ImageQuestion {
public:
    bool Has(size_t slot) const { return (qci_ >> slot) & 1; }
    // The slot's text; empty when the slot is absent.
    std::string_view Slot(size_t slot) const;
    // Gives the text of each slot present to f, in slot order.
    template <class F>
    void ForEachText(F f) const
    {
        for (size_t at = 0; at < texts_.size();) {
            size_t length = GetVarint(texts_, at);
            f(std::string_view(texts_).substr(at, length));
            at += length;
        }
    }
    void Set(size_t slot, std::string_view text);
    void Reset(size_t slot);
    // The slots present, bit k for slot k.
    uint16_t Qci() const { return qci_; }
    int AnswerCount() const;
    bool operator==(const ImageQuestion &) const = default;

private:
    // Where the slot's length starts in texts_ (the slot need not be present).
    size_t Start(size_t slot) const;
    // The length that starts at `at`, and where its text starts.
    size_t Length(size_t at, size_t &text) const;

    friend class PackedTexts;

    std::string texts_;  // per slot present: its length, 7 bits a byte, low bits first, 0x80 when more follow; its text
    uint16_t qci_ = 0;
};

struct ImageList {
    std::string name;
    std::vector<uint16_t> questions;
    bool operator==(const ImageList &) const = default;
};

// A list of questions deflated into one string, for a time when they are not
// read (the dictionary's learning): a third of their size, in one block, so
// that the many small blocks their texts took, scattered between blocks that
// stay, can go back to the system.
class PackedTexts {
public:
    // Takes the questions, leaving the list empty.
    void Pack(std::vector<ImageQuestion> &questions);
    // Gives the questions back to the list; nothing when none were taken.
    void Unpack(std::vector<ImageQuestion> &questions);
    // Gives each question taken to `f` in turn, unpacked one at a time.
    void ForEach(const std::function<void(const ImageQuestion &)> &f) const;

private:
    // Unpacks the questions, giving each to `f` in turn.
    void Inflate(const std::function<void(ImageQuestion &)> &f) const;

    std::string deflated_;
    size_t count_ = 0;
    bool packed_ = false;
};

// Lists of questions kept in one string, their names and question numbers
// one after the other, for the same time and the same reason.
class PackedLists {
public:
    // Takes the lists, leaving none.
    void Pack(std::vector<ImageList> &lists);
    // Gives the lists back; nothing when none were taken.
    void Unpack(std::vector<ImageList> &lists);

private:
    std::string bytes_;
    size_t count_ = 0;
    bool packed_ = false;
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
