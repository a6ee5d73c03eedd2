#ifndef APPREGISTRY_H
#define APPREGISTRY_H

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstring>

class QFile;
class QIODevice;

// One application as a registry lists it.
struct RegisteredApp
{
    // As the registry's bytes: an AppID goes into the claims file as it
    // came, whatever its encoding, and the icon is a file name.
    // AppRegistry::text gives the text to show or to open.
    QByteArray appId; // without the braces
    QByteArray name; // the application's folder, from its Directory line
    QByteArray icon; // the BigIcon value as written; may be empty

    bool operator==(const RegisteredApp &other) const
    {
        return appId == other.appId && name == other.name && icon == other.icon;
    }
};
// Moved by memory copy, so that a list of a hundred thousand grows by
// reallocation instead of copying (and faulting in) every entry anew.
Q_DECLARE_TYPEINFO(RegisteredApp, Q_RELOCATABLE_TYPE);

// Reads the application manager's registries. The reader knows nothing of
// sections: an application is whatever run of lines ends in a Directory line
// with one of the reader's two markers, and it takes the AppID and BigIcon
// seen last before that line. The current AppID lives on across entries (an
// entry without its own AppID line gets the one before it); the icon does
// not (an entry without a BigIcon line has no icon).
//
// The files are read as bytes: markers and cut positions are byte positions,
// and the values stay bytes; text() decodes one as UTF-8 (invalid bytes
// become U+FFFD).
class AppRegistry
{
public:
    // The two registries differ only in the Directory marker of downloaded
    // applications.
    enum Source { Card, Phone };

    static QList<RegisteredApp> parse(QByteArrayView text, Source source);
    static QList<RegisteredApp> read(QIODevice *device, Source source);
    // A missing or unreadable file, or one above PosixIo::maxFileSize (or
    // not a regular file), lists nothing;
    // errorString, when given, then says why (it is emptied on success).
    static QList<RegisteredApp> readFile(const QString &path, Source source,
                                         QString *errorString = nullptr);

    // Which of appIds some entry of the registry at path lists: (*listed)[i]
    // is set for appIds[i] when found (entries already true stay so), and
    // the file is read no further than the entry that lists the last one
    // wanted. True when every one is listed. A file that cannot be read
    // finds nothing more; errorString then says why (it is emptied first).
    static bool findListed(const QString &path, Source source, const QList<QByteArray> &appIds,
                           QList<bool> *listed, QString *errorString = nullptr);

    // What a line is to the reader; *value is then the AppID, the icon or
    // the application's folder, as bytes of the line.
    enum LineKind { OtherLine, AppIdLine, IconLine, EntryLine };
    static LineKind classify(QByteArrayView line, QByteArrayView download, QByteArrayView *value)
    {
        // Every marker starts with one of three bytes; most lines of a
        // registry start with another, and are passed over here, inline.
        if (line.isEmpty())
            return OtherLine;
        const char first = line.front();
        if (first != 'A' && first != 'B' && first != 'D')
            return OtherLine;
        // A CR-LF file without its last line feed leaves the CR on the last
        // line; it is no part of a value.
        if (line.endsWith('\r'))
            line.chop(1);
        switch (first) {
        case 'A':
            if (!startsWith(line, appIdMarker))
                return OtherLine;
            // The value ends one byte before the line does: that byte is the
            // closing brace, and it is dropped without a look.
            *value = cut(line, appIdMarker.size(), line.size() - 1);
            return AppIdLine;
        case 'B':
            if (!startsWith(line, iconMarker))
                return OtherLine;
            *value = line.sliced(iconMarker.size());
            return IconLine;
        default:
            if (startsWith(line, programsMarker)) {
                // "/Name/": the separator after the marker and the trailing
                // slash of the folder are both skipped unchecked.
                *value = cut(line, programsMarker.size() + 1, line.size() - 1);
            } else if (startsWith(line, download)) {
                // "/Name": only the separator is skipped.
                *value = cut(line, download.size() + 1, line.size());
            } else {
                return OtherLine;
            }
            return EntryLine;
        }
    }

    // Opens the registry at path to read (only a regular file not above
    // PosixIo::maxFileSize), or says why not; *size, when given, gets its size.
    static bool openRegistry(const QString &path, QFile *file, QString *errorString,
                             qint64 *size = nullptr);

    // A file is read in pieces of this many bytes (a longer line grows the
    // buffer): a registry of a million lines is never held whole.
    static constexpr qsizetype pieceSize = 256 * 1024;

    // Registry bytes as text to show: UTF-8.
    static QString text(QByteArrayView bytes);

    static QByteArrayView downloadMarker(Source source);

private:
    // Inline, with classify: a million lines come through here.
    static constexpr QByteArrayView appIdMarker{"AppID = {"};
    static constexpr QByteArrayView iconMarker{"BigIcon = "};
    static constexpr QByteArrayView programsMarker{"Directory = ../../mmc/mmca1/.Programs"};

    static bool startsWith(QByteArrayView line, QByteArrayView marker)
    {
        return line.size() >= marker.size()
                && std::memcmp(line.data(), marker.data(), size_t(marker.size())) == 0;
    }

    // The bytes from `from` up to `to` (exclusive), empty when the line is
    // too short to hold them.
    static QByteArrayView cut(QByteArrayView line, qsizetype from, qsizetype to)
    {
        return to <= from ? QByteArrayView() : line.sliced(from, to - from);
    }
};

#endif
