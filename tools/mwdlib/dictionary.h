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

// Texts found by their text: an open-addressing table of the indices of
// texts kept in a list by its owner, one int a slot, so that it takes a few
// bytes a text (a hash map of strings takes some fifty) and stays right when
// the owner is copied. `textOf(k)` gives the text of index k.
class TextIndex {
public:
    // The index of the text equal to `text`, or -1.
    template <class F>
    int Find(std::string_view text, F textOf) const
    {
        if (slots_.empty())
            return -1;
        size_t mask = slots_.size() - 1;
        for (size_t i = Hash(text) & mask;; i = (i + 1) & mask)
            if (slots_[i] < 0 || textOf(slots_[i]) == text)
                return slots_[i];
    }

    // Adds index k, whose text is not there yet.
    template <class F>
    void Add(int k, F textOf)
    {
        if ((used_ + 1) * 2 > slots_.size()) {
            std::vector<int> old = std::move(slots_);
            slots_.assign(old.empty() ? 16 : old.size() * 2, -1);
            for (int o : old)
                if (o >= 0)
                    Put(o, textOf(o));
        }
        Put(k, textOf(k));
        used_++;
    }

    void Clear()
    {
        slots_.clear();
        used_ = 0;
    }

    // Makes room for `texts` texts in all, when there are none yet.
    void Reserve(size_t texts)
    {
        size_t size = 16;
        while (size < texts * 2)
            size *= 2;
        if (used_ == 0 && size > slots_.size())
            slots_.assign(size, -1);
    }

private:
    static size_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

    void Put(int k, std::string_view text)
    {
        size_t mask = slots_.size() - 1;
        size_t i = Hash(text) & mask;
        while (slots_[i] >= 0)
            i = (i + 1) & mask;
        slots_[i] = k;
    }

    std::vector<int> slots_;
    size_t used_ = 0;
};

// Texts kept one after the other in one string: a few bytes a text beside
// its characters, where a vector of strings takes 32.
class TextList {
public:
    void Add(std::string_view text)
    {
        chars_ += text;
        ends_.push_back(static_cast<uint32_t>(chars_.size()));
    }
    std::string_view operator[](size_t i) const
    {
        size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(chars_).substr(begin, ends_[i] - begin);
    }
    size_t size() const { return ends_.size(); }
    void Reserve(size_t texts, size_t chars)
    {
        ends_.reserve(texts);
        chars_.reserve(chars);
    }
    void Clear()
    {
        chars_.clear();
        ends_.clear();
    }
    // Lets go of the room kept for texts to come.
    void ShrinkToFit()
    {
        chars_.shrink_to_fit();
        ends_.shrink_to_fit();
    }

private:
    std::string chars_;
    std::vector<uint32_t> ends_;  // of each text in chars_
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
    // The same with the texts given in order, each to `each`, by a routine
    // that is called twice and gives the same texts both times: their owner
    // may keep them packed and unpack them as they are read.
    using EachText = std::function<void(std::string_view)>;
    using ForEachText = std::function<void(const EachText &each)>;
    // `required` is taken, so that a list given away is let go of early.
    bool Build(const ForEachText &texts, std::vector<std::string> required, const DictionaryLimits &limits,
               std::string &error);

    // Drops the entries that no text uses and that are not in `required`
    // (a shorter list of names than the one built for); the entries the
    // texts use keep their ids.
    void KeepRequired(const std::vector<std::string> &required);

    const std::vector<std::string> &Words() const { return words_; }
    // Id (from 1) of a whole entry; 0 when it is not one.
    uint16_t Id(std::string_view word) const;
    // The word ids of a text; false when it holds a character the
    // dictionary cannot spell (a text that was not given to Build).
    bool Encode(std::string_view text, std::vector<uint16_t> &ids) const;
    const DictionaryStats &Stats() const { return stats_; }

private:
    void IndexWords();  // ids_ for words_ as they are
    void CountWords();  // the entries' figures in stats_ for words_ as they are

    std::vector<std::string> words_;
    size_t usedWords_ = 0;  // the first entries, used by the texts; the rest are only required
    TextIndex ids_;         // of words_: the id is the index + 1
    // The ids that spell each symbol, those of symbol s from codeStart_[s]
    // to codeStart_[s + 1]; none for a symbol the texts do not use.
    std::vector<uint32_t> codeStart_;
    std::vector<uint16_t> codeIds_;
    TextIndex coded_;  // the symbols with ids, one of each text

    // Phrases: the natural words are symbols 0 to firstPhrase_ - 1, the
    // phrases made of two symbols follow in the order they were made.
    static uint64_t PhraseKey(int a, int b) { return (static_cast<uint64_t>(a) << 32) | static_cast<uint32_t>(b); }
    TextIndex naturalSymbol_;  // of the natural words
    TextList symbolText_;
    size_t firstPhrase_ = 0;
    // The two symbols of each phrase and the phrase, sorted by the two (in
    // one block: a map takes a block a phrase).
    std::vector<std::pair<uint64_t, int>> phraseOf_;
    std::vector<std::pair<int, int>> phraseParts_;
    DictionaryStats stats_;
};

}  // namespace mwt
