#include "store/contact.h"

namespace store {

bool holds(const Contact &c, const Contact &shown)
{
    for (int f = 0; f < kFieldCount; ++f)
        if (shown.values[size_t(f)] && *shown.values[size_t(f)] != c.text(Field(f)))
            return false;
    return c.id == shown.id;
}

QString storedName(const QString &typed) { return typed.trimmed().toUpper(); }

QString nameKey(const QString &name) { return storedName(name).toCaseFolded(); }

} // namespace store
