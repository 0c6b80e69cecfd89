#include "main_window/search_box.h"

#include "main_window/contact_list_model.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>

SearchBox::SearchBox(ContactListModel *list, QWidget *parent) : QLineEdit(parent), list_(list)
{
    setPlaceholderText(tr("Find (Ctrl+F)"));
    setToolTip(tr("Shows the contacts whose name, phones, e-mail, city, address or additional information hold "
                  "every word typed here"));
    setClearButtonEnabled(true);
    auto *find = new QShortcut(QKeySequence::Find, parent ? parent->window() : this);
    connect(find, &QShortcut::activated, this, [this] {
        setFocus(Qt::ShortcutFocusReason);
        selectAll();
    });
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        list_->search(text);
        narrowSome();
    });
}

void SearchBox::narrowSome()
{
    // Between slices the event loop takes the next keystroke first.
    if (list_->narrowFor(std::chrono::milliseconds(kSliceMs)) && !scheduled_) {
        scheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            scheduled_ = false;
            narrowSome();
        });
    }
}

void SearchBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        clear();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
