/*
 * Puts contacts in the form the book stores and compares a stored contact with what a list showed
 * of it. The sync-note helpers add or strip a fixed note at the start of the additional
 * information.
 */
#include "store/contact.h"

#include "store/shown_value.h"

namespace store {

bool holds(const Contact &c, const Contact &shown)
{
    for (int f = 0; f < kFieldCount; ++f) {
        // A field the list did not show is not checked.
        if (!shown.values[size_t(f)])
            continue;
        const QByteArray stored = c.text(Field(f)).toUtf8();
        // The stored text is cut as the list would show it, so a long value still matches its
        // shortened display.
        const std::string_view listed = shownPart({stored.constData(), size_t(stored.size())});
        if (shown.values[size_t(f)]->toUtf8() != QByteArrayView(listed.data(), qsizetype(listed.size())))
            return false;
    }
    return c.id == shown.id;
}

QString storedName(const QString &typed) { return typed.trimmed().toUpper(); }

QString withKeptBySync(const QString &info)
{
    const QString note = QString::fromLatin1(kKeptBySync);
    return info.isEmpty() ? note : note + QLatin1Char('\n') + info;
}

QString withoutKeptBySync(const QString &info)
{
    const QString note = QString::fromLatin1(kKeptBySync);
    // A note that does not open the text is left where it is.
    return (info.startsWith(note) ? info.mid(note.size()) : info).trimmed();
}

bool startsWithKeptBySync(std::string_view info) { return info.starts_with(kKeptBySync); }

Contact asStored(const Contact &c)
{
    Contact stored = c;
    for (auto &value : stored.values)
        value = value.value_or(QString());
    stored[Field::name] = storedName(c.text(Field::name));
    return stored;
}

QString nameKey(const QString &name) { return storedName(name).toCaseFolded(); }

} // namespace store
