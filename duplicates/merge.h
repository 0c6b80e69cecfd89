#pragma once
// What a group of contacts becomes when a person says they are one: for
// each field the value chosen, and every value not chosen kept in the
// Additional Info under its field's name, so nothing is dropped.

#include "store/contact.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace duplicates {

// One field over a group: its distinct values and the one chosen.
struct FieldChoice {
    store::Field field;
    QStringList values; // distinct, not blank, in the group's order
    int chosen = 0;     // in `values`
};

// The fields, Additional Info aside (every one of those is kept), where the
// group holds a value. The fuller value is chosen: the one with the most
// letters and digits, or of those the one of the contact changed last.
std::vector<FieldChoice> fieldChoices(const std::vector<store::Contact> &group);

// The contact the group becomes, in the row of its first contact: each
// chosen value, Null where none was offered; in the Additional Info every
// distinct one of the group's (without the note a sync puts on the server's
// version it kept), then a line "Field: value" for each value not chosen.
store::Contact merged(const std::vector<store::Contact> &group, const std::vector<FieldChoice> &choices);

} // namespace duplicates
