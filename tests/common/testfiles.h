#ifndef TESTFILES_H
#define TESTFILES_H

// Whole files for the tests' fixtures.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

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

#endif
