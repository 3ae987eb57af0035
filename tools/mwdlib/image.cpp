// Small accessors of a database image: a question's slot mask and answer
// count, and resources by name.
#include "tools/mwdlib/image.h"

namespace mwt {

uint16_t ImageQuestion::Qci() const
{
    uint16_t qci = 0;
    for (int i = 0; i < 16; i++)
        if (slots[static_cast<size_t>(i)])
            qci = static_cast<uint16_t>(qci | (1u << i));
    return qci;
}

int ImageQuestion::AnswerCount() const
{
    int n = 0;
    for (size_t i = 8; i < 16; i++)
        if (slots[i])
            n++;
    return n;
}

const std::string *Image::Resource(const std::string &name) const
{
    for (const auto &r : resources)
        if (r.first == name)
            return &r.second;
    return nullptr;
}

}  // namespace mwt
