#ifndef TESTFILES_H
#define TESTFILES_H

// Whole files for the tests' fixtures.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <ftw.h>

// Writes bytes as the whole of path, making the folders above it. False
// when any step fails, so that a test checks it with QVERIFY.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// The whole of path, or "<missing>" when it cannot be read: no fixture
// holds that, so a missing file never compares equal to an empty one.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Removes the tree at path when it goes out of scope, by its bytes:
// QTemporaryDir cannot remove a name that is no text in the locale's
// encoding, so a test that makes one removes it itself.
struct RemovedByBytes
{
    QByteArray path;
    ~RemovedByBytes()
    {
        if (!path.isEmpty())
            nftw(path.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    static int removeEntry(const char *name, const struct stat *, int, struct FTW *)
    {
        std::remove(name);
        return 0;
    }
};

#endif
