#pragma once
// Orders rows by text as people read it: the user's locale, ignoring case,
// so "Ángel" stands among the A's. Equal texts keep their given order.

#include <QCollator>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace store {

class TextOrder {
public:
    TextOrder();
    // Sorts the row numbers in `rows` by the text that `text` gives for each.
    void sort(std::vector<uint32_t> &rows, const std::function<std::string_view(uint32_t)> &text) const;
    int compare(std::string_view a, std::string_view b) const;

private:
    QCollator collator_;
};

} // namespace store
