#include "appregistry.h"

#include "linesplitter.h"
#include "posixio.h"

#include <QFile>
#include <QHash>
#include <QIODevice>

#include <cstring>
#include <utility>

namespace {

constexpr QByteArrayView cardDownloadMarker("Directory = ../../mmc/mmca1/.system/QTDownLoad");
constexpr QByteArrayView
        phoneDownloadMarker("Directory = ../../ezxlocal/download/mystuff/.system/QTDownLoad");

} // namespace

// Registries are nearly all ASCII, for which Latin-1 gives the same
// characters as UTF-8 with a much cheaper conversion.
QString AppRegistry::text(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    quint64 high = 0;
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        high |= word;
    }
    for (; p != end; ++p)
        high |= quint8(*p);
    return high & 0x8080808080808080ull ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

namespace {

// The reader's rules, one line at a time, so that a file can be read in
// pieces: a registry of a million lines is never held whole in memory.
class Scanner
{
public:
    explicit Scanner(AppRegistry::Source source) : download(AppRegistry::downloadMarker(source)) { }

    bool line(QByteArrayView line)
    {
        QByteArrayView value;
        switch (AppRegistry::classify(line, download, &value)) {
        case AppRegistry::AppIdLine:
            appId = value.toByteArray();
            break;
        case AppRegistry::IconLine:
            icon = value.toByteArray();
            break;
        case AppRegistry::EntryLine:
            apps.append({appId, value.toByteArray(), icon});
            icon = QByteArray();
            break;
        case AppRegistry::OtherLine:
            break;
        }
        return true;
    }

    QList<RegisteredApp> apps;

private:
    const QByteArrayView download;
    QByteArray appId;
    QByteArray icon;
};

// Reads the device in pieces and hands each whole line to the scanner, cut
// by LineSplitter as a text read whole would be, until the scanner's line()
// returns false. A read that fails ends the text there. True when the
// device read to its end or the scanner stopped.
template<class Lines>
bool scan(QIODevice *device, Lines *scanner)
{
    constexpr qsizetype Piece = AppRegistry::pieceSize;
    QByteArray buffer(Piece, Qt::Uninitialized);
    qsizetype held = 0; // bytes of a line not yet ended, at the buffer's start
    bool ok = true;
    for (;;) {
        if (buffer.size() - held < Piece / 2)
            buffer.resize(buffer.size() * 2); // a line longer than the buffer
        const qint64 n = device->read(buffer.data() + held, buffer.size() - held);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        LineSplitter lines(QByteArrayView(buffer.constData(), held + n));
        QByteArrayView line;
        while (lines.nextEnded(&line)) {
            if (!scanner->line(line))
                return true;
        }
        const QByteArrayView rest = lines.rest();
        held = rest.size();
        if (held > 0 && rest.data() != buffer.constData())
            std::memmove(buffer.data(), rest.data(), size_t(held));
    }
    LineSplitter last(QByteArrayView(buffer.constData(), held));
    QByteArrayView line;
    if (last.next(&line))
        scanner->line(line);
    return ok;
}

} // namespace

// Opens a registry to read, or says why not: a missing or unreadable file,
// or one that is not regular or is above PosixIo::maxFileSize, lists nothing.
bool AppRegistry::openRegistry(const QString &path, QFile *file, QString *errorString, qint64 *size)
{
    // Only a regular file is read: a FIFO under the name would keep the
    // open waiting for a writer, and the editor would never start.
    const PosixIo::RegularFile opened =
            PosixIo::system()->openRegular(QFile::encodeName(path), PosixIo::FollowLinks);
    QString why;
    if (opened.outcome == PosixIo::RegularFile::NotRegular)
        why = QLatin1String(": not a regular file");
    else if (opened.outcome == PosixIo::RegularFile::TooLarge)
        why = QStringLiteral(": larger than %1 MiB, more than any phone's registry; not read")
                      .arg(PosixIo::maxFileSize / (1024 * 1024));
    else if (opened.outcome == PosixIo::RegularFile::Failed)
        why = QLatin1String(": ") + qt_error_string(opened.error);
    if (why.isEmpty()
        && !file->open(opened.fd, QIODevice::ReadOnly | QIODevice::Unbuffered,
                       QFileDevice::AutoCloseHandle)) {
        PosixIo::system()->close(opened.fd);
        why = QLatin1String(": ") + file->errorString();
    }
    if (!why.isEmpty()) {
        if (errorString)
            *errorString = path + why;
        return false;
    }
    if (size)
        *size = opened.opened.st_size;
    return true;
}

