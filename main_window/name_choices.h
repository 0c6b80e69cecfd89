#pragma once
// The name box's choices: each distinct stored name once, kept in step with
// the contact book's saves and removals without reading them all again.

#include <QStringListModel>

namespace store { class ContactBook; }

class NameChoices : public QStringListModel {
    Q_OBJECT
public:
    explicit NameChoices(QObject *parent = nullptr) : QStringListModel(parent) {}
    void follow(store::ContactBook &book);

private:
    // A name no row holds any more is no longer offered; a new one is.
    void update(const QString &gone, const QString &added);

    store::ContactBook *book_ = nullptr;
};
