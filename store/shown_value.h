#pragma once
// How much of a value a list shows: a value of megabytes would freeze the
// window, so lists show its beginning. What a window shows is compared with
// the book through the same cut (store::holds).

#include <cstddef>
#include <string_view>

namespace store {

inline constexpr size_t kMaxShownBytes = 1024;
// The first kMaxShownBytes of UTF-8 text at the most, cut where a character begins.
std::string_view shownPart(std::string_view utf8);

} // namespace store
