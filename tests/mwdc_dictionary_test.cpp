// The dictionary: natural words, phrases of words that often follow each
// other, and pieces for rare words when the set's words do not all fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tools/mwdlib/dictionary.h"

namespace {

std::string Join(const mwt::Dictionary &d, const std::vector<uint16_t> &ids)
{
    std::string s;
    for (uint16_t id : ids)
        s += d.Words().at(id - 1u);
    return s;
}

// The texts as the views Build reads.
std::vector<std::string_view> Views(const std::vector<std::string> &texts) { return {texts.begin(), texts.end()}; }

TEST(MwdcDictionary, CutsTextsIntoWordsThatCarryTheirSpacesAndPunctuation)
{
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"The cat sat.", {"The ", "cat ", "sat", "."}},
        {"Don't stop, O'Brien!", {"Don't ", "stop", ", ", "O'Brien", "!"}},
        {"a  b", {"a ", " ", "b"}},
        {"(1492) - yes", {"(", "1492", ") ", "- ", "yes"}},
        {"'quoted'", {"'", "quoted", "'"}},
        {"", {}},
    };
    for (const auto &[text, words] : cases)
        EXPECT_EQ(mwt::CutWords(text), words) << text;
}

// Texts from a vocabulary far larger than the dictionary can hold.
std::vector<std::string> ManyRareWords(int count)
{
    std::vector<std::string> texts;
    const char *syl[] = {"ka", "lo", "mir", "at", "ten", "vor", "qua", "sil", "bre", "dan", "el", "gor"};
    for (int i = 0; i < count; i++) {
        std::string t = "Which ";
        unsigned k = static_cast<unsigned>(i);
        for (int w = 0; w < 4; w++) {
            t += syl[k % 12];
            t += syl[(k / 12) % 12];
            t += syl[(k / 144 + w) % 12];
            t += std::to_string(k % 7) + (w < 3 ? " " : "?");
            k = k * 31 + 7;
        }
        texts.push_back(t);
    }
    return texts;
}

TEST(MwdcDictionary, SpellsRareWordsFromSharedPiecesWithinTheLimits)
{
    std::vector<std::string> texts = ManyRareWords(4000);
    mwt::DictionaryLimits limits{1000, 6000};
    mwt::Dictionary d;
    std::string error;
    ASSERT_TRUE(d.Build(Views(texts), {"Some Subject", "kalomir"}, limits, error)) << error;
    EXPECT_TRUE(d.Stats().pieces);
    EXPECT_LE(d.Words().size(), limits.maxWords);
    size_t bytes = 0;
    for (const std::string &w : d.Words())
        bytes += w.size() + 1;
    EXPECT_LE(bytes, limits.maxBytes);
    EXPECT_NE(d.Id("Some Subject"), 0);
    EXPECT_NE(d.Id("kalomir"), 0);
    // Every text comes back exactly; a word in every text has a one-byte id.
    for (const std::string &t : texts) {
        std::vector<uint16_t> ids;
        ASSERT_TRUE(d.Encode(t, ids));
        ASSERT_EQ(Join(d, ids), t);
    }
    std::vector<uint16_t> ids;
    ASSERT_TRUE(d.Encode("Which ", ids));
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_LT(ids[0], 128);
}

TEST(MwdcDictionary, WordsThatOftenFollowEachOtherBecomeOnePhrase)
{
    // Every hint opens with "Think of ": the two words are stored as one
    // entry, and each text still comes back exactly.
    std::vector<std::string> texts = ManyRareWords(300);
    for (std::string &t : texts)
        t = "Think of " + t.substr(6, t.size() - 7) + ".";
    mwt::Dictionary d;
    std::string error;
    ASSERT_TRUE(d.Build(Views(texts), {"Hints"}, {}, error)) << error;
    EXPECT_GE(d.Stats().phrases, 1u);
    uint16_t phrase = d.Id("Think of ");
    ASSERT_NE(phrase, 0);
    EXPECT_LT(phrase, 128);
    for (const std::string &t : texts) {
        std::vector<uint16_t> ids;
        ASSERT_TRUE(d.Encode(t, ids));
        ASSERT_EQ(Join(d, ids), t);
        EXPECT_EQ(ids[0], phrase) << t;
    }
    // A text the dictionary was not built for takes the phrase wherever its
    // words stand together, also in the middle.
    const std::string other = texts[0] + texts[1];
    std::vector<uint16_t> ids;
    ASSERT_TRUE(d.Encode(other, ids));
    EXPECT_EQ(Join(d, ids), other);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), phrase), 2);
}

