// Building the word dictionary: texts cut into words that carry their spaces
// and punctuation, frequent words kept whole and rare ones spelled from
// shared pieces when the dictionary's limits are reached, and texts encoded
// as word ids.
#include "tools/mwdlib/dictionary.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <queue>
#include <set>
#include <string_view>

namespace mwt {

namespace {

bool WordChar(char c) { return isalnum(static_cast<unsigned char>(c)) != 0; }

using Kinds = std::vector<std::pair<std::string, uint64_t>>;  // natural word, times used

// A candidate set of entries with the way every natural word is spelled.
struct Plan {
    std::vector<std::string> entries;                   // in id order
    std::map<std::string, std::vector<size_t>> spelling;  // natural word -> entry indices
    uint64_t total = 0;                                 // dictionary bytes + id bytes
    uint64_t idBytes = 0;
    size_t bytes = 0;
};

size_t Bytes(const std::string &w) { return w.size() + 1; }

// The entries as a trie, to find every entry that starts at a position.
class Trie {
public:
    explicit Trie(const std::vector<std::string> &entries)
    {
        nodes_.emplace_back();
        for (size_t i = 0; i < entries.size(); i++) {
            int n = 0;
            for (char c : entries[i]) {
                int next = Child(n, c);
                if (next < 0) {
                    next = static_cast<int>(nodes_.size());
                    nodes_.emplace_back();
                    nodes_[static_cast<size_t>(n)].kids.push_back({c, next});
                }
                n = next;
            }
            nodes_[static_cast<size_t>(n)].entry = static_cast<long>(i);
        }
    }

    // Calls f(length, entry) for each entry that `word` holds at `from`.
    template <class F>
    void Matches(const std::string &word, size_t from, F f) const
    {
        int n = 0;
        for (size_t i = from; i < word.size(); i++) {
            n = Child(n, word[i]);
            if (n < 0)
                return;
            long e = nodes_[static_cast<size_t>(n)].entry;
            if (e >= 0)
                f(i + 1 - from, static_cast<size_t>(e));
        }
    }

    // The entry that is exactly `word`, or -1.
    long Find(const std::string &word) const
    {
        int n = 0;
        for (char c : word) {
            n = Child(n, c);
            if (n < 0)
                return -1;
        }
        return nodes_[static_cast<size_t>(n)].entry;
    }

private:
    struct Node {
        long entry = -1;
        std::vector<std::pair<char, int>> kids;
    };

    int Child(int n, char c) const
    {
        for (const auto &k : nodes_[static_cast<size_t>(n)].kids)
            if (k.first == c)
                return k.second;
        return -1;
    }

