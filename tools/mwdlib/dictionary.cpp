// Building the word dictionary: texts cut into words that carry their spaces
// and punctuation, frequent words kept whole and rare ones spelled from
// shared pieces when the dictionary's limits are reached, and texts encoded
// as word ids.
#include "tools/mwdlib/dictionary.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string_view>
#include <type_traits>

#include "tools/mwdlib/memory.h"

namespace mwt {

namespace {

bool WordChar(char c) { return isalnum(static_cast<unsigned char>(c)) != 0; }

// Calls f(word) for each natural word of a text: a run of letters and
// digits (with apostrophes inside it) or of punctuation, each with one
// following space; further spaces form words of their own.
template <class F>
void ForEachWord(std::string_view t, F f)
{
    size_t i = 0, n = t.size();
    while (i < n) {
        size_t j = i;
        if (WordChar(t[i])) {
            while (j < n && (WordChar(t[j]) || (t[j] == '\'' && j > i && j + 1 < n && WordChar(t[j + 1]))))
                j++;
            if (j < n && t[j] == ' ')
                j++;
        } else if (t[i] == ' ') {
            while (j < n && t[j] == ' ')
                j++;
        } else {
            while (j < n && !WordChar(t[j]) && t[j] != ' ')
                j++;
            if (j < n && t[j] == ' ')
                j++;
        }
        f(t.substr(i, j - i));
        i = j;
    }
}

// Natural word (a view of the dictionary's symbol text), times used; sorted by word.
// The natural words and phrases to spell: each a symbol, whose text the
// dictionary keeps, with the times it is used (fewer than 2^31: a use is one
// word of a text), sorted by text. Eight bytes each.
class Kinds {
public:
    explicit Kinds(const TextList &texts) : texts_(&texts) {}
    size_t size() const { return list_.size(); }
    std::string_view Text(size_t k) const { return (*texts_)[list_[k].symbol]; }
    uint64_t Uses(size_t k) const { return list_[k].uses; }

    void Reserve(size_t kinds) { list_.reserve(kinds); }
    void Add(size_t symbol, uint64_t uses) { list_.push_back({static_cast<uint32_t>(symbol), static_cast<uint32_t>(uses)}); }
    void AddUses(size_t k, uint64_t uses) { list_[k].uses += static_cast<uint32_t>(uses); }
    void Sort()
    {
        std::sort(list_.begin(), list_.end(), [&](const Kind &a, const Kind &b) {
            return (*texts_)[a.symbol] < (*texts_)[b.symbol];
        });
    }
    // The index of the kind of text `text`, or -1.
    long Find(std::string_view text) const
    {
        auto it = std::lower_bound(list_.begin(), list_.end(), text,
                                   [&](const Kind &k, std::string_view t) { return (*texts_)[k.symbol] < t; });
        return it != list_.end() && (*texts_)[it->symbol] == text ? it - list_.begin() : -1;
    }
    void Clear() { list_ = {}; }

private:
    struct Kind {
        uint32_t symbol;
        uint32_t uses;
    };
    const TextList *texts_;
    std::vector<Kind> list_;
};

// A candidate set of entries with the way every natural word is spelled.
struct Plan {
    std::vector<std::string> entries;                // in id order
    // For each natural word (as in Kinds), the entries that spell it: those
    // of word k from spellingStart[k] to spellingStart[k + 1] in spellingIds.
    std::vector<uint32_t> spellingIds, spellingStart;
    std::span<const uint32_t> Spelling(size_t k) const
    {
        return {spellingIds.data() + spellingStart[k], spellingStart[k + 1] - spellingStart[k]};
    }
    uint64_t idBytes = 0;
    size_t bytes = 0;
    size_t used = 0;  // the entries the texts use come first, then those only required
    uint64_t Total() const { return bytes + idBytes; }  // dictionary bytes + id bytes
};

size_t Bytes(const std::string &w) { return w.size() + 1; }

// The entries as a trie, to find every entry that starts at a position. The
// children of a node are a sorted run in one array.
class Trie {
public:
    explicit Trie(const std::vector<std::string> &entries)
    {
        // Built from the entries in text order, so that each node's
        // children can be laid out together.
        std::vector<uint32_t> order(entries.size());
        for (uint32_t i = 0; i < order.size(); i++)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return entries[a] < entries[b]; });
        nodes_.push_back({-1, 0, 0});
        Build(entries, order, 0, order.size(), 0, 0);
    }

    // Calls f(length, entry) for each entry that `word` holds at `from`.
    template <class F>
    void Matches(std::string_view word, size_t from, F f) const
    {
        uint32_t n = 0;
        for (size_t i = from; i < word.size(); i++) {
            long c = Child(n, word[i]);
            if (c < 0)
                return;
            n = static_cast<uint32_t>(c);
            long e = nodes_[n].entry;
            if (e >= 0)
                f(i + 1 - from, static_cast<size_t>(e));
        }
    }

    // The entry that is exactly `word`, or -1.
    long Find(std::string_view word) const
    {
        uint32_t n = 0;
        for (char c : word) {
            long k = Child(n, c);
            if (k < 0)
                return -1;
            n = static_cast<uint32_t>(k);
        }
        return nodes_[n].entry;
    }

private:
    struct Node {
        long entry;
        uint32_t first;  // first child in nodes_
        uint32_t count;  // children
    };

    // Lays out the children of node `n`, which stands for the first `depth`
    // characters of the entries order[lo, hi).
    void Build(const std::vector<std::string> &entries, const std::vector<uint32_t> &order, size_t lo, size_t hi,
               uint32_t n, size_t depth)
    {
        if (lo < hi && entries[order[lo]].size() == depth)
            nodes_[n].entry = static_cast<long>(order[lo++]);
        std::vector<std::pair<size_t, size_t>> runs;
        for (size_t i = lo; i < hi;) {
            size_t j = i + 1;
            while (j < hi && entries[order[j]][depth] == entries[order[i]][depth])
                j++;
            runs.push_back({i, j});
            i = j;
        }
        uint32_t first = static_cast<uint32_t>(nodes_.size());
        nodes_[n].first = first;
        nodes_[n].count = static_cast<uint32_t>(runs.size());
        for (const auto &r : runs) {
            nodes_.push_back({-1, 0, 0});
            chars_.push_back(entries[order[r.first]][depth]);
        }
        for (size_t k = 0; k < runs.size(); k++)
            Build(entries, order, runs[k].first, runs[k].second, first + static_cast<uint32_t>(k), depth + 1);
    }

    long Child(uint32_t n, char c) const
    {
        const Node &node = nodes_[n];
        for (uint32_t k = node.first; k < node.first + node.count; k++)
            if (chars_[k - 1] == c)
                return k;
        return -1;
    }

    std::vector<Node> nodes_;
    std::vector<char> chars_;  // the character leading to node k is chars_[k - 1]
};

// The cost of an entry that has been dropped: far above any spelling with
// the entries that are left, so that no spelling takes it.
constexpr int kDropped = 1 << 20;

// Spells words from the entries with the least cost (dynamic programming
// over the positions), reusing its work space from word to word.
class Speller {
public:
    // False when some character of `word` is in no entry.
    bool Spell(std::string_view word, const Trie &trie, const std::vector<int> &cost, std::vector<uint32_t> &out)
    {
        // A word that is an entry takes one id; any other spelling takes two or more.
        long whole = trie.Find(word);
        if (whole >= 0 && cost[static_cast<size_t>(whole)] < kDropped) {
            out.assign(1, static_cast<uint32_t>(whole));
            return true;
        }
        return Forward(word, trie, cost, false) && Path(word.size(), out);
    }

