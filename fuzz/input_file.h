#pragma once
// Puts a fuzz input in place as a file, with no journal or log of an
// earlier input beside it.

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

inline void writeInput(const QString &path, const uint8_t *data, size_t size)
{
    for (const char *beside : {"-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(beside));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        qFatal("cannot write %s", qPrintable(path));
}
