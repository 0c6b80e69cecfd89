/*
 * Reads Access (Jet 3 and Jet 4) files by running libmdb in a child process, and turns one table
 * into the CSV import's table, its mapping and its contacts. On the child side, runReadAccessChild
 * calls listTables or dumpTable, which write length-prefixed strings through a Sink to standard
 * output and end with "ok" or an error text. On the parent side, inChild collects and unpacks
 * those strings, and turns a crash, a stall or a failure into a FileError that names the file.
 * userTables and readTable check the file before they ask the child, and readContacts picks and
 * maps a table. convertToBook and convertInPlace write the contacts into a new address book.
 * readerProgram is state shared by every later read, set through setReaderProgram.
 */
#include "access/access_file.h"

#include "interop/field_formats.h"
#include "store/connection.h"
#include "store/contact_book.h"
#include "store/contact_table.h"
#include "store/create_database.h"
#include "store/schema_sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <mdbtools.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace jet {
namespace {

using interop::FileError;

// Every message shows the path with the platform's separators, and the tests look for that form.
QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// Every error path in this file ends here, so callers see only interop::FileError carrying the
// translated text.
[[noreturn]] void fail(const QString &text) { throw FileError(text.toStdString()); }

// What the reading process sends back: strings, each its length then its
// bytes, written as they come; the last one is "ok" or the reason it failed.
using Strings = std::vector<std::string>;

// Writes the whole buffer, resuming after a partial write or an interrupted call; any other write
// error gives false.
bool writeAll(int fd, const std::string &bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno != EINTR)
            return false;
        // A negative n reaching this line can only be EINTR, so it adds nothing and the loop tries
        // the same bytes again.
        at += size_t(std::max<ssize_t>(n, 0));
    }
    return true;
}

// Buffers strings in the wire format and writes them to fd in chunks; the caller must call flush
// at the end or the last chunk is never written.
class Sink {
public:
    explicit Sink(int fd) : fd_(fd) {}
    void put(const std::string &s)
    {
        // The length goes out as four bytes in the machine's own byte order, then the bytes
        // follow; unpack reads it back with memcpy in the same order.
        const uint32_t n = uint32_t(s.size());
        buffer_.append(reinterpret_cast<const char *>(&n), sizeof n);
        buffer_ += s;
        // Past 64 KiB the buffer is written out, so a large table streams out instead of building
        // up in memory.
        if (buffer_.size() >= 65536)
            flush();
    }
    bool flush()
    {
        // The buffer is cleared whether or not the write succeeded.
        const bool written = writeAll(fd_, buffer_);
        buffer_.clear();
        return written;
    }

private:
    int fd_;
    std::string buffer_;
};

// Splits the child's output back into strings and keeps only whole ones: for example, a length of
// 5 followed by just 2 bytes yields no string for that length.
Strings unpack(const std::string &in)
{
    Strings strings;
    size_t at = 0;
    while (at + sizeof(uint32_t) <= in.size()) {
        uint32_t n = 0;
        std::memcpy(&n, in.data() + at, sizeof n);
        at += sizeof n;
        // Comparing n with the bytes that remain, rather than adding at and n, keeps a huge length
        // from overflowing the sum.
        if (n > in.size() - at)
            break;
        strings.emplace_back(in, at, n);
        at += n;
    }
    return strings;
}

// These deleters release the libmdb handle and the table definition on every path, including the
// exceptions thrown below.
struct MdbClose {
    void operator()(MdbHandle *mdb) const { mdb_close(mdb); }
};
using Mdb = std::unique_ptr<MdbHandle, MdbClose>;

struct TableFree {
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};
using Table = std::unique_ptr<MdbTableDef, TableFree>;

// Runs in the reading process: the file opened with its catalogue read.
Mdb openCatalogue(const std::string &path)
{
    Mdb mdb(mdb_open(path.c_str(), MDB_NOFLAGS));
    if (!mdb)
        throw std::runtime_error("libmdb cannot open it");
    // Dates come out as yyyy-MM-dd, the form readTable documents; the formats are set before any
    // row is read.
    mdb_set_date_fmt(mdb.get(), "%Y-%m-%d");
    mdb_set_shortdate_fmt(mdb.get(), "%Y-%m-%d");
    // Only table entries are loaded into the catalogue, and userEntries walks that list.
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        throw std::runtime_error("its list of tables cannot be read");
    return mdb;
}