    // Spells `word` like Spell, and adds to worth[e], for each entry e of
    // the spelling, `weight` times the bytes the word would take more
    // without that entry: the best spelling that does not take it there
    // crosses the place where it starts with some other entry, and is the
    // cheapest way to the start of that entry, the entry, and the cheapest
    // way from its end.
    bool SpellAndWeigh(std::string_view word, const Trie &trie, const std::vector<int> &cost, int64_t weight,
                       std::vector<uint32_t> &out, std::vector<int64_t> &worth)
    {
        if (!Forward(word, trie, cost, true))
            return false;
        size_t n = word.size();
        long whole = trie.Find(word);
        if (whole >= 0 && cost[static_cast<size_t>(whole)] < kDropped)
            out.assign(1, static_cast<uint32_t>(whole));
        else
            Path(n, out);
        // The cheapest way from each position to the end.
        back_.assign(n + 1, kNone);
        back_[n] = 0;
        for (size_t k = arcs_.size(); k-- > 0;) {
            const Arc &a = arcs_[k];
            if (back_[a.to] != kNone)
                back_[a.from] = std::min(back_[a.from], back_[a.to] + cost[a.entry]);
        }
        int spent = 0;
        for (uint32_t e : out)
            spent += cost[e];
        size_t at = 0;
        for (uint32_t e : out) {
            size_t to = at + Length(out, e, n, at);
            int other = kNone;
            for (const Arc &a : arcs_) {
                if (a.from > at)
                    break;
                if (a.to <= at || (a.from == at && a.to == to && a.entry == e) || back_[a.to] == kNone)
                    continue;
                other = std::min(other, best_[a.from] + cost[a.entry] + back_[a.to]);
            }
            worth[e] += weight * (other == kNone ? kDropped : other - spent);
            at = to;
        }
        return true;
    }

private:
    static constexpr int kNone = 1 << 30;
    struct Arc {
        uint32_t from, to, entry;
    };

    // The cheapest way to each position of `word`; with `arcs`, every
    // entry that can be taken is kept, in the order of where it starts.
    bool Forward(std::string_view word, const Trie &trie, const std::vector<int> &cost, bool arcs)
    {
        size_t n = word.size();
        best_.assign(n + 1, kNone);
        from_.assign(n + 1, 0);
        entry_.assign(n + 1, 0);
        arcs_.clear();
        best_[0] = 0;
        for (size_t i = 0; i < n; i++) {
            if (best_[i] == kNone)
                continue;
            trie.Matches(word, i, [&](size_t l, size_t e) {
                if (cost[e] >= kDropped)
                    return;
                if (arcs)
                    arcs_.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(i + l), static_cast<uint32_t>(e)});
                int c = best_[i] + cost[e];
                if (c < best_[i + l]) {
                    best_[i + l] = c;
                    from_[i + l] = i;
                    entry_[i + l] = static_cast<uint32_t>(e);
                }
            });
        }
        return best_[n] != kNone;
    }

    bool Path(size_t n, std::vector<uint32_t> &out)
    {
        out.clear();
        for (size_t at = n; at > 0; at = from_[at])
            out.push_back(entry_[at]);
        std::reverse(out.begin(), out.end());
        return true;
    }

    // The length of entry e where the spelling takes it at `at`.
    size_t Length(const std::vector<uint32_t> &out, uint32_t e, size_t n, size_t at) const
    {
        if (out.size() == 1)
            return n;
        for (const Arc &a : arcs_)
            if (a.from == at && a.entry == e)
                return a.to - a.from;
        return 0;
    }

    std::vector<int> best_, back_;
    std::vector<size_t> from_;
    std::vector<uint32_t> entry_;
    std::vector<Arc> arcs_;
};

// Orders entries by use, most used first (ties by text).
void RankByUse(const std::vector<std::string> &entries, const std::vector<uint64_t> &use, std::vector<size_t> &order)
{
    order.resize(entries.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (use[a] != use[b])
            return use[a] > use[b];
        return entries[a] < entries[b];
    });
}

// Drops the entries that save the texts less than their own bytes; `worth`
// is what each entry saves the texts as they are spelled now. Dropping
// entries only makes the dictionary smaller, so it stays within its limits.
// True when some entry was dropped.
bool Prune(const std::vector<std::string> &entries, const std::vector<bool> &fixed, const std::vector<int64_t> &worth,
           std::vector<int> &cost)
{
    bool dropped = false;
    for (size_t e = 0; e < entries.size(); e++)
        if (!fixed[e] && cost[e] < kDropped && worth[e] < static_cast<int64_t>(Bytes(entries[e]))) {
            cost[e] = kDropped;
            dropped = true;
        }
    return dropped;
}

// Spells every natural word with the given entries: first counting pieces,
// then with the real id sizes that the last spelling's use gives (one byte
// for the 127 most used, two after). From the second spelling on, each
// entry is weighed, and those that save the texts less than their own bytes
// are dropped (pieces learned early that longer ones have replaced in most
// words, whole words used too rarely), until none is; the spelling after
// the last weighing does without them. Then drops the entries no word uses
// (unless required) and orders the rest.
bool Finish(std::vector<std::string> entries, const Kinds &kinds, const std::vector<std::string> &required, Plan &plan)
{
    constexpr int kWeighings = 3;
    std::vector<int> cost(entries.size(), 1);
    std::vector<uint32_t> spellingIds, spellingStart, s;
    spellingStart.reserve(kinds.size() + 1);
    std::vector<uint64_t> use;
    std::vector<int64_t> worth;
    // Single characters and required words are never dropped: every text
    // can still be spelled, and every name keeps its entry.
    std::vector<bool> fixed(entries.size());
    for (size_t e = 0; e < entries.size(); e++)
        fixed[e] = entries[e].size() == 1 || std::binary_search(required.begin(), required.end(), entries[e]);
    Trie trie(entries);
    Speller speller;
    for (int pass = 0;; pass++) {
        bool weigh = pass > 0 && pass <= kWeighings;
        use.assign(entries.size(), 0);
        worth.assign(entries.size(), 0);
        spellingIds.clear();
        spellingStart.assign(1, 0);
        for (size_t k = 0; k < kinds.size(); k++) {
            bool spelled = weigh ? speller.SpellAndWeigh(kinds.Text(k), trie, cost,
                                                         static_cast<int64_t>(kinds.Uses(k)), s, worth)
                                 : speller.Spell(kinds.Text(k), trie, cost, s);
            if (!spelled)
                return false;
            for (uint32_t e : s)
                use[e] += kinds.Uses(k);
            spellingIds.insert(spellingIds.end(), s.begin(), s.end());
            spellingStart.push_back(static_cast<uint32_t>(spellingIds.size()));
        }
        bool dropped = weigh && Prune(entries, fixed, worth, cost);
        std::vector<size_t> order;
        RankByUse(entries, use, order);
        for (size_t r = 0; r < order.size(); r++)
            if (cost[order[r]] < kDropped)
                cost[order[r]] = r < 127 ? 1 : 2;
        if (pass > 0 && !dropped)
            break;
    }
    // Keep what is used or required, in order of use.
    std::vector<size_t> order;
    RankByUse(entries, use, order);
    std::vector<uint32_t> newIndex(entries.size(), UINT32_MAX);
    plan.entries.clear();
    for (size_t i : order) {
        if (use[i] == 0 && !std::binary_search(required.begin(), required.end(), entries[i]))
            continue;
        newIndex[i] = static_cast<uint32_t>(plan.entries.size());
        plan.entries.push_back(std::move(entries[i]));
        if (use[i] > 0)
            plan.used = plan.entries.size();
    }
    plan.idBytes = 0;
    for (size_t k = 0; k < kinds.size(); k++)
        for (uint32_t i = spellingStart[k]; i < spellingStart[k + 1]; i++) {
            uint32_t &e = spellingIds[i];
            e = newIndex[e];
            plan.idBytes += kinds.Uses(k) * (e < 127 ? 1 : 2);
        }
    spellingIds.shrink_to_fit();
    plan.spellingIds = std::move(spellingIds);
    plan.spellingStart = std::move(spellingStart);
    plan.bytes = 0;
    for (const std::string &w : plan.entries)
        plan.bytes += Bytes(w);
    return true;
}

