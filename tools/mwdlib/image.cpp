// Small accessors of a database image: a question's slots, kept joined in
// one string, its answer count, and resources by name.
#include "tools/mwdlib/image.h"

#include <bit>

namespace mwt {

std::string_view ImageQuestion::Slot(size_t slot) const
{
    size_t begin = slot == 0 ? 0 : end_[slot - 1];
    return std::string_view(texts_).substr(begin, end_[slot] - begin);
}

void ImageQuestion::Set(size_t slot, std::string_view text)
{
    Reset(slot);
    size_t begin = slot == 0 ? 0 : end_[slot - 1];
    texts_.insert(begin, text);
    for (size_t k = slot; k < end_.size(); k++)
        end_[k] += static_cast<uint32_t>(text.size());
    qci_ = static_cast<uint16_t>(qci_ | (1u << slot));
}

void ImageQuestion::Reset(size_t slot)
{
    size_t begin = slot == 0 ? 0 : end_[slot - 1];
    size_t size = end_[slot] - begin;
    texts_.erase(begin, size);
    for (size_t k = slot; k < end_.size(); k++)
        end_[k] -= static_cast<uint32_t>(size);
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
