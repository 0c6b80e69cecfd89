#pragma once
// An address book file in a temporary folder, open as the program opens
// it, and one sync of it with a Radicale server the test started.

#include "store/appointments_class.h"
#include "store/contact_book.h"
#include "sync/synchronizer.h"
#include "sync/tests/radicale_server.h"
#include "tests/support/test_book.h"

#include <optional>

namespace testing {

struct LocalBook {
    TestBook file;
    store::AppointmentsClass app{file.folder()};
    std::optional<store::ContactBook> book;
    LocalBook()
    {
        if (app.Conopen() != 0)
            qFatal("the test book did not open");
        book.emplace(app.cn().database());
    }
    // An empty contact when there is none: a failed comparison, not an
    // abort that would leave the server running.
    store::Contact byName(const QString &name) { return book->findByName(name).value_or(store::Contact()); }
    void save(const QString &name, store::Field field, const QString &value)
    {
        store::Contact c = byName(name);
        c[field] = value;
        book->save(c);
    }
    // One sync with the server's address book at `collection`.
    carddav::Result sync(const QUrl &collection, bool allowBigChanges = false)
    {
        carddav::CardDavClient client(
            {collection.resolved(QUrl(QStringLiteral("/"))), RadicaleServer::user(), RadicaleServer::password()});
        carddav::Synchronizer synchronizer(*book, client, collection, RadicaleServer::user());
        if (allowBigChanges)
            synchronizer.allowBigChanges();
        return synchronizer.run();
    }
};

} // namespace testing
