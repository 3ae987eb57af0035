/*
 * Builds question-set YAML text from a GeneratedSetOptions. A seeded Words generator first makes a
 * vocabulary of syllable-built words, then draws from it by Zipf-weighted rank.
 * GenerateQuestionSetYaml walks the subjects, questions, wrong answers, hints and humor rules and
 * appends each as quoted YAML lines. Every random choice comes from one linear congruential state,
 * so the same options give the same text. The order of Next, Draw and Phrase calls fixes the
 * output: adding or moving a call changes every later word.
 */
#include "tests/support/question_sets.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

class Words {
public:
    // The seed is spread by multiplying and adding 1, with wraparound modulo 2^32. Seed 0 gives
    // state 1, and seed 1 gives 2654435762.
    Words(int vocabulary, uint32_t seed) : state_(seed * 2654435761u + 1)
    {
        static const char *const syllables[] = {
            "ka", "lo", "mi", "ra", "ten", "vor", "qua", "sil", "bre", "dan", "el", "gor", "hu", "is", "jor",
            "ne", "pol", "stra", "tum", "ul", "wen", "xi", "yo", "zan", "ber", "cor", "dit", "fa", "gin", "har",
            "lin", "mon", "nor", "pe", "ris", "sun", "ton", "val", "win", "ar", "bo", "ce", "ma", "ti", "ro",
        };
        // 45 syllables, three rows of 15.
        const int n = sizeof syllables / sizeof syllables[0];
        // Word i gets 1, 2 or 3 base syllables by rank plus a random 0 or 1. Rank 0 has 1 or 2
        // syllables, and rank 5000 has 3 or 4. Nothing keeps words distinct, so two ranks may
        // spell the same word.
        for (int i = 0; i < vocabulary; i++) {
            // Frequent words are short, rare ones long, as in real text.
            int parts = 1 + (i > 200) + (i > 3000) + static_cast<int>(Next() % 2);
            std::string w;
            // The first syllable is fixed by the rank: i = 0 gives k = 13, "is". Each later index
            // is k / 45 plus a random 0 to 6, so later syllables come from the first few entries
            // of the table.
            uint32_t k = static_cast<uint32_t>(i) * 7919u + 13u;
            for (int p = 0; p < parts; p++) {
                w += syllables[k % n];
                k = k / n + Next() % 7;
            }
            // Ranks 3, 8, 13 and so on are capitalised. The offset arithmetic works because every
            // syllable starts with a lowercase ASCII letter.
            if (i % 5 == 3)
                w[0] = static_cast<char>(w[0] - 'a' + 'A');  // a name
            words_.push_back(w);
        }
        // Cumulative Zipf weights 1/(rank+1).
        double sum = 0;
        // A running sum of 1/(rank+1). Draw needs at least one word, since it reads the last sum.
        for (int i = 0; i < vocabulary; i++) {
            sum += 1.0 / (i + 1);
            cumulative_.push_back(sum);
        }
    }

    uint32_t Next()
    {
        // The low byte is discarded, so Next returns 24 bits, 0 to 16777215.
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 8) & 0xFFFFFF;
    }

    const std::string &Draw()
    {
        // r is uniform over [0, total weight). Dividing by 2^24 keeps it below the last sum.
        double r = (Next() / 16777216.0) * cumulative_.back();
        size_t lo = 0, hi = cumulative_.size() - 1;
        // Binary search for the first rank whose running sum is not below r. With three words the
        // sums are 1, 1.5 and 1.833, so r = 1.2 picks rank 1.
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            if (cumulative_[mid] < r)
                lo = mid + 1;
            else
                hi = mid;
        }
        return words_[lo];
    }

    std::string Phrase(int n)
    {
        std::string s;
        // Words are separated by single spaces, and n = 0 gives an empty string.
        for (int i = 0; i < n; i++)
            s += (i ? " " : "") + Draw();
        return s;
    }

private:
    uint32_t state_;
    std::vector<std::string> words_;
    std::vector<double> cumulative_;
};

// No escaping is done; the syllables hold no quote or backslash, so the YAML stays valid.
std::string Quote(const std::string &s) { return "\"" + s + "\""; }

