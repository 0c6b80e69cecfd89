#pragma once
// The columns of a CSV file or an Access table beside what each is read
// as: a table the user can change before anything is imported.

#include "interop/csv.h"

#include <QTableWidget>

namespace exchange {

class MappingTable : public QTableWidget {
    Q_OBJECT
public:
    explicit MappingTable(QWidget *parent = nullptr);

    // One row per column of the table: its header, its first value and a
    // choice of what it holds, set to the guessed mapping.
    // The choice of column c is named "roleC".
    void showColumns(const interop::CsvTable &table);
    // The same, set to the mapping given.
    void showColumns(const interop::CsvTable &table, const interop::CsvMapping &guessed);
    const interop::CsvMapping &mapping() const { return mapping_; }

    // The role's name as the choices show it.
    static QString roleName(interop::Role role);

signals:
    void mappingChanged();

protected:
    // The wheel over a choice scrolls the table; only a click changes it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(int column, interop::Role role);

    interop::CsvMapping guessed_, mapping_;
};

} // namespace exchange
