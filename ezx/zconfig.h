#ifndef ZCONFIG_H
#define ZCONFIG_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class QIODevice;

// An ini file: "[group]" lines open a group, "key = value" lines set a key.
// The file is parsed once, when the object is made; every read after that is
// a hash look-up. Writes change only the lines they concern and are saved,
// by one atomic replacement of the file, at flush() or at destruction.
class ZConfig
{
public:
    // A missing or unreadable file behaves as a file without entries. The
    // flag is accepted for the callers' sake and changes nothing.
    explicit ZConfig(const QString &path, bool flag = false);
    // Parses the bytes of a device (a QBuffer in tests); such an object
    // is never saved.
    explicit ZConfig(QIODevice *device);
    ~ZConfig();

    ZConfig(const ZConfig &) = delete;
    ZConfig &operator=(const ZConfig &) = delete;

    QString readEntry(const QString &group, const QString &key,
                      const QString &def = QString()) const;
    // A value that is not a whole decimal number gives the default.
    int readNumEntry(const QString &group, const QString &key, int def = 0) const;

    // Sets the entry in memory; it reaches the file at flush() or destruction.
    bool writeEntry(const QString &group, const QString &key, const QString &value);

    // Saves pending writes now. False when the save failed; the old file is
    // then left as it was and errorString() says why.
    bool flush();
    QString errorString() const;

    // The file's bytes as they would be saved.
    QByteArray toBytes() const;

private:
    // (private members: the implementer's choice)
};

#endif