// A map from pairs of pieces to a number, with open addressing: the learner
// looks pairs up millions of times. A pair never seen reads as 0. The pair
// is one number, the first symbol in its upper half.
template <class Key, class Value>
class PairMap {
public:
    PairMap() { Grow(1024); }

    Value &operator[](Key key)
    {
        size_t i = Slot(key);
        if (keys_[i] == kEmpty) {
            if ((used_ + 1) * 2 > keys_.size()) {
                Grow(keys_.size() * 2);
                i = Slot(key);
            }
            keys_[i] = key;
            values_[i] = 0;
            used_++;
        }
        return values_[i];
    }

    Value Get(Key key) const
    {
        size_t i = Slot(key);
        return keys_[i] == kEmpty ? 0 : values_[i];
    }

    // The value of a pair already there; null for a pair never seen.
    Value *Find(Key key)
    {
        size_t i = Slot(key);
        return keys_[i] == kEmpty ? nullptr : &values_[i];
    }

    // Calls f(key, value) for every pair with a value above 0.
    template <class F>
    void ForEach(F f) const
    {
        for (size_t i = 0; i < keys_.size(); i++)
            if (keys_[i] != kEmpty && values_[i] > 0)
                f(keys_[i], values_[i]);
    }

    // Whether `more` pairs more would make the table grow.
    bool Full(size_t more) const { return (used_ + more) * 2 > keys_.size(); }
    size_t Used() const { return used_; }

    // Lets go of the pairs whose value is 0 (they read as never seen), in a
    // table of the size the others need.
    void DropZeros()
    {
        size_t kept = 0;
        for (size_t i = 0; i < keys_.size(); i++)
            kept += keys_[i] != kEmpty && values_[i] > 0;
        size_t size = 1024;
        while ((kept + 1) * 2 > size)
            size *= 2;
        Grow(size, true);
        used_ = kept;
    }

private:
    static constexpr Key kEmpty = static_cast<Key>(~Key{0});

    size_t Slot(Key key) const
    {
        size_t mask = keys_.size() - 1;
        size_t i = static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 20) & mask;
        while (keys_[i] != kEmpty && keys_[i] != key)
            i = (i + 1) & mask;
        return i;
    }

    void Grow(size_t size, bool dropZeros = false)
    {
        std::vector<Key> keys = std::move(keys_);
        std::vector<Value> values = std::move(values_);
        keys_.assign(size, kEmpty);
        values_.assign(size, 0);
        for (size_t i = 0; i < keys.size(); i++)
            if (keys[i] != kEmpty && (!dropZeros || values[i] > 0)) {
                size_t j = Slot(keys[i]);
                keys_[j] = keys[i];
                values_[j] = values[i];
            }
    }

    std::vector<Key> keys_;
    std::vector<Value> values_;
    size_t used_ = 0;
};

// Sequences of symbols kept one after the other in one array, so that many
// short ones take no allocation each.
template <class Symbol>
struct Sequences {
    std::vector<Symbol> symbols;
    std::vector<uint32_t> start{0};  // where each sequence starts in `symbols`, and where the last ends

    size_t size() const { return start.size() - 1; }
    // Ends the sequence made of the symbols added since the last one ended.
    void End() { start.push_back(static_cast<uint32_t>(symbols.size())); }
};

// Learns longer symbols from the pairs of adjacent symbols used most often
// (weighted by how often each sequence is used), merging them one pair at a
// time while a merge is judged worth its entry and the budget lasts. Used
// for pieces of rare words (the symbols are characters) and for phrases
// (the symbols are the natural words of whole texts). `Symbol` is the type
// a sequence's symbols are kept in: 16 bits where all the symbols and all
// the sequences can be told apart in 16 bits (pieces: the characters and
// the pieces learned, at most the dictionary's 16383 words, in the rare
// words of most sets), so that the sequences, and the pairs, counts and
// lists kept for them, take half the room.
template <class Symbol>
class PieceLearner {
public:
    static constexpr bool kNarrow = sizeof(Symbol) <= 2;
    // A pair of symbols as one number, the first in its upper half; what a
    // pair is used, a count of its uses (a use is one text, fewer than
    // 2^31 of them in all).
    using Key = std::conditional_t<kNarrow, uint32_t, uint64_t>;
    using Count = int32_t;
    // A sequence's index in the lists of where each pair is.
    using WordIndex = std::conditional_t<kNarrow, uint16_t, int>;

    enum class Mode {
        // A piece is kept when it is used at least two thirds of its bytes'
        // worth: most pieces take two-byte ids.
        Pieces,
        // A phrase is kept when the id bytes it saves, by the ids of its two
        // parts and its own (one byte for the most used entries), outweigh
        // its entry and, when it takes a one-byte id, the entry it pushes out.
        Phrases,
    };

