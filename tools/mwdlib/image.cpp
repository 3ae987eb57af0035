// Small accessors of a database image: a question's slots, kept in one
// string each after its length, its answer count, and resources by name.
#include "tools/mwdlib/image.h"

#include <zlib.h>

#include <bit>
#include <stdexcept>

namespace mwt {

// Reads the length at `at` and sets `text` just past its bytes.
size_t ImageQuestion::Length(size_t at, size_t &text) const
{
    size_t length = GetVarint(texts_, at);
    text = at;
    return length;
}

// Walks the present slots below `slot`, skipping each one's length and text; absent slots take no
// bytes. With slot 0 holding a 5-byte text, that entry takes 1 + 5 bytes, so Start(1) and Start(2)
// are both 6.
size_t ImageQuestion::Start(size_t slot) const
{
    size_t at = 0;
    for (size_t s = 0; s < slot; s++)
        if (Has(s)) {
            size_t text = 0;
            size_t length = Length(at, text);
            at = text + length;
        }
    return at;
}

std::string_view ImageQuestion::Slot(size_t slot) const
{
    if (!Has(slot))
        return {};
    size_t text = 0;
    size_t length = Length(Start(slot), text);
    return std::string_view(texts_).substr(text, length);
}

// Reset runs first so that the slot holds a single entry. Inserting at Start(slot) keeps the texts
// in slot order. `slot` must be below 16, since qci_ has 16 bits.
void ImageQuestion::Set(size_t slot, std::string_view text)
{
    Reset(slot);
    std::string length;
    PutVarint(length, text.size());
    // Made anew at its exact size: a question's string grows by one text
    // at a time, and growing it in place would leave room to spare.
    size_t at = Start(slot);
    std::string texts;
    texts.reserve(texts_.size() + length.size() + text.size());
    texts.append(texts_, 0, at).append(length).append(text).append(texts_, at);
    texts_ = std::move(texts);
    qci_ = static_cast<uint16_t>(qci_ | (1u << slot));
}

// Erases the length and the text together and clears the slot's bit; an absent slot is left alone.
void ImageQuestion::Reset(size_t slot)
{
    if (!Has(slot))
        return;
    size_t at = Start(slot);
    size_t text = 0;
    size_t length = Length(at, text);
    texts_.erase(at, text + length - at);
    qci_ = static_cast<uint16_t>(qci_ & ~(1u << slot));
}

// Bits 8 to 15 mark the answer slots, so a qci_ of 0x0F01 counts 4 answers.
int ImageQuestion::AnswerCount() const { return std::popcount(static_cast<unsigned>(qci_ >> 8)); }

// Deflates at level 1 into one stream. For each question it writes its qci_ as a number, the
// length of its texts as a number, and then the texts, which is the order Inflate reads back.
void PackedTexts::Pack(std::vector<ImageQuestion> &questions)
{
    deflated_.clear();
    z_stream z{};
    if (deflateInit(&z, 1) != Z_OK)
        throw std::bad_alloc();
    char out[65536];
    // Each question's slots and its texts after their length, one question
    // at a time, each let go of once taken in.
    auto put = [&](const std::string &bytes, int flush) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
        z.avail_in = static_cast<uInt>(bytes.size());
        // The loop repeats while the output buffer came back full or input remains. Under Z_FINISH
        // this lets the stream's tail be written even when it spans several buffers.
        do {
            z.next_out = reinterpret_cast<Bytef *>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            deflated_.append(out, sizeof out - z.avail_out);
        } while (z.avail_out == 0 || z.avail_in > 0);
    };
    std::string head;
    for (ImageQuestion &q : questions) {
        head.clear();
        PutVarint(head, q.qci_);
        PutVarint(head, q.texts_.size());
        put(head, Z_NO_FLUSH);
        put(q.texts_, Z_NO_FLUSH);
        // Swapping with an empty string releases the question's memory at once, which clear()
        // alone need not do.
        std::string().swap(q.texts_);
    }
    put(std::string(), Z_FINISH);
    deflateEnd(&z);
    deflated_.shrink_to_fit();
    count_ = questions.size();
    std::vector<ImageQuestion>().swap(questions);
    packed_ = true;
}

