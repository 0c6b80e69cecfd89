#include "main_window/name_choices.h"

#include "store/contact_book.h"

void NameChoices::follow(store::ContactBook &book)
{
    book_ = &book;
    connect(&book, &store::ContactBook::saved, this,
            [this](qint64, const QString &previous, const QString &name) { update(previous, name); });
    connect(&book, &store::ContactBook::removed, this,
            [this](qint64, const QString &name) { update(name, QString()); });
}

void NameChoices::update(const QString &gone, const QString &added)
{
    bool stillHeld = gone.isNull() || gone == added;
    if (!stillHeld) {
        try {
            stillHeld = book_->holdsName(gone); // the choices tell names apart by letter case
        } catch (const std::exception &) {
            stillHeld = true; // keep offering it; the next full fill sets the choices right
        }
    }
    // Looked up on a copy that is let go before the model changes, so the
    // model's list is not copied whole.
    qsizetype goneAt = -1;
    bool addedKnown = true;
    {
        const QStringList names = stringList();
        if (!stillHeld)
            goneAt = names.indexOf(gone);
        if (!added.isNull())
            addedKnown = names.contains(added);
    }
    if (goneAt >= 0)
        removeRows(int(goneAt), 1);
    if (!addedKnown) {
        const int row = rowCount();
        insertRows(row, 1);
        setData(index(row), added);
    }
}
