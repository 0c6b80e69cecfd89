#pragma once
// The search box over the contact list: each keystroke narrows the list as
// you type, the work done in short slices between keystrokes so that none
// waits. Ctrl+F anywhere in its window puts the focus in it; Escape empties
// it. The list's searched text is made ready as soon as the box has the focus.

#include <QLineEdit>

class ContactListModel;

class SearchBox : public QLineEdit {
    Q_OBJECT
public:
    // The longest the window waits for the list at a time.
    static constexpr int kSliceMs = 8;

    explicit SearchBox(ContactListModel *list, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // Narrows the list for a slice, or when no search is under way makes
    // the searched text ready for one, and comes back until it is done.
    void workSome();

    ContactListModel *list_;
    bool scheduled_ = false;
};
