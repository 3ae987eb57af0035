// The word dictionary of a database. Every text is stored as a list of word
// ids, and a text is its words joined with nothing between them, so each
// word carries its own spaces and punctuation ("planet ", "Sun", "? ").
//
// When the set's words do not all fit (16383 words, 65000 bytes of text),
// the frequent words are kept whole and the rare ones are spelled from
// shared pieces ("Teguc" "igal" "pa"), learned by merging the most frequent
// adjacent pieces, down to single characters, so that any text can still be
// written. Pieces are tried for smaller sets too, and kept when they make
// the database smaller than whole words do. Words that often follow each
// other become one word, a phrase ("How many "), when the ids it saves
// outweigh its entry. Each entry is then weighed against the spelling the
// texts would have without it, and one that saves them less than its own
// bytes is left out. Words used most often get the smallest ids, which
// take one byte in the question area instead of two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mwt {

struct DictionaryLimits {
    size_t maxWords = 16383;
    size_t maxBytes = 64995;  // words and their terminators; the block adds 6 bytes
};

struct DictionaryStats {
    size_t tokenKinds = 0;  // different words the texts are cut into
    size_t tokens = 0;      // words in all texts
    size_t phrases = 0;     // phrases learned: words that often follow each other taken as one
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
    bool Build(const std::vector<std::string_view> &texts, const std::vector<std::string> &required,
               const DictionaryLimits &limits, std::string &error);

    // Drops the entries that no text uses and that are not in `required`
    // (a shorter list of names than the one built for); the entries the
    // texts use keep their ids.
    void KeepRequired(const std::vector<std::string> &required);

    const std::vector<std::string> &Words() const { return words_; }
    // Id (from 1) of a whole entry; 0 when it is not one.
    uint16_t Id(const std::string &word) const;
    // The word ids of a text; false when it holds a character the
    // dictionary cannot spell (a text that was not given to Build).
    bool Encode(std::string_view text, std::vector<uint16_t> &ids) const;
    const DictionaryStats &Stats() const { return stats_; }

private:
    std::vector<std::string> words_;
    size_t usedWords_ = 0;  // the first entries, used by the texts; the rest are only required
    std::unordered_map<std::string, uint16_t> ids_;
    std::unordered_map<std::string, std::vector<uint16_t>> codes_;  // word or phrase -> ids
    std::vector<std::vector<uint16_t>> symbolCodes_;                 // the same by symbol; empty: none

    // Phrases: the natural words are symbols 0 to firstPhrase_ - 1, the
    // phrases made of two symbols follow in the order they were made.
    static uint64_t PhraseKey(int a, int b) { return (static_cast<uint64_t>(a) << 32) | static_cast<uint32_t>(b); }
    // Looked up by the views the texts are cut into, without a copy.
    struct ViewHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, ViewHash, std::equal_to<>> naturalSymbol_;
    std::vector<std::string> symbolText_;
    size_t firstPhrase_ = 0;
    std::unordered_map<uint64_t, int> phraseOf_;  // the two symbols -> the phrase
    std::vector<std::pair<int, int>> phraseParts_;
    DictionaryStats stats_;
};

}  // namespace mwt
