/*
 * Finds groups of contacts that may be one person and lets the person settle them one group at a
 * time. search runs findDuplicates on another thread with a read-only connection of its own; a 50
 * ms timer copies the shared atomic percent into the progress bar and takes the groups once the
 * future is ready. showGroup reads the current group's contacts from the book and fills the table,
 * one row per field choice and one for the Additional Info. Merging or saying "not the same
 * person" writes through the book and then drops the group; Undo hands the step to the owner
 * through undoAsked and searches again.
 */
#include "duplicates_window/duplicates_window.h"

#include "duplicates/not_same.h"
#include "store/contact_book.h"
#include "store/fields.h"
#include "ui/message_boxes.h"
#include "ui/window_setup.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using store::Contact;
using store::Field;

DuplicatesWindow::DuplicatesWindow(store::ContactBook &book, QWidget *parent)
    : QWidget(parent, Qt::Window), book_(book)
{
    ui::setUpWindow(this, tr("Duplicates"));
    createControls();
    createConnections();
    // The search starts as soon as the window is made.
    search();
}

// The worker writes percent_ and reads cancelled_ through `this`, so it must end before the
// members go.
DuplicatesWindow::~DuplicatesWindow() { stopSearch(); }

void DuplicatesWindow::createControls()
{
    status_ = ui::named(new QLabel(this), "lblStatus");
    status_->setWordWrap(true);
    progress_ = ui::named(new QProgressBar(this), "progSearch");
    progress_->setRange(0, 100);
    cancel_ = ui::named(new QPushButton(tr("&Cancel"), this), "cmdCancel");
    fields_ = ui::named(new QTableWidget(this), "tblFields");
    fields_->setAccessibleName(tr("The group's contacts, field by field"));
    fields_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fields_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    merge_ = ui::named(new QPushButton(tr("&Merge"), this), "cmdMerge");
    notSame_ = ui::named(new QPushButton(tr("&Not the same person"), this), "cmdNotSame");
    next_ = ui::named(new QPushButton(tr("N&ext group"), this), "cmdNext");
    undo_ = ui::named(new QPushButton(tr("&Undo"), this), "cmdUndo");
    undo_->setToolTip(tr("Undo the last step (Ctrl+Z)"));
    close_ = ui::named(new QPushButton(tr("C&lose"), this), "cmdClose");

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(progress_, 1);
    searchRow->addWidget(cancel_);
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {merge_, notSame_, next_, undo_})
        commands->addWidget(b);
    commands->addStretch(1);
    commands->addWidget(close_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addLayout(searchRow);
    layout->addWidget(fields_, 1);
    layout->addLayout(commands);
    resize(ui::px(9000), ui::px(5000));
}

void DuplicatesWindow::createConnections()
{
    follow_ = new QTimer(this);
    follow_->setInterval(50);
    connect(follow_, &QTimer::timeout, this, &DuplicatesWindow::followSearch);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    connect(merge_, &QPushButton::clicked, this, &DuplicatesWindow::merge);
    connect(notSame_, &QPushButton::clicked, this, &DuplicatesWindow::notSamePerson);
    connect(next_, &QPushButton::clicked, this, [this] {
        // The buttons are enabled only while a group shows, so groups_ is not empty and the modulo
        // never divides by zero.
        at_ = (at_ + 1) % groups_.size(); // after the last, the first again
        showGroup();
    });
    connect(undo_, &QPushButton::clicked, this, &DuplicatesWindow::undo);
    connect(new QShortcut(QKeySequence::Undo, this), &QShortcut::activated, this, &DuplicatesWindow::undo);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    ui::closeOnEscape(this);
}