// The entries stay owned by the handle, so these pointers are valid only while mdb lives.
std::vector<MdbCatalogEntry *> userEntries(MdbHandle *mdb)
{
    std::vector<MdbCatalogEntry *> entries;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        // System tables are left out, so both listTables and dumpTable see only the file's own
        // tables.
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            entries.push_back(entry);
    }
    return entries;
}

// Sends one string per user table, in catalogue order.
void listTables(const std::string &path, Sink &out)
{
    const Mdb mdb = openCatalogue(path);
    for (MdbCatalogEntry *entry : userEntries(mdb.get()))
        out.put(entry->object_name);
}

// The column count, the column names, then every cell row by row.
void dumpTable(const std::string &path, const std::string &name, Sink &out)
{
    const Mdb mdb = openCatalogue(path);
    // If two entries share the name, the last one in the catalogue is used.
    MdbCatalogEntry *found = nullptr;
    for (MdbCatalogEntry *entry : userEntries(mdb.get()))
        if (name == entry->object_name)
            found = entry;
    if (!found)
        throw std::runtime_error("it has no table " + name);
    // If this throws, Table and Mdb free the definition and the handle.
    const Table table(mdb_read_table(found));
    if (!table || !mdb_read_columns(table.get()))
        throw std::runtime_error("the table " + name + " cannot be read");
    // Moves to the first row before the columns are bound and the rows fetched.
    mdb_rewind_table(table.get());
    const unsigned columns = table->num_cols;
    std::vector<std::vector<char>> cells(columns);
    std::vector<int> lengths(columns, 0);
    // The count goes first so that readTable can split the flat list of strings into header and
    // rows.
    out.put(std::to_string(columns));
    for (unsigned c = 0; c < columns; ++c) {
        auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
        out.put(column->name);
        // Pictures and other binary values have no contact field to go to.
        if (column->col_type == MDB_OLE || column->col_type == MDB_BINARY)
            continue;
        // Each bound column gets a buffer of the handle's bind size; every fetch writes the cell
        // text there and its length into lengths[c].
        cells[c].assign(mdb->bind_size, '\0');
        // libmdb numbers columns from 1.
        mdb_bind_column(table.get(), int(c) + 1, cells[c].data(), &lengths[c]);
    }
    // Every row sends exactly `columns` strings, with unbound binary columns as empty ones, so the
    // parent can split rows by count. A negative length counts as 0.
    while (mdb_fetch_row(table.get()))
        for (unsigned c = 0; c < columns; ++c)
            out.put(cells[c].empty() ? std::string() : std::string(cells[c].data(), size_t(std::max(0, lengths[c]))));
}

// A read that sends nothing for this long is taken to be stuck.
constexpr int kQuietLimitMs = 60000;

// A function-local static shared by every read in the process; empty means run this same
// executable.
QString &readerProgram()
{
    static QString program;
    return program;
}

