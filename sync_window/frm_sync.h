#pragma once
// The "Sync" window: the contacts server's address, the user and the
// password; the address books found there, one chosen; "Sync now" with a
// progress bar and the result line; a sync at start and every N minutes.
// After a sync that met conflicts, a button to settle them.

#include <QWidget>

#include <chrono>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

namespace store {
class ContactBook;
}

class frm_sync : public QWidget {
    Q_OBJECT
public:
    // `minute`: how long a minute of the "every N minutes" timer lasts.
    // When "Sync at start" is chosen the window syncs once it is made,
    // shown or not. Closed, it hides: its timer goes on syncing.
    explicit frm_sync(store::ContactBook &book, QWidget *parent = nullptr,
                      std::chrono::milliseconds minute = std::chrono::minutes(1));

    // Whether the user chose "Sync at start and every N minutes" with an
    // address book to sync with: the program makes the window at its start.
    static bool syncsAtStart();

    // Finds the user's address books on the server and lists them.
    void findAddressBooks();
    // Syncs with the chosen address book; the result line says how it went.
    void syncNow();

signals:
    // The person asked to settle the conflicts a sync met: the contacts the
    // sync kept twice, the server's version beside the book's.
    void settleConflictsAsked();

private:
    void createControls();
    void createConnections();
    void keepSettings() const;
    // The result line with the time it was reached, shown whole.
    void showResult(const QString &line);
    // The password typed, else the one kept in the secret store.
    QString password() const;
    // Runs the work with a client for the server; a certificate not trusted
    // is shown, and the work run again once the user accepts it. False, with the reason shown, on failure.
    template <class Work>
    bool talk(Work &&work);

    store::ContactBook &book_;
    const std::chrono::milliseconds minute_;
    QLineEdit *server_, *user_, *password_;
    QComboBox *books_;
    QPushButton *find_, *sync_, *settle_;
    QProgressBar *progress_;
    QLabel *result_;
    QCheckBox *every_;
    QSpinBox *minutes_;
    QTimer *timer_;
};
