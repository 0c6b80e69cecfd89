/*
 * Carries out Save for the entry panel. save refreshes the book, lets askOverwrite pick between
 * changing, adding a second contact or going back, and then writes, handing each written step to
 * undo. When the book reports the loaded row changed by another program, a confirmation decides
 * whether the panel's entry goes over that row as it now stands. Any store error ends in a plain
 * message and false, leaving the panel as typed.
 */
#include "main_window/save_decision.h"

#include "main_window/undo_steps.h"
#include "store/contact_book.h"
#include "ui/message_boxes.h"

#include <QRegularExpression>

SaveDecision::SaveDecision(QWidget *parent, store::ContactBook &book, UndoSteps &undo)
    : parent_(parent), book_(book), undo_(undo)
{
}

bool SaveDecision::save(const store::Contact &entry, const std::optional<store::Contact> &loaded)
{
    try {
        // The refresh comes before the name is looked up in askOverwrite.
        book_.refreshIfChanged();
        const Answer answer = askOverwrite(entry, loaded);
        if (answer == Answer::goBack)
            return false;
        try {
            // addSecond always adds a new row; change saves over the loaded contact, if any.
            undo_.saved(answer == Answer::addSecond ? book_.add(entry) : book_.save(entry, loaded));
        } catch (const store::ChangedElsewhere &) {
            if (!ui::confirm(parent_, tr("%1 was changed by another program since you loaded it. Save what the panel "
                                         "shows over it?")
                                          .arg(store::storedName(entry.text(store::Field::name)))))
                return false;
            // Over the loaded row as it is now; put back when it was deleted.
            const std::optional<store::Contact> now = book_.find(loaded->id);
            // No row with the loaded id means it was deleted elsewhere, so the entry is added back
            // instead.
            undo_.saved(now ? book_.save(entry, now) : book_.add(entry));
        }
    } catch (const store::StoreError &e) {
        ui::plain(parent_, tr("The contact was not saved: %1\nThe entry panel keeps what you typed.")
                               .arg(QString::fromStdString(e.what())));
        return false;
    }
    return true;
}

SaveDecision::Answer SaveDecision::askOverwrite(const store::Contact &entry, const std::optional<store::Contact> &loaded)
{
    // Comparing name keys, not the raw text, makes "anna " and "ANNA" the same name.
    if (loaded && store::nameKey(loaded->text(store::Field::name)) == store::nameKey(entry.text(store::Field::name)))
        return Answer::change; // an edit of the contact loaded, whatever namesakes it has
    const std::optional<store::Contact> stored = book_.findByName(entry.text(store::Field::name));
    if (!stored)
        return Answer::change; // a new name
    const QString name = stored->text(store::Field::name);
    const QString where = QStringList{stored->text(store::Field::city), stored->text(store::Field::homeNo),
                                      stored->text(store::Field::email)}
                              .filter(QRegularExpression(QStringLiteral("\\S")))
                              .join(QStringLiteral(", "));
    // The chosen button's index becomes the Answer, so the three labels must stay in the enum's
    // order: change, addSecond, goBack.
    return Answer(ui::choose(parent_,
                             tr("%1 is in the address book already%2.\n\nChange that contact to what the panel shows, "
                                "add a second contact named %1, or go back to the panel and change nothing?")
                                 .arg(name, where.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(where)),
                             {tr("Change %1").arg(name), tr("Add a second"), tr("Go back")}));
}
