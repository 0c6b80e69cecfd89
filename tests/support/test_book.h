#pragma once
// A real address book file in a temporary folder, for tests.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

namespace testing {

using Fields = QMap<QString, QString>; // column name -> value; a null QString is Null

class TestBook {
public:
    // The name index of the file: the shipped one, or the NAMEFOLD index of
    // books made by earlier versions (which other SQLite tools cannot write).
    enum class Index { Shipped, Older };

    // Makes Zendrel.mdb (or `fileName`) from the shipped schema.
    explicit TestBook(const QString &fileName = QStringLiteral("Zendrel.mdb"));
    TestBook(const QString &fileName, Index index);
    QString folder() const { return dir_.path(); }
    QString path() const { return dir_.filePath(fileName_); }

    // Inserts a row through a connection of its own; returns its row id.
    int64_t add(const Fields &fields) const;
    // Inserts the rows in order through one connection and one transaction;
    // returns their row ids. Use it for more than a few rows.
    std::vector<int64_t> addMany(const std::vector<Fields> &rows) const;
    // Inserts a contact with this name and a few derived values.
    int64_t addNamed(const QString &name, const QString &city = {}) const;
    // The same for each name, in one transaction.
    std::vector<int64_t> addNamed(const QStringList &names) const;
    // The fields addNamed writes.
    static Fields named(const QString &name, const QString &city = {});
    // Every row, all columns, in row id order, one text line per row.
    QStringList dump() const;
    int count() const;

private:
    QTemporaryDir dir_;
    QString fileName_;
};

QString schemaText();
// Overwrites with garbage one leaf page of the file: the `which`-th of those
// that belong to `object` (a table or an index).
void damagePage(const QString &path, const char *object, int which);
// Every row of the contact table in any address book file, as dump() gives them.
QStringList dumpFile(const QString &path);

// What the sqlite3 command-line program printed for `sql` run on `path`.
struct CliRun {
    int exitCode = -1; // -1 when it could not be started
    QString out;
    QString err;
    bool ok() const { return exitCode == 0 && err.isEmpty(); }
};
CliRun sqliteCli(const QString &path, const QString &sql);

} // namespace testing
