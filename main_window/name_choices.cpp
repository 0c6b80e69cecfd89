/*
 * Provides the name box's choices as a flat list model over a sorted vector of entries. fill takes
 * the distinct names of the contact list and drops any changes made since. follow ties the choices
 * to the contact book. After that, each save or removal inserts or erases one row, without a full
 * refill. Updates do nothing until fill has set the list.
 */
#include "main_window/name_choices.h"

#include "main_window/contact_list_model.h"
#include "store/contact_book.h"
#include "store/shown_value.h"

// A save passes the previous name and the new one. A removal passes the name as gone and a null
// QString as added.
void NameChoices::follow(store::ContactBook &book)
{
    book_ = &book;
    connect(&book, &store::ContactBook::saved, this,
            [this](qint64, const QString &previous, const QString &name) { update(previous, name); });
    connect(&book, &store::ContactBook::removed, this,
            [this](qint64, const QString &name) { update(name, QString()); });
}

void NameChoices::fill(const ContactListModel &list)
{
    // The reset drops added_ as well, since every name is offered again from the list.
    beginResetModel();
    list_ = &list;
    choices_.clear();
    for (uint32_t entry : list.distinctNames())
        if (!list.name(entry).empty()) // a row without a name offers none
            choices_.push_back(entry);
    added_.clear();
    endResetModel();
}

int NameChoices::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(choices_.size()); }

QVariant NameChoices::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const std::string_view name = text(choices_[size_t(index.row())]);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

std::string_view NameChoices::text(uint32_t choice) const
{
    // An entry with the kAdded bit set is an index into added_ once the bit is cleared. Any other
    // entry is a row of the list.
    return choice & kAdded ? std::string_view(added_[choice & ~kAdded]) : list_->name(choice);
}

const store::TextOrder &NameChoices::order() const { return list_->textOrder(); }

// Returns where the name stands, or where it would be inserted, and whether that exact text is
// held. The binary search needs choices_ to be kept in text order. Suppose the order treats "bob"
// and "Bob" as equal: a search for "bob" with only "Bob" held ends past "Bob", with false.
std::pair<size_t, bool> NameChoices::find(std::string_view name) const
{
    // Names equal in the text order (in another letter case, say) stand
    // together, in the order they came.
    const auto from = std::lower_bound(choices_.begin(), choices_.end(), name,
                                       [&](uint32_t c, std::string_view n) { return order().compare(text(c), n) < 0; });
    auto at = from;
    while (at != choices_.end() && order().compare(text(*at), name) == 0) {
        if (text(*at) == name)
            return {size_t(at - choices_.begin()), true};
        ++at;
    }
    return {size_t(at - choices_.begin()), false};
}

void NameChoices::update(const QString &gone, const QString &added)
{
    if (!list_)
        return;
    // A null gone means nothing left. A name saved unchanged also leaves nothing.
    bool stillHeld = gone.isNull() || gone == added;
    if (!stillHeld) {
        try {
            stillHeld = book_->holdsName(gone); // the choices tell names apart by letter case
        } catch (const std::exception &) {
            stillHeld = true; // keep offering it; the next full fill sets the choices right
        }
    }
    if (!stillHeld) {
        const std::string whole = gone.toStdString();
        // The name is matched in its shownPart form, the same form that update inserts.
        if (const auto [at, known] = find(store::shownPart(whole)); known) {
            beginRemoveRows({}, int(at), int(at));
            choices_.erase(choices_.begin() + ptrdiff_t(at));
            endRemoveRows();
        }
    }
    if (added.isEmpty())
        return;
    std::string name(store::shownPart(added.toStdString()));
    if (const auto [at, known] = find(name); !known) {
        beginInsertRows({}, int(at), int(at));
        // Erasing a choice leaves its text in added_; only fill clears that.
        choices_.insert(choices_.begin() + ptrdiff_t(at), uint32_t(added_.size()) | kAdded);
        added_.push_back(std::move(name));
        endInsertRows();
    }
}