// Runs the program with kReadCommand and `arguments` and gives what it
// sent. A reader that crashes, hangs or fails becomes a FileError that
// names the file.
Strings inChild(const QString &path, const QStringList &arguments)
{
    QProcess child;
    const QString program = readerProgram().isEmpty() ? QCoreApplication::applicationFilePath() : readerProgram();
    child.setProgram(program);
    // The path alone makes the child list the tables; the path and a table name make it dump that
    // table.
    child.setArguments(QStringList{QLatin1String(kReadCommand), path} + arguments);
    // libmdb tells of odd pages on the standard error; the reason comes back instead.
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start();
    // -1 waits without a limit; a program that cannot be started, such as one that does not exist,
    // fails here with Qt's reason.
    if (!child.waitForStarted(-1))
        fail(QCoreApplication::translate("access", "%1 could not be read: %2").arg(shown(path), child.errorString()));
    QByteArray received;
    bool stuck = false;
    // Reads until the child closes its output or stays silent for kQuietLimitMs; each chunk
    // restarts the wait, so a slow read that keeps sending is never cut off.
    while (child.waitForReadyRead(kQuietLimitMs))
        received += child.readAllStandardOutput();
    // If the child is still running after the loop, it went quiet for the whole limit.
    if (child.state() != QProcess::NotRunning) {
        stuck = true;
        child.kill();
    }
    child.waitForFinished(-1);
    // Data that arrived after the last readyRead is still collected once the child has exited.
    received += child.readAllStandardOutput();
    if (stuck)
        fail(QCoreApplication::translate("access", "%1 could not be read: reading it stopped making progress; the file may be damaged.").arg(shown(path)));
    // The number shown is what exitCode gives after a crash exit; the tests expect 9 for a reader
    // killed with SIGKILL.
    if (child.exitStatus() == QProcess::CrashExit)
        fail(QCoreApplication::translate("access", "%1 is damaged: reading it failed (signal %2).").arg(shown(path)).arg(child.exitCode()));
    Strings strings = unpack(received.toStdString());
    // A nonzero exit, or no whole string at all, gives the plain message whatever was received.
    if (strings.empty() || child.exitCode() != 0)
        fail(QCoreApplication::translate("access", "%1 could not be read.").arg(shown(path)));
    // The last string is "ok" or the exception text the child caught, and that text becomes the
    // reason shown.
    if (strings.back() != "ok")
        fail(QCoreApplication::translate("access", "%1 could not be read: %2.").arg(shown(path), QString::fromStdString(strings.back())));
    // The status string is dropped, so callers get only the data.
    strings.pop_back();
    return strings;
}

// Checks what can be checked without libmdb: the file is there, an ordinary
// file, an Access file, and long enough to hold its list of tables. (Files
// Access wrote may end in a stray byte after the last page.)
void checkFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        fail(QCoreApplication::translate("access", "The file %1 does not exist.").arg(shown(path)));
    if (!info.isFile())
        fail(QCoreApplication::translate("access", "%1 is not an ordinary file.").arg(shown(path)));
    if (!isAccessFile(path))
        fail(QCoreApplication::translate("access", "%1 is not an Access database file (Jet 3 or Jet 4).").arg(shown(path)));
    // The file is opened again here to read the version byte.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QCoreApplication::translate("access", "%1 could not be read: %2").arg(shown(path), file.errorString()));
    // The version byte gives the page size: 2 KB for Jet 3, 4 KB after it.
    file.seek(0x14);
    char version = 0;
    file.getChar(&version);
    // A file shorter than two pages is refused before any child starts: 4096 bytes when the
    // version byte is 0, 8192 otherwise.
    const qint64 page = version == 0 ? 2048 : 4096;
    if (info.size() < 2 * page)
        fail(QCoreApplication::translate("access", "%1 is cut short: it ends before its list of tables.").arg(shown(path)));
}

// "UserName" and "EMail_Address" as lower-case words.
QStringList wordsOf(const QString &header)
{
    // Puts a space where a lower-case letter or digit meets a capital, so "UserName" becomes
    // {"user","name"}. "EMail_Address" gets no space, because E is followed by a capital; it
    // splits at the underscore into {"email","address"}.
    static const QRegularExpression boundary(QStringLiteral("(?<=[a-z0-9])(?=[A-Z])"));
    QString spaced = header;
    spaced.replace(boundary, QStringLiteral(" "));
    return spaced.toLower().split(QRegularExpression(QStringLiteral("[^a-z0-9]+")), Qt::SkipEmptyParts);
}

// Compares the header with the contact table's own column names, ignoring case, and takes that
// format's role and label: for example "fvq_zd_home_no" gives a phone labelled home.
std::optional<interop::ColumnRole> ownColumn(const QString &header)
{
    for (const interop::FieldFormat &f : interop::kFieldFormats)
        if (header.compare(QLatin1String(store::facts(f.field).column), Qt::CaseInsensitive) == 0)
            return interop::columnRole(f);
    return std::nullopt;
}

} // namespace

