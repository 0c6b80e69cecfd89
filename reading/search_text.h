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
// The typed search as folded words; no words for blank text. A word that
// is a telephone number ("555-0101"), or the whole text when it is one that
// begins with + ("+47 22"), is its digits: the searched text holds each
// number's digits too.
std::vector<std::string> searchWords(const QString &typed);
// Whether every word occurs in `text`.
bool holdsEvery(std::string_view text, const std::vector<std::string> &words);

} // namespace store
