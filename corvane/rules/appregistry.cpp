#include "appregistry.h"

#include "linesplitter.h"
#include "posixio.h"

#include <QFile>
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

// Reads the device in pieces and hands the scanner the bytes read so far
// that it has not taken: its take(text, last) takes the whole lines of text
// (lines cut as a text read whole would be) and says how many bytes they
// are, or -1 to stop; last is set once the device has ended, when the text
// is a last line that no line feed ends. A read that fails ends the text
// there. True when the device read to its end or the scanner stopped.
template<class Scanner>
bool scan(QIODevice *device, Scanner *scanner)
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
        const qsizetype taken = scanner->take(QByteArrayView(buffer.constData(), held + n), false);
        if (taken < 0)
            return true;
        held += n - taken;
        if (held > 0 && taken > 0)
            std::memmove(buffer.data(), buffer.constData() + taken, size_t(held));
    }
    if (held > 0)
        scanner->take(QByteArrayView(buffer.constData(), held), true);
    return ok;
}

// The lines of each piece, one at a time, to a scanner of lines.
template<class Lines>
struct LineByLine
{
    qsizetype take(QByteArrayView text, bool last)
    {
        LineSplitter lines(text);
        QByteArrayView line;
        while (last ? lines.next(&line) : lines.nextEnded(&line)) {
            if (!scanner->line(line))
                return -1;
        }
        return text.size() - lines.rest().size();
    }
    Lines *scanner;
};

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

// Which of a few AppIDs some entry lists. Only an AppID line holding the
// AppID's bytes can put one in force, so the text is searched for those
// bytes and the lines are read one by one only while it is in force, up to
// the entry that lists it or the next AppID line: a registry of a hundred
// thousand entries is passed over, not read line by line.
class Finder
{
public:
    Finder(AppRegistry::Source source, const QList<QByteArray> &appIds, QList<bool> *listed)
        : download(AppRegistry::downloadMarker(source)), listed(listed)
    {
        for (qsizetype i = 0; i < appIds.size(); ++i) {
            if (listed->at(i) || indexOf(appIds.at(i)) >= 0)
                continue;
            // Before any AppID line, entries have the empty AppID.
            wanted.append({appIds.at(i), QByteArray("AppID = {") + appIds.at(i), i,
                           appIds.at(i).isEmpty()});
            ++left;
        }
    }

    qsizetype take(QByteArrayView text, bool last)
    {
        // Only whole lines are searched: a line cut short could hold the
        // start of an AppID, and not the rest of it.
        qsizetype ended = text.size();
        if (!last) {
            const char *lf =
                    static_cast<const char *>(memrchr(text.data(), '\n', size_t(text.size())));
            ended = lf ? lf + 1 - text.data() : 0;
        }
        for (Wanted &one : wanted) {
            if (!listed->at(one.index))
                seek(&one, text.first(ended));
        }
        return left > 0 ? ended : -1;
    }

    // An AppID wanted more than once is looked for once, under its first
    // index: the others are told here.
    void spread(const QList<QByteArray> &appIds)
    {
        for (qsizetype i = 0; i < appIds.size(); ++i) {
            const qsizetype first = indexOf(appIds.at(i));
            (*listed)[i] = listed->at(i) || (first >= 0 && listed->at(wanted.at(first).index));
        }
    }

    qsizetype left = 0;

private:
    struct Wanted
    {
        QByteArray appId;
        QByteArray line; // how an AppID line that sets it starts
        qsizetype index; // in the caller's list
        bool inForce;
    };

    qsizetype indexOf(const QByteArray &appId) const
    {
        for (qsizetype k = 0; k < wanted.size(); ++k) {
            if (wanted.at(k).appId == appId)
                return k;
        }
        return -1;
    }

    // Follows one AppID through whole lines of the text.
    void seek(Wanted *one, QByteArrayView text)
    {
        const char *pos = text.data();
        const char *const end = pos + text.size();
        QByteArrayView line;
        QByteArrayView value;
        while (pos != end) {
            if (!one->inForce) {
                const char *hit = static_cast<const char *>(memmem(
                        pos, size_t(end - pos), one->line.constData(), size_t(one->line.size())));
                if (!hit)
                    return;
                // The text starts at the start of a line.
                if (hit != text.data() && hit[-1] != '\n') {
                    pos = hit + 1;
                    continue;
                }
                LineSplitter lines(QByteArrayView(hit, end - hit));
                lines.next(&line);
                pos = lines.rest().data();
                one->inForce =
                        AppRegistry::classify(line, download, &value) == AppRegistry::AppIdLine
                        && value == one->appId;
                continue;
            }
            LineSplitter lines(QByteArrayView(pos, end - pos));
            while (one->inForce && lines.next(&line)) {
                switch (AppRegistry::classify(line, download, &value)) {
                case AppRegistry::AppIdLine:
                    one->inForce = value == one->appId;
                    break;
                case AppRegistry::EntryLine:
                    (*listed)[one->index] = true;
                    --left;
                    return;
                default:
                    break;
                }
            }
            pos = lines.rest().data();
        }
    }

    const QByteArrayView download;
    QList<bool> *listed;
    QList<Wanted> wanted;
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
    LineByLine<Scanner> lines{&scanner};
    scan(device, &lines);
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
    LineByLine<Scanner> lines{&scanner};
    const bool ok = scan(&file, &lines);
    if (errorString) {
        if (!ok || file.error() != QFileDevice::NoError)
            *errorString = path + QLatin1String(": ") + file.errorString();
        else
            errorString->clear();
    }
    return std::move(scanner.apps);
}
