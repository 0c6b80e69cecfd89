#pragma once
// What can be undone since the program started, the last step first: a
// Delete (the contact comes back with every field and its row id), a Save
// (a change goes back to the stored values, an addition is removed), an
// import or a sync (every contact it changed or removed comes back as it
// was, every one it added goes; what a sync took back here reaches the
// server at the next sync), a
// merge of duplicates (every merged contact comes back) and a restore (the
// book before it comes back from a copy kept beside it until the next
// start). An import and a sync are seen as the book's batchSaved.

#include "store/contact.h"
#include "store/contact_book.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class UndoSteps : public QObject {
    Q_OBJECT
public:
    // `bookPath` is the address book's file; the copies kept before
    // restores are put beside it.
    UndoSteps(store::ContactBook &book, const QString &bookPath, QObject *parent = nullptr);

    // `keptCard`: the card the contact was read from, kept until the Delete.
    void deleted(const store::Contact &removed, const std::optional<QByteArray> &keptCard = std::nullopt);
    void saved(const store::ContactBook::Saved &saved);
    // The contacts of `group` became `into`, in the row of the first.
    // `cards`: the kept cards of the contacts merged away.
    void merged(const std::vector<store::Contact> &group, const store::Contact &into,
                const store::ContactBook::KeptCards &cards = {});
    // Copies the book as it is, before a restore; throws StoreError when
    // the copy cannot be made.
    void keepBeforeRestore();
    // The restore after keepBeforeRestore was done.
    void restored();
    // It failed: the copy is not needed and goes.
    void notRestored();

    bool canUndo() const { return !steps_.empty(); }
    // What the next undo puts back, for a person to read.
    QString nextText() const;
    // Undoes the last step. On ChangedElsewhere the step is dropped (the
    // contact is no longer as the step left it); on other store errors it
    // stays to be tried again. Both are thrown on.
    void undo();
    // Removes the copies that an earlier run kept before its restores.
    void removeEarlierCopies() const;

signals:
    void changed();

private:
    enum class Kind { deletion, change, addition, import, sync, merge, restore };
    struct Step {
        Kind kind;
        store::Contact was; // before the step
        store::Contact now; // after it
        QString copy;       // a restore's copy of the book before it
        std::vector<store::Contact> group = {}; // a merge's, an import's or a sync's contacts before it
        std::vector<store::Contact> batch = {}; // an import's or a sync's contacts after it
        store::ContactBook::KeptCards cards = {}; // the kept cards the step changed or removed, as they were
    };
    QString copyPattern() const;
    void push(Step step);

    store::ContactBook &book_;
    QString bookPath_;
    std::vector<Step> steps_;
    QString keptCopy_; // made for the restore under way
    int copies_ = 0;
};