std::string Lower(std::string s)
{
    // The char goes through unsigned char because tolower takes only values of unsigned char or
    // EOF.
    for (char &c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string InfoBoxesYaml()
{
    return "database:\n"
           "  name: Generated Questions\n"
           "  title: \" - Generated\"\n"
           "  author: The Test Suite\n"
           "  edition: shareware\n"
           "  shareware:\n"
           "    paragraph: This set is generated for tests. Share it freely.\n"
           "    lines: [\"Larkspur\", \"12 Orchard Lane\", \"Springfield\"]\n"
           "  bbs:\n"
           "    paragraph: Call the Larkspur BBS.\n"
           "    lines: [\"2400 baud, 8-N-1\"]\n"
           "  attention:\n"
           "    - You can write your own question sets.\n"
           "    - Compile them with mwdc.\n";
}

std::string GenerateQuestionSetYaml(const GeneratedSetOptions &o)
{
    Words w(o.vocabulary, o.seed);
    static const char *const starts[] = {"Which", "What", "Who", "Where", "When", "How many"};
    std::string y;
    if (o.infoBoxes)
        y += InfoBoxesYaml();
    y += "subjects:\n";
    int done = 0;
    for (int s = 0; s < o.subjects; s++) {
        // Questions are spread with the remainder going to the first subjects: 100 over 3 gives
        // 34, 33 and 33. With zero subjects the loop never runs, so the modulo is never reached.
        int count = o.questions / o.subjects + (s < o.questions % o.subjects ? 1 : 0);
        y += "  - name: " + Quote("Subject " + std::to_string(s + 1) + " " + w.Draw()) + "\n";
        y += "    questions:\n";
        for (int q = 0; q < count; q++, done++) {
            // The length runs from questionWords/2 to questionWords/2 + questionWords - 1. The
            // default 10 gives 5 to 14 words.
            int len = o.questionWords / 2 + static_cast<int>(w.Next() % static_cast<uint32_t>(o.questionWords));
            std::string question = std::string(starts[w.Next() % 6]) + " " + w.Phrase(len) + "?";
            y += "      - question: " + Quote(question) + "\n";
            std::string answer = w.Phrase(1 + static_cast<int>(w.Next() % 2));
            y += "        answer: " + Quote(answer) + "\n";
            if (o.wrongAnswers > 0) {
                y += "        wrong: [";
                for (int k = 0; k < o.wrongAnswers; k++) {
                    std::string a;
                    // The first wrong answer gets the question's running number mod 97 appended.
                    // Every wrong answer is redrawn until it differs from the answer, ignoring
                    // case. Wrong answers are not compared with each other.
                    do {
                        a = w.Phrase(1 + static_cast<int>(w.Next() % 2));
                        if (k == 0)
                            a.append(" ").append(std::to_string(done % 97));
                    } while (Lower(a) == Lower(answer));
                    y += (k ? ", " : "") + Quote(a);
                }
                y += "]\n";
            }
            // done counts across all subjects, so the hints go on every other question of the
            // whole set, not of each subject.
            if (o.hints && done % 2 == 0) {
                y += "        hint: " + Quote("Think of " + w.Phrase(4) + ".") + "\n";
                y += "        reference: " + Quote("Encyclopaedia: " + w.Phrase(2)) + "\n";
            }
        }
    }
    if (o.humorRules > 0) {
        y += "humor:\n";
        for (int r = 0; r < o.humorRules; r++) {
            // Rules cycle through three forms. The counts in the conditions come from the rule
            // index: rule 0 uses 3 with @seqcorrect, and rule 1 uses 3 with @seqmissed.
            if (r % 3 == 2) {
                y += "  - when: \"@vara 1 + @vara :  0\"\n";
            } else if (r % 3 == 1) {
                y += "  - when: \"@seqmissed " + std::to_string(r + 2) + " =\"\n";
                y += "    say-one-of: [\"Keep trying.\", \"" + w.Phrase(3) + "!\", \"Not quite.\"]\n";
            } else {
                y += "  - when: \"@seqcorrect " + std::to_string(r + 3) + " =\"\n";
                y += "    say: \"" + w.Phrase(4) + "!\"\n";
            }
        }
    }
    return y;
}