    std::vector<Node> nodes_;
};

// Spells `word` from the entries with the least cost (dynamic programming
// over the positions); false when some character is in no entry.
bool Spell(const std::string &word, const Trie &trie, const std::vector<int> &cost, std::vector<size_t> &out)
{
    // A word that is an entry takes one id; any other spelling takes two or more.
    long whole = trie.Find(word);
    if (whole >= 0) {
        out.assign(1, static_cast<size_t>(whole));
        return true;
    }
    size_t n = word.size();
    std::vector<int> best(n + 1, -1);
    std::vector<size_t> from(n + 1, 0), entry(n + 1, 0);
    best[0] = 0;
    for (size_t i = 0; i < n; i++) {
        if (best[i] < 0)
            continue;
        trie.Matches(word, i, [&](size_t l, size_t e) {
            int c = best[i] + cost[e];
            if (best[i + l] < 0 || c < best[i + l]) {
                best[i + l] = c;
                from[i + l] = i;
                entry[i + l] = e;
            }
        });
    }
    if (best[n] < 0)
        return false;
    out.clear();
    for (size_t at = n; at > 0; at = from[at])
        out.push_back(entry[at]);
    std::reverse(out.begin(), out.end());
    return true;
}

// Orders entries by use, most used first (ties by text), and returns the
// cost of each entry's id: one byte for the first 127, two after.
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

// Spells every natural word with the given entries twice: first counting
// pieces, then with the real id sizes that the first pass's use gives; then
// drops the entries no word uses (unless required) and orders the rest.
bool Finish(std::vector<std::string> entries, const Kinds &kinds, const std::set<std::string> &required, Plan &plan)
{
    std::vector<int> cost(entries.size(), 1);
    std::map<std::string, std::vector<size_t>> spelling;
    std::vector<uint64_t> use;
    for (int pass = 0; pass < 2; pass++) {
        Trie trie(entries);
        use.assign(entries.size(), 0);
        spelling.clear();
        for (const auto &[word, n] : kinds) {
            std::vector<size_t> s;
            if (!Spell(word, trie, cost, s))
                return false;
            for (size_t e : s)
                use[e] += n;
            spelling[word] = std::move(s);
        }
        std::vector<size_t> order;
        RankByUse(entries, use, order);
        for (size_t r = 0; r < order.size(); r++)
            cost[order[r]] = r < 127 ? 1 : 2;
    }
    // Keep what is used or required, in order of use.
    std::vector<size_t> order;
    RankByUse(entries, use, order);
    std::vector<size_t> newIndex(entries.size(), SIZE_MAX);
    plan.entries.clear();
    for (size_t i : order) {
        if (use[i] == 0 && !required.count(entries[i]))
            continue;
        newIndex[i] = plan.entries.size();
        plan.entries.push_back(entries[i]);
    }
    plan.spelling.clear();
    plan.idBytes = 0;
    for (const auto &[word, n] : kinds) {
        std::vector<size_t> s;
        for (size_t e : spelling[word]) {
            s.push_back(newIndex[e]);
            plan.idBytes += n * (newIndex[e] < 127 ? 1 : 2);
        }
        plan.spelling[word] = std::move(s);
    }
    plan.bytes = 0;
    for (const std::string &w : plan.entries)
        plan.bytes += Bytes(w);
    plan.total = plan.bytes + plan.idBytes;
    return true;
}

// Learns pieces for the rare words: starting from single characters, merges
// the adjacent pair of pieces used most often (weighted by how often each
// word is used) into a new piece, while it saves more id bytes than its
// entry costs and the budget lasts.
class PieceLearner {
public:
    PieceLearner(const std::vector<char> &chars, const Kinds &rare)
    {
        int symOf[256] = {};
        for (char c : chars) {
            symOf[static_cast<unsigned char>(c)] = static_cast<int>(sym_.size());
            sym_.push_back(std::string(1, c));
        }
        firstPiece_ = sym_.size();
        for (const auto &[word, n] : rare) {
            std::vector<int> s;
            for (char c : word)
                s.push_back(symOf[static_cast<unsigned char>(c)]);
            words_.push_back(std::move(s));
            freq_.push_back(static_cast<int64_t>(n));
        }
        for (size_t w = 0; w < words_.size(); w++)
            AddPairs(static_cast<int>(w), +1, -1);
        for (const auto &[k, c] : count_)
            heap_.push({c, k});
        seen_.assign(words_.size(), -1);
    }

    void Learn(size_t wordsLeft, size_t bytesLeft)
    {
        while (wordsLeft > 0 && !heap_.empty()) {
            Item top = heap_.top();
            heap_.pop();
            auto it = count_.find(top.key);
            if (it == count_.end() || it->second != top.count)
                continue;  // stale
            if (top.count < 2)
                break;
            int a = static_cast<int>(top.key >> 32), b = static_cast<int>(top.key & 0xFFFFFFFF);
            size_t len = sym_[static_cast<size_t>(a)].size() + sym_[static_cast<size_t>(b)].size();
            // Counts of a pair never grow, so a pair refused now stays refused.
            if (len + 1 > bytesLeft || top.count * 3 < static_cast<int64_t>(len + 1) * 2)
                continue;
            Merge(a, b, top.key);
            wordsLeft--;
            bytesLeft -= len + 1;
        }
    }

    std::vector<std::string> Pieces() const
    {
        return std::vector<std::string>(sym_.begin() + static_cast<long>(firstPiece_), sym_.end());
    }

private:
    struct Item {
        int64_t count;
        uint64_t key;
        bool operator<(const Item &o) const { return count != o.count ? count < o.count : key > o.key; }
    };

    static uint64_t Key(int a, int b) { return (static_cast<uint64_t>(a) << 32) | static_cast<uint32_t>(b); }

    static std::vector<uint64_t> Pairs(const std::vector<int> &s)
    {
        std::vector<uint64_t> p;
        for (size_t i = 0; i + 1 < s.size(); i++)
            p.push_back(Key(s[i], s[i + 1]));
        std::sort(p.begin(), p.end());
        return p;
    }

