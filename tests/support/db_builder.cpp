/*
 * Assembles database images in memory for tests, with every multi-byte number written low byte
 * first. A builder gathers words into a dictionary, question records as per-slot word lists,
 * subject and browse lists, and resources. Build then lays these out behind an offset base: an
 * index header with 6-byte entries, then the dictionary, subjects, browse list and resources, each
 * led by a 32-bit link to the next, and finally the area holding the records. Optional counts,
 * offsets, lengths and the resource terminator can be set to make deliberately inconsistent files.
 */
#include "tests/support/db_builder.h"

#include "database/db_format.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

// Only the low 16 bits of value are written, low byte first.
void MwdPut16(std::vector<uint8_t> &bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// Writes the low half, then the high half, so the result is four bytes with the lowest byte first.
void MwdPut32(std::vector<uint8_t> &bytes, uint32_t value)
{
    MwdPut16(bytes, value & 0xFFFF);
    MwdPut16(bytes, value >> 16);
}

// Patches bytes already present; at() throws std::out_of_range if the two bytes run past the end.
void MwdSet16(std::vector<uint8_t> &bytes, size_t at, uint32_t value)
{
    bytes.at(at) = static_cast<uint8_t>(value);
    bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

void MwdSet32(std::vector<uint8_t> &bytes, size_t at, uint32_t value)
{
    MwdSet16(bytes, at, value & 0xFFFF);
    MwdSet16(bytes, at + 2, value >> 16);
}

// Seven bits per byte, lowest group first, with the top bit set while more bytes follow; 300
// becomes 0xAC 0x02, and 0 still yields one 0x00 byte because of the do-while.
std::vector<uint8_t> MwdVarint(uint32_t value)
{
    std::vector<uint8_t> out;
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value)
            byte |= 0x80;
        out.push_back(byte);
    } while (value);
    return out;
}

// The same text always maps to the same id, so repeated words share one dictionary entry.
uint16_t MwdBuilder::Word(const std::string &text)
{
    auto found = ids_.find(text);
    if (found != ids_.end())
        return found->second;
    return NewWord(text);
}

// Ids count from 1, since the size is read after the push, so 0 is never handed out; at 65535
// words it throws to keep ids within 16 bits.
uint16_t MwdBuilder::NewWord(const std::string &text)
{
    if (words_.size() >= 0xFFFF)
        throw std::length_error("MwdBuilder: too many words");
    words_.push_back(text);
    auto id = static_cast<uint16_t>(words_.size());
    ids_.emplace(text, id);
    return id;
}

// Splits on spaces but keeps each run of spaces on the word before it: "a  b" gives "a  " and "b".
// A leading space becomes a word of its own, and empty text gives no ids.
std::vector<uint16_t> MwdBuilder::Words(const std::string &text)
{
    std::vector<uint16_t> ids;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        } else {
            while (end < text.size() && text[end] == ' ')
                end++;
        }
        ids.push_back(Word(text.substr(start, end - start)));
        start = end;
    }
    return ids;
}

int MwdBuilder::AddQuestion(const std::map<int, std::string> &slots)
{
    std::map<int, std::vector<uint16_t>> words;
    for (const auto &[slot, text] : slots)
        words[slot] = Words(text);
    return AddQuestionWords(words);
}

// The bit mask marks which slots are present; slots 0, 1, 8 and 9 give 0x0303. Each slot
// contributes a 16-bit word count followed by its ids as varints, in the map's ascending slot
// order.
int MwdBuilder::AddQuestionWords(const std::map<int, std::vector<uint16_t>> &slots)
{
    uint16_t qci = 0;
    std::vector<uint8_t> record;
    for (const auto &[slot, ids] : slots) {  // ascending slots, as the reader expects
        qci = static_cast<uint16_t>(qci | 1u << slot);
        MwdPut16(record, static_cast<uint32_t>(ids.size()));
        for (uint16_t id : ids) {
            std::vector<uint8_t> v = MwdVarint(id);
            record.insert(record.end(), v.begin(), v.end());
        }
    }
    return AddQuestionRecord(qci, record);
}

