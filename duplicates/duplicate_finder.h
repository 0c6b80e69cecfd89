#pragma once
// Contacts that are probably one person, found in one pass over the book:
// the same name whatever its case, accents, word order, titles and
// punctuation; the same telephone number however it is written; the same
// e-mail address; the server's version that a sync kept beside a contact;
// and, less sure, long names a letter apart (one left out, added or
// changed) or with two letters swapped. Each group says why.

#include "store/contact_book.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace duplicates {

enum Reason : unsigned {
    sameName = 1,
    samePhone = 2,
    sameEmail = 4,
    keptBySync = 8,
    nearName = 16,
};

struct Group {
    std::vector<int64_t> ids; // row ids, ascending
    unsigned reasons = 0;     // Reason flags of the links that made it
    // Every member is tied to the others by a sure link: a shared number or
    // address, a sync's twin, or the same name with nothing that disagrees.
    bool sure = false;
    bool operator==(const Group &) const = default;
};

// Pairs of row ids a person said are two people, the smaller id first.
using NotSame = std::set<std::pair<int64_t, int64_t>>;

// What names are compared by: folded to lower case without accents, titles
// and punctuation left out, the words in alphabetical order.
std::string nameKey(std::string_view utf8);

// Reads every row of the book and gives the groups, the sure ones first, each group where its smallest row id
// falls. A link between a pair in `notSame` is not made. `carryOn` is asked
// now and then with the percentage done; false cancels, and nothing is given.
std::optional<std::vector<Group>> findDuplicates(store::ContactBook &book, const NotSame &notSame = {},
                                                 const std::function<bool(int percent)> &carryOn = {});

// Why a group was found, for a person: "the same name, the same e-mail address".
QString reasonText(unsigned reasons);

} // namespace duplicates
