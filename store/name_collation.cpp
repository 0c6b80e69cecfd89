#include "store/name_collation.h"

#include <QString>

#include <sqlite3.h>

namespace store {
namespace {

bool isAscii(const unsigned char *text, int size)
{
    for (int i = 0; i < size; ++i)
        if (text[i] >= 0x80)
            return false;
    return true;
}

unsigned char lowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Pure ASCII takes a fast path that orders exactly as the folded QString
// comparison below does for such text, so the order stays one total order.
int compareFolded(void *, int size1, const void *data1, int size2, const void *data2)
{
    auto *a = static_cast<const unsigned char *>(data1);
    auto *b = static_cast<const unsigned char *>(data2);
    if (isAscii(a, size1) && isAscii(b, size2)) {
        int n = size1 < size2 ? size1 : size2;
        for (int i = 0; i < n; ++i) {
            unsigned char x = lowerAscii(a[i]), y = lowerAscii(b[i]);
            if (x != y)
                return x < y ? -1 : 1;
        }
        return size1 == size2 ? 0 : (size1 < size2 ? -1 : 1);
    }
    QString x = QString::fromUtf8(reinterpret_cast<const char *>(a), size1);
    QString y = QString::fromUtf8(reinterpret_cast<const char *>(b), size2);
    return x.compare(y, Qt::CaseInsensitive);
}

} // namespace

void registerNameCollation(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, "NAMEFOLD", SQLITE_UTF8, nullptr, compareFolded, nullptr);
}

} // namespace store