int MwdBuilder::AddQuestionRecord(uint16_t qci, const std::vector<uint8_t> &record)
{
    MwdQuestion q;
    q.qci = qci;
    q.record = record;
    questions_.push_back(std::move(q));
    // Returns the question's zero-based index, which is the number that subject and browse lists
    // refer to.
    return static_cast<int>(questions_.size() - 1);
}

// The count is the number of questions, not the number of bytes, since each number is stored as a
// varint of variable length.
MwdListEntry MwdList(uint16_t nameId, const std::vector<uint16_t> &questions)
{
    MwdListEntry e;
    e.nameId = nameId;
    e.count = static_cast<uint16_t>(questions.size());
    for (uint16_t q : questions) {
        std::vector<uint8_t> v = MwdVarint(q);
        e.numbers.insert(e.numbers.end(), v.begin(), v.end());
    }
    return e;
}

void MwdBuilder::AddSubject(const std::string &name, const std::vector<uint16_t> &questions)
{
    subjects_.push_back(MwdList(Word(name), questions));
}

void MwdBuilder::AddBrowse(const std::string &word, const std::vector<uint16_t> &questions)
{
    browse_.push_back(MwdList(Word(word), questions));
}

// Each byte is XORed with the scramble constant; the stored length is the text's length in bytes.
void MwdBuilder::AddResource(const std::string &name, const std::string &text)
{
    std::vector<uint8_t> stored;
    for (char c : text)
        stored.push_back(static_cast<uint8_t>(static_cast<uint8_t>(c) ^ mwd::kResourceScramble));
    AddResourceRaw(name, static_cast<uint16_t>(text.size()), stored);
}

void MwdBuilder::AddResourceRaw(const std::string &name, uint16_t length, const std::vector<uint8_t> &stored)
{
    resources_.push_back({name, length, stored});
}

std::vector<uint8_t> MwdBuilder::Build(MwdLayout *layout) const
{
    MwdLayout at;
    const uint32_t base = mwd::kOffsetBase;
    // The image starts with base zero bytes, and its first eight are filled in at the end with the
    // area's offset and length.
    std::vector<uint8_t> b(base, 0);
    // Always writes exactly eight bytes, cutting a longer magic short or padding a shorter one
    // with zeros.
    auto putMagic = [&b](const std::string &magic) {
        for (size_t i = 0; i < 8; i++)
            b.push_back(i < magic.size() ? static_cast<uint8_t>(magic[i]) : 0);
    };
    // Writes at from the position of to relative to base, which is how every stored offset in the
    // image is measured.
    auto link = [&b](size_t from, size_t to) { MwdSet32(b, from, static_cast<uint32_t>(to - base)); };

    at.indexHeader = b.size();
    putMagic(indexMagic);
    MwdPut16(b, indexVersion);
    // Remembered so the dictionary's position can be filled in once it is known.
    size_t dictionaryField = b.size();
    MwdPut32(b, 0);
    MwdPut16(b, questionCount.value_or(static_cast<uint16_t>(questions_.size())));
    at.indexEntries = b.size();
    // Each entry is six bytes, a 4-byte offset and a 2-byte slot mask, which is why the offset is
    // patched at 6 × i later.
    for (size_t i = 0; i < questions_.size(); i++) {
        MwdPut32(b, 0);  // offsets are set once the area is laid out
        MwdPut16(b, questions_[i].qci);
    }

    at.dictionary = b.size();
    link(dictionaryField, at.dictionary);
    MwdPut32(b, 0);
    MwdPut16(b, wordCount.value_or(static_cast<uint16_t>(words_.size())));
    // Words are NUL-terminated in id order, so id n names the nth string.
    for (const std::string &w : words_) {
        b.insert(b.end(), w.begin(), w.end());
        b.push_back(0);
    }

    auto putList = [&b](const std::vector<MwdListEntry> &entries, std::optional<uint16_t> count) {
        MwdPut16(b, count.value_or(static_cast<uint16_t>(entries.size())));
        for (const MwdListEntry &e : entries) {
            MwdPut16(b, e.nameId);
            MwdPut16(b, e.count);
            b.insert(b.end(), e.numbers.begin(), e.numbers.end());
        }
    };
    at.subjects = b.size();
    link(at.dictionary, at.subjects);
    MwdPut32(b, 0);
    putList(subjects_, subjectCount);

    at.browse = b.size();
    link(at.subjects, at.browse);
    MwdPut32(b, 0);
    putList(browse_, browseCount);

    at.resources = b.size();
    link(at.browse, at.resources);
    MwdPut32(b, 0);
    // Each resource is a 4-byte name, padded or cut, then its 16-bit length and its stored bytes.
    for (const Resource &r : resources_) {
        at.resourceEntries.push_back(b.size());
        for (size_t i = 0; i < 4; i++)
            b.push_back(i < r.name.size() ? static_cast<uint8_t>(r.name[i]) : 0);
        MwdPut16(b, r.length);
        b.insert(b.end(), r.stored.begin(), r.stored.end());
    }
    // The 32-bit zero after the last resource is optional, so tests can drop it.
    if (endResources)
        MwdPut32(b, 0);

    at.area = b.size();
    link(at.resources, at.area);
    putMagic(areaMagic);
    MwdPut16(b, areaVersion);
    for (size_t i = 0; i < questions_.size(); i++) {
        const MwdQuestion &q = questions_[i];
        at.records.push_back(b.size());
        // Offsets count from the area's start; the first record follows the 8-byte magic and the
        // 2-byte version, at offset 10, unless the question carries its own offset.
        MwdSet32(b, at.indexEntries + 6 * i, q.offset.value_or(static_cast<uint32_t>(b.size() - at.area)));
        b.insert(b.end(), q.record.begin(), q.record.end());
    }

    MwdSet32(b, 0, static_cast<uint32_t>(at.area - base));
    MwdSet32(b, 4, areaLength.value_or(static_cast<uint32_t>(b.size() - at.area)));
    at.size = b.size();
    // The layout is optional, for tests that need to patch or inspect particular positions.
    if (layout)
        *layout = at;
    return b;
}

