// Writing a database image as a .MWD file, byte for byte in the game's
// little-endian layout, with the figures of what each part took.
#include "tools/mwdlib/writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "database/db_format.h"

namespace mwt {

namespace {

// Appends the low byte first, then the high byte, so 0x1234 goes out as 34 12; any bits above the
// lowest 16 are dropped.
void Put16(std::string &b, uint32_t v)
{
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}

// Two Put16 calls, low half first, give four bytes in little-endian order: 0x11223344 is written
// as 44 33 22 11.
void Put32(std::string &b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Overwrites four bytes already in `b` at `at`, in the same little-endian order as Put32. It fills
// in a link that was written as zero once the position it points to is known, so `at` + 3 must
// already lie inside `b`.
void Set32(std::string &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Writes one subject or browse entry: the dictionary id of its name, the count of its questions,
// then each question number through PutVarint. An id of 0 is taken to mean the name is missing,
// which RequiredWords is there to prevent. A failure part way through leaves a partial entry in
// `b`, but the caller then returns false and drops the whole output.
bool PutList(std::string &b, const ImageList &list, const Dictionary &dict, size_t questions, const char *what,
             std::string &error)
{
    uint16_t id = dict.Id(list.name);
    if (id == 0) {
        error = std::string("internal error: the ") + what + " '" + list.name + "' is not in the dictionary";
        return false;
    }
    // An empty list, or one over 32767, is refused before any byte of the entry is written.
    if (list.questions.empty() || list.questions.size() > 32767) {
        error = std::string("the ") + what + " '" + list.name + "' lists " + std::to_string(list.questions.size()) +
                " questions; it must list 1 to 32767";
        return false;
    }
    Put16(b, id);
    Put16(b, static_cast<uint32_t>(list.questions.size()));
    for (uint16_t q : list.questions) {
        if (q >= questions) {
            error = std::string("the ") + what + " '" + list.name + "' lists question #" + std::to_string(q) +
                    ", which does not exist";
            return false;
        }
        PutVarint(b, q);
    }
    return true;
}

// The question area as it is made, in blocks of 128 KB: a text that grows
// by doubling is held twice while it moves. The blocks go one at a time as
// they are joined to the file.
class AreaBlocks {
public:
    size_t size() const { return size_; }
    // Starts a new block whenever the piece would push the current one past kBlock. A piece larger
    // than kBlock gets a block of its own, reserved to its size, so the += below never has to grow
    // a string. `size_` is the total so far, which is the area offset at which the next piece will
    // start.
    void Append(const std::string &bytes)
    {
        if (blocks_.empty() || blocks_.back().size() + bytes.size() > kBlock) {
            blocks_.emplace_back();
            blocks_.back().reserve(std::max(kBlock, bytes.size()));
        }
        blocks_.back() += bytes;
        size_ += bytes.size();
    }
    // Swapping each block with an empty string frees its memory right after it is copied; clear()
    // alone would keep the capacity. At most one block is therefore held twice. `size_` is not
    // reset, and WriteDatabase reads it before calling this.
    void MoveTo(std::string &out)
    {
        for (std::string &b : blocks_) {
            out += b;
            std::string().swap(b);
        }
        blocks_.clear();
    }

private:
    static constexpr size_t kBlock = 128 * 1024;
    std::vector<std::string> blocks_;
    size_t size_ = 0;
};

}  // namespace

// The counts of questions, subjects and browse words must each be 1 to their format maximum. Every
// question needs at least one answer, and every slot that is set, of the 16, must be at most
// kMaxSlotText long. The first broken limit found sets `error`.
bool CheckImage(const Image &image, std::string &error)
{
    const size_t n = image.questions.size();
    if (n == 0 || n > mwd::kMaxQuestions) {
        error = "a database holds 1 to " + std::to_string(mwd::kMaxQuestions) + " questions, not " + std::to_string(n);
        return false;
    }
    if (image.subjects.empty() || image.subjects.size() > mwd::kMaxSubjects) {
        error = "a database holds 1 to " + std::to_string(mwd::kMaxSubjects) + " subjects, not " +
                std::to_string(image.subjects.size());
        return false;
    }
    if (image.browse.empty() || image.browse.size() > mwd::kMaxBrowseWords) {
        error = "a database holds 1 to " + std::to_string(mwd::kMaxBrowseWords) + " browse words, not " +
                std::to_string(image.browse.size());
        return false;
    }
    for (size_t q = 0; q < n; q++) {
        const ImageQuestion &iq = image.questions[q];
        // This test only gives a more precise message; a question with no answers fails on the
        // next test anyway.
        if (!iq.Has(0) && iq.AnswerCount() == 0) {
            error = "question #" + std::to_string(q) + " has no text and no answer";
            return false;
        }
        if (iq.AnswerCount() == 0) {
            error = "question #" + std::to_string(q) + " has no answer";
            return false;
        }
        for (size_t s = 0; s < 16; s++) {
            if (iq.Has(s) && iq.Slot(s).size() > mwd::kMaxSlotText) {
                error = "a text of question #" + std::to_string(q) + " is longer than " +
                        std::to_string(mwd::kMaxSlotText) + " characters";
                return false;
            }
        }
    }
    return true;
}

// The image is checked first, so no dictionary is built for an image that breaks a limit.
// dict.Build receives a walker over the texts rather than a copy of them.
bool BuildDictionary(const Image &image, Dictionary &dict, std::string &error, const DictionaryLimits &limits)
{
    if (!CheckImage(image, error))
        return false;
    // Every text as often as it is stored, and the names of subjects and
    // browse words as whole entries.
    auto texts = [&](const Dictionary::EachText &each) {
        for (const ImageQuestion &q : image.questions)
            q.ForEachText(each);
    };
    return dict.Build(texts, RequiredWords(image), limits, error);
}

// Subject names come first, then browse words, each in image order; duplicates are kept.
std::vector<std::string> RequiredWords(const Image &image)
{
    std::vector<std::string> required;
    for (const ImageList &s : image.subjects)
        required.push_back(s.name);
    for (const ImageList &b : image.browse)
        required.push_back(b.name);
    return required;
}

// A fresh dictionary is built for this one write; the && means nothing is written, and `bytes` is
// left alone, when the build fails.
bool WriteDatabase(const Image &image, std::string &bytes, std::string &error, WriteStats *stats,
                   const DictionaryLimits &limits)
{
    Dictionary dict;
    return BuildDictionary(image, dict, error, limits) && WriteDatabase(image, dict, bytes, error, stats);
}

// Feeds the image's own questions, in order, to the general writer.
bool WriteDatabase(const Image &image, const Dictionary &dict, std::string &bytes, std::string &error,
                   WriteStats *stats)
{
    auto questions = [&](const std::function<void(const ImageQuestion &)> &each) {
        for (const ImageQuestion &q : image.questions)
            each(q);
    };
    return WriteDatabase(image, image.questions.size(), questions, dict, bytes, error, stats);
}

// The question area is made first, because the index needs each question's offset into it. After
// that the blocks are laid out in file order, and each one begins with a 4-byte link written as
// zero. That link is set with Set32 once the next block's start is known, which chains index,
// dictionary, subjects, browse words, resources and area. `count` is written as the question count
// and bounds the question numbers in the lists.
bool WriteDatabase(const Image &image, size_t count, const ForEachQuestion &questions, const Dictionary &dict,
                   std::string &bytes, std::string &error, WriteStats *stats)
{
    const size_t n = count;
    size_t textBytes = 0;
    // The question area.
    AreaBlocks area;
    // The area opens with its 8-byte magic and 2-byte version, so the first question's offset is
    // 10, not 0.
    std::string bytesOf(mwd::kAreaMagic, 8);  // of the question being written
    Put16(bytesOf, mwd::kVersion);
    area.Append(bytesOf);
    std::vector<std::pair<uint32_t, uint16_t>> index;
    index.reserve(n);
    std::vector<uint16_t> ids;
    size_t q = 0;
    bool failed = false;
    // The walker cannot be stopped from inside, so after a failure `failed` makes every remaining
    // call return at once.
    questions([&](const ImageQuestion &iq) {
        if (failed)
            return;
        // Answers fill the slots from 8 on without gaps.
        int answers = iq.AnswerCount();
        // For example, 3 answers need slots 8, 9 and 10 all set.
        for (int i = 0; i < answers; i++)
            if (!iq.Has(8 + static_cast<size_t>(i))) {
                error = "the answers of question #" + std::to_string(q) + " do not fill the slots from 8 on";
                failed = true;
                return;
            }
        index.push_back({static_cast<uint32_t>(area.size()), iq.Qci()});
        bytesOf.clear();
        // Each set slot, in slot order, becomes a 16-bit count of ids followed by the ids; unset
        // slots add no bytes. `textBytes` adds up the slot lengths before encoding.
        for (size_t s = 0; s < 16; s++) {
            if (!iq.Has(s))
                continue;
            textBytes += iq.Slot(s).size();
            // Encode fails when the dictionary cannot spell the text. The message calls this
            // internal because the dictionary is expected to come from these same texts.
            if (!dict.Encode(iq.Slot(s), ids)) {
                error = "internal error: a text of question #" + std::to_string(q) + " cannot be spelled";
                failed = true;
                return;
            }
            Put16(bytesOf, static_cast<uint32_t>(ids.size()));
            for (uint16_t id : ids)
                PutVarint(bytesOf, id);
        }
        area.Append(bytesOf);
        q++;
    });
    if (failed)
        return false;

    // The file is made at its size (at most): the blocks before the area
    // take at most these bytes.
    size_t most = 64 + 6 * n + 6 * 5 + area.size();
    for (const std::string &w : dict.Words())
        most += w.size() + 1;
    for (const auto *lists : {&image.subjects, &image.browse})
        for (const ImageList &l : *lists)
            most += 4 + 3 * l.questions.size();
    for (const auto &[name, text] : image.resources)
        most += 6 + text.size();
    std::string out;
    // Reserving once means the large area is copied into `out` only when it is moved in, and is
    // not copied again when the string grows.
    out.reserve(most);
    // Of the 12 header bytes, the area offset goes at 0 and the area size at 4; bytes 8 to 11 stay
    // zero.
    out.assign(12, '\0');  // file header, filled in at the end
    out.append(mwd::kIndexMagic, 8);
    Put16(out, mwd::kVersion);
    size_t dictLinkAt = out.size();
    Put32(out, 0);
    Put16(out, static_cast<uint32_t>(n));
    // Each index entry takes 6 bytes: the 32-bit area offset, then the 16-bit Qci.
    for (const auto &[offset, qci] : index) {
        Put32(out, offset);
        Put16(out, qci);
    }
    // Every link is a position in `out` less mwd::kOffsetBase, cut to 32 bits.
    auto offset = [](size_t position) { return static_cast<uint32_t>(position - mwd::kOffsetBase); };

    size_t dictAt = out.size();
    Set32(out, dictLinkAt, offset(dictAt));
    Put32(out, 0);
    Put16(out, static_cast<uint32_t>(dict.Words().size()));
    for (const std::string &w : dict.Words()) {
        out += w;
        out += '\0';
    }

    size_t subjectAt = out.size();
    Set32(out, dictAt, offset(subjectAt));
    Put32(out, 0);
    Put16(out, static_cast<uint32_t>(image.subjects.size()));
    for (const ImageList &s : image.subjects)
        if (!PutList(out, s, dict, n, "subject", error))
            return false;

    size_t browseAt = out.size();
    Set32(out, subjectAt, offset(browseAt));
    Put32(out, 0);
    Put16(out, static_cast<uint32_t>(image.browse.size()));
    for (const ImageList &b : image.browse) {
        // Browse words have a tighter limit than the 32767 of PutList, and it is tested first.
        if (b.questions.size() > 999) {
            error = "the browse word '" + b.name + "' lists more than 999 questions";
            return false;
        }
        if (!PutList(out, b, dict, n, "browse word", error))
            return false;
    }

    size_t resourceAt = out.size();
    Set32(out, browseAt, offset(resourceAt));
    Put32(out, 0);
    // Each name of 1 to 4 characters with no NUL is padded with NULs to 4 ("AB" becomes A B 0 0).
    // Then come a 16-bit length and the text, with every byte XORed with kResourceScramble.
    for (const auto &[name, text] : image.resources) {
        if (name.empty() || name.size() > 4 || name.find('\0') != std::string::npos) {
            error = "the resource name '" + name + "' is not 1 to 4 characters";
            return false;
        }
        if (text.size() > mwd::kMaxResourceLength) {
            error = "the resource " + name + " is longer than " + std::to_string(mwd::kMaxResourceLength) + " bytes";
            return false;
        }
        std::string padded = name;
        padded.resize(4, '\0');
        out += padded;
        Put16(out, static_cast<uint32_t>(text.size()));
        for (char c : text)
            out += static_cast<char>(static_cast<uint8_t>(c) ^ mwd::kResourceScramble);
    }
    out.append(6, '\0');  // an entry without a name ends the list

    // The area comes last. Its start goes both into the resource block's link and into the file
    // header, and the header also records its size.
    size_t areaAt = out.size();
    Set32(out, resourceAt, offset(areaAt));
    size_t areaSize = area.size();
    area.MoveTo(out);
    Set32(out, 0, offset(areaAt));
    Set32(out, 4, static_cast<uint32_t>(areaSize));

    // Each block's size is the difference between successive starts. questionIndex begins after
    // the 12-byte file header, so it includes the index header.
    if (stats) {
        stats->dictionary = dict.Stats();
        stats->total = out.size();
        stats->questionIndex = dictAt - 12;
        stats->dictionaryBlock = subjectAt - dictAt;
        stats->subjectBlock = browseAt - subjectAt;
        stats->browseBlock = resourceAt - browseAt;
        stats->resourceBlock = areaAt - resourceAt;
        stats->questionArea = areaSize;
        stats->textBytes = textBytes;
    }
    // `bytes` is set only here, so every earlier false return leaves it as it was, with `error`
    // set.
    bytes = std::move(out);
    return true;
}

}  // namespace mwt
