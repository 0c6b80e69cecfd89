/*
 * Times syncing an address book with a local Radicale CardDAV server, both through Zendrel's own
 * synchronizer and, when it is on PATH, through vdirsyncer run as a separate process. measureSync
 * first writes the book's contacts into the server's storage and starts it. It then times one
 * listing and one first sync, once each, so the server has read its cards and noted their history.
 * Each run after that empties a target book and times a first download, a re-sync with nothing
 * changed and that re-sync's processor time, then does the same pair with vdirsyncer in a fresh
 * folder. Every Zendrel sync goes through syncBook, which opens its own connection, so each timing
 * includes opening and closing the book.
 */
#include "bench/sync_figures.h"

#include "bench/synthetic_book.h"
#include "store/contact_book.h"
#include "sync/sync_state.h"
#include "sync/server_card.h"
#include "sync/synchronizer.h"
#include "sync/tests/radicale_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <sys/resource.h>

#include <filesystem>

namespace bench {
namespace {

// Each label is passed both as a figure's own name and as the last argument of another figure's
// add, so the paired figures share exact text.
constexpr char kVdirFirst[] = "vdirsyncer: first sync into vCard files (process)";
constexpr char kVdirAgain[] = "vdirsyncer: re-sync, nothing changed (process)";
constexpr char kAgain[] = "Zendrel: re-sync, nothing changed";

// The text Result::line() is expected to give after a re-sync that found nothing to do; any other
// text only prints a warning.
const QString kNothing = QStringLiteral("Here: 0 added, 0 changed, 0 deleted. On the server: 0 added, 0 changed, "
                                        "0 deleted. Conflicts: 0.");

// Processor time of this process so far, user and system.
double processorSeconds()
{
    // RUSAGE_SELF covers every thread of this process; the difference of two calls is the
    // processor time spent between them.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Microseconds are scaled by 1e6: 2 s and 500000 µs give 2.5.
    auto secondsOf = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
}

// One sync of the book at `path`, opened for it.
carddav::Result syncBook(const QString &path, const testing::RadicaleServer &server)
{
    // Database, book and client are made for this one sync and destroyed on return; ReadWrite is
    // needed because the sync writes contacts and its state.
    store::Database db(path.toStdString(), store::Database::Mode::ReadWrite);
    store::ContactBook book(db);
    carddav::CardDavClient client({server.root(), testing::RadicaleServer::user(), testing::RadicaleServer::password()});
    return carddav::Synchronizer(book, client, server.collection(), testing::RadicaleServer::user()).run();
}

void emptyBook(const QString &path)
{
    // Removing the file first means the zero-row book holds only the schema, so the next sync is a
    // full first download.
    std::filesystem::remove(path.toStdString());
    makeSyntheticBook(path.toStdString(), 0, 0);
}

// vdirsyncer's settings: the server's address book paired with a folder of
// vCard files, its status kept beside them.
QString vdirsyncerConfig(const QDir &dir, const testing::RadicaleServer &server)
{
    // The cards folder is made here because the filesystem storage below points at it.
    dir.mkpath(QStringLiteral("cards"));
    const QString path = dir.filePath(QStringLiteral("config"));
    QFile config(path);
    if (!config.open(QIODevice::WriteOnly))
        throw std::runtime_error("The settings of vdirsyncer could not be written.");
    // The five placeholders are filled in order: status folder, collection URL, user, password and
    // cards folder.
    config.write(QStringLiteral(R"([general]
status_path = "%1"

[pair contacts]
a = "server"
b = "files"
collections = null
conflict_resolution = "a wins"

[storage server]
type = "carddav"
url = "%2"
username = "%3"
password = "%4"

[storage files]
type = "filesystem"
path = "%5"
fileext = ".vcf"
)")
                     .arg(dir.filePath(QStringLiteral("status/")), server.collection().toString(),
                          testing::RadicaleServer::user(), testing::RadicaleServer::password(),
                          dir.filePath(QStringLiteral("cards/")))
                     .toUtf8());
    // The QFile closes as it goes out of scope on return, so the settings are on disk before
    // vdirsyncer reads them.
    return path;
}

// Runs vdirsyncer to its end; false, said on the error output, when it failed.
bool vdirsyncer(const QString &config, const QString &command)
{
    QProcess process;
    process.start(QStringLiteral("vdirsyncer"), {QStringLiteral("--config"), config, command});
    // waitForFinished(-1) waits with no time limit; only a normal exit with code 0 counts as
    // having run, so a crash and a nonzero code both give false.
    const bool ran = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // Only the last 2000 bytes of the error output are printed, followed by QProcess's own error
    // text.
    if (!ran)
        std::fprintf(stderr, "warning: vdirsyncer %s failed: %s\n", qPrintable(command),
                     qPrintable(process.readAllStandardError().right(2000) + process.errorString()));
    return ran;
}

} // namespace

void measureSync(const std::string &bookPath, const QString &folder, int runs, Figures &figures)
{
    // The block closes the connection to the source book before the server is made.
    std::vector<store::Contact> contacts;
    {
        store::Database db(bookPath, store::Database::Mode::ReadWrite);
        contacts = store::ContactBook(db).all();
    }
    testing::RadicaleServer server;
    // Cards are named c0.vcf, c1.vcf and so on by position, and go into storage before start() so
    // the server finds them already stored.
    for (size_t i = 0; i < contacts.size(); ++i)
        server.writeStored(QStringLiteral("c%1.vcf").arg(i), carddav::newCard(contacts[i]));
    if (!server.start())
        throw std::runtime_error(server.error().toStdString());
    const QDir dir(folder);
    const QString target = dir.filePath(QStringLiteral("synced.mdb"));
    const auto expected = int(contacts.size());

    // The server reads each card once, at its first listing, and notes each
    // card's history at its first sync-collection REPORT: both programs are
    // measured after that. (Both at once take Radicale more than the
    // client's 5 minutes of waiting on a busy machine.)
    figures.add("server: first listing, reading its cards (once)", Unit::Seconds, seconds([&] {
                    // Asking for the list is what makes the server read its cards; only their
                    // count is checked.
                    if (const qsizetype listed = server.cards().size(); listed != expected)
                        std::fprintf(stderr, "warning: the server lists %lld cards, not %d\n", (long long)listed,
                                     expected);
                }));
    emptyBook(target);
    figures.add("Zendrel: first download, server noting the cards' history (once)", Unit::Seconds,
                seconds([&] { syncBook(target, server); }));
    // The token stored by that first sync is kept so each run can time the server alone listing
    // changes since it, with no book involved.
    QString token;
    {
        store::Database db(target.toStdString(), store::Database::Mode::ReadWrite);
        token = carddav::SyncState(db).token();
    }

    // Without vdirsyncer each run still measures Zendrel and skips only the vdirsyncer half.
    const bool withVdirsyncer = !QStandardPaths::findExecutable(QStringLiteral("vdirsyncer")).isEmpty();
    if (!withVdirsyncer)
        std::fprintf(stderr, "warning: vdirsyncer is not installed; its figures are left out\n");
    for (int run = 0; run < runs; ++run) {
        carddav::CardDavClient client({server.root(), testing::RadicaleServer::user(), testing::RadicaleServer::password()});
        figures.add("server alone: listing changes since the last token", Unit::Seconds,
                    seconds([&] { client.list(server.collection(), token); }), kAgain);

        // Emptying the book each run makes every timed first sync a full download again.
        emptyBook(target);
        carddav::Result first;
        figures.add("Zendrel: first download into an empty book", Unit::Seconds,
                    seconds([&] { first = syncBook(target, server); }), kVdirFirst);
        if (first.addedHere != expected)
            std::fprintf(stderr, "warning: the first download added %d contacts, not %d\n", first.addedHere, expected);
        carddav::Result again;
        // Reading processor time just around the re-sync gives that sync's own processor seconds
        // beside its wall time.
        const double processorBefore = processorSeconds();
        figures.add(kAgain, Unit::Seconds,
                    seconds([&] { again = syncBook(target, server); }), kVdirAgain);
        figures.add("Zendrel: its processor time in that re-sync", Unit::Seconds, processorSeconds() - processorBefore,
                    kAgain);
        if (again.line() != kNothing)
            std::fprintf(stderr, "warning: the re-sync with nothing changed said \"%s\"\n", qPrintable(again.line()));

        if (!withVdirsyncer)
            continue;
        // A folder per run, vdirsyncer-0, vdirsyncer-1 and so on, so no status or cards remain
        // from an earlier run; it is removed at the end of the run.
        const QDir vdir(dir.filePath(QStringLiteral("vdirsyncer-%1").arg(run)));
        const QString config = vdirsyncerConfig(vdir, server);
        // discover comes before sync and is not timed.
        vdirsyncer(config, QStringLiteral("discover"));
        figures.add(kVdirFirst, Unit::Seconds, seconds([&] { vdirsyncer(config, QStringLiteral("sync")); }));
        // Only .vcf files are counted, matching the fileext written into the settings.
        const auto files = QDir(vdir.filePath(QStringLiteral("cards"))).entryList({QStringLiteral("*.vcf")}, QDir::Files).size();
        if (files != expected)
            std::fprintf(stderr, "warning: vdirsyncer wrote %lld cards, not %d\n", (long long)files, expected);
        // The second sync over the same folder and status is the re-sync with nothing changed.
        figures.add(kVdirAgain, Unit::Seconds, seconds([&] { vdirsyncer(config, QStringLiteral("sync")); }));
        QDir(vdir.path()).removeRecursively();
    }
    QFile::remove(target);
}

} // namespace bench
