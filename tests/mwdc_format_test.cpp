// The database writer against the file layout: header, index, blocks and
// their links, scrambled resources, question records of word ids.
#include <gtest/gtest.h>

#include <map>

#include "database/db_format.h"
#include "tests/mwdc_helpers.h"
#include "tests/support/question_sets.h"

using mwtest::U16;
using mwtest::U32;

namespace {

mwt::Image SmallImage()
{
    mwt::Image img;
    mwt::ImageQuestion q0, q1;
    q0.Set(0, "The cat sat.");
    q0.Set(8, "No");
    q0.Set(9, "Yes");
    q1.Set(0, "Why?");
    q1.Set(1, "");
    q1.Set(8, "Because");
    img.questions = {q0, q1};
    img.subjects = {{"Things", {0, 1}}};
    img.browse = {{"cat", {0}}};
    img.resources = {{"TITL", " - Cats"}, {"AB1", ""}};
    return img;
}

TEST(MwdcFormat, WritesTheDocumentedLayout)
{
    std::string b, error;
    ASSERT_TRUE(mwt::WriteDatabase(SmallImage(), b, error)) << error;

    EXPECT_EQ(b.substr(12, 8), std::string("MWqzIDX\0", 8));
    EXPECT_EQ(U16(b, 20), mwd::kVersion);
    EXPECT_EQ(U16(b, 26), 2u);
    EXPECT_EQ(U16(b, 28 + 4), 0x0301u);  // question, two answers
    EXPECT_EQ(U16(b, 34 + 4), 0x0103u);  // question, hint, one answer
    EXPECT_GE(U32(b, 28), 10u);

    // Blocks chained by their links, offsets from byte 12.
    size_t dict = 12 + U32(b, 22);
    EXPECT_EQ(dict, 28u + 12u);
    size_t subjects = 12 + U32(b, dict);
    size_t browse = 12 + U32(b, subjects);
    size_t resources = 12 + U32(b, browse);
    size_t area = 12 + U32(b, 0);
    EXPECT_EQ(12 + U32(b, resources), area);
    EXPECT_EQ(U32(b, 4), b.size() - area);
    EXPECT_EQ(b.substr(area, 8), std::string("MWqzDAT\0", 8));
    EXPECT_EQ(U16(b, area + 8), mwd::kVersion);

    // Dictionary: W words, each NUL-terminated.
    uint32_t words = U16(b, dict + 4);
    std::vector<std::string> dictionary;
    size_t at = dict + 6;
    for (uint32_t i = 0; i < words; i++) {
        size_t end = b.find('\0', at);
        dictionary.push_back(b.substr(at, end - at));
        at = end + 1;
    }
    EXPECT_EQ(at, subjects);

    // Subject index: one subject named by a whole word, its two questions.
    EXPECT_EQ(U16(b, subjects + 4), 1u);
    EXPECT_EQ(dictionary.at(U16(b, subjects + 6) - 1), "Things");
    EXPECT_EQ(U16(b, subjects + 8), 2u);
    EXPECT_EQ(b.substr(subjects + 10, 2), std::string("\x00\x01", 2));

    // Browse index.
    EXPECT_EQ(U16(b, browse + 4), 1u);
    EXPECT_EQ(dictionary.at(U16(b, browse + 6) - 1), "cat");
    EXPECT_EQ(U16(b, browse + 8), 1u);

    // Resources: name padded with NULs, length, data scrambled; an empty name ends the list.
    size_t r = resources + 4;
    EXPECT_EQ(b.substr(r, 4), "TITL");
    ASSERT_EQ(U16(b, r + 4), 7u);
    std::string text;
    for (size_t i = 0; i < 7; i++)
        text += static_cast<char>(static_cast<uint8_t>(b[r + 6 + i]) ^ mwd::kResourceScramble);
    EXPECT_EQ(text, " - Cats");
    r += 6 + 7;
    EXPECT_EQ(b.substr(r, 4), std::string("AB1\0", 4));
    EXPECT_EQ(U16(b, r + 4), 0u);
    EXPECT_EQ(b[r + 6], '\0');

    // Question records: slots rebuilt by joining their words.
    std::vector<std::string> q0 = mwtest::SlotsAt(b, 0);
    EXPECT_EQ(q0[0], "The cat sat.");
    EXPECT_EQ(q0[8], "No");
    EXPECT_EQ(q0[9], "Yes");
    std::vector<std::string> q1 = mwtest::SlotsAt(b, 1);
    EXPECT_EQ(q1[0], "Why?");
    EXPECT_EQ(q1[1], "");
    EXPECT_EQ(q1[8], "Because");
}

TEST(MwdcFormat, VarintsTakeSevenBitsAByteLowFirst)
{
    const std::pair<uint16_t, std::string> cases[] = {
        {0, std::string("\x00", 1)},   {127, "\x7F"},           {128, "\x80\x01"},
        {16383, "\xFF\x7F"},           {16384, "\x80\x80\x01"}, {65535, "\xFF\xFF\x03"},
    };
    for (const auto &[value, bytes] : cases) {
        std::string out;
        mwt::PutVarint(out, value);
        EXPECT_EQ(out, bytes) << value;
    }
}

// A question keeps its texts joined in one string: each slot must still
// give back its own text, whatever the order they were set in, an empty
// text must stay apart from an absent slot, and changing one slot must
// leave the others as they were.
TEST(MwdcFormat, AQuestionsSlotsKeepTheirOwnTexts)
{
    const std::string longest(8191, 'a');
    mwt::ImageQuestion q;
    q.Set(9, "Yes");
    q.Set(0, "Why?");
    q.Set(15, longest);
    q.Set(1, "");
    q.Set(3, "kept");
    std::map<size_t, std::string> want = {{0, "Why?"}, {1, ""}, {3, "kept"}, {9, "Yes"}, {15, longest}};
    auto check = [&](const char *step) {
        uint16_t qci = 0;
        for (size_t s = 0; s < 16; s++) {
            auto it = want.find(s);
            EXPECT_EQ(q.Has(s), it != want.end()) << step << ", slot " << s;
            EXPECT_EQ(q.Slot(s), it != want.end() ? it->second : "") << step << ", slot " << s;
            if (it != want.end())
                qci = static_cast<uint16_t>(qci | (1u << s));
        }
        EXPECT_EQ(q.Qci(), qci) << step;
    };
    check("set");
    EXPECT_EQ(q.AnswerCount(), 2);

    q.Set(3, "x");  // shorter than before
    want[3] = "x";
    check("replaced");
    q.Reset(1);
    want.erase(1);
    check("reset");
    q.Reset(2);  // absent already
    check("absent reset");

    // The same texts set in another order make an equal question.
    mwt::ImageQuestion same;
    for (auto it = want.rbegin(); it != want.rend(); ++it)
        same.Set(it->first, it->second);
    EXPECT_EQ(same, q);
    same.Set(0, "Why not?");
    EXPECT_NE(same, q);
}

// The questions and lists put away while the dictionary learns come back as
// they were: empty and long texts, questions without any, and more than
// one piece of the inflated text at a time; lists with empty and long
// names, no questions and question numbers of one to three bytes.
TEST(MwdcFormat, PackedTextsComeBackAsTheyWere)
{
    std::vector<mwt::ImageQuestion> questions(3000);
    uint32_t seed = 7;
    auto next = [&]() { return seed = seed * 1103515245u + 12345u; };
    for (size_t i = 0; i < questions.size(); i++) {
        if (i % 500 == 3)
            continue;  // no texts at all
        questions[i].Set(0, "Question " + std::to_string(i) + std::string(next() % 90, 'q'));
        if (i % 3 == 0)
            questions[i].Set(1, "");
        questions[i].Set(8, std::string(i % 1000 == 1 ? 8191 : next() % 20, static_cast<char>('a' + i % 26)));
    }
    // Unpacking before anything was taken changes nothing; a packed list is
    // empty until it comes back as it was.
    auto roundTrip = [](auto packer, auto &values) {
        const auto before = values;
        packer.Unpack(values);
        EXPECT_EQ(values, before);
        packer.Pack(values);
        EXPECT_TRUE(values.empty());
        packer.Unpack(values);
        EXPECT_EQ(values, before);
    };
    roundTrip(mwt::PackedTexts(), questions);

    std::vector<mwt::ImageList> lists = {{"", {}}, {"Rivers", {0, 127, 128, 16383, 16384, 65535}},
                                         {std::string(300, 'n'), {7}}};
    for (uint16_t i = 0; i < 2000; i++)
        lists.push_back({"word " + std::to_string(i), std::vector<uint16_t>(i % 7, i)});
    roundTrip(mwt::PackedLists(), lists);
    std::vector<mwt::ImageList> none;
    roundTrip(mwt::PackedLists(), none);
}

TEST(MwdcFormat, RefusesImagesOutsideTheFormat)
{
    struct Case {
        const char *what;
        void (*change)(mwt::Image &);
        const char *message;
    };
    const Case cases[] = {
        {"no subject", [](mwt::Image &i) { i.subjects.clear(); }, "1 to 31 subjects"},
        {"32 subjects", [](mwt::Image &i) { i.subjects.assign(32, {"S", {0}}); }, "1 to 31 subjects"},
        {"gap in answers", [](mwt::Image &i) { i.questions[0].Reset(8); }, "do not fill the slots"},
        {"no answer", [](mwt::Image &i) { i.questions[1].Reset(8); }, "has no answer"},
        {"long slot", [](mwt::Image &i) { i.questions[0].Set(0, std::string(8192, 'a')); }, "8191"},
        {"unknown question", [](mwt::Image &i) { i.browse[0].questions = {2}; }, "does not exist"},
        {"1000 browse questions", [](mwt::Image &i) { i.browse[0].questions.assign(1000, 0); }, "999"},
        {"no browse word", [](mwt::Image &i) { i.browse.clear(); }, "browse words"},
        {"long resource name", [](mwt::Image &i) { i.resources.push_back({"ABCDE", "x"}); }, "1 to 4"},
    };
    for (const Case &c : cases) {
        mwt::Image img = SmallImage();
        c.change(img);
        std::string b, error;
        EXPECT_FALSE(mwt::WriteDatabase(img, b, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(MwdcFormat, SameInputGivesTheSameBytes)
{
    GeneratedSetOptions o;
    o.questions = 300;
    o.vocabulary = 3000;
    std::string yaml = GenerateQuestionSetYaml(o);
    mwt::DictionaryLimits tight{3000, 16000};  // forces pieces
    std::string first, second, error;
    for (std::string *out : {&first, &second}) {
        mwtest::Compiled c = mwtest::CompileYaml(yaml);
        ASSERT_TRUE(c.ok) << c.all();
        ASSERT_TRUE(mwt::WriteDatabase(c.image, *out, error, nullptr, tight)) << error;
    }
    EXPECT_EQ(first, second);
}

}  // namespace
