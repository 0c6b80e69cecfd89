/*
 * Shared helpers for the CSV and import tests: contacts filled with seeded random text, the bytes
 * of a file from the test data folder, and a map of expected field texts built from pairs.
 */
#include "fixtures.h"

#include <QDate>
#include <QFile>

#include <random>

std::vector<store::Contact> randomContacts(int count, unsigned seed)
{
    // Separators, quotes, a backslash, a line break, formula starters and letters beyond ASCII,
    // ending with one character outside the BMP that a QString holds as a surrogate pair.
    static const QString pool = QStringLiteral("abcXYZ019 ,;:\"'\\\n=^.-+@éßÆ€中ж") + QString::fromUtf8("😀");
    std::mt19937 random(seed);
    auto text = [&](int limit) {
        QString t;
        // A length from 0 up to limit inclusive: with limit 120 that is 0 to 120.
        const int length = int(random() % unsigned(limit + 1));
        while (t.size() < length) {
            const int at = int(random() % unsigned(pool.size()));
            // A pair is only added whole, and only while it fits under limit. A low surrogate
            // drawn alone is skipped, so the text never holds half a pair. It may pass length by
            // one, but never limit.
            if (pool[at].isHighSurrogate() && t.size() + 2 <= limit)
                t += pool.mid(at, 2);
            else if (!pool[at].isSurrogate())
                t += pool[at];
        }
        return t;
    };
    std::vector<store::Contact> contacts(static_cast<size_t>(count));
    for (store::Contact &c : contacts) {
        for (int f = 0; f < store::kFieldCount; ++f)
            c.values[size_t(f)] = text(120);
        QString name;
        // Drawn again until something is left after trimming, so every contact has a name.
        while (name.isEmpty())
            name = text(120).trimmed();
        c[store::Field::name] = name;
        // Overwrites the random text with a day from 1990-01-01 up to 14999 days later, in
        // yyyy-MM-dd form.
        c[store::Field::updated] = QDate(1990, 1, 1).addDays(random() % 15000).toString(Qt::ISODate);
    }
    return contacts;
}

QByteArray dataFile(const QString &name)
{
    QFile file(QStringLiteral(ZENDREL_INTEROP_DATA "/") + name);
    // qFatal ends the whole test run, not just one test.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(name));
    return file.readAll();
}

Fields fields(std::initializer_list<std::pair<store::Field, QString>> list)
{
    Fields f;
    for (const auto &[field, text] : list)
        f[int(field)] = text;
    return f;
}
