#pragma once
// The search box over the contact list: each keystroke narrows the list as
// you type, the work done in short slices between keystrokes so that none
// waits. Ctrl+F anywhere in its window puts the focus in it; Escape empties it.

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

private:
    void narrowSome();

    ContactListModel *list_;
    bool scheduled_ = false;
};