    // Adds (sign +1) or removes (-1) the pairs of word w; remembers the
    // changed pairs, and where the pairs holding symbol `fresh` are.
    void AddPairs(int w, int sign, int fresh)
    {
        const std::vector<int> &s = words_[static_cast<size_t>(w)];
        for (size_t i = 0; i + 1 < s.size(); i++) {
            uint64_t k = Key(s[i], s[i + 1]);
            count_[k] += sign * freq_[static_cast<size_t>(w)];
            if (sign > 0 && (fresh < 0 || s[i] == fresh || s[i + 1] == fresh))
                where_[k].push_back(w);
            changed_.push_back(k);
        }
    }

    void Merge(int a, int b, uint64_t key)
    {
        int fresh = static_cast<int>(sym_.size());
        sym_.push_back(sym_[static_cast<size_t>(a)] + sym_[static_cast<size_t>(b)]);
        changed_.clear();
        std::vector<int> affected = where_[key];
        for (int w : affected) {
            if (seen_[static_cast<size_t>(w)] == fresh)
                continue;
            seen_[static_cast<size_t>(w)] = fresh;
            std::vector<int> &s = words_[static_cast<size_t>(w)];
            bool has = false;
            for (size_t i = 0; i + 1 < s.size() && !has; i++)
                has = s[i] == a && s[i + 1] == b;
            if (!has)
                continue;
            std::vector<int> merged;
            for (size_t i = 0; i < s.size(); i++) {
                if (i + 1 < s.size() && s[i] == a && s[i + 1] == b) {
                    merged.push_back(fresh);
                    i++;
                } else {
                    merged.push_back(s[i]);
                }
            }
            // Only the pairs around the merged places change: count the
            // difference between the word's old and new pairs.
            std::vector<uint64_t> before = Pairs(s), after = Pairs(merged);
            size_t x = 0, y = 0;
            int64_t f = freq_[static_cast<size_t>(w)];
            while (x < before.size() || y < after.size()) {
                if (y == after.size() || (x < before.size() && before[x] < after[y])) {
                    count_[before[x]] -= f;
                    changed_.push_back(before[x++]);
                } else if (x == before.size() || after[y] < before[x]) {
                    count_[after[y]] += f;
                    where_[after[y]].push_back(w);
                    changed_.push_back(after[y++]);
                } else {
                    x++;
                    y++;
                }
            }
            s = std::move(merged);
        }
        std::sort(changed_.begin(), changed_.end());
        changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
        for (uint64_t k : changed_) {
            auto it = count_.find(k);
            if (it == count_.end())
                continue;
            if (it->second <= 0)
                count_.erase(it);
            else
                heap_.push({it->second, k});
        }
    }

    std::vector<std::string> sym_;
    size_t firstPiece_ = 0;
    std::vector<std::vector<int>> words_;
    std::vector<int64_t> freq_;
    std::unordered_map<uint64_t, int64_t> count_;
    std::unordered_map<uint64_t, std::vector<int>> where_;
    std::priority_queue<Item> heap_;
    std::vector<uint64_t> changed_;
    std::vector<int> seen_;
};

}  // namespace

std::vector<std::string> CutWords(const std::string &t)
{
    std::vector<std::string> out;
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
        out.push_back(t.substr(i, j - i));
        i = j;
    }
    return out;
}

