// Opens the address book in a folder as the program does and restores two
// backups into it in turn, without end, until it is killed.
#include "store/appointments_class.h"
#include "store/database_copy.h"

#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER FIRST.mdb SECOND.mdb\n", argv[0]);
        return 2;
    }
    store::AppointmentsClass book(QString::fromLocal8Bit(argv[1]));
    if (book.Conopen() != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(book.lastErrorText()));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    try {
        for (int i = 0;; ++i)
            store::restoreDatabase(book.cn().database(), QString::fromLocal8Bit(argv[2 + i % 2]));
    } catch (const store::StoreError &e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
