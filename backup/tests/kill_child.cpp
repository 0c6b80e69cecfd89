// Does one thing to address books over and over, without end, until it is
// killed: Saves, Deletes, backups or restores, as the program does them.
#include "reading/contact_listing.h"
#include "store/appointments_class.h"
#include "store/contact_book.h"
#include "store/database_copy.h"

#include <QString>

#include <cstdio>
#include <cstring>

using namespace store;

namespace {

constexpr int kSavedNames = 20;

// Every field of a Save in round `round`: a field of one round never sits
// beside a field of another in a row that is whole.
Contact generation(long round)
{
    Contact c;
    c[Field::name] = QStringLiteral("P%1").arg(round % kSavedNames);
    for (int f = 1; f < kFieldCount - 1; ++f)
        c.values[size_t(f)] = QStringLiteral("G%1:").arg(round) + QString(3000, QChar('a' + f));
    c[Field::updated] = QStringLiteral("2024-03-05");
    return c;
}

// A row as the contact list shows it, which Delete removes.
Contact shownInList(const ContactListing &rows, size_t row)
{
    Contact shown;
    shown.id = rows.rowid(row);
    const Field listed[ContactListing::kCells] = {Field::name, Field::homeNo, Field::workNo, Field::mobile,
                                                  Field::ad1,  Field::ad2,    Field::city};
    for (int c = 0; c < ContactListing::kCells; ++c)
        shown[listed[c]] = rows.text(row, c);
    return shown;
}

void ready()
{
    std::puts("ready");
    std::fflush(stdout);
}

int usage(const char *program)
{
    std::fprintf(stderr,
                 "usage: %s save FOLDER | delete FOLDER | restore FOLDER FIRST.mdb SECOND.mdb |\n"
                 "       %s backup FIRST.mdb SECOND.mdb TARGET.mdb\n",
                 program, program);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage(argv[0]);
    const char *mode = argv[1];
    const auto arg = [&](int i) { return QString::fromLocal8Bit(argv[i]); };
    try {
        if (std::strcmp(mode, "backup") == 0) {
            if (argc != 5)
                return usage(argv[0]);
            const Database first(argv[2], Database::Mode::ReadWrite), second(argv[3], Database::Mode::ReadWrite);
            ready();
            for (long i = 0;; ++i)
                backupDatabase(i % 2 ? second : first, arg(4));
        }
        AppointmentsClass book(arg(2));
        if (book.Conopen() != 0) {
            std::fprintf(stderr, "%s\n", qPrintable(book.lastErrorText()));
            return 1;
        }
        Database &db = book.cn().database();
        if (std::strcmp(mode, "restore") == 0 && argc == 5) {
            ready();
            for (long i = 0;; ++i)
                restoreDatabase(db, arg(3 + i % 2));
        }
        ContactBook contacts(db);
        if (std::strcmp(mode, "save") == 0 && argc == 3) {
            ready();
            for (long i = 1;; ++i)
                contacts.save(generation(i));
        }
        if (std::strcmp(mode, "delete") == 0 && argc == 3) {
            ContactListing rows;
            rows.readAll(contacts);
            ready();
            for (size_t r = 0; r < rows.size(); ++r)
                contacts.remove(shownInList(rows, r));
            std::fputs("every contact was deleted before the kill\n", stderr);
            return 1;
        }
        return usage(argv[0]);
    } catch (const StoreError &e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
