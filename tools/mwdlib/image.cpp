// Small accessors of a database image: a question's slots, kept in one
// string each after its length, its answer count, and resources by name.
#include "tools/mwdlib/image.h"

#include <bit>

namespace mwt {

size_t ImageQuestion::Length(size_t at, size_t &text) const
{
    size_t length = 0;
    for (int shift = 0;; shift += 7) {
        auto byte = static_cast<uint8_t>(texts_[at++]);
        length |= static_cast<size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    text = at;
    return length;
}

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

int ImageQuestion::AnswerCount() const { return std::popcount(static_cast<unsigned>(qci_ >> 8)); }

const std::string *Image::Resource(const std::string &name) const
{
    for (const auto &r : resources)
        if (r.first == name)
            return &r.second;
    return nullptr;
}

}  // namespace mwt