void DuplicatesWindow::search()
{
    // An earlier worker is cancelled and waited for first; otherwise it would go on writing
    // percent_, and its groups would be lost once the future is replaced.
    stopSearch();
    groups_.clear();
    at_ = 0;
    found_.reset();
    percent_ = 0;
    cancelled_ = false;
    duplicates::NotSame notSame;
    // Without the pairs the search goes on with none, so the person is only warned.
    try {
        notSame = duplicates::readNotSame(book_.database());
    } catch (const store::StoreError &e) {
        ui::plain(this, tr("The pairs said to be two people could not be read: %1\nThey may be offered again.")
                            .arg(QString::fromUtf8(e.what())));
    }
    // On a connection of its own, so the window goes on meanwhile.
    searching_ = std::async(std::launch::async, [this, notSame, path = book_.database().path()] {
        store::Database db(path, store::Database::Mode::ReadOnly);
        store::ContactBook book(db);
        // The callback returns false after Cancel or stopSearch, which ends the search with no
        // result.
        return duplicates::findDuplicates(book, notSame, [this](int percent) {
            percent_ = percent;
            return !cancelled_;
        });
    });
    status_->setText(tr("Looking for contacts that may be one person..."));
    // While searching, showGroup shows the progress bar and Cancel, and leaves the buttons
    // disabled, as groups_ is empty.
    showGroup();
    follow_->start();
}

void DuplicatesWindow::searchConflictsFirst()
{
    // The flag is kept, so every later search puts those groups first too.
    conflictsFirst_ = true;
    search();
}

void DuplicatesWindow::stopSearch()
{
    if (!searching_.valid())
        return;
    cancelled_ = true;
    // Blocks until the worker sees cancelled_; resetting the future then makes searching() false.
    searching_.wait();
    searching_ = {};
    follow_->stop();
}

