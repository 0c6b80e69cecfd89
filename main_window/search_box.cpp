#include "main_window/search_box.h"

#include "main_window/contact_list_model.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>

SearchBox::SearchBox(ContactListModel *list, QWidget *parent) : QLineEdit(parent), list_(list)
{
    setPlaceholderText(tr("Find (Ctrl+F)"));
    setToolTip(tr("Shows the contacts whose name, phones, e-mail, city, address, additional information or the "
                  "vCard they were read from hold every word typed here"));
    setAccessibleName(tr("Find contacts"));
    auto *find = new QShortcut(QKeySequence::Find, parent ? parent->window() : this);
    connect(find, &QShortcut::activated, this, [this] {
        setFocus(Qt::ShortcutFocusReason);
        selectAll();
    });
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The clear button shows only over text: the look-up of its icon in
        // the icon themes waits until there is some, not in the start-up.
        if (!text.isEmpty())
            setClearButtonEnabled(true);
        list_->search(text);
        workSome();
    });
}

void SearchBox::workSome()
{
    // Between slices the event loop takes the next keystroke first.
    const auto slice = std::chrono::milliseconds(kSliceMs);
    const bool left = list_->narrowing() ? list_->narrowFor(slice) : list_->foldFor(slice);
    if (left && !scheduled_) {
        scheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            scheduled_ = false;
            workSome();
        });
    }
}

void SearchBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    workSome();
}

void SearchBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        clear();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
