// Any bytes as the address book beside the program: start-up opens it or
// refuses it with a reason, and an opened book is listed, sorted, searched
// and offered as name choices as the window does it, and a contact found by
// its name, without crashing, hanging or leaking.
#include "fuzz/input_file.h"
#include "fuzz/live_reads.h"
#include "store/appointments_class.h"
#include "store/contact_book.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Zendrel.mdb"));
    writeInput(path, data, size);
    store::AppointmentsClass book(folder.path());
    if (book.Conopen() != 0) {
        if (book.lastErrorText().isEmpty())
            qFatal("a refusal without a reason");
        return 0;
    }
    try {
        readAsTheWindowDoes(book.cn().database());
        store::ContactBook contacts(book.cn().database());
        contacts.findByName(QStringLiteral("Anna Schmidt"));
    } catch (const store::StoreError &) {
        // A damaged file says so; that is an answer too.
    }
    return 0;
}