bool Dictionary::Build(const std::vector<const std::string *> &texts, const std::vector<std::string> &required,
                       const DictionaryLimits &limits, std::string &error)
{
    words_.clear();
    ids_.clear();
    codes_.clear();
    stats_ = {};
    std::unordered_map<std::string, uint64_t> counted;
    for (const std::string *t : texts)
        for (std::string &w : CutWords(*t)) {
            counted[std::move(w)]++;
            stats_.tokens++;
        }
    Kinds kinds(counted.begin(), counted.end());
    std::sort(kinds.begin(), kinds.end());
    stats_.tokenKinds = kinds.size();

    std::set<std::string> req(required.begin(), required.end());
    size_t reqBytes = 0;
    for (const std::string &w : req)
        reqBytes += Bytes(w);
    if (req.size() > limits.maxWords || reqBytes > limits.maxBytes) {
        error = "the subject names and browse words alone need " + std::to_string(req.size()) + " words and " +
                std::to_string(reqBytes) + " bytes of dictionary; the dictionary holds " +
                std::to_string(limits.maxWords) + " words and " + std::to_string(limits.maxBytes) + " bytes";
        return false;
    }

    std::set<std::string> all = req;
    for (const auto &k : kinds)
        all.insert(k.first);
    size_t allBytes = 0;
    for (const std::string &w : all)
        allBytes += Bytes(w);

    Plan plan;
    bool found = false;
    bool fits = all.size() <= limits.maxWords && allBytes <= limits.maxBytes;
    if (fits) {
        if (!Finish(std::vector<std::string>(all.begin(), all.end()), kinds, req, plan)) {
            error = "internal error: a word cannot be spelled";
            return false;
        }
        found = true;
    }
    // Pieces: needed when the words do not all fit, and tried when they do,
    // since spelling rare words from shared pieces can take less room than
    // storing each of them.
    std::set<char> charSet;
    for (const auto &k : kinds)
        charSet.insert(k.first.begin(), k.first.end());
    std::vector<char> chars(charSet.begin(), charSet.end());
    std::set<std::string> base = req;
    for (char c : chars)
        base.insert(std::string(1, c));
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
        // Whole words worth keeping first: those that cover the most text.
        std::vector<const std::pair<std::string, uint64_t> *> byValue;
        size_t valueBytes = 0;
        for (const auto &k : kinds)
            if (!base.count(k.first)) {
                byValue.push_back(&k);
                valueBytes += Bytes(k.first);
            }
        std::sort(byValue.begin(), byValue.end(), [](auto *a, auto *b) {
            uint64_t va = a->second * a->first.size(), vb = b->second * b->first.size();
            return va != vb ? va > vb : a->first < b->first;
        });
        size_t room = std::min(bytesLeft, valueBytes);
        // Try several shares of the room between whole words and pieces and
        // keep the smallest result.
        for (int share : {0, 40, 75}) {
            size_t wholeBytes = room * static_cast<size_t>(share) / 100;
            size_t wholeWords = wordsLeft * static_cast<size_t>(share) / 100;
            std::vector<std::string> entries(base.begin(), base.end());
            std::set<std::string> kept;
            size_t usedBytes = 0;
            for (auto *k : byValue) {
                if (kept.size() >= wholeWords)
                    break;
                if (usedBytes + Bytes(k->first) > wholeBytes)
                    continue;
                usedBytes += Bytes(k->first);
                kept.insert(k->first);
                entries.push_back(k->first);
            }
            Kinds rare;
            for (const auto &k : kinds)
                if (!kept.count(k.first) && !base.count(k.first))
                    rare.push_back(k);
            PieceLearner learner(chars, rare);
            learner.Learn(wordsLeft - kept.size(), bytesLeft - usedBytes);
            for (std::string &p : learner.Pieces())
                if (!kept.count(p) && !base.count(p))
                    entries.push_back(std::move(p));
            std::sort(entries.begin(), entries.end());
            entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
            Plan trial;
            if (!Finish(std::move(entries), kinds, req, trial))
                continue;
            if (!found || trial.total < plan.total) {
                plan = std::move(trial);
                found = true;
                stats_.pieces = true;
            }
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
    words_ = plan.entries;
    for (size_t i = 0; i < words_.size(); i++)
        ids_.emplace(words_[i], static_cast<uint16_t>(i + 1));
    for (auto &[word, s] : plan.spelling) {
        std::vector<uint16_t> ids;
        for (size_t e : s)
            ids.push_back(static_cast<uint16_t>(e + 1));
        if (s.size() == 1 && words_[s[0]] == word)
            stats_.wholeWords++;
        codes_.emplace(word, std::move(ids));
    }
    stats_.words = words_.size();
    stats_.bytes = plan.bytes;
    stats_.idBytes = plan.idBytes;
    stats_.pieceWords = stats_.pieces ? words_.size() - stats_.wholeWords : 0;
    return true;
}

uint16_t Dictionary::Id(const std::string &word) const
{
    auto it = ids_.find(word);
    return it == ids_.end() ? 0 : it->second;
}

bool Dictionary::Encode(const std::string &text, std::vector<uint16_t> &ids) const
{
    ids.clear();
    for (const std::string &w : CutWords(text)) {
        auto it = codes_.find(w);
        if (it != codes_.end()) {
            ids.insert(ids.end(), it->second.begin(), it->second.end());
            continue;
        }
        // A word the dictionary was not built for: spell it from single characters.
        for (char c : w) {
            uint16_t id = Id(std::string(1, c));
            if (id == 0)
                return false;
            ids.push_back(id);
        }
    }
    return true;
}

}  // namespace mwt
