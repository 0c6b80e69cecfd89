/*
 * Runs syncs of one contact book against an address book on a CardDAV server, started by a button
 * or by a timer, and keeps the window's fields in the settings. The constructor fills the fields
 * from the settings, lays them out and wires them, and may queue a first sync. Every exchange with
 * the server goes through talk(), which builds a fresh client from the typed fields and the
 * accepted certificate fingerprints, and retries once the person accepts a refused certificate.
 * findAddressBooks fills the address book list, syncNow runs one sync, and both end with
 * keepSettings writing the fields back.
 */
#include "sync_window/frm_sync.h"

#include "store/contact_book.h"
#include "sync/password_store.h"
#include "sync/synchronizer.h"
#include "ui/message_boxes.h"
#include "ui/window_setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTime>
#include <QTimer>
#include <QUrl>

using ui::settings;

// `minute` is the length taken for one minute of the interval. The start sync is queued with a
// zero single shot, so it runs from the event loop once construction has finished, not inside the
// constructor.
frm_sync::frm_sync(store::ContactBook &book, QWidget *parent, std::chrono::milliseconds minute)
    : QWidget(parent, Qt::Window), book_(book), minute_(minute)
{
    ui::setUpWindow(this, tr("Sync"));
    setAttribute(Qt::WA_DeleteOnClose, false); // the one window and its timer stay
    createControls();
    createConnections();
    if (syncsAtStart())
        QTimer::singleShot(0, this, &frm_sync::syncNow);
}

// A kept "every" setting with no chosen collection does not sync at start, since syncNow would
// only ask for an address book.
bool frm_sync::syncsAtStart()
{
    const QSettings s = settings();
    return s.value(QStringLiteral("sync/every"), false).toBool() &&
           !s.value(QStringLiteral("sync/collection")).toString().isEmpty();
}