// Four texts, then ten empty entries from SW02 to SW11 and four from AB22 to AB25: eighteen in
// all.
std::vector<std::pair<std::string, std::string>> MwdInfoBoxTexts()
{
    std::vector<std::pair<std::string, std::string>> texts = {
        {"SW01", "This quiz is free: share it with your friends."},
        {"AB11", "You can write question sets of your own."},
        {"AB12", "Compile them with mwdc."},
        {"AB21", "No bulletin board is named for this quiz."},
    };
    for (int i = 2; i <= 11; i++) {
        char name[8];
        std::snprintf(name, sizeof name, "SW%02d", i);
        texts.emplace_back(name, "");
    }
    for (int i = 22; i <= 25; i++)
        texts.emplace_back("AB" + std::to_string(i), "");
    return texts;
}

void MwdAddInfoBoxes(MwdBuilder &builder)
{
    for (const auto &[name, text] : MwdInfoBoxTexts())
        builder.AddResource(name, text);
}

// Each question fills slots 0, 1, 8 and 9 and is dealt out to the subjects in turn; a subject
// count below 1 is treated as one subject, and the browse list holds every question.
std::vector<uint8_t> MwdSampleDatabase(int count, int subjects)
{
    MwdBuilder b;
    std::vector<std::vector<uint16_t>> members(static_cast<size_t>(std::max(subjects, 1)));
    std::vector<uint16_t> all;
    for (int i = 0; i < count; i++) {
        std::string n = std::to_string(i);
        int q = b.AddQuestion({{0, "Question " + n + "?"},
                               {1, "Think of " + n + "."},
                               {8, "Wrong " + n + "."},
                               {9, "Right " + n + "."}});
        members[static_cast<size_t>(i) % members.size()].push_back(static_cast<uint16_t>(q));
        all.push_back(static_cast<uint16_t>(q));
    }
    for (size_t s = 0; s < members.size(); s++)
        b.AddSubject("Subject " + std::to_string(s), members[s]);
    b.AddBrowse("Question", all);
    b.AddResource("DBNM", "Sample questions");
    return b.Build();
}