    PieceLearner(TextList symbols, Sequences<Symbol> sequences, std::vector<Count> weights, Mode mode)
        : sym_(std::move(symbols)), words_(std::move(sequences)), freq_(std::move(weights)), mode_(mode)
    {
        firstPiece_ = sym_.size();
        use_.assign(sym_.size(), 0);
        length_.resize(words_.size());
        // The records of pairs and the heap grow as the merges make pairs,
        // about as many as there are sequences: room for that many is made
        // at once (room not used takes no memory), rather than each list
        // growing in steps and leaving the steps' blocks behind.
        pairs_.reserve(std::max<size_t>(words_.size(), 1024));
        heap_.reserve(std::max<size_t>(words_.size(), 1024));
        made_.reserve(std::max<size_t>(words_.size(), 1024));
        changed_.reserve(std::max<size_t>(words_.size(), 1024));
        // A pair used once is never merged, and the pairs there are at the
        // start are never used more (a merge only takes pairs away or makes
        // pairs with the new symbol): only the others are kept. Pieces are
        // pairs of characters, few, and are counted in a table of them all.
        // Phrases are pairs of words, most of them met once: those used twice
        // or more are found from sorted lists of the pairs met (once for a
        // sequence, twice for a sequence used more often), an eighth of the
        // pairs at a time, and are counted after.
        for (size_t w = 0; w < words_.size(); w++) {
            length_[w] = words_.start[w + 1] - words_.start[w];
            for (int sym : Word(w))
                use_[static_cast<size_t>(sym)] += freq_[w];
        }
        if (mode_ == Mode::Pieces) {
            // The symbols are the characters used, at most 256: every pair
            // of them has a place in one table.
            const size_t n = sym_.size();
            std::vector<int64_t> all(n * n);
            for (size_t w = 0; w < words_.size(); w++) {
                std::span<const Symbol> s = Word(w);
                for (size_t i = 0; i + 1 < s.size(); i++)
                    all[static_cast<size_t>(s[i]) * n + static_cast<size_t>(s[i + 1])] += freq_[w];
            }
            for (size_t a = 0; a < n; a++)
                for (size_t b = 0; b < n; b++)
                    if (all[a * n + b] >= 2)
                        PairAt(KeyOf(static_cast<int>(a), static_cast<int>(b))).count = static_cast<Count>(all[a * n + b]);
        } else {
            // The pairs are taken in eight parts by a hash of the pair, one
            // sorted list at a time.
            constexpr int kParts = 8;
            auto part = [](Key k) { return static_cast<int>((static_cast<uint64_t>(k) * 0x9E3779B97F4A7C15ull) >> 61); };
            size_t pairs[kParts] = {};
            for (size_t w = 0; w < words_.size(); w++) {
                std::span<const Symbol> s = Word(w);
                for (size_t i = 0; i + 1 < s.size(); i++)
                    pairs[part(KeyOf(s[i], s[i + 1]))] += freq_[w] > 1 ? 2 : 1;
            }
            // One list, made at the size of the largest part, serves every
            // part: lists made and let go of between the records made would
            // leave the memory full of holes.
            std::vector<Key> met;
            met.reserve(*std::max_element(pairs, pairs + kParts));
            for (int p = 0; p < kParts; p++) {
                met.clear();
                for (size_t w = 0; w < words_.size(); w++) {
                    std::span<const Symbol> s = Word(w);
                    for (size_t i = 0; i + 1 < s.size(); i++) {
                        Key k = KeyOf(s[i], s[i + 1]);
                        if (part(k) != p)
                            continue;
                        met.push_back(k);
                        if (freq_[w] > 1)
                            met.push_back(k);
                    }
                }
                std::sort(met.begin(), met.end());
                for (size_t i = 0; i + 1 < met.size(); i++)
                    if (met[i] == met[i + 1])
                        PairAt(met[i]);
            }
            for (size_t w = 0; w < words_.size(); w++) {
                std::span<const Symbol> s = Word(w);
                for (size_t i = 0; i + 1 < s.size(); i++)
                    if (Pair *p = FindPair(KeyOf(s[i], s[i + 1])))
                        p->count += freq_[w];
            }
        }
        // Each pair's words are counted first, so that its list is made at
        // its size (growing it would leave up to half of it to spare).
        {
            std::vector<uint32_t> held(pairs_.size()), last(pairs_.size(), UINT32_MAX);
            for (size_t w = 0; w < words_.size(); w++) {
                std::span<const Symbol> s = Word(w);
                for (size_t i = 0; i + 1 < s.size(); i++) {
                    uint32_t slot = pairOf_.Get(KeyOf(s[i], s[i + 1]));
                    if (slot > 0 && pairs_[slot - 1].count >= 2 && last[slot - 1] != w) {
                        last[slot - 1] = static_cast<uint32_t>(w);
                        held[slot - 1]++;
                    }
                }
            }
            // The lists one after the other, each at its place.
            size_t at = 0;
            for (size_t p = 0; p < pairs_.size(); p++) {
                pairs_[p].at = static_cast<uint32_t>(at);
                at += held[p];
            }
            // With room for the lists the first merges make: room not used
            // yet takes no memory.
            lists_.reserve(at + at / 4);
            lists_.resize(at);
        }
        for (size_t w = 0; w < words_.size(); w++) {
            std::span<const Symbol> s = Word(w);
            for (size_t i = 0; i + 1 < s.size(); i++) {
                Key k = KeyOf(s[i], s[i + 1]);
                if (CountOf(k) >= 2)
                    AddWhere(k, static_cast<int>(w));
            }
        }
        pairOf_.ForEach([&](Key k, uint32_t slot) {
            Count c = pairs_[slot - 1].count;
            if (c > 0)
                Push({c, k});
        });
        if (mode_ == Mode::Phrases) {
            // The use that earns a one-byte id, as the symbols are now.
            std::vector<int64_t> uses = use_;
            if (uses.size() >= kOneByteIds) {
                std::nth_element(uses.begin(), uses.begin() + (kOneByteIds - 1), uses.end(), std::greater<>());
                oneByteUse_ = std::max<int64_t>(uses[kOneByteIds - 1], 1);
            } else {
                oneByteUse_ = 1;
            }
        }
    }

    void Learn(size_t wordsLeft, size_t bytesLeft)
    {
        while (wordsLeft > 0 && !heap_.empty()) {
            std::pop_heap(heap_.begin(), heap_.end());
            Item top = heap_.back();
            heap_.pop_back();
            if (CountOf(top.key) != top.count)
                continue;  // stale
            if (top.count < 2)
                break;
            int a = static_cast<int>(top.key >> kHalf), b = static_cast<int>(top.key & kLow);
            size_t len = sym_[static_cast<size_t>(a)].size() + sym_[static_cast<size_t>(b)].size();
            // Counts of a pair never grow, so a pair refused now stays refused.
            if (len + 1 > bytesLeft || !Worth(a, b, top.count, len))
                continue;
            Merge(a, b, top.key);
            wordsLeft--;
            bytesLeft -= len + 1;
        }
        // What only learning needs is let go of: the sequences, their
        // weights and the symbols stay.
        heap_ = {};
        pairOf_ = {};
        pairs_ = {};
        unused_ = {};
        changed_ = {};
        before_ = {};
        after_ = {};
        made_ = {};
        lists_ = {};
        merged_ = {};
    }

    // The symbols learned, in the order they were made; symbol k of the
    // merges is firstPiece + k.
    size_t FirstLearned() const { return firstPiece_; }
    const TextList &Symbols() const { return sym_; }
    // The symbols, leaving the learner without them.
    TextList TakeSymbols() { return std::move(sym_); }
    const std::vector<std::pair<int, int>> &Merges() const { return merges_; }
    size_t SequenceCount() const { return words_.size(); }
    std::span<const Symbol> Sequence(size_t w) const { return Word(w); }
    const std::vector<Count> &Weights() const { return freq_; }

private:
    struct Item {
        Count count;
        Key key;
        bool operator<(const Item &o) const { return count != o.count ? count < o.count : key > o.key; }
    };

    static constexpr int kHalf = static_cast<int>(sizeof(Key) * 4);
    static constexpr Key kLow = static_cast<Key>((Key{1} << kHalf) - 1);
    static Key KeyOf(int a, int b) { return static_cast<Key>((static_cast<Key>(a) << kHalf) | (static_cast<Key>(b) & kLow)); }

    std::span<const Symbol> Word(size_t w) const { return {words_.symbols.data() + words_.start[w], length_[w]}; }

    static constexpr size_t kOneByteIds = 127;

    bool Worth(int a, int b, Count count, size_t len) const
    {
        if (mode_ == Mode::Pieces)
            return static_cast<int64_t>(count) * 3 >= static_cast<int64_t>(len + 1) * 2;
        auto idBytes = [&](int64_t use) -> int64_t { return use >= oneByteUse_ ? 1 : 2; };
        int64_t parts = idBytes(use_[static_cast<size_t>(a)]) + idBytes(use_[static_cast<size_t>(b)]);
        int64_t own = idBytes(count);
        int64_t saved = count * (parts - own) - static_cast<int64_t>(len + 1) - (own == 1 ? oneByteUse_ : 0);
        return saved > 0;
    }