// Child side. Gives 2 for a wrong argument count, 1 when the output could not be written, and 0
// otherwise, even when reading failed, because that failure travels as the last string.
int runReadAccessChild(const QStringList &arguments)
{
    if (arguments.size() != 1 && arguments.size() != 2)
        return 2;
    // encodeName gives the path in the file system's 8-bit encoding for libmdb's char* interface.
    const std::string file = QFile::encodeName(arguments[0]).toStdString();
    Sink out(STDOUT_FILENO);
    try {
        if (arguments.size() == 1)
            listTables(file, out);
        else
            dumpTable(file, arguments[1].toStdString(), out);
        // "ok" is sent only after every data string, which marks the answer as complete.
        out.put("ok");
    } catch (const std::exception &e) {
        // The exception text becomes the reason that the parent shows after the path.
        out.put(e.what());
    }
    return out.flush() ? 0 : 1;
}

void setReaderProgram(const QString &program) { readerProgram() = program; }

// Compares bytes 4 to 18 with "Standard Jet DB" without using libmdb; a missing, unopenable or
// non-regular file gives false.
bool isAccessFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.read(19).mid(4) == QByteArrayLiteral("Standard Jet DB");
}

QStringList userTables(const QString &path)
{
    // checkFile runs before any child is started, so plain problems get their own messages.
    checkFile(path);
    QStringList names;
    for (const std::string &name : inChild(path, {}))
        names << QString::fromStdString(name);
    return names;
}

interop::CsvTable readTable(const QString &path, const QString &table)
{
    checkFile(path);
    const Strings strings = inChild(path, {table});
    interop::CsvTable read;
    read.encoding = QStringLiteral("UTF-8");
    // The first string is the column count: for example, 3 columns and 8 rows arrive as 1 + 3 + 24
    // = 28 strings.
    const size_t columns = strings.empty() ? 0 : std::stoul(strings.front());
    // Fewer strings than the header needs means the answer came back incomplete.
    if (strings.size() < 1 + columns)
        fail(QCoreApplication::translate("access", "%1 could not be read: the table %2 came back incomplete.").arg(shown(path), table));
    for (size_t c = 0; c < columns; ++c)
        read.header << QString::fromStdString(strings[1 + c]);
    // Rows are taken only while a whole row remains, so a trailing partial row is dropped; a table
    // with no columns gives no rows.
    for (size_t at = 1 + columns; columns > 0 && at + columns <= strings.size(); at += columns) {
        QStringList row;
        for (size_t c = 0; c < columns; ++c)
            row << QString::fromStdString(strings[at + c]);
        read.rows.push_back(std::move(row));
    }
    return read;
}

// Keeps the CSV import's guess and fills only the columns it left ignored, trying in turn: the
// contact table's own column name, then the words joined by spaces ("FirstName" becomes "first
// name"), then joined words containing "email" ("InstEmail"), then a last word "name"
// ("UserName").
interop::CsvMapping guessMapping(const QStringList &header)
{
    using interop::Role;
    interop::CsvMapping mapping = interop::guessMapping(header);
    for (qsizetype c = 0; c < header.size(); ++c) {
        // Relies on the CSV guess giving one role per header column.
        interop::ColumnRole &role = mapping.columns[size_t(c)];
        if (role.role != Role::ignore)
            continue;
        const QStringList words = wordsOf(header[c]);
        if (auto own = ownColumn(header[c]))
            role = *own;
        else if (interop::ColumnRole spaced = interop::guessMapping({words.join(u' ')}).columns.front(); spaced.role != Role::ignore)
            role = spaced;
        else if (words.join(QString()).contains(QLatin1String("email")))
            role = {Role::email, {}, {}};
        else if (!words.isEmpty() && words.back() == QLatin1String("name"))
            role = {Role::name, {}, {}};
    }
    return mapping;
}

bool mapsAnything(const interop::CsvMapping &mapping)
{
    return std::any_of(mapping.columns.begin(), mapping.columns.end(),
                       [](const interop::ColumnRole &c) { return c.role != interop::Role::ignore; });
}

QString chooseTable(const QString &path)
{
    // A table named like the contact table wins, in any letter case; otherwise each table is read
    // in turn to test its header, which can start one child per table.
    const QStringList tables = userTables(path);
    for (const QString &table : tables)
        if (table.compare(QLatin1String(store::contacts::kTable), Qt::CaseInsensitive) == 0)
            return table;
    for (const QString &table : tables)
        if (mapsAnything(guessMapping(readTable(path, table).header)))
            return table;
    return {};
}

