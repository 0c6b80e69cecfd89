#pragma once
// Orders rows by text as people read it: the user's locale, ignoring case,
// so "Ángel" stands among the A's. Equal texts keep their given order.

#include <QCollator>

#include <cstdint>
#include <functional>
#include <vector>

namespace store {

class TextOrder {
public:
    TextOrder();
    // Sorts the row numbers in `rows` by the text that `text` gives for each.
    void sort(std::vector<uint32_t> &rows, const std::function<QString(uint32_t)> &text) const;

private:
    QCollator collator_;
};

} // namespace store