    // A pair of symbols used twice or more: how often, and the words that
    // held it when it appeared (some may not any more), in the order of the
    // words, each once: the `size` indices from `at` in lists_.
    struct Pair {
        Count count = 0;  // 0 or less: not at all
        uint32_t at = 0;
        uint32_t size = 0;
    };

    // The pair's record, made when it is not there yet.
    Pair &PairAt(Key key)
    {
        uint32_t &slot = pairOf_[key];
        if (slot == 0) {
            if (!unused_.empty()) {
                slot = unused_.back();
                unused_.pop_back();
                pairs_[slot - 1] = Pair();
            } else {
                pairs_.emplace_back();
                slot = static_cast<uint32_t>(pairs_.size());
            }
        }
        return pairs_[slot - 1];
    }

    Pair *FindPair(Key key)
    {
        const uint32_t *slot = pairOf_.Find(key);
        return slot && *slot > 0 ? &pairs_[*slot - 1] : nullptr;
    }

    // A pair used less than twice is never merged (its count never grows
    // again, and a pair once gone is never made again: the pairs a merge
    // makes hold its new symbol): its record is let go of and used for the
    // next pair made. Its key stays in the table, with no record.
    void Forget(Key key)
    {
        uint32_t *slot = pairOf_.Find(key);
        if (!slot || *slot == 0)
            return;
        forgotten_++;
        deadInLists_ += pairs_[*slot - 1].size;
        pairs_[*slot - 1] = Pair();
        unused_.push_back(*slot);
        *slot = 0;
    }

    // Adds a pair to the heap. When the heap is full, the entries of pairs
    // whose count has changed since (stale: they would be passed over) go
    // first, rather than the heap growing.
    void Push(Item item)
    {
        if (heap_.size() == heap_.capacity() && heap_.size() >= 4096) {
            std::erase_if(heap_, [&](const Item &i) { return CountOf(i.key) != i.count; });
            std::make_heap(heap_.begin(), heap_.end());
            ReleaseUnusedRoom(heap_);
            if (heap_.size() * 4 > heap_.capacity() * 3)
                heap_.reserve(heap_.capacity() * 2);  // few were stale: not again at once
        }
        heap_.push_back(item);
        std::push_heap(heap_.begin(), heap_.end());
    }

    Count CountOf(Key key) const
    {
        uint32_t slot = pairOf_.Get(key);
        return slot > 0 ? pairs_[slot - 1].count : 0;
    }

    // Notes that word w holds the pair, at the end of its list, which has
    // room for it; a word is noted once however often it holds it.
    void AddWhere(Key key, int w)
    {
        Pair &p = PairAt(key);
        if (p.size == 0 || lists_[p.at + p.size - 1] != static_cast<WordIndex>(w))
            lists_[p.at + p.size++] = static_cast<WordIndex>(w);
    }

    // Makes room for `more` indices at the end of lists_. The lists of pairs
    // merged or let go of stay where they were until the room runs out or
    // they are a quarter of the array: then the lists still used are moved
    // together.
    void RoomInLists(size_t more)
    {
        bool muchLetGo = deadInLists_ * 4 >= lists_.size() && lists_.size() >= 65536;
        if (lists_.size() + more <= lists_.capacity() && !muchLetGo)
            return;
        // The lists still used move down over the room let go of, in the
        // order they lie in, within the array.
        std::vector<uint32_t> order;
        order.reserve(pairs_.size());
        for (uint32_t r = 0; r < pairs_.size(); r++)
            if (pairs_[r].size > 0)
                order.push_back(r);
        std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) { return pairs_[x].at < pairs_[y].at; });
        size_t to = 0;
        for (uint32_t r : order) {
            Pair &p = pairs_[r];
            if (p.at != to)  // a list already in its place stays (a copy onto itself is not allowed)
                std::copy(lists_.begin() + p.at, lists_.begin() + p.at + p.size, lists_.begin() + static_cast<long>(to));
            p.at = static_cast<uint32_t>(to);
            to += p.size;
        }
        lists_.resize(to);
        deadInLists_ = 0;
        // The room after them goes back to the system until it is used
        // again; an array too small for the lists to come grows.
        ReleaseUnusedRoom(lists_);
        if (to + more > lists_.capacity()) {
            std::vector<WordIndex> moved;
            moved.reserve(to + more + (to + more) / 2);
            moved.assign(lists_.begin(), lists_.end());
            lists_ = std::move(moved);
        }
    }

    static void Pairs(std::span<const Symbol> s, std::vector<Key> &p)
    {
        p.clear();
        for (size_t i = 0; i + 1 < s.size(); i++)
            p.push_back(KeyOf(s[i], s[i + 1]));
        std::sort(p.begin(), p.end());
    }

    void Merge(int a, int b, Key key)
    {
        int fresh = static_cast<int>(sym_.size());
        joined_.assign(sym_[static_cast<size_t>(a)]);
        joined_ += sym_[static_cast<size_t>(b)];
        sym_.Add(joined_);
        merges_.push_back({a, b});
        use_.push_back(0);
        changed_.clear();
        made_.clear();
        // The pair is gone once merged and never made again (the pairs a
        // merge makes hold its new symbol): its list is read where it is,
        // and let go of after. No word is in it twice.
        Pair &merging = PairAt(key);
        const size_t listAt = merging.at, listSize = merging.size;
        for (size_t l = listAt; l < listAt + listSize; l++) {
            int w = static_cast<int>(lists_[l]);
            std::span<Symbol> s(words_.symbols.data() + words_.start[static_cast<size_t>(w)], length_[static_cast<size_t>(w)]);
            bool has = false;
            for (size_t i = 0; i + 1 < s.size() && !has; i++)
                has = s[i] == a && s[i + 1] == b;
            if (!has)
                continue;
            merged_.clear();
            Count f = freq_[static_cast<size_t>(w)];
            for (size_t i = 0; i < s.size(); i++) {
                if (i + 1 < s.size() && s[i] == a && s[i + 1] == b) {
                    merged_.push_back(static_cast<Symbol>(fresh));
                    use_[static_cast<size_t>(a)] -= f;
                    use_[static_cast<size_t>(b)] -= f;
                    use_[static_cast<size_t>(fresh)] += f;
                    i++;
                } else {
                    merged_.push_back(s[i]);
                }
            }
            // Only the pairs around the merged places change: count the
            // difference between the word's old and new pairs.
            Pairs(s, before_);
            Pairs(merged_, after_);
            size_t x = 0, y = 0;
            while (x < before_.size() || y < after_.size()) {
                if (y == after_.size() || (x < before_.size() && before_[x] < after_[y])) {
                    // A pair with no record is used less than twice: nothing to change.
                    if (Pair *p = FindPair(before_[x])) {
                        p->count -= f;
                        changed_.push_back(before_[x]);
                    }
                    x++;
                } else if (x == before_.size() || after_[y] < before_[x]) {
                    made_.push_back({after_[y++], w});
                } else {
                    x++;
                    y++;
                }
            }
            std::copy(merged_.begin(), merged_.end(), s.begin());
            length_[static_cast<size_t>(w)] = static_cast<uint32_t>(merged_.size());
        }
        deadInLists_ += listSize;
        merging.size = 0;
        // The pairs the merge made, in the words in the order met: only
        // those used twice or more are counted and their words noted, since
        // their counts grow no more.
        // By pair, each pair's words in the order met: the order they are
        // in already (sorting by both needs no room for the sort).
        std::sort(made_.begin(), made_.end());
        RoomInLists(made_.size());
        // The pairs let go of leave the table rather than it growing, and
        // once they are half of it, so that it can become smaller.
        if ((pairOf_.Full(made_.size()) && forgotten_ * 4 >= pairOf_.Used()) ||
            (forgotten_ * 2 >= pairOf_.Used() && pairOf_.Used() >= 8192)) {
            pairOf_.DropZeros();
            forgotten_ = 0;
        }
        for (size_t i = 0; i < made_.size();) {
            size_t j = i;
            Count c = 0;
            for (; j < made_.size() && made_[j].first == made_[i].first; j++)
                c += freq_[static_cast<size_t>(made_[j].second)];
            if (c >= 2) {
                Pair &made = PairAt(made_[i].first);
                made.count = c;
                made.at = static_cast<uint32_t>(lists_.size());
                lists_.resize(lists_.size() + (j - i));
                for (size_t k = i; k < j; k++)
                    AddWhere(made_[i].first, made_[k].second);
                lists_.resize(made.at + made.size);
                changed_.push_back(made_[i].first);
            }
            i = j;
        }
        std::sort(changed_.begin(), changed_.end());
        changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
        // A pair used less than twice is never merged: its record is not
        // needed any more.
        for (Key k : changed_) {
            Pair *p = FindPair(k);
            if (p && p->count >= 2)
                Push({p->count, k});
            else if (p)
                Forget(k);
        }
        // The first merges touch the most words; the room their work lists
        // took is let go of once the merges have become much smaller.
        LetGoOfSpare(changed_, changedWritten_);
        LetGoOfSpare(made_, madeWritten_);
    }

    // A work list keeps room for the largest merge (made once, so that it
    // does not grow in steps, each leaving a block behind), but once the
    // merges have become much smaller, the memory the large ones wrote goes
    // back: the list is made anew with the same room, not yet written.
    template <class V>
    static void LetGoOfSpare(V &list, size_t &written)
    {
        written = std::max(written, list.size());
        if (written * sizeof(list[0]) >= 65536 && list.size() * 8 < written) {
            ReleaseUnusedRoom(list);
            written = list.size();
        }
    }

    TextList sym_;
    std::string joined_;  // the text of a symbol being made
    size_t firstPiece_ = 0;
    Sequences<Symbol> words_;       // a merge shortens a sequence in place
    std::vector<uint32_t> length_;  // of each sequence as merged so far
    std::vector<Count> freq_;
    PairMap<Key, uint32_t> pairOf_;  // pair -> 1 + its index in pairs_
    std::vector<Pair> pairs_;        // the pairs used twice or more
    std::vector<WordIndex> lists_;   // the pairs' lists of words
    size_t deadInLists_ = 0;         // indices in lists_ of lists let go of
    std::vector<uint32_t> unused_;   // records let go of, as 1 + their index
    std::vector<Item> heap_;  // the pairs to merge, most used first; some stale
    size_t forgotten_ = 0;    // pairs in pairOf_ let go of
    std::vector<Key> changed_, before_, after_;
    std::vector<std::pair<Key, int>> made_;  // pairs a merge makes, with their words
    size_t changedWritten_ = 0, madeWritten_ = 0;  // the most of each written since made
    std::vector<Symbol> merged_;
    Mode mode_;
    std::vector<int64_t> use_;  // times each symbol is used
    int64_t oneByteUse_ = 1;
    std::vector<std::pair<int, int>> merges_;
};