interop::Imported readContacts(const QString &path, const QString &table)
{
    // An empty name means a table is chosen; a name that was given is checked against the file's
    // tables so that an unknown one gets its own message.
    const QString name = table.isEmpty() ? chooseTable(path) : table;
    if (name.isEmpty())
        fail(QCoreApplication::translate("access", "%1: no table has a column that maps onto a contact field by its name.").arg(shown(path)));
    // Only a given name is checked here, because a chosen one already comes from userTables.
    if (!table.isEmpty() && !userTables(path).contains(name))
        fail(QCoreApplication::translate("access", "%1 has no table %2.").arg(shown(path), name));
    const interop::CsvTable rows = readTable(path, name);
    const interop::CsvMapping mapping = guessMapping(rows.header);
    if (!mapsAnything(mapping))
        fail(QCoreApplication::translate("access", "%1: no column of the table %2 maps onto a contact field by its name (%3).")
                 .arg(shown(path), name, rows.header.join(QStringLiteral(", "))));
    interop::Imported read = interop::applyMapping(rows, mapping);
    // The row count goes ahead of the notes applyMapping made, for example "Table FPdev: 8 rows.".
    read.notes.prepend(QStringLiteral("Table %1: %2 %3.")
                           .arg(name)
                           .arg(rows.rows.size())
                           .arg(rows.rows.size() == 1 ? QStringLiteral("row") : QStringLiteral("rows")));
    return read;
}

size_t convertToBook(const QString &accessFile, const QString &book)
{
    // Reading comes before anything is created, so a file that cannot be read leaves nothing at
    // `book`.
    const interop::Imported read = readContacts(accessFile);
    try {
        store::createDatabase(book.toStdString(), store::kSchemaSql);
        store::Connection cn;
        cn.Open(book.toStdString());
        store::ContactBook contacts(cn.database());
        // OnExisting::add keeps contacts whose names repeat.
        contacts.saveAll(read.contacts, store::ContactBook::OnExisting::add);
    } catch (const std::runtime_error &e) { // the store's errors and the file system's
        // On a store or file-system error the partly written book is removed, then the error is
        // thrown again as a FileError.
        QFile::remove(book);
        fail(QCoreApplication::translate("access", "The new address book %1 could not be written: %2").arg(shown(book), QString::fromStdString(e.what())));
    }
    return read.contacts.size();
}

Converted convertInPlace(const QString &bookPath)
{
    const QFileInfo info(bookPath);
    const QDir folder = info.absoluteDir();
    Converted done;
    // Takes the first free name: "Zendrel-access.mdb", then "Zendrel-access-2.mdb", "-3" and so
    // on.
    done.keptAs = folder.filePath(info.completeBaseName() + QStringLiteral("-access.mdb"));
    for (int n = 2; QFileInfo::exists(done.keptAs); ++n)
        done.keptAs = folder.filePath(QStringLiteral("%1-access-%2.mdb").arg(info.completeBaseName()).arg(n));
    // The new book is built beside the old one under ".converting", so a failed conversion never
    // touches bookPath.
    const QString fresh = folder.filePath(info.fileName() + QStringLiteral(".converting"));
    QFile::remove(fresh); // left by a conversion cut off earlier
    done.contacts = convertToBook(bookPath, fresh);
    // The Access file moves aside first; if the new book then cannot take its name, the first
    // rename is undone so that both files are as they were.
    if (!QFile::rename(bookPath, done.keptAs)) {
        QFile::remove(fresh);
        fail(QCoreApplication::translate("access", "%1 could not be renamed to %2.").arg(shown(bookPath), shown(done.keptAs)));
    }
    if (!QFile::rename(fresh, bookPath)) {
        QFile::rename(done.keptAs, bookPath);
        QFile::remove(fresh);
        fail(QCoreApplication::translate("access", "The new address book could not be put in place of %1.").arg(shown(bookPath)));
    }
    return done;
}

} // namespace jet
