#pragma once
// Access files that Debian ships, read where their packages install them:
// fp-units-db's testodbc.mdb (Jet 3, gzipped by the package) and
// mrtg-contrib's Monitor.mdb (Jet 4).

#include "access/access_file.h"

#include <QDir>
#include <QProcess>
#include <QString>

namespace testing {

// The built program reads Access files for the test, in a process of its
// own, as the program does for itself (the test's target is set up by
// zendrel_reads_access).
inline void readAccessWithTheProgram() { jet::setReaderProgram(QStringLiteral(ZENDREL)); }

inline QString monitorMdb()
{
    return QStringLiteral("/usr/share/doc/mrtg-contrib/examples/contrib/monitor/Monitor.mdb");
}

// testodbc.mdb unpacked into `folder` under `name`; empty when the package
// is not installed or the file could not be unpacked.
inline QString testOdbcMdb(const QString &folder, const QString &name = QStringLiteral("testodbc.mdb"))
{
    const QDir docs(QStringLiteral("/usr/share/doc/fp-units-db"));
    for (const QString &version : docs.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString packed = docs.filePath(version + QStringLiteral("/examples/odbc/testodbc.mdb.gz"));
        if (!QFile::exists(packed))
            continue;
        QProcess gzip;
        gzip.setStandardOutputFile(QDir(folder).filePath(name));
        gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), packed});
        if (gzip.waitForFinished() && gzip.exitStatus() == QProcess::NormalExit && gzip.exitCode() == 0)
            return QDir(folder).filePath(name);
    }
    return {};
}

} // namespace testing