// Learns pieces for the rare words from their characters, within the
// room left, and adds them to `entries`. The symbols are 16 bits wide when
// the characters and every piece that can be learned fit.
template <class Symbol>
void LearnPieces(const std::vector<char> &chars, const Kinds &kinds, const std::vector<bool> &rare, size_t wordsLeft,
                 size_t bytesLeft, std::vector<std::string> &entries)
{
    using Learner = PieceLearner<Symbol>;
    Symbol symOf[256] = {};
    TextList symbols;
    for (char c : chars) {
        symOf[static_cast<unsigned char>(c)] = static_cast<Symbol>(symbols.size());
        symbols.Add(std::string_view(&c, 1));
    }
    Sequences<Symbol> words;
    std::vector<typename Learner::Count> weights;
    size_t length = 0;
    for (size_t k = 0; k < kinds.size(); k++)
        length += rare[k] ? kinds.Text(k).size() : 0;
    words.symbols.reserve(length);
    for (size_t k = 0; k < kinds.size(); k++) {
        if (!rare[k])
            continue;
        for (char c : kinds.Text(k))
            words.symbols.push_back(symOf[static_cast<unsigned char>(c)]);
        words.End();
        weights.push_back(static_cast<typename Learner::Count>(kinds.Uses(k)));
    }
    Learner learner(std::move(symbols), std::move(words), std::move(weights), Learner::Mode::Pieces);
    learner.Learn(wordsLeft, bytesLeft);
    const TextList &learned = learner.Symbols();
    entries.reserve(entries.size() + learned.size() - learner.FirstLearned());
    for (size_t i = learner.FirstLearned(); i < learned.size(); i++)
        entries.emplace_back(learned[i]);
}

}  // namespace

std::vector<std::string> CutWords(const std::string &t)
{
    std::vector<std::string> out;
    ForEachWord(t, [&](std::string_view w) { out.emplace_back(w); });
    return out;
}

bool Dictionary::Build(const std::vector<std::string_view> &texts, const std::vector<std::string> &required,
                       const DictionaryLimits &limits, std::string &error)
{
    return Build(
        [&](const EachText &each) {
            for (std::string_view t : texts)
                each(t);
        },
        required, limits, error);
}

