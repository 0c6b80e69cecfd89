/*
 * Moves contacts between files and the address book. readFile checks a path before and after
 * opening it and gives back UTF-8 text, and kindOf tells vCards from CSV by the first bytes.
 * countNames looks names up on one read transaction, and importContacts hands the contacts to
 * ContactBook::saveAll and turns its counts and changed fields into a report. exportBook builds
 * the whole file in memory from the stored rows and writes it once through writeFile, so a failed
 * write leaves the old file as it was. The text functions turn the counts into the messages shown
 * to the user.
 */
#include "interop/book_io.h"

#include "interop/card_merge.h"
#include "interop/csv.h"
#include "interop/text_decoding.h"
#include "interop/vcard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <algorithm>

namespace interop {

QByteArray readFile(const QString &path)
{
    auto refuse = [&](const QString &why) {
        return FileError(QStringLiteral("%1 could not be read: %2").arg(QDir::toNativeSeparators(path), why).toStdString());
    };
    // Asked before it is opened: opening a named pipe waits for a writer.
    const QFileInfo info(path);
    if (!info.exists())
        throw refuse(QStringLiteral("there is no such file."));
    if (info.isDir())
        throw refuse(QStringLiteral("it is a folder."));
    if (!info.isFile())
        throw refuse(QStringLiteral("it is no regular file (a pipe, a device or a socket)."));
    // Checked before reading, so that a file of many gigabytes is never read; the read below takes
    // one byte more than the limit, and the check after it catches a file that grew after it was
    // asked about.
    if (info.size() > kLargestFile)
        throw refuse(QStringLiteral("it is larger than %1 MB, more than any address book.").arg(kLargestFile >> 20));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw refuse(file.errorString());
    QByteArray bytes = file.read(kLargestFile + 1);
    if (file.error() != QFileDevice::NoError)
        throw refuse(file.errorString());
    if (bytes.size() > kLargestFile)
        throw refuse(QStringLiteral("it is larger than %1 MB, more than any address book.").arg(kLargestFile >> 20));
    if (!unicodeAsUtf8(bytes))
        throw refuse(QStringLiteral("it is not text in any Unicode form it announces."));
    // This comes after the conversion to UTF-8, so the zero bytes that UTF-16 or UTF-32 text holds
    // are gone before the test for binary data.
    if (bytes.contains('\0'))
        throw refuse(QStringLiteral("it holds binary data, not contacts as text."));
    // A file of only a UTF-8 byte order mark is not blank to trimmed(), so it is tested on its
    // own.
    if (QByteArrayView(bytes).trimmed().isEmpty() || bytes == kUtf8ByteOrderMark)
        throw refuse(QStringLiteral("it holds no text."));
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Nothing reaches the path until commit() succeeds, and any failure throws with the file's
    // error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw FileError(QStringLiteral("%1 could not be written: %2").arg(path, file.errorString()).toStdString());
}

FileKind kindOf(QByteArrayView data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    while (!data.isEmpty() && QByteArrayView(" \t\r\n").contains(data.front()))
        data = data.sliced(1);
    // "\r\n  begin:vcard" is a vCard; fewer than 11 bytes left, as in "BEGIN:VCAR" or an empty
    // file, compares unequal and is CSV.
    return data.first(std::min<qsizetype>(11, data.size())).compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0 ? FileKind::vcard : FileKind::csv;
}

NameCount countNames(store::ContactBook &book, const std::vector<store::Contact> &contacts)
{
    NameCount count;
    // Every lookup on one reading of the book, which is not locked and
    // let go again for each.
    store::Transaction reading(book.database(), false);
    // As a save counts them: the n-th contact of a name meets the n-th
    // stored row of it, if there is one; so of m contacts of a name that s
    // rows hold, min(m, s) count as stored. A name no row holds needs no count.
    struct Namesakes {
        QString name;
        size_t contacts = 0;
    };
    // Contacts whose names give one key share one count, and the search below uses the spelling of
    // the last of them.
    QHash<QString, Namesakes> held; // by name key
    for (const store::Contact &c : contacts) {
        const QString name = c.text(store::Field::name);
        // A name with no row at all is fresh and costs one lookup; a found name means its first
        // row, row 0, is stored.
        if (!book.findByName(name)) {
            ++count.fresh;
            continue;
        }
        Namesakes &namesakes = held[store::nameKey(name)];
        namesakes.name = name;
        ++namesakes.contacts;
    }
    for (const Namesakes &n : held) {
        // The rows held, up to n.contacts: row `stored` is there, row `beyond` is not.
        size_t stored = 0, beyond = n.contacts;
        // The loop keeps row `stored` found and stops once `beyond` is next to it. For 5 contacts
        // and 2 rows: middle 2 is not found, so beyond is 2; middle 1 is found, so stored is 1.
        // That takes about log2(m) lookups instead of m.
        while (beyond - stored > 1) {
            const size_t middle = stored + (beyond - stored) / 2;
            (book.findByName(n.name, middle) ? stored : beyond) = middle;
        }
        // Rows 0 to `stored` are there: with stored 1, two contacts count as stored and the other
        // three as fresh.
        count.existing += stored + 1;
        count.fresh += n.contacts - stored - 1;
    }
    return count;
}

ImportReport importContacts(store::ContactBook &book, const Imported &read, store::ContactBook::OnExisting onExisting,
                            const Progress &progress)
{
    ImportReport report;
    report.notes = read.notes;
    const size_t total = read.contacts.size();
    // Without a progress function the save always goes on; with one, a false answer cancels it.
    const auto saved = book.saveAll(read.contacts, onExisting, [&](size_t done) {
        return !progress || progress(done, total);
    }, read.cards);
    report.added = saved.added;
    report.changed = saved.changed;
    report.skipped = saved.skipped;
    report.cancelled = saved.cancelled;
    // The labels are indexed by int(Field), so they must stay in the order of store::Field.
    static const char *const fieldNames[store::kFieldCount] = {
        "name", "first address line", "second address line", "city", "state", "zip", "country code",
        "home phone", "work phone", "mobile", "e-mail", "web site", "additional information", "date"};
    for (const auto &[name, fields] : saved.changes) {
        QStringList names;
        for (store::Field f : fields)
            names << QLatin1String(fieldNames[int(f)]);
        report.notes << QStringLiteral("%1: changed the %2").arg(shown(name), names.join(QStringLiteral(", ")));
    }
    return report;
}

// The summaries are in the language of the program's texts where a
// translation is installed; the command line installs none.
QStringList reportLines(const ImportReport &report)
{
    QStringList lines;
    if (report.cancelled)
        lines << QCoreApplication::translate("interop", "The import was cancelled; the address book is as it was.");
    else
        lines << QCoreApplication::translate("interop", "%1 added, %2 changed, %3 skipped.")
                     .arg(report.added)
                     .arg(report.changed)
                     .arg(report.skipped);
    return lines + report.notes;
}

QString countText(const NameCount &count)
{
    // Only the count of stored names picks singular or plural; the count of new ones is always
    // given as "%1 new".
    return (count.existing == 1 ? QCoreApplication::translate("interop", "%1 new, %2 name already stored")
                                : QCoreApplication::translate("interop", "%1 new, %2 names already stored"))
        .arg(count.fresh)
        .arg(count.existing);
}

QString exportedText(size_t count, const QString &path, ExportFormat format)
{
    // Indexed by int(format), so the names follow the order of ExportFormat.
    static const char *const names[] = {"vCard 4.0", "vCard 3.0", "CSV"};
    return (count == 1 ? QCoreApplication::translate("interop", "%1 contact written to %2 as %3.")
                       : QCoreApplication::translate("interop", "%1 contacts written to %2 as %3."))
        .arg(count)
        .arg(QDir::toNativeSeparators(path), QLatin1String(names[int(format)]));
}

size_t exportBook(const store::ContactBook &book, const QString &path, ExportFormat format, char separator)
{
    QByteArray out = format == ExportFormat::csv ? csvHeader(separator) : QByteArray();
    size_t count = 0;
    StoredFields repaired;
    // Reused from row to row: the views in `repaired` point into `held` and are valid only until
    // the next row is repaired.
    std::array<QByteArray, store::kFieldCount> held;
    book.eachRowWithCard([&](int64_t id, const StoredFields &stored, std::string_view card) {
        // Bytes that are not UTF-8 go out as a QString would hold them.
        const StoredFields *fields = &stored;
        // QString::fromUtf8 puts a replacement character for each bad sequence, so the writers get
        // valid UTF-8; a row that is valid UTF-8 already is passed on without copying.
        if (!std::all_of(stored.begin(), stored.end(), [](std::string_view v) { return isUtf8(QByteArrayView(v)); })) {
            for (size_t f = 0; f < stored.size(); ++f) {
                held[f] = QString::fromUtf8(QByteArrayView(stored[f])).toUtf8();
                repaired[f] = std::string_view(held[f].constData(), size_t(held[f].size()));
            }
            fields = &repaired;
        }
        const VCardVersion version = format == ExportFormat::vcard4 ? VCardVersion::v4 : VCardVersion::v3;
        if (format == ExportFormat::csv) {
            appendCsvRow(out, *fields, separator);
        } else if (!card.empty()) {
            // The card it was read from, with the fields as they are now.
            store::Contact contact;
            contact.id = id;
            for (size_t f = 0; f < fields->size(); ++f)
                contact.values[f] = QString::fromUtf8(QByteArrayView((*fields)[f]));
            // A row with a stored card goes out as that card with its fields replaced by the row's
            // current values, so what only the card holds is kept.
            out += inVersion(merged(readVCardLines(QByteArrayView(card.data(), qsizetype(card.size()))), contact), version);
        } else {
            appendVCard(out, id, *fields, version);
        }
        ++count;
    });
    // The count is returned only after the write; if writeFile throws, the caller gets no count
    // and the file is untouched.
    writeFile(path, out);
    return count;
}

} // namespace interop
