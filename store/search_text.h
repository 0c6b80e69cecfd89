#pragma once
// The text a search compares: lower case without accents, so "jose" finds
// "JOSÉ" and "muller" finds "MÜLLER". Both what is searched and what is
// typed are folded the same way.

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace store {

// Appends the folded form of UTF-8 text to `out`.
void appendFolded(std::string_view utf8, std::string &out);
std::string folded(std::string_view utf8);
// The typed search as folded words; no words for blank text.
std::vector<std::string> searchWords(const QString &typed);
// Whether every word occurs in `text`.
bool holdsEvery(std::string_view text, const std::vector<std::string> &words);

} // namespace store
