/*
 * Merges a group of duplicate contacts into one. fieldChoices gathers, for each field except the
 * additional info, the distinct trimmed values the group holds and picks one. merged then writes
 * the chosen values into a contact that takes the first contact's id. Every value not chosen, and
 * each contact's own note, is kept as a line of the additional info. merged reads the choices that
 * fieldChoices returns.
 */
#include "duplicates/merge.h"

#include "store/fields.h"

#include <algorithm>

namespace duplicates {
namespace {

using store::Field;

// Counts letters and digits only, so "  -- " scores 0 and "12 Main St" scores 8.
int fullness(const QString &value)
{
    return int(std::count_if(value.begin(), value.end(), [](QChar c) { return c.isLetterOrNumber(); }));
}

} // namespace

std::vector<FieldChoice> fieldChoices(const std::vector<store::Contact> &group)
{
    std::vector<FieldChoice> choices;
    for (int f = 0; f < store::kFieldCount; ++f) {
        if (Field(f) == Field::addlInfo)
            continue;
        FieldChoice choice{Field(f), {}, 0};
        QStringList newest; // when the latest contact holding each value was changed
        for (const store::Contact &c : group) {
            const QString value = c.text(Field(f)).trimmed();
            if (value.isEmpty())
                continue;
            const qsizetype at = choice.values.indexOf(value);
            if (at < 0) {
                choice.values << value;
                newest << c.text(Field::updated);
            } else {
                // A value held by several contacts keeps the latest update time among them.
                newest[at] = std::max(newest[at], c.text(Field::updated));
            }
        }
        for (int v = 1; v < choice.values.size(); ++v) {
            // The value with the most letters and digits wins. On a tie, the value whose latest
            // holder has the later updated text, compared as strings, wins.
            const int by = fullness(choice.values[v]) - fullness(choice.values[choice.chosen]);
            if (by > 0 || (by == 0 && newest[v] > newest[choice.chosen]))
                choice.chosen = v;
        }
        if (!choice.values.isEmpty())
            choices.push_back(choice);
    }
    return choices;
}

store::Contact merged(const std::vector<store::Contact> &group, const std::vector<FieldChoice> &choices)
{
    store::Contact into;
    // The first contact's id survives, so the group must not be empty.
    into.id = group.front().id;
    QStringList info;
    // Without the sync's note: once merged, the two versions are one.
    for (const store::Contact &c : group)
        if (const QString text = store::withoutKeptBySync(c.text(Field::addlInfo)); !text.isEmpty() && !info.contains(text))
            info << text;
    for (const FieldChoice &choice : choices) {
        into[choice.field] = choice.values[choice.chosen];
        for (int v = 0; v < choice.values.size(); ++v)
            if (v != choice.chosen)
                info << QStringLiteral("%1: %2").arg(store::fieldLabel(choice.field), choice.values[v]);
    }
    if (!info.isEmpty())
        into[Field::addlInfo] = info.join(QLatin1Char('\n'));
    return into;
}

} // namespace duplicates
