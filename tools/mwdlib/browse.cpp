// The browse index: the words of every question's texts, filler words left
// out, sorted the way the game's browse dialog lists them, with the memory
// each entry costs the game.
#include "tools/mwdlib/browse.h"

#include "database/database.h"
#include "system/lb.h"
#include "tools/mwdlib/dictionary.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>

namespace mwt {

namespace {

const char *const kFillerWords[] = {
    "about", "above", "across", "after", "again", "against", "all", "almost", "along", "already", "also",
    "although", "always", "among", "and", "another", "any", "are", "around", "because", "been", "before",
    "being", "below", "best", "better", "between", "both", "but", "called", "came", "can", "cannot", "could",
    "did", "does", "doing", "done", "down", "during", "each", "either", "else", "ever", "every", "few",
    "first", "for", "from", "gave", "get", "gets", "give", "given", "gives", "got", "had", "has", "have",
    "having", "her", "here", "hers", "herself", "him", "himself", "his", "how", "however", "into", "its",
    "itself", "just", "known", "last", "least", "less", "let", "like", "made", "make", "makes", "many", "may",
    "might", "more", "most", "much", "must", "name", "named", "near", "neither", "never", "next", "nor", "not",
    "now", "off", "often", "once", "one", "only", "onto", "other", "others", "our", "ours", "out", "over",
    "own", "per", "put", "rather", "same", "said", "say", "says", "see", "seen", "shall", "she", "should",
    "since", "some", "still", "such", "than", "that", "the", "their", "theirs", "them", "themselves", "then",
    "there", "these", "they", "this", "those", "though", "through", "thus", "too", "took", "toward",
    "towards", "true", "false", "two", "under", "until", "upon", "use", "used", "uses", "using", "very",
    "was", "way", "were", "what", "whats", "when", "where", "whether", "which", "while", "who", "whom",
    "whose", "why", "will", "with", "within", "without", "would", "yes", "yet", "you", "your", "yours",
    "also", "became", "become", "becomes", "following", "famous", "known", "largest", "smallest",
    "biggest", "name", "number", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
};

// Each byte goes through tolower on its unsigned value, so bytes above 127 never reach it as
// negative numbers, and the result is exactly as long as the input.
std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return out;
}

// Decides what counts as part of a word everywhere in this file; punctuation, spaces and
// apostrophes all split words.
bool Alnum(char c) { return isalnum(static_cast<unsigned char>(c)) != 0; }

// Calls `f(word, position)` for every run of letters and digits.
template <class F>
void ForEachWord(std::string_view text, F f)
{
    // Example: "it's 1999!" yields "it" at 0, "s" at 3 and "1999" at 5; the position is a byte
    // offset into text.
    size_t i = 0;
    while (i < text.size()) {
        if (!Alnum(text[i])) {
            i++;
            continue;
        }
        size_t j = i;
        while (j < text.size() && Alnum(text[j]))
            j++;
        f(text.substr(i, j - i), i);
        i = j;
    }
}

// The texts of a question a browse word is looked for in.
template <class F>
void ForEachSearchedText(const ImageQuestion &q, F f)
{
    // Slot 0 and slots 8 to 15 are the only texts searched; the other slots never add words or
    // matches.
    if (q.Has(0))
        f(q.Slot(0));
    for (size_t s = 8; s < 16; s++)
        if (q.Has(s))
            f(q.Slot(s));
}

// Maps each lower-case word to the ascending, duplicate-free list of questions holding it, and
// keeps a reference to the questions so Find can re-read their texts; it must not outlive the
// vector it was built from.
class WordIndex {
public:
    explicit WordIndex(const std::vector<ImageQuestion> &questions) : questions_(questions)
    {
        for (size_t q = 0; q < questions.size(); q++) {
            ForEachSearchedText(questions[q], [&](std::string_view t) {
                ForEachWord(t, [&](std::string_view w, size_t) {
                    auto &list = index_[Lower(w)];
                    // Questions are visited in increasing order, so comparing with the last entry
                    // is enough to keep each question once per word, however often it repeats the
                    // word.
                    if (list.empty() || list.back() != q)
                        list.push_back(static_cast<uint16_t>(q));
                });
            });
        }
    }

