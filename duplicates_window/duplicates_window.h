#pragma once
// The "Duplicates" window: looks through the book on a thread of its own,
// with a progress bar and Cancel, then shows one group at a time, its
// contacts side by side and each field with its values. The person picks a
// value per field and merges, or says the contacts are not the same person.

#include "duplicates/duplicate_finder.h"
#include "duplicates/merge.h"
#include "store/contact.h"
#include "store/contact_book.h"

#include <QWidget>

#include <atomic>
#include <future>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace store { class ContactBook; }

class DuplicatesWindow : public QWidget {
    Q_OBJECT
public:
    explicit DuplicatesWindow(store::ContactBook &book, QWidget *parent = nullptr);
    // Cancels a search under way and waits for it.
    ~DuplicatesWindow() override;

    // Looks through the book again; the first group shows when it is done.
    void search();
    // Looks through the book again, and from now on shows first the groups
    // where a sync kept the server's version of a contact changed on both sides.
    void searchConflictsFirst();
    bool searching() const { return searching_.valid(); }

signals:
    // The contacts of `group`, as they were, became `into` in the row of the first.
    // `cards`: the kept cards of the contacts merged away, which went with them.
    void merged(const std::vector<store::Contact> &group, const store::Contact &into,
                const store::ContactBook::KeptCards &cards);
    // Undo or Ctrl+Z: the last step of the program's Undo is to be undone.
    void undoAsked();

private:
    void createControls();
    void createConnections();
    void stopSearch();
    // Follows the search: its progress, and its groups once done.
    void followSearch();
    // Shows the current group, or says there is none left; a group whose
    // contacts are gone but one is passed over.
    void showGroup();
    // The current group is done with: the next one shows.
    void dropGroup();
    void merge();
    void notSamePerson();
    void undo();

    store::ContactBook &book_;
    std::future<std::optional<std::vector<duplicates::Group>>> searching_;
    std::atomic<int> percent_{0};
    std::atomic<bool> cancelled_{false};
    QTimer *follow_;
    std::vector<duplicates::Group> groups_;
    size_t at_ = 0;
    std::optional<size_t> found_; // how many groups the last search that went to its end found
    bool conflictsFirst_ = false;
    std::vector<store::Contact> shown_; // the current group's contacts as read
    std::vector<duplicates::FieldChoice> choices_;

    QLabel *status_;
    QProgressBar *progress_;
    QPushButton *cancel_;
    QTableWidget *fields_;
    QPushButton *merge_, *notSame_, *next_, *undo_, *close_;
};