void DuplicatesWindow::followSearch()
{
    progress_->setValue(percent_);
    // A wait of zero only asks whether the worker is done; the window is never blocked here.
    if (searching_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    follow_->stop();
    try {
        // get() rethrows a StoreError the worker threw, caught below.
        std::optional<std::vector<duplicates::Group>> found = searching_.get();
        searching_ = {};
        if (!found) {
            status_->setText(tr("The search was cancelled."));
            showGroup();
            return;
        }
        groups_ = std::move(*found);
        // found_ is set only when a search ran to its end, so after a cancel or an error showGroup
        // leaves the status that was set.
        found_ = groups_.size();
        if (conflictsFirst_)
            std::ranges::stable_partition(groups_,
                                          [](const duplicates::Group &g) { return g.reasons & duplicates::keptBySync; });
    } catch (const store::StoreError &e) {
        searching_ = {};
        status_->setText(tr("The address book could not be looked through: %1").arg(QString::fromUtf8(e.what())));
        showGroup();
        return;
    }
    showGroup();
}

void DuplicatesWindow::showGroup()
{
    const bool busy = searching();
    progress_->setVisible(busy);
    cancel_->setVisible(busy);
    shown_.clear();
    choices_.clear();
    fields_->clear();
    fields_->setRowCount(0);
    fields_->setColumnCount(0);
    try {
        // Groups with fewer than two contacts still in the book are passed over. The loop steps
        // at_ once past the group it stops at, hence the step back: if group 0 has one contact
        // left and group 1 has two, at_ ends at 2 and goes back to 1.
        for (; at_ < groups_.size() && shown_.size() < 2; ++at_) {
            shown_.clear();
            for (int64_t id : groups_[at_].ids)
                if (std::optional<Contact> c = book_.find(id))
                    shown_.push_back(*c);
        }
    } catch (const store::StoreError &e) {
        shown_.clear();
        status_->setText(tr("The contacts could not be read: %1").arg(QString::fromUtf8(e.what())));
    }
    if (shown_.size() >= 2)
        --at_;
    for (QPushButton *b : {merge_, notSame_, next_})
        b->setEnabled(shown_.size() >= 2);
    if (shown_.size() < 2) {
        // found_ is empty while searching or after a cancel or error, so the status then stays as
        // it was.
        if (found_)
            status_->setText(*found_ == 0 ? tr("No contacts that may be one person were found.")
                                          : tr("No more groups."));
        return;
    }
    const duplicates::Group &g = groups_[at_];
    status_->setText(tr("Group %1 of %2, %3: %4")
                         .arg(at_ + 1)
                         .arg(groups_.size())
                         .arg(g.sure ? tr("sure") : tr("less sure"), duplicates::reasonText(g.reasons)));
    // The choices come from the contacts as read now, not as the search found them.
    choices_ = duplicates::fieldChoices(shown_);
    fields_->setColumnCount(int(shown_.size()) + 1);
    QStringList columns{tr("Keep")};
    for (const Contact &c : shown_)
        columns << tr("Contact %1").arg(c.id);
    fields_->setHorizontalHeaderLabels(columns);
    fields_->setRowCount(int(choices_.size()) + 1);
    QStringList rows;
    for (int r = 0; r < int(choices_.size()); ++r) {
        const duplicates::FieldChoice &choice = choices_[size_t(r)];
        rows << store::fieldLabel(choice.field);
        auto *keep = new QComboBox;
        keep->setObjectName(QStringLiteral("cboKeep%1").arg(r));
        keep->addItems(choice.values);
        keep->setCurrentIndex(choice.chosen);
        keep->setAccessibleName(tr("%1 to keep").arg(rows.back()));
        // The items were added in the order of `values`, so the combo box's index is the index
        // `chosen` needs.
        connect(keep, &QComboBox::currentIndexChanged, this, [this, r](int index) { choices_[size_t(r)].chosen = index; });
        fields_->setCellWidget(r, 0, keep);
        for (int c = 0; c < int(shown_.size()); ++c)
            fields_->setItem(r, c + 1, new QTableWidgetItem(shown_[size_t(c)].text(choice.field)));
    }
    rows << store::fieldLabel(Field::addlInfo);
    // The last row has no combo box, since merged keeps every Additional Info.
    const int info = int(choices_.size());
    fields_->setItem(info, 0, new QTableWidgetItem(tr("every one is kept, with the values not chosen")));
    for (int c = 0; c < int(shown_.size()); ++c)
        fields_->setItem(info, c + 1, new QTableWidgetItem(shown_[size_t(c)].text(Field::addlInfo)));
    fields_->setVerticalHeaderLabels(rows);
}

void DuplicatesWindow::dropGroup()
{
    // The next group moves into at_; after the last one, at_ equals the size and showGroup says
    // there is none left, with no wrap to the first.
    groups_.erase(groups_.begin() + std::ptrdiff_t(at_));
    showGroup();
}

void DuplicatesWindow::merge()
{
    // merged and replaceRows both work from the contacts as shown, so a group changed in the book
    // since showGroup read it is not merged.
    const Contact into = duplicates::merged(shown_, choices_);
    store::ContactBook::KeptCards cards;
    try {
        book_.refreshIfChanged();
        cards = book_.replaceRows(shown_, {into});
    } catch (const store::ChangedElsewhere &) {
        ui::plain(this, tr("These contacts were changed elsewhere; nothing was merged. They show again as they are now."));
        // showGroup reads the group again, at the same at_, and shows it as it is now.
        showGroup();
        return;
    } catch (const store::StoreError &e) {
        ui::plain(this, tr("The contacts were not merged: %1\nThe address book is unchanged.").arg(QString::fromUtf8(e.what())));
        return;
    }
    // Emitted before dropGroup clears shown_ for the next group.
    emit merged(shown_, into, cards);
    dropGroup();
}

void DuplicatesWindow::notSamePerson()
{
    std::vector<int64_t> ids;
    for (const Contact &c : shown_)
        ids.push_back(c.id);
    try {
        // Even when the pairs are not kept, the group is dropped for the rest of this search.
        duplicates::keepNotSame(book_.database(), ids);
    } catch (const store::StoreError &e) {
        ui::plain(this, tr("That they are not the same person could not be kept: %1\nThey may be offered again.")
                            .arg(QString::fromUtf8(e.what())));
    }
    dropGroup();
}

void DuplicatesWindow::undo()
{
    // The signal's handlers run before search reads the book again, so the new search sees the
    // book as the undo left it.
    emit undoAsked();
    search();
}