    // Returns the questions whose searched texts hold the phrase, matched without regard to case.
    std::vector<uint16_t> Find(const std::string &phrase) const
    {
        std::string p = Lower(phrase);
        std::vector<std::string> words;
        ForEachWord(p, [&](std::string_view w, size_t) { words.emplace_back(w); });
        if (words.empty())
            return {};
        // A phrase can only match where its first word is an indexed word, so that word's list
        // gives the candidate questions and no others are read.
        auto it = index_.find(words[0]);
        if (it == index_.end())
            return {};
        // Only a bare word can use the list directly: "Paris" gives words {"paris"} equal to p,
        // but "Paris!" or "New York" differ from their words and go through the text search below.
        bool single = words.size() == 1 && words[0] == p;
        if (single)
            return it->second;
        std::vector<uint16_t> out;
        for (uint16_t q : it->second) {
            bool found = false;
            ForEachSearchedText(questions_[q], [&](std::string_view t) {
                if (found)
                    return;
                std::string l = Lower(t);
                for (size_t at = l.find(p); at != std::string::npos; at = l.find(p, at + 1)) {
                    // The phrase must not begin or end in the middle of a word; a phrase that
                    // starts or ends with punctuation needs no boundary on that side, so "U.S."
                    // matches before any following letter.
                    bool before = at == 0 || !Alnum(l[at - 1]) || !Alnum(p.front());
                    size_t end = at + p.size();
                    bool after = end >= l.size() || !Alnum(l[end]) || !Alnum(p.back());
                    if (before && after) {
                        found = true;
                        return;
                    }
                }
            });
            if (found)
                out.push_back(q);
        }
        return out;
    }

private:
    const std::vector<ImageQuestion> &questions_;
    std::unordered_map<std::string, std::vector<uint16_t>> index_;
};

// Orders the first character: "1999" gives 1, "apple" and "Apple" give 10, "zoo" gives 35, "$5"
// gives 100 plus the byte of '$', and an empty word sorts last at 1000.
int FirstCharRank(const std::string &word)
{
    static const std::string table = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (word.empty())
        return 1000;
    char c = static_cast<char>(toupper(static_cast<unsigned char>(word[0])));
    size_t at = table.find(c);
    return at == std::string::npos ? 100 + static_cast<unsigned char>(word[0]) : static_cast<int>(at);
}

}  // namespace

bool IsFillerWord(const std::string &lowerWord)
{
    // Sorted once into one block: a set of nodes made when the compiler
    // first looks for a browse word would lie scattered through the memory
    // the question set's records were freed from, keeping its pages resident
    // while the dictionary is built.
    static const std::vector<std::string_view> words = [] {
        std::vector<std::string_view> w(std::begin(kFillerWords), std::end(kFillerWords));
        std::sort(w.begin(), w.end());
        w.erase(std::unique(w.begin(), w.end()), w.end());
        return w;
    }();
    // The caller must pass the word already in lower case; repeated entries in the table are
    // removed above and cannot change the answer.
    return std::binary_search(words.begin(), words.end(), std::string_view(lowerWord));
}

// The room for a row is the width of fourteen 'W's plus a space; with 'W' 10 and a space 4 pixels
// wide that is 144 pixels.
int BrowseWordRoom(const Metrics &metrics) { return 14 * metrics.CharWidth('W') + metrics.CharWidth(' '); }

void SortBrowseWords(std::vector<ImageList> &entries)
{
    // Ties on rank go by lower-case text, then by bytes, so "Apple" comes before "apple"; the
    // stable sort keeps equal names in their given order.
    std::stable_sort(entries.begin(), entries.end(), [](const ImageList &a, const ImageList &b) {
        int ra = FirstCharRank(a.name), rb = FirstCharRank(b.name);
        if (ra != rb)
            return ra < rb;
        std::string la = Lower(a.name), lb = Lower(b.name);
        if (la != lb)
            return la < lb;
        return a.name < b.name;
    });
}

