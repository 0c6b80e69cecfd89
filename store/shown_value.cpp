#include "store/shown_value.h"

namespace store {

std::string_view shownPart(std::string_view utf8)
{
    if (utf8.size() <= kMaxShownBytes)
        return utf8;
    size_t end = kMaxShownBytes;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end; // a continuation byte: the character began before it
    return utf8.substr(0, end);
}

} // namespace store