TEST(MwdcDictionary, RequiredWordsGiveWayInStepsAndTheRestKeepWorkingIds)
{
    // Browse words the game has no room for leave the dictionary, a few at a
    // time; after each step every entry is still there under its id and the
    // texts still come back.
    const std::vector<std::string> texts = {"The cat sat.", "The dog sat."};
    std::vector<std::string> required = {"Animals", "cat "};
    for (int i = 0; i < 12; i++)
        required.push_back("A browse word long enough to live on the heap " + std::to_string(i));
    mwt::Dictionary d;
    std::string error;
    ASSERT_TRUE(d.Build(Views(texts), required, {}, error)) << error;
    for (size_t keep : {10u, 10u, 6u, 2u}) {
        required.resize(keep);
        d.KeepRequired(required);
        size_t bytes = 0;
        for (size_t i = 0; i < d.Words().size(); i++) {
            const std::string &w = d.Words()[i];
            EXPECT_FALSE(w.empty()) << "entry " << i + 1;
            EXPECT_EQ(d.Id(w), i + 1) << w;
            bytes += w.size() + 1;
        }
        EXPECT_EQ(d.Stats().words, d.Words().size());
        EXPECT_EQ(d.Stats().bytes, bytes);
        for (const std::string &r : required)
            EXPECT_NE(d.Id(r), 0) << r;
        EXPECT_EQ(d.Id("A browse word long enough to live on the heap 11"), 0);
        for (const std::string &t : texts) {
            std::vector<uint16_t> ids;
            ASSERT_TRUE(d.Encode(t, ids));
            EXPECT_EQ(Join(d, ids), t);
        }
    }
}

TEST(MwdcDictionary, KeepsEveryWordWholeWhenTheyFit)
{
    std::vector<std::string> texts = {"The cat sat.", "The dog sat.", "A cat!"};
    mwt::Dictionary d;
    std::string error;
    ASSERT_TRUE(d.Build(Views(texts), {"Animals"}, {}, error)) << error;
    EXPECT_FALSE(d.Stats().pieces);
    std::set<std::string> words(d.Words().begin(), d.Words().end());
    EXPECT_EQ(words, (std::set<std::string>{"The ", "cat ", "dog ", "sat", ".", "A ", "cat", "!", "Animals"}));
    std::vector<uint16_t> ids;
    ASSERT_TRUE(d.Encode(texts[0], ids));
    EXPECT_EQ(ids.size(), 4u);
}

TEST(MwdcDictionary, AnEntryStaysOnlyWhenItSavesTheTextsItsOwnBytes)
{
    // "ab" as an entry takes 3 bytes and saves one id byte each time it is
    // written instead of "a" and "b": it pays from the third time on.
    for (int times : {2, 3}) {
        std::vector<std::string> texts = {"a", "b"};
        texts.insert(texts.end(), static_cast<size_t>(times), "ab");
        mwt::Dictionary d;
        std::string error;
        ASSERT_TRUE(d.Build(Views(texts), {"Letters"}, {}, error)) << error;
        EXPECT_EQ(d.Id("ab") != 0, times == 3) << times;
        std::vector<uint16_t> ids;
        ASSERT_TRUE(d.Encode("ab", ids));
        EXPECT_EQ(Join(d, ids), "ab");
        EXPECT_EQ(ids.size(), times == 3 ? 1u : 2u) << times;
    }
}

// The texts are kept as 16-bit sequences of words while every word and
// every phrase that can be learned fit in 16 bits: limits that allow more
// phrases make them 32 bits wide from the start, or from the text where the
// words reach that many. Texts met again count once more wherever they
// come, and the words, phrases and every text come out the same.
TEST(MwdcDictionary, TextsCountTheSameInSixteenAndThirtyTwoBits)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 300; i++) {
        texts.push_back("How many moons has planet " + std::to_string(i % 90) + "?");
        texts.push_back(i % 3 ? "Think of the rings." : "Word" + std::to_string(i) + " and more words");
    }
    const size_t wordsAtSwitch = 40;  // some texts in, with texts met again before and after
    const mwt::DictionaryLimits cases[] = {
        {},
        {(UINT16_MAX - wordsAtSwitch) * 8, 64995},
        {UINT16_MAX * 8, 64995},
    };
    std::vector<mwt::DictionaryStats> stats;
    std::vector<std::vector<std::string>> words;
    for (const mwt::DictionaryLimits &limits : cases) {
        mwt::Dictionary d;
        std::string error;
        ASSERT_TRUE(d.Build(Views(texts), {"Planets"}, limits, error)) << error;
        stats.push_back(d.Stats());
        words.push_back(d.Words());
        for (const std::string &t : texts) {
            std::vector<uint16_t> ids;
            ASSERT_TRUE(d.Encode(t, ids));
            ASSERT_EQ(Join(d, ids), t);
        }
    }
    for (size_t c = 1; c < stats.size(); c++) {
        EXPECT_EQ(stats[c].tokens, stats[0].tokens) << c;
        EXPECT_EQ(stats[c].tokenKinds, stats[0].tokenKinds) << c;
        EXPECT_EQ(stats[c].phrases, stats[0].phrases) << c;
        EXPECT_EQ(stats[c].idBytes, stats[0].idBytes) << c;
        EXPECT_EQ(words[c], words[0]) << c;
    }
    EXPECT_GT(stats[0].tokenKinds, wordsAtSwitch);
    EXPECT_GT(stats[0].phrases, 0u);
}

TEST(MwdcDictionary, FailsOnlyWhenTheRequiredWordsCannotFit)
{
    std::string text = "x";
    std::vector<std::string> required;
    for (int i = 0; i < 50; i++)
        required.push_back("Browse word number " + std::to_string(i));
    mwt::Dictionary d;
    std::string error;
    EXPECT_FALSE(d.Build({text}, required, {40, 5000}, error));
    EXPECT_NE(error.find("subject names and browse words"), std::string::npos) << error;
    EXPECT_TRUE(d.Build({text}, required, {60, 5000}, error)) << error;
}

}  // namespace
