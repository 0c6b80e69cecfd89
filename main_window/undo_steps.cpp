/*
 * Keeps a stack of undoable steps and undoes the newest one against the contact book. Deletes,
 * Saves, merges and restores are reported by calls to this class, while imports and syncs arrive
 * through the book's batchSaved signal. Every push and every completed or dropped undo emits
 * changed. A restore needs keepBeforeRestore first, then either restored, which turns the kept
 * copy into a step, or notRestored, which deletes the copy.
 */
#include "main_window/undo_steps.h"

#include "sync/synchronizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>

namespace {

// The contacts a batch touched: changed ones are in both lists under one row id.
int contactsIn(const std::vector<store::Contact> &before, const std::vector<store::Contact> &after)
{
    // Both lists go into one set, so a contact that is in both counts once: before {3, 5} and
    // after {5, 9} give 3.
    std::set<int64_t> ids;
    for (const auto *list : {&before, &after})
        for (const store::Contact &c : *list)
            ids.insert(c.id);
    return int(ids.size());
}

} // namespace

UndoSteps::UndoSteps(store::ContactBook &book, const QString &bookPath, QObject *parent)
    : QObject(parent), book_(book), bookPath_(bookPath)
{
    connect(&book_, &store::ContactBook::batchSaved, this,
            [this](const std::vector<store::Contact> &before, const std::vector<store::Contact> &after,
                   store::ContactBook::Origin origin, const store::ContactBook::KeptCards &cards) {
                // Any origin other than sync counts as an import; the batch's before rows become
                // the step's group and its after rows become its batch.
                push({origin == store::ContactBook::Origin::sync ? Kind::sync : Kind::import, {}, {}, {}, before,
                      after, cards});
            });
}

void UndoSteps::push(Step step)
{
    steps_.push_back(std::move(step));
    emit changed();
}

void UndoSteps::deleted(const store::Contact &removed, const std::optional<QByteArray> &keptCard)
{
    Step step{Kind::deletion, removed, {}, {}};
    if (keptCard)
        step.cards[removed.id] = keptCard;
    push(std::move(step));
}

void UndoSteps::saved(const store::ContactBook::Saved &saved)
{
    // The contact is read back from the book rather than taken from `saved`, so the step holds
    // what was actually stored.
    const std::optional<store::Contact> now = book_.find(saved.id);
    if (!now)
        return; // gone already: nothing to put back
    // A Save with an earlier state is a change; without one it is an addition, which the undo
    // removes.
    if (saved.before)
        push({Kind::change, *saved.before, *now, {}});
    else
        push({Kind::addition, {}, *now, {}});
}

void UndoSteps::merged(const std::vector<store::Contact> &group, const store::Contact &into,
                       const store::ContactBook::KeptCards &cards)
{
    push({Kind::merge, {}, into, {}, group, {}, cards});
}

QString UndoSteps::copyPattern() const { return QFileInfo(bookPath_).fileName() + QStringLiteral(".before-restore-"); }

void UndoSteps::keepBeforeRestore()
{
    // The process id keeps this run's copies apart for removeEarlierCopies, and the
    // pre-incremented counter numbers them from 1, e.g. "book.db.before-restore-4321-2" for a
    // second copy; keptCopy_ is set only once backupTo has returned.
    const QString copy = bookPath_ + QStringLiteral(".before-restore-%1-%2")
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(++copies_);
    book_.backupTo(copy);
    keptCopy_ = copy;
}

void UndoSteps::restored()
{
    // std::exchange empties keptCopy_, so a second restored or notRestored does nothing.
    if (!keptCopy_.isEmpty())
        push({Kind::restore, {}, {}, std::exchange(keptCopy_, QString())});
}

void UndoSteps::notRestored()
{
    if (!keptCopy_.isEmpty())
        QFile::remove(std::exchange(keptCopy_, QString()));
}

QString UndoSteps::nextText() const
{
    if (steps_.empty())
        return tr("Nothing to undo.");
    const Step &s = steps_.back();
    switch (s.kind) {
    case Kind::deletion:
        return tr("Undo the Delete of %1").arg(s.was.text(store::Field::name));
    case Kind::change:
        return tr("Undo the change of %1").arg(s.now.text(store::Field::name));
    case Kind::addition:
        return tr("Undo the addition of %1").arg(s.now.text(store::Field::name));
    case Kind::import:
        // An import counts its after rows; a sync counts every row id it touched, through
        // contactsIn.
        return tr("Undo the import of %n contact(s)", nullptr, int(s.batch.size()));
    case Kind::sync:
        return tr("Undo the last sync here (%n contact(s)); the next sync sends the old values to the server", nullptr,
                  contactsIn(s.group, s.batch));
    case Kind::merge:
        return tr("Undo the merge of %1").arg(s.now.text(store::Field::name));
    case Kind::restore:
        return tr("Undo the restore");
    }
    return {};
}

void UndoSteps::undo()
{
    if (steps_.empty())
        return;
    // The step is copied before it is popped, so it can be put back when the book call fails.
    const Step step = steps_.back();
    steps_.pop_back();
    try {
        switch (step.kind) {
        case Kind::deletion:
            // Across these calls, replaceRows takes the rows the step left first and the rows it
            // took away second.
            book_.replaceRows({}, {step.was}, step.cards); // with its kept card, when it had one
            break;
        case Kind::change:
            book_.restoreContact(step.was, step.now);
            break;
        case Kind::addition:
            book_.remove(step.now);
            break;
        case Kind::import:
            book_.replaceRows(step.batch, step.group, step.cards);
            break;
        case Kind::sync:
            carddav::undoSync(book_, {step.group, step.batch, step.cards});
            break;
        case Kind::merge:
            book_.replaceRows({step.now}, step.group, step.cards);
            break;
        case Kind::restore:
            book_.replaceWith(step.copy);
            break;
        }
    } catch (const store::ChangedElsewhere &) {
        emit changed();
        throw;
    } catch (...) {
        // The step goes back on top, so a later undo retries it; the stack is unchanged, so no
        // changed signal is sent.
        steps_.push_back(step);
        throw;
    }
    emit changed();
}

void UndoSteps::removeEarlierCopies() const
{
    const QFileInfo book(bookPath_);
    QDir folder = book.absoluteDir();
    // Copies from this process carry "-<pid>-" and are kept: with pid 77,
    // "book.db.before-restore-77-1" stays and "book.db.before-restore-12-3" is removed.
    const QString ours = QStringLiteral("-%1-").arg(QCoreApplication::applicationPid());
    for (const QString &name : folder.entryList({copyPattern() + QLatin1Char('*')}, QDir::Files))
        if (!name.contains(ours))
            folder.remove(name);
}
