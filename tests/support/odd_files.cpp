#include "tests/support/odd_files.h"

#include "store/sqlite.h"
#include "tests/support/test_book.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing {
namespace {

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

OddFile::OddFile(OddKind kind, const QString &path, const QByteArray &with)
    : kind_(kind), path_(kind == OddKind::device ? QStringLiteral("/dev/zero") : path)
{
    ok_ = make(with);
    if (!ok_)
        qWarning("the odd file %s could not be made", qPrintable(path_));
}

bool OddFile::make(const QByteArray &with)
{
    switch (kind_) {
    case OddKind::missing:
        return !QFile::exists(path_) || QFile::remove(path_);
    case OddKind::folder:
        return QDir().mkdir(path_);
    case OddKind::lockedFolder:
        return QDir().mkdir(path_) && QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner);
    case OddKind::pipe: {
        const QByteArray name = QFile::encodeName(path_);
        if (::mkfifo(name.constData(), 0600) != 0)
            return false;
        writer_ = std::thread([name] {
            const int fd = ::open(name.constData(), O_WRONLY);
            if (fd >= 0)
                ::close(fd);
        });
        return true;
    }
    case OddKind::deviceLink:
        return QFile::link(QStringLiteral("/dev/null"), path_);
    case OddKind::device:
        return true;
    case OddKind::bytes:
        return writeBytes(path_, with);
    case OddKind::database: {
        store::Database db(path_.toStdString(), store::Database::Mode::Create);
        db.exec(with.constData());
        return true;
    }
    case OddKind::damagedBook: {
        TestBook big;
        for (int i = 0; i < 300; ++i)
            big.addNamed(QStringLiteral("PERSON %1").arg(i));
        QByteArray bytes = bytesOf(big.path());
        bytes.replace(4096, 2048, QByteArray(2048, '\xEE')); // a page of the table
        return writeBytes(path_, bytes);
    }
    case OddKind::firstHalfOf: {
        const QByteArray whole = bytesOf(QString::fromUtf8(with));
        return !whole.isEmpty() && writeBytes(path_, whole.first(whole.size() / 2));
    }
    case OddKind::unmappedAccess: {
        QByteArray bytes = bytesOf(QString::fromUtf8(with));
        return bytes.contains("UserName") && bytes.contains("InstEmail") &&
               writeBytes(path_, bytes.replace("UserName", "UserCode").replace("InstEmail", "InstPlace"));
    }
    }
    return false;
}

OddFile::~OddFile()
{
    if (kind_ == OddKind::lockedFolder)
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!writer_.joinable())
        return;
    // A reader of our own lets the waiting writer through.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK);
    writer_.join();
    if (fd >= 0)
        ::close(fd);
}

} // namespace testing