void frm_sync::createControls()
{
    const QSettings s = settings();
    server_ = new QLineEdit(s.value(QStringLiteral("sync/server")).toString(), this);
    server_->setObjectName(QStringLiteral("txtServer"));
    user_ = new QLineEdit(s.value(QStringLiteral("sync/user")).toString(), this);
    user_->setObjectName(QStringLiteral("txtUser"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("txtPassword"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText(tr("kept in the secret store"));
    find_ = new QPushButton(tr("&Find address books"), this);
    find_->setObjectName(QStringLiteral("cmdFind"));
    books_ = new QComboBox(this);
    books_->setObjectName(QStringLiteral("cboBooks"));
    // The kept URL serves as both the text and the data, so syncNow can run before any find; the
    // server's name for the book shows only after a find.
    if (const QString chosen = s.value(QStringLiteral("sync/collection")).toString(); !chosen.isEmpty())
        books_->addItem(chosen, chosen);
    sync_ = new QPushButton(tr("&Sync now"), this);
    sync_->setObjectName(QStringLiteral("cmdSyncNow"));
    progress_ = new QProgressBar(this);
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("lblResult"));
    result_->setWordWrap(true);
    // Shown once a sync meets conflicts, until the person goes to settle them.
    settle_ = new QPushButton(tr("S&ettle conflicts..."), this);
    settle_->setObjectName(QStringLiteral("cmdSettle"));
    settle_->hide();
    every_ = new QCheckBox(tr("Sync at start and every"), this);
    every_->setObjectName(QStringLiteral("chkEvery"));
    every_->setChecked(s.value(QStringLiteral("sync/every"), false).toBool());
    minutes_ = new QSpinBox(this);
    minutes_->setRange(1, 24 * 60);
    minutes_->setSuffix(tr(" minutes"));
    minutes_->setValue(s.value(QStringLiteral("sync/minutes"), 30).toInt());
    minutes_->setAccessibleName(tr("Minutes between syncs"));
    timer_ = new QTimer(this);
    // The interval is minutes × minute, e.g. 30 × 60000 ms = 1800000 ms with a real minute.
    timer_->setInterval(minutes_->value() * minute_);
    if (every_->isChecked())
        timer_->start();

    auto *form = new QFormLayout(this);
    form->addRow(tr("Server address:"), server_);
    form->addRow(tr("User name:"), user_);
    form->addRow(tr("Password:"), password_);
    form->addRow(find_);
    form->addRow(tr("Address book:"), books_);
    auto *every = new QHBoxLayout;
    every->addWidget(every_);
    every->addWidget(minutes_);
    form->addRow(every);
    form->addRow(sync_);
    form->addRow(progress_);
    form->addRow(result_);
    form->addRow(settle_);
}

void frm_sync::createConnections()
{
    connect(find_, &QPushButton::clicked, this, &frm_sync::findAddressBooks);
    connect(sync_, &QPushButton::clicked, this, &frm_sync::syncNow);
    connect(timer_, &QTimer::timeout, this, &frm_sync::syncNow);
    // The button hides itself once pressed; a later sync with conflicts shows it again.
    connect(settle_, &QPushButton::clicked, this, [this] {
        settle_->hide();
        emit settleConflictsAsked();
    });
    connect(every_, &QCheckBox::toggled, this, [this](bool on) {
        on ? timer_->start() : timer_->stop();
        keepSettings();
    });
    connect(minutes_, &QSpinBox::valueChanged, this, [this](int m) {
        timer_->setInterval(m * minute_);
        keepSettings();
    });
}

void frm_sync::keepSettings() const
{
    QSettings s = settings();
    // An address typed with a user name and password keeps neither in the
    // settings file: the password goes to the secret store with a sync.
    const QUrl typed = QUrl::fromUserInput(server_->text());
    s.setValue(QStringLiteral("sync/server"),
               typed.userInfo().isEmpty() ? server_->text() : typed.adjusted(QUrl::RemoveUserInfo).toString());
    s.setValue(QStringLiteral("sync/user"), user_->text());
    s.setValue(QStringLiteral("sync/collection"), books_->currentData().toString());
    s.setValue(QStringLiteral("sync/every"), every_->isChecked());
    s.setValue(QStringLiteral("sync/minutes"), minutes_->value());
}

void frm_sync::showResult(const QString &line)
{
    // The time is appended so that two syncs with the same outcome can still be told apart.
    result_->setText(tr("%1 (%2)").arg(line, QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    // A window the user sees grows to show the wrapped line whole.
    if (!isVisible())
        return;
    // activate() lays out the new text first, so totalHeightForWidth measures the wrapped line;
    // the window only grows, never shrinks.
    layout()->activate();
    if (const int needed = layout()->totalHeightForWidth(width()); needed > height())
        resize(width(), needed);
}

QString frm_sync::password() const
{
    // A typed password wins over the kept one; with neither, the client gets an empty password.
    if (!password_->text().isEmpty())
        return password_->text();
    return carddav::keptPassword(QUrl(server_->text()), user_->text()).value_or(QString());
}

// Returns true only when `work` finished without throwing. Sync and store errors show a line and
// return false. A refused certificate asks the person: on yes its fingerprint is kept and the loop
// builds a new client that accepts it; on no the loop ends. Any other exception passes on to the
// caller.
template <class Work>
bool frm_sync::talk(Work &&work)
{
    for (;;) {
        try {
            carddav::CardDavClient client({QUrl::fromUserInput(server_->text()), user_->text(), password()});
            // Fingerprints are kept as colon-separated hex, so the colons are stripped before the
            // hex becomes raw bytes.
            for (const QString &digest : settings().value(QStringLiteral("sync/certificates")).toStringList())
                client.acceptCertificate(QByteArray::fromHex(digest.toLatin1().replace(':', "")));
            work(client);
            return true;
        } catch (const carddav::CertificateRefused &e) {
            const QString digest = QString::fromLatin1(e.certificate.digest(QCryptographicHash::Sha256).toHex(':'));
            if (!ui::confirm(this, frm_sync::tr("%1\n\nIts SHA-256 fingerprint is %2.\nAccept this certificate for this "
                                                "server?")
                                       .arg(e.text(), digest)))
                break;
            QSettings s = settings();
            s.setValue(QStringLiteral("sync/certificates"),
                       s.value(QStringLiteral("sync/certificates")).toStringList() << digest);
        } catch (const carddav::SyncError &e) {
            showResult(e.text() + frm_sync::tr(" The address book was left as it was synced last."));
            return false;
        } catch (const store::StoreError &e) {
            showResult(
                frm_sync::tr("The address book could not be synced: %1").arg(QString::fromStdString(e.what())));
            return false;
        }
    }
    showResult(frm_sync::tr("The certificate was not accepted; nothing was synced."));
    return false;
}

void frm_sync::findAddressBooks()
{
    talk([&](carddav::CardDavClient &client) {
        // The old list, including the kept choice, is dropped only once the client has been built
        // and the discovery is under way.
        books_->clear();
        for (const carddav::AddressBook &b : client.discover())
            books_->addItem(b.name.isEmpty() ? b.url.toDisplayString() : b.name, b.url.toString());
        showResult(tr("%n address book(s) found.", nullptr, books_->count()));
        // After a find, the current item is the first book found, so its URL becomes the kept
        // collection.
        keepSettings();
    });
}

void frm_sync::syncNow()
{
    if (books_->currentData().toString().isEmpty()) {
        showResult(tr("Find the address books on the server and choose one first."));
        return;
    }
    // The typed text is taken before the sync, so only a password the person typed, never one from
    // the store, is handed to keepPassword.
    const QString typed = password_->text();
    sync_->setEnabled(false);
    // The timer waits while a sync runs: the next one comes N minutes after
    // this one ends, never inside it.
    timer_->stop();
    // If the synchronizer refuses a big change, the person may go on: big changes are then allowed
    // and the sync runs a second time. A refusal throws the same exception again, out of the
    // lambda.
    const bool done = talk([&](carddav::CardDavClient &client) {
        carddav::Synchronizer synchronizer(book_, client, QUrl(books_->currentData().toString()), user_->text());
        const auto progress = [this](int done, int total) {
            // The maximum is set before the value, so the bar accepts `done` as lying within the
            // new total.
            progress_->setMaximum(total);
            progress_->setValue(done);
        };
        carddav::Result r;
        try {
            r = synchronizer.run(progress);
        } catch (const carddav::BigChange &e) {
            if (!ui::confirm(this, tr("%1\n\nGo on with this sync?").arg(e.text())))
                throw;
            synchronizer.allowBigChanges();
            r = synchronizer.run(progress);
        }
        QString line = r.line();
        // The settle button stays shown, even across later syncs without conflicts, until it is
        // pressed.
        if (r.conflicts > 0) {
            settle_->show();
            line += tr(" Where both sides changed the same field, the server's version is kept as a second contact: "
                       "choose the values to keep with \"Settle conflicts\".");
        }
        showResult(line);
    });
    // The button and the timer come back whether the sync succeeded or failed, so the next timed
    // sync is a full interval after this one ends.
    sync_->setEnabled(true);
    if (every_->isChecked())
        timer_->start();
    // Kept where a secret store answers; otherwise asked for at each sync.
    if (done && !typed.isEmpty() && carddav::keepPassword(QUrl::fromUserInput(server_->text()), user_->text(), typed))
        password_->clear();
    // Kept last, so the address and user of this attempt are saved even when the sync failed.
    keepSettings();
}
