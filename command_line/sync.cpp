/*
 * Runs the sync command: one two-way sync of the address book with a CardDAV server or, with
 * --undo, taking back the last sync in the book. On a first sync the server and user come from the
 * arguments; afterwards they come from the SyncState kept in the book. The password is looked for
 * in a fixed order before the CardDavClient is built, and the Synchronizer then does the work.
 * Exceptions become exit codes: 3 for a big change held back, 1 for other failures, and 2 for
 * usage errors.
 */
#include "command_line/command_line.h"

#include "store/connection.h"
#include "store/contact_book.h"
#include "sync/password_store.h"
#include "sync/sync_state.h"
#include "sync/synchronizer.h"

#include <QCommandLineParser>

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace command_line {
namespace {

// Asks on the terminal, without showing what is typed.
std::optional<QString> askPassword(const QString &user, const QUrl &server)
{
    // With no terminal on standard input there is no one to ask, so nothing is returned and the
    // caller reports that no password was found.
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    std::fprintf(stderr, "Password of %s at %s: ", qUtf8Printable(user), qUtf8Printable(server.host()));
    // The old settings are kept so that echo can be turned back on once the line is read; without
    // that, the terminal would stay silent after the program ends.
    termios was{};
    tcgetattr(STDIN_FILENO, &was);
    termios quiet = was;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    std::string typed;
    std::getline(std::cin, typed);
    tcsetattr(STDIN_FILENO, TCSANOW, &was);
    // The Enter that was typed was not echoed, so a newline ends the prompt line here.
    std::fprintf(stderr, "\n");
    return QString::fromStdString(typed);
}

// Takes back the last sync here; its changes reach the server at the next sync.
int undoLastSync(store::Database &db)
{
    try {
        store::ContactBook contacts(db);
        const size_t count = carddav::undoLastSync(contacts);
        // Example: a count of 1 prints "1 contact", and any other count adds the "s".
        std::fprintf(stdout, "The last sync was taken back here for %zu contact%s. The next sync sends the old values "
                             "to the server.\n",
                     count, count == 1 ? "" : "s");
        return 0;
    } catch (const store::ChangedElsewhere &) {
        std::fprintf(stderr, "A contact the last sync changed was changed since; nothing was taken back.\n");
    } catch (const carddav::SyncError &e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (const store::StoreError &e) {
        std::fprintf(stderr, "The last sync could not be taken back: %s\n", e.what());
    }
    return 1;
}

} // namespace

// zendrel sync [--book PATH] [--server URL --user NAME] [--allow-big-changes]:
// one two-way sync with the contacts server; the first one needs the server
// and the user. A sync that would delete or overwrite many contacts stops
// with exit code 3 unless big changes are allowed. With --undo: takes back
// what the last sync changed in the book; the next sync sends it back.
int sync(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption book(QStringLiteral("book"), QStringLiteral("The address book to sync."), QStringLiteral("PATH"));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("The contacts server's address."), QStringLiteral("URL"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("The user name on the server."), QStringLiteral("NAME"));
    const QCommandLineOption allowBig(QStringLiteral("allow-big-changes"),
                                      QStringLiteral("Go on with a sync that deletes or overwrites many contacts."));
    const QCommandLineOption undo(QStringLiteral("undo"), QStringLiteral("Take back what the last sync changed here."));
    parser.addOptions({book, server, user, allowBig, undo});
    // Giving --server or --user without the other is refused. Giving neither is allowed; it means
    // a later sync that reads both from the book.
    if (!parser.parse(arguments) || parser.positionalArguments().size() != 1 || parser.isSet(server) != parser.isSet(user))
        return usageError("sync", parser, QStringLiteral("--server and --user go together."));
    const std::unique_ptr<store::Connection> cn = openBook(parser.value(book));
    if (!cn)
        return 1;
    if (parser.isSet(undo))
        return undoLastSync(cn->database());
    try {
        store::Database &db = cn->database();
        QUrl serverUrl(parser.value(server));
        QString userName = parser.value(user);
        QUrl collection;
        if (!parser.isSet(server)) {
            if (!carddav::SyncState::present(db))
                return usageError("sync", parser,
                                  QStringLiteral("This address book was never synced: give the server and the user."));
            // A later sync uses the stored collection as the server address too, so the collection
            // is not empty and no discovery is done below.
            const carddav::SyncState state(db);
            collection = QUrl(state.collection());
            serverUrl = collection;
            userName = state.user();
        }
        // A password written into the address is used, and kept in the
        // secret store; the address is used and stored without it.
        std::optional<QString> password;
        const bool typedInAddress = !serverUrl.password().isEmpty();
        if (typedInAddress)
            password = serverUrl.password();
        // User info is removed from both addresses, so only the bare address goes on to the
        // client, the synchronizer and the secret-store lookup.
        serverUrl = serverUrl.adjusted(QUrl::RemoveUserInfo);
        collection = collection.adjusted(QUrl::RemoveUserInfo);
        // The first password found wins, in this order: written in the address, the environment,
        // the secret store, then the terminal.
        if (!password && qEnvironmentVariableIsSet("ZENDREL_PASSWORD"))
            password = qEnvironmentVariable("ZENDREL_PASSWORD");
        if (!password)
            password = carddav::keptPassword(serverUrl, userName);
        if (!password)
            password = askPassword(userName, serverUrl);
        if (!password) {
            std::fprintf(stderr, "No password: none is kept in the secret store, ZENDREL_PASSWORD is not set and "
                                 "there is no terminal to ask on. Nothing was synced.\n");
            return 1;
        }
        carddav::CardDavClient client({serverUrl, userName, *password});
        // The collection is empty only on a first sync; the first address book the server lists is
        // used, and the choice is printed when there were several.
        if (collection.isEmpty()) {
            const std::vector<carddav::AddressBook> books = client.discover();
            collection = books.front().url;
            if (books.size() > 1)
                std::fprintf(stdout, "Syncing with the address book %s (the first of %d).\n",
                             qUtf8Printable(collection.toDisplayString()), int(books.size()));
        }
        store::ContactBook contacts(db);
        carddav::Synchronizer synchronizer(contacts, client, collection, userName);
        if (parser.isSet(allowBig))
            synchronizer.allowBigChanges();
        const carddav::Result result = synchronizer.run();
        std::fprintf(stdout, "%s\n", qUtf8Printable(result.line()));
        // Only a password typed into the address is written to the secret store, and only after
        // the sync has returned. A password from the environment or the terminal is not kept.
        if (typedInAddress && !carddav::keepPassword(serverUrl, userName, *password))
            std::fprintf(stderr, "The password in the address could not be kept in the secret store; it was not "
                                 "stored anywhere else. Give it again at the next sync.\n");
        return 0;
    } catch (const carddav::BigChange &e) {
        std::fprintf(stderr, "%s\nRun the sync again with --allow-big-changes to go on.\n", e.what());
        // A separate exit code lets a script tell a sync held back by its size from one that
        // failed.
        return 3;
    } catch (const carddav::SyncError &e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (const store::StoreError &e) {
        std::fprintf(stderr, "The address book could not be synced: %s\n", e.what());
    }
    return 1;
}

} // namespace command_line