bool Dictionary::Build(const ForEachText &forEachText, std::vector<std::string> required,
                       const DictionaryLimits &limits, std::string &error)
{
    words_.clear();
    ids_.Clear();
    codeStart_.clear();
    codeIds_.clear();
    coded_.Clear();
    naturalSymbol_.Clear();
    symbolText_.Clear();
    phraseOf_.clear();
    phraseParts_.clear();
    stats_ = {};
    // Every text as a sequence of its natural words; texts stored more than
    // once are one sequence used that many times. The sequences are kept in
    // 16 bits while the natural words, the phrases that can be learned and
    // the sequences can all be told apart in 16 bits, in 32 from the text
    // where they no longer can.
    TextList symbols;
    Sequences<uint16_t> narrow;
    Sequences<int> wide;
    std::vector<int32_t> weights;
    const size_t phrasesToCome = limits.maxWords / 8;
    bool isNarrow = phrasesToCome < UINT16_MAX;
    {
        // Made at the most they can take (every text a sequence of its
        // own), so that none grows: a list that grows is held twice while
        // it moves.
        size_t words = 0, count = 0;
        forEachText([&](std::string_view text) {
            count++;
            ForEachWord(text, [&](std::string_view) { words++; });
        });
        if (isNarrow) {
            narrow.symbols.reserve(words);
            narrow.start.reserve(count + 1);
        } else {
            wide.symbols.reserve(words);
            wide.start.reserve(count + 1);
        }
        weights.reserve(count);
        TextIndex symbolOf, sequenceOf;
        sequenceOf.Reserve(count);
        auto symbolText = [&](int k) -> std::string_view { return symbols[static_cast<size_t>(k)]; };
        // A sequence is found by the bytes of its symbols: two texts are
        // equal when their words are.
        auto bytesOf = [](const auto &cut, size_t from, size_t to) {
            return std::string_view(reinterpret_cast<const char *>(cut.symbols.data() + from),
                                    (to - from) * sizeof(cut.symbols[0]));
        };
        auto sequenceText = [&](int k) {
            auto s = static_cast<size_t>(k);
            return isNarrow ? bytesOf(narrow, narrow.start[s], narrow.start[s + 1])
                            : bytesOf(wide, wide.start[s], wide.start[s + 1]);
        };
        auto widen = [&] {
            wide.symbols.reserve(words);
            wide.symbols.assign(narrow.symbols.begin(), narrow.symbols.end());
            wide.start = std::move(narrow.start);
            narrow = {};
            isNarrow = false;
            sequenceOf.Clear();
            sequenceOf.Reserve(count);
            for (size_t k = 0; k < wide.size(); k++)
                sequenceOf.Add(static_cast<int>(k), sequenceText);
        };
        forEachText([&](std::string_view text) {
            size_t from = isNarrow ? narrow.symbols.size() : wide.symbols.size();
            size_t length = 0;
            ForEachWord(text, [&](std::string_view w) {
                int k = symbolOf.Find(w, symbolText);
                if (k < 0) {
                    k = static_cast<int>(symbols.size());
                    symbols.Add(w);
                    symbolOf.Add(k, symbolText);
                    if (isNarrow && symbols.size() + phrasesToCome >= UINT16_MAX)
                        widen();
                }
                if (isNarrow)
                    narrow.symbols.push_back(static_cast<uint16_t>(k));
                else
                    wide.symbols.push_back(k);
                length++;
            });
            stats_.tokens += length;
            std::string_view cut = isNarrow ? bytesOf(narrow, from, narrow.symbols.size())
                                            : bytesOf(wide, from, wide.symbols.size());
            int at = sequenceOf.Find(cut, sequenceText);
            if (at >= 0) {
                // Met before: its words are all known, and it is used once more.
                weights[static_cast<size_t>(at)]++;
                if (isNarrow)
                    narrow.symbols.resize(from);
                else
                    wide.symbols.resize(from);
                return;
            }
            weights.push_back(1);
            if (isNarrow) {
                narrow.End();
                sequenceOf.Add(static_cast<int>(narrow.size() - 1), sequenceText);
                if (narrow.size() >= UINT16_MAX)
                    widen();
            } else {
                wide.End();
                sequenceOf.Add(static_cast<int>(wide.size() - 1), sequenceText);
            }
        });
    }
    stats_.tokenKinds = symbols.size();

    // Phrases: words that often follow each other become one word (the
    // question's opening "How many ", a hint's "Think of "), when the ids
    // they save outweigh their entries.
    std::vector<uint64_t> use;
    auto learnPhrases = [&]<class Symbol>(Sequences<Symbol> cut) {
        PieceLearner<Symbol> phraseLearner(std::move(symbols), std::move(cut), std::move(weights),
                                           PieceLearner<Symbol>::Mode::Phrases);
        phraseLearner.Learn(limits.maxWords / 8, limits.maxBytes / 8);
        symbolText_ = phraseLearner.TakeSymbols();
        symbolText_.ShrinkToFit();
        firstPhrase_ = phraseLearner.FirstLearned();
        phraseParts_ = phraseLearner.Merges();
        phraseOf_.reserve(phraseParts_.size());
        for (size_t m = 0; m < phraseParts_.size(); m++)
            phraseOf_.emplace_back(PhraseKey(phraseParts_[m].first, phraseParts_[m].second),
                                   static_cast<int>(firstPhrase_ + m));
        std::sort(phraseOf_.begin(), phraseOf_.end());
        stats_.phrases = phraseParts_.size();

        // How often the texts now use each natural word and phrase.
        use.assign(symbolText_.size(), 0);
        const auto &w = phraseLearner.Weights();
        for (size_t i = 0; i < phraseLearner.SequenceCount(); i++)
            for (Symbol sym : phraseLearner.Sequence(i))
                use[static_cast<size_t>(sym)] += static_cast<uint64_t>(w[i]);
    };
    if (isNarrow)
        learnPhrases(std::move(narrow));
    else
        learnPhrases(std::move(wide));
    // The words to spell; two phrases made in different ways may be one word.
    Kinds kinds(symbolText_);
    {
        kinds.Reserve(static_cast<size_t>(std::count_if(use.begin(), use.end(), [](uint64_t n) { return n > 0; })));
        TextIndex kindOf;
        auto kindText = [&](int k) -> std::string_view { return kinds.Text(static_cast<size_t>(k)); };
        for (size_t sym = 0; sym < use.size(); sym++) {
            if (use[sym] == 0)
                continue;
            int k = kindOf.Find(symbolText_[sym], kindText);
            if (k >= 0) {
                kinds.AddUses(static_cast<size_t>(k), use[sym]);
                continue;
            }
            kinds.Add(sym, use[sym]);
            kindOf.Add(static_cast<int>(kinds.size() - 1), kindText);
        }
        use = std::vector<uint64_t>();
    }
    kinds.Sort();

    auto sortedUnique = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    };
    const std::vector<std::string> req = sortedUnique(std::move(required));
    size_t reqBytes = 0;
    for (const std::string &w : req)
        reqBytes += Bytes(w);
    if (req.size() > limits.maxWords || reqBytes > limits.maxBytes) {
        error = "the subject names and browse words alone need " + std::to_string(req.size()) + " words and " +
                std::to_string(reqBytes) + " bytes of dictionary; the dictionary holds " +
                std::to_string(limits.maxWords) + " words and " + std::to_string(limits.maxBytes) + " bytes";
        return false;
    }

    // The required names and the words of the texts, in order, each once:
    // counted first, and made into entries only when they all fit.
    auto forEachWhole = [&](auto f) {
        size_t r = 0, k = 0;
        while (r < req.size() || k < kinds.size()) {
            if (k == kinds.size() || (r < req.size() && req[r] < kinds.Text(k))) {
                f(req[r++]);
            } else if (r == req.size() || kinds.Text(k) < req[r]) {
                f(kinds.Text(k++));
            } else {
                f(req[r++]);
                k++;
            }
        }
    };
    size_t allWords = 0, allBytes = 0;
    forEachWhole([&](std::string_view w) {
        allWords++;
        allBytes += w.size() + 1;
    });

    Plan plan;
    bool found = false;
    bool fits = allWords <= limits.maxWords && allBytes <= limits.maxBytes;
    if (fits) {
        std::vector<std::string> all;
        all.reserve(allWords);
        forEachWhole([&](std::string_view w) { all.emplace_back(w); });
        if (!Finish(std::move(all), kinds, req, plan)) {
            error = "internal error: a word cannot be spelled";
            return false;
        }
        found = true;
    }
    // Pieces: needed when the words do not all fit, and tried when they do,
    // since spelling rare words from shared pieces can take less room than
    // storing each of them.
    bool used[256] = {};
    for (size_t k = 0; k < kinds.size(); k++)
        for (char c : kinds.Text(k))
            used[static_cast<unsigned char>(c)] = true;
    std::vector<char> chars;
    for (int c = 0; c < 256; c++)
        if (used[c])
            chars.push_back(static_cast<char>(c));
    std::sort(chars.begin(), chars.end());  // in the order of char, as the texts compare
    std::vector<std::string> base = req;
    for (char c : chars)
        base.push_back(std::string(1, c));
    base = sortedUnique(std::move(base));
    size_t baseBytes = 0;
    for (const std::string &w : base)
        baseBytes += Bytes(w);
    if (base.size() > limits.maxWords || baseBytes > limits.maxBytes) {
        if (!fits) {
            error = "no encoding fits: the subject names, browse words and the characters used need " +
                    std::to_string(base.size()) + " words and " + std::to_string(baseBytes) + " bytes";
            return false;
        }
    } else {
        size_t wordsLeft = limits.maxWords - base.size();
        size_t bytesLeft = limits.maxBytes - baseBytes;
        // Every word not in the base is spelled from pieces learned from
        // its characters; the most used words become whole pieces of their
        // own as the merges reach them. (Keeping a share of the room for
        // whole words first was tried at 20 to 100 %: never more than
        // 0.2 % smaller, and most often larger.)
        std::vector<bool> rare(kinds.size());
        for (size_t k = 0; k < kinds.size(); k++)
            rare[k] = !std::binary_search(base.begin(), base.end(), kinds.Text(k));
        std::vector<std::string> entries(base.begin(), base.end());
        {
            ReleaseFreedMemory();  // what the phrases took, before the pieces' tables are made
            if (chars.size() + wordsLeft < UINT16_MAX &&
                static_cast<size_t>(std::count(rare.begin(), rare.end(), true)) < UINT16_MAX)
                LearnPieces<uint16_t>(chars, kinds, rare, wordsLeft, bytesLeft, entries);
            else
                LearnPieces<int>(chars, kinds, rare, wordsLeft, bytesLeft, entries);
        }
        entries = sortedUnique(std::move(entries));
        Plan trial;
        if (Finish(std::move(entries), kinds, req, trial) && (!found || trial.Total() < plan.Total())) {
            plan = std::move(trial);
            found = true;
            stats_.pieces = true;
        }
    }
    if (!found) {
        error = "internal error: a word cannot be spelled";
        return false;
    }
    if (plan.entries.size() > limits.maxWords || plan.bytes > limits.maxBytes) {
        error = "no encoding fits the dictionary's limits";
        return false;
    }
    words_ = std::move(plan.entries);
    usedWords_ = plan.used;
    IndexWords();
    for (size_t k = 0; k < kinds.size(); k++) {
        std::span<const uint32_t> s = plan.Spelling(k);
        if (s.size() == 1 && words_[s[0]] == kinds.Text(k))
            stats_.wholeWords++;
    }
    // Each symbol is spelled as the word of its text is.
    auto symbolText = [&](int k) -> std::string_view { return symbolText_[static_cast<size_t>(k)]; };
    codeStart_.reserve(symbolText_.size() + 1);
    codeStart_.assign(1, 0);
    for (size_t sym = 0; sym < symbolText_.size(); sym++) {
        long kind = kinds.Find(symbolText_[sym]);
        if (kind >= 0) {
            for (uint32_t e : plan.Spelling(static_cast<size_t>(kind)))
                codeIds_.push_back(static_cast<uint16_t>(e + 1));
            if (coded_.Find(symbolText_[sym], symbolText) < 0)
                coded_.Add(static_cast<int>(sym), symbolText);
        }
        codeStart_.push_back(static_cast<uint32_t>(codeIds_.size()));
    }
    stats_.idBytes = plan.idBytes;
    plan = Plan();
    kinds.Clear();
    for (size_t i = 0; i < firstPhrase_; i++)
        naturalSymbol_.Add(static_cast<int>(i), symbolText);
    CountWords();
    return true;
}

