#pragma once
// The name box's choices: each distinct stored name once, in name order,
// kept in step with the contact book's saves and removals without reading
// them all again. The names are not copied: a choice is the entry of the
// contact list that holds the name, and its text is the list's own.

#include "reading/huge_pages.h"
#include "reading/text_order.h"

#include <QAbstractListModel>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ContactListModel;
namespace store { class ContactBook; }

class NameChoices : public QAbstractListModel {
    Q_OBJECT
public:
    explicit NameChoices(QObject *parent = nullptr) : QAbstractListModel(parent) {}
    void follow(store::ContactBook &book);
    // The distinct names of the list's last fill; called after each fill.
    void fill(const ContactListModel &list);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    // A name no row holds any more is no longer offered; a new one is.
    void update(const QString &gone, const QString &added);
    std::string_view text(uint32_t choice) const;
    // Where this name stands among the choices, and whether it is one of them.
    std::pair<size_t, bool> find(std::string_view name) const;
    // The list's own: the order the choices were put in.
    const store::TextOrder &order() const;

    static constexpr uint32_t kAdded = 0x80000000; // a name saved since the fill, in added_
    store::BigVector<uint32_t> choices_;
    std::vector<std::string> added_;
    const ContactListModel *list_ = nullptr;
    store::ContactBook *book_ = nullptr;
};
