// The word dictionary of a database. Every text is stored as a list of word
// ids, and a text is its words joined with nothing between them, so each
// word carries its own spaces and punctuation ("planet ", "Sun", "? ").
//
// When the set's words do not all fit (16383 words, 65000 bytes of text),
// the frequent words are kept whole and the rare ones are spelled from
// shared pieces ("Teguc" "igal" "pa"), learned by merging the most frequent
// adjacent pieces, down to single characters, so that any text can still be
// written. Pieces are tried for smaller sets too, and kept when they make
// the database smaller than whole words do. Words used most often get the
// smallest ids, which take one byte in the question area instead of two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace mwt {

struct DictionaryLimits {
    size_t maxWords = 16383;
    size_t maxBytes = 64995;  // words and their terminators; the block adds 6 bytes
};

struct DictionaryStats {
    size_t tokenKinds = 0;  // different words the texts are cut into
    size_t tokens = 0;      // words in all texts
    bool pieces = false;    // rare words spelled from pieces
    size_t wholeWords = 0;  // entries used as whole words
    size_t pieceWords = 0;  // entries that are pieces of rare words
    size_t words = 0;
    size_t bytes = 0;
    size_t idBytes = 0;     // bytes of the word ids of all texts
};

// Cuts a text into its natural words: a run of letters and digits (with
// apostrophes inside it) or of punctuation, each with one following space;
// further spaces form words of their own.
std::vector<std::string> CutWords(const std::string &text);

class Dictionary {
public:
    // Builds the dictionary for `texts` (each text as often as it is stored)
    // with `required` as whole entries (subject names, browse words). False
    // with `error` set when no encoding fits the limits.
    bool Build(const std::vector<const std::string *> &texts, const std::vector<std::string> &required,
               const DictionaryLimits &limits, std::string &error);

    const std::vector<std::string> &Words() const { return words_; }
    // Id (from 1) of a whole entry; 0 when it is not one.
    uint16_t Id(const std::string &word) const;
    // The word ids of a text; false when it holds a character the
    // dictionary cannot spell (a text that was not given to Build).
    bool Encode(const std::string &text, std::vector<uint16_t> &ids) const;
    const DictionaryStats &Stats() const { return stats_; }

private:
    std::vector<std::string> words_;
    std::unordered_map<std::string, uint16_t> ids_;
    std::unordered_map<std::string, std::vector<uint16_t>> codes_;  // natural word -> ids
    DictionaryStats stats_;
};

}  // namespace mwt