namespace {

// Which of a few AppIDs some entry lists, line by line: the AppID in force
// is looked up when its line is read, so that nothing of a line outlives
// the piece it was read in.
class Finder
{
public:
    Finder(AppRegistry::Source source, const QList<QByteArray> &appIds, QList<bool> *listed)
        : download(AppRegistry::downloadMarker(source)), listed(listed)
    {
        for (qsizetype i = 0; i < appIds.size(); ++i) {
            if (!listed->at(i) && !wanted.contains(appIds.at(i))) {
                wanted.insert(appIds.at(i), i);
                ++left;
            }
        }
        // Before any AppID line, entries have the empty AppID.
        current = wanted.value(QByteArrayView(), -1);
    }

    bool line(QByteArrayView line)
    {
        QByteArrayView value;
        switch (AppRegistry::classify(line, download, &value)) {
        case AppRegistry::AppIdLine:
            current = wanted.value(value, -1);
            break;
        case AppRegistry::EntryLine:
            if (current >= 0 && !listed->at(current)) {
                (*listed)[current] = true;
                --left;
            }
            break;
        default:
            break;
        }
        return left > 0;
    }

    // An AppID wanted more than once is looked for once, under its first
    // index: the others are told here.
    void spread(const QList<QByteArray> &appIds)
    {
        for (qsizetype i = 0; i < appIds.size(); ++i)
            (*listed)[i] = listed->at(i) || listed->at(wanted.value(appIds.at(i), i));
    }

    qsizetype left = 0;

private:
    const QByteArrayView download;
    QList<bool> *listed;
    QHash<QByteArrayView, qsizetype> wanted;
    qsizetype current = -1;
};

} // namespace

bool AppRegistry::findListed(const QString &path, Source source, const QList<QByteArray> &appIds,
                             QList<bool> *listed, QString *errorString)
{
    if (listed->size() != appIds.size())
        listed->resize(appIds.size());
    Finder finder(source, appIds, listed);
    if (errorString)
        errorString->clear();
    if (finder.left == 0) {
        finder.spread(appIds);
        return true;
    }
    QFile file;
    if (!openRegistry(path, &file, errorString))
        return false;
    const bool ok = scan(&file, &finder);
    finder.spread(appIds);
    if ((!ok || file.error() != QFileDevice::NoError) && errorString)
        *errorString = path + QLatin1String(": ") + file.errorString();
    return finder.left == 0;
}

QByteArrayView AppRegistry::downloadMarker(Source source)
{
    return source == Card ? cardDownloadMarker : phoneDownloadMarker;
}

QList<RegisteredApp> AppRegistry::parse(QByteArrayView text, Source source)
{
    Scanner scanner(source);
    QByteArrayView line;
    LineSplitter lines(text);
    while (lines.next(&line))
        scanner.line(line);
    return std::move(scanner.apps);
}

QList<RegisteredApp> AppRegistry::read(QIODevice *device, Source source)
{
    Scanner scanner(source);
    scan(device, &scanner);
    return std::move(scanner.apps);
}

QList<RegisteredApp> AppRegistry::readFile(const QString &path, Source source, QString *errorString)
{
    QFile file;
    qint64 size = 0;
    if (!openRegistry(path, &file, errorString, &size))
        return {};
    // A read that fails part way still lists the entries read before it.
    Scanner scanner(source);
    // Room for as many entries as the file could hold (an entry takes at
    // least two lines of some sixty bytes), so that a long list never moves:
    // the room not used is never touched, and costs no memory.
    scanner.apps.reserve(qsizetype(size / 128));
    const bool ok = scan(&file, &scanner);
    if (errorString) {
        if (!ok || file.error() != QFileDevice::NoError)
            *errorString = path + QLatin1String(": ") + file.errorString();
        else
            errorString->clear();
    }
    return std::move(scanner.apps);
}