void Dictionary::KeepRequired(const std::vector<std::string> &required)
{
    std::vector<std::string> keep = required;
    std::sort(keep.begin(), keep.end());
    size_t to = usedWords_;
    for (size_t i = usedWords_; i < words_.size(); i++) {
        if (!std::binary_search(keep.begin(), keep.end(), words_[i]))
            continue;
        // A word moved onto itself would be emptied.
        if (to != i)
            words_[to] = std::move(words_[i]);
        to++;
    }
    words_.resize(to);
    IndexWords();
    CountWords();
}

void Dictionary::CountWords()
{
    stats_.words = words_.size();
    stats_.bytes = 0;
    for (const std::string &w : words_)
        stats_.bytes += Bytes(w);
    stats_.pieceWords = stats_.pieces ? words_.size() - stats_.wholeWords : 0;
}

void Dictionary::IndexWords()
{
    ids_.Clear();
    auto wordText = [&](int k) -> std::string_view { return words_[static_cast<size_t>(k)]; };
    for (size_t i = 0; i < words_.size(); i++)
        ids_.Add(static_cast<int>(i), wordText);
}

uint16_t Dictionary::Id(std::string_view word) const
{
    int k = ids_.Find(word, [&](int i) -> std::string_view { return words_[static_cast<size_t>(i)]; });
    return static_cast<uint16_t>(k + 1);
}

bool Dictionary::Encode(std::string_view text, std::vector<uint16_t> &ids) const
{
    // The natural words, with the phrases made of them as they were made
    // when the dictionary was built: the earliest phrase first, each
    // throughout the text from its start.
    thread_local std::vector<std::string_view> words;
    thread_local std::vector<int> seq;
    words.clear();
    seq.clear();
    auto symbolText = [&](int k) -> std::string_view { return symbolText_[static_cast<size_t>(k)]; };
    ForEachWord(text, [&](std::string_view w) {
        words.push_back(w);
        seq.push_back(naturalSymbol_.Find(w, symbolText));
    });
    for (;;) {
        int first = -1;
        for (size_t i = 0; i + 1 < seq.size(); i++) {
            if (seq[i] < 0 || seq[i + 1] < 0)
                continue;
            uint64_t key = PhraseKey(seq[i], seq[i + 1]);
            auto it = std::lower_bound(phraseOf_.begin(), phraseOf_.end(), std::pair<uint64_t, int>(key, INT32_MIN));
            if (it != phraseOf_.end() && it->first == key && (first < 0 || it->second < first))
                first = it->second;
        }
        if (first < 0)
            break;
        auto [a, b] = phraseParts_[static_cast<size_t>(first) - firstPhrase_];
        size_t to = 0;
        for (size_t i = 0; i < seq.size(); i++, to++) {
            if (i + 1 < seq.size() && seq[i] == a && seq[i + 1] == b) {
                seq[to] = first;
                words[to] = symbolText_[static_cast<size_t>(first)];
                i++;
            } else {
                seq[to] = seq[i];
                words[to] = words[i];
            }
        }
        seq.resize(to);
        words.resize(to);
    }

    ids.clear();
    bool ok = true;
    for (size_t i = 0; i < words.size(); i++) {
        const std::string_view w = words[i];
        int sym = seq[i] >= 0 && codeStart_[static_cast<size_t>(seq[i])] < codeStart_[static_cast<size_t>(seq[i]) + 1]
                      ? seq[i]
                      : coded_.Find(w, symbolText);
        if (sym >= 0) {
            ids.insert(ids.end(), codeIds_.begin() + codeStart_[static_cast<size_t>(sym)],
                       codeIds_.begin() + codeStart_[static_cast<size_t>(sym) + 1]);
            continue;
        }
        // A word the dictionary was not built for: spell it from single characters.
        for (char c : w) {
            uint16_t id = Id(std::string_view(&c, 1));
            if (id == 0)
                ok = false;
            ids.push_back(id);
        }
    }
    return ok;
}

}  // namespace mwt