std::vector<ImageList> ChooseBrowseWords(const std::vector<ImageQuestion> &questions, const Metrics &metrics,
                                         size_t maxWords, size_t maxBytes, size_t maxQuestions)
{
    // A word as the questions write it, found by its lower-case form. Its
    // spellings are views of the questions' texts (as long as the form);
    // most words are written one way only, and only those written more ways
    // count each way in a map of their own. A candidate only counts its
    // questions: the lists are made for the words chosen, by reading the
    // texts once more, since a set has several times more candidates.
    struct Candidate {
        std::unique_ptr<std::map<std::string_view, int>> spellings;  // all of them, once there are two
        const char *firstSpelling = nullptr;
        int firstCount = 0;   // while there is one spelling
        int occurrences = 0;  // not at the start of a text
        int capitalised = 0;
        uint32_t questions = 0;  // how many questions hold the word
        int32_t chosen = -1;     // where in the list of words chosen
        uint16_t lastQuestion = 0;
        bool number = true;
    };
    TextList keys;  // the lower-case form of each candidate
    TextIndex keyIndex;
    auto keyText = [&](int k) { return keys[static_cast<size_t>(k)]; };
    // A deque grows without moving the candidates already made, which the unique_ptr and the plain
    // pointer inside each would otherwise make costly.
    std::deque<Candidate> found;
    // Calls f(candidate, word, position in the text, question) for every word that can be one.
    auto forEachCandidateWord = [&](auto f) {
        // Both passes use this same walk and filter, so a word seen in the first pass is found
        // again by keyIndex in the second.
        for (size_t q = 0; q < questions.size(); q++) {
            ForEachSearchedText(questions[q], [&](std::string_view t) {
                ForEachWord(t, [&](std::string_view w, size_t at) {
                    // The length limits count bytes; a two-letter word or one longer than
                    // kMaxBrowseWordLength never becomes a candidate.
                    if (w.size() < 3 || w.size() > kMaxBrowseWordLength)
                        return;
                    std::string key = Lower(w);
                    if (IsFillerWord(key))
                        return;
                    f(keyIndex.Find(key, keyText), key, w, at, static_cast<uint16_t>(q));
                });
            });
        }
    };
    forEachCandidateWord([&](int k, const std::string &key, std::string_view w, size_t at, uint16_t q) {
        // A negative index means the key is not yet known; the new candidate takes the next index,
        // keeping keys and found in step.
        if (k < 0) {
            k = static_cast<int>(found.size());
            keys.Add(key);
            keyIndex.Add(k, keyText);
            found.emplace_back();
        }
        Candidate &c = found[static_cast<size_t>(k)];
        // The count starts at zero because lastQuestion's starting value 0 is also the first
        // question's index; without that test question 0 would never be counted.
        if (c.questions == 0 || c.lastQuestion != q) {
            c.questions++;
            c.lastQuestion = q;
        }
        // Built before the update below; every spelling of one key has the key's length, so
        // w.size() is also the length of the first spelling.
        std::string_view first(c.firstSpelling ? c.firstSpelling : "", c.firstSpelling ? w.size() : 0);
        if (!c.firstSpelling) {
            c.firstSpelling = w.data();
            c.firstCount = 1;
        } else if (!c.spellings && w == first) {
            c.firstCount++;
        } else {
            if (!c.spellings) {
                c.spellings = std::make_unique<std::map<std::string_view, int>>();
                (*c.spellings)[first] = c.firstCount;
            }
            (*c.spellings)[w]++;
        }
        // A word at the start of a text may be capitalised only for that reason, so only later
        // words count as evidence of a name.
        if (at > 0) {
            c.occurrences++;
            if (isupper(static_cast<unsigned char>(w[0])))
                c.capitalised++;
        }
        // A candidate stays a number only if every occurrence is digits alone.
        if (!std::all_of(w.begin(), w.end(), [](char ch) { return isdigit(static_cast<unsigned char>(ch)); }))
            c.number = false;
    });
    struct Ranked {
        uint32_t candidate;
        int cls;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(found.size());
    int room = BrowseWordRoom(metrics);
    for (size_t k = 0; k < found.size(); k++) {
        const Candidate &c = found[k];
        // Words in more questions than either limit allows are left out before ranking.
        if (c.questions > std::min(maxQuestions, kMaxBrowseQuestions))
            continue;
        // A name or a number first: capitalised where it is not the first word of a text.
        bool name = c.number || (c.occurrences > 0 && c.capitalised * 2 > c.occurrences);
        ranked.push_back({static_cast<uint32_t>(k), name ? 0 : 1});
    }
    // Names and numbers come first, then words in more questions, then key order, so equal counts
    // always come out in the same order.
    std::sort(ranked.begin(), ranked.end(), [&](const Ranked &a, const Ranked &b) {
        if (a.cls != b.cls)
            return a.cls < b.cls;
        size_t na = found[a.candidate].questions, nb = found[b.candidate].questions;
        if (na != nb)
            return na > nb;
        return keys[a.candidate] < keys[b.candidate];
    });
    std::vector<ImageList> out;
    size_t bytes = 0;
    // Only the word limit stops the loop; a word too wide or too long for the remaining bytes is
    // skipped, and shorter words further down may still fit.
    for (const Ranked &r : ranked) {
        if (out.size() >= maxWords)
            break;
        Candidate &c = found[r.candidate];
        // The spelling used most often, the first one written on a tie.
        std::string_view shown(c.firstSpelling, keys[r.candidate].size());
        if (c.spellings) {
            // The first spelling's count starts the search and only a strictly greater count
            // replaces it; among other spellings, the map's order decides.
            int best = c.spellings->at(shown);
            for (const auto &[sp, n] : *c.spellings)
                if (n > best) {
                    best = n;
                    shown = sp;
                }
        }
        if (metrics.Width(std::string(shown)) > room)
            continue;
        // Each word costs its length plus one terminator byte, so "Paris" takes 6 of maxBytes.
        if (bytes + shown.size() + 1 > maxBytes)
            continue;
        bytes += shown.size() + 1;
        // chosen links the candidate to its entry in out, which the second pass uses to fill that
        // entry's questions.
        c.chosen = static_cast<int32_t>(out.size());
        out.push_back({std::string(shown), {}});
        // Reserved to the candidate's question count, which is exactly the number of questions the
        // second pass adds.
        out.back().questions.reserve(c.questions);
    }
    // Swapping with an empty vector releases the ranking's memory before the texts are read again.
    std::vector<Ranked>().swap(ranked);
    // The questions of each word chosen, in order.
    forEachCandidateWord([&](int k, const std::string &, std::string_view, size_t, uint16_t q) {
        int32_t chosen = found[static_cast<size_t>(k)].chosen;
        if (chosen < 0)
            return;
        std::vector<uint16_t> &list = out[static_cast<size_t>(chosen)].questions;
        // Questions arrive in increasing order, so a repeat of the word in the same question is
        // dropped by comparing with the last entry.
        if (list.empty() || list.back() != q)
            list.push_back(q);
    });
    return out;
}

size_t BrowseEntryMemory(const ImageList &entry)
{
    // The memory is a fixed list size, the block cost of two bytes per question and one far
    // pointer; a word in 10 questions costs LB_BlockCost(20) plus the two constants.
    return DB_QUESTION_LIST_SIZE + LB_BlockCost(entry.questions.size() * sizeof(uint16_t)) + LB_FAR_POINTER;
}

std::vector<ImageList> GivenBrowseWords(const std::vector<ImageQuestion> &questions, const std::vector<Text> &words,
                                        const Metrics &metrics, Diagnostics &diag)
{
    WordIndex index(questions);
    std::vector<ImageList> out;
    std::map<std::string, Place> seen;
    int room = BrowseWordRoom(metrics);
    for (size_t i = 0; i < words.size(); i++) {
        const Text &w = words[i];
        // Only the first error at the limit is reported; the words after it are not checked.
        if (i == kMaxBrowseWordsGiven) {
            diag.error(w.at, "too many browse words: the browse index holds at most " +
                                 std::to_string(kMaxBrowseWordsGiven));
            break;
        }
        if (w.value.empty() || w.value.front() == ' ' || w.value.back() == ' ') {
            diag.error(w.at, "a browse word must not be empty or start or end with a space");
            continue;
        }
        if (w.value.size() > kMaxBrowseWordLength) {
            diag.error(w.at, "the browse word '" + w.value + "' is longer than " +
                                 std::to_string(kMaxBrowseWordLength) + " characters");
            continue;
        }
        std::string key = Lower(w.value);
        // Duplicates are found without regard to case, so "Paris" after "paris" is an error naming
        // the first one's place; a word is recorded here even if it later turns out to be in no
        // question.
        auto dup = seen.find(key);
        if (dup != seen.end()) {
            diag.error(w.at, "the browse word '" + w.value + "' is given twice (first at " + dup->second.str() + ")");
            continue;
        }
        seen[key] = w.at;
        std::vector<uint16_t> qs = index.Find(w.value);
        if (qs.empty()) {
            diag.error(w.at, "the browse word '" + w.value + "' is in no question or answer");
            continue;
        }
        if (qs.size() > kMaxBrowseQuestions) {
            diag.error(w.at, "the browse word '" + w.value + "' is in " + std::to_string(qs.size()) +
                                 " questions; the browse list counts at most " + std::to_string(kMaxBrowseQuestions));
            continue;
        }
        // Too wide a word and one not starting with a letter or digit only warn; the word is still
        // added.
        if (metrics.Width(w.value) > room)
            diag.warn(w.at, "the browse word '" + w.value + "' is wider than the browse list's row (about " +
                                std::to_string(metrics.Width(w.value)) + " of " + std::to_string(room) + " pixels)");
        if (!isalnum(static_cast<unsigned char>(w.value[0])))
            diag.warn(w.at, "the browse word '" + w.value +
                                "' does not start with a letter or digit: typing its first character cannot reach it");
        out.push_back({w.value, qs});
    }
    // The entries are kept in the order given until here, then put in the index's order.
    SortBrowseWords(out);
    return out;
}

}  // namespace mwt
