#pragma once
// A real address book file in a temporary folder, for tests.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

namespace testing {

using Fields = QMap<QString, QString>; // column name -> value

class TestBook {
public:
    // Makes Zendrel.mdb (or `fileName`) from the shipped schema.
    explicit TestBook(const QString &fileName = QStringLiteral("Zendrel.mdb"));
    QString folder() const { return dir_.path(); }
    QString path() const { return dir_.filePath(fileName_); }

    // Inserts a row through a connection of its own; returns its row id.
    int64_t add(const Fields &fields) const;
    // Inserts a contact with this name and a few derived values.
    int64_t addNamed(const QString &name, const QString &city = {}) const;
    // Every row, all columns, in row id order, one text line per row.
    QStringList dump() const;
    int count() const;

private:
    QTemporaryDir dir_;
    QString fileName_;
};

QString schemaText();
// Every row of the contact table in any address book file, as dump() gives them.
QStringList dumpFile(const QString &path);

} // namespace testing