// Inflates 64 KiB at a time into `pending`, where `at` marks the next unread byte. Each question
// is rebuilt from its two numbers and its texts and handed to `f` before the next one is read.
void PackedTexts::Inflate(const std::function<void(ImageQuestion &)> &f) const
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw std::bad_alloc();
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(deflated_.data()));
    z.avail_in = static_cast<uInt>(deflated_.size());
    // What is inflated and not yet given to a question.
    std::string pending;
    size_t at = 0;
    char out[65536];
    auto more = [&]() {
        z.next_out = reinterpret_cast<Bytef *>(out);
        z.avail_out = sizeof out;
        int r = inflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END) {
            inflateEnd(&z);
            throw std::runtime_error("the packed texts are damaged");
        }
        // The bytes already read are dropped before new ones are appended, so `pending` holds
        // little more than the question being read.
        pending.erase(0, at);
        at = 0;
        pending.append(out, sizeof out - z.avail_out);
    };
    auto number = [&]() {
        size_t value = 0;
        for (int shift = 0;; shift += 7) {
            // A number may straddle two chunks, so more is inflated whenever the unread bytes run
            // out.
            while (at == pending.size())
                more();
            auto byte = static_cast<uint8_t>(pending[at++]);
            value |= static_cast<size_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return value;
        }
    };
    // One object is reused for every question: its qci_ and texts_ are overwritten each time, and
    // Unpack moves it away in between.
    ImageQuestion q;
    for (size_t i = 0; i < count_; i++) {
        q.qci_ = static_cast<uint16_t>(number());
        size_t length = number();
        while (pending.size() - at < length)
            more();
        q.texts_.assign(pending, at, length);
        at += length;
        f(q);
    }
    inflateEnd(&z);
}

void PackedTexts::Unpack(std::vector<ImageQuestion> &questions)
{
    if (!packed_)
        return;
    questions.clear();
    questions.reserve(count_);
    Inflate([&](ImageQuestion &q) { questions.push_back(std::move(q)); });
    std::string().swap(deflated_);
    packed_ = false;
}

// Does nothing when nothing is packed. The questions are inflated one at a time and not kept.
void PackedTexts::ForEach(const std::function<void(const ImageQuestion &)> &f) const
{
    if (packed_)
        Inflate([&](ImageQuestion &q) { f(q); });
}

void PackedLists::Pack(std::vector<ImageList> &lists)
{
    // Made at its size: counted first.
    auto varintSize = [](size_t value) {
        size_t bytes = 1;
        while (value >>= 7)
            bytes++;
        return bytes;
    };
    size_t size = 0;
    for (const ImageList &l : lists) {
        size += varintSize(l.name.size()) + l.name.size() + varintSize(l.questions.size());
        for (uint16_t q : l.questions)
            size += varintSize(q);
    }
    bytes_.clear();
    bytes_.reserve(size);
    for (const ImageList &l : lists) {
        PutVarint(bytes_, l.name.size());
        bytes_ += l.name;
        PutVarint(bytes_, l.questions.size());
        for (uint16_t q : l.questions)
            PutVarint(bytes_, q);
    }
    count_ = lists.size();
    std::vector<ImageList>().swap(lists);
    packed_ = true;
}

void PackedLists::Unpack(std::vector<ImageList> &lists)
{
    if (!packed_)
        return;
    // Makes count_ empty lists and fills them in the order Pack wrote them.
    lists.assign(count_, ImageList());
    size_t at = 0;
    for (ImageList &l : lists) {
        size_t length = GetVarint(bytes_, at);
        l.name.assign(bytes_, at, length);
        at += length;
        l.questions.resize(GetVarint(bytes_, at));
        for (uint16_t &q : l.questions)
            q = static_cast<uint16_t>(GetVarint(bytes_, at));
    }
    std::string().swap(bytes_);
    packed_ = false;
}

// Searches in file order and returns the first resource with the name, or null when there is none.
const std::string *Image::Resource(const std::string &name) const
{
    for (const auto &r : resources)
        if (r.first == name)
            return &r.second;
    return nullptr;
}

}  // namespace mwt
