#include "appregistry.h"

#include "linesplitter.h"
#include "posixio.h"

#include <QFile>
#include <QIODevice>

#include <cstring>
#include <utility>

namespace {

constexpr QByteArrayView appIdMarker("AppID = {");
constexpr QByteArrayView iconMarker("BigIcon = ");
constexpr QByteArrayView programsMarker("Directory = ../../mmc/mmca1/.Programs");
constexpr QByteArrayView cardDownloadMarker("Directory = ../../mmc/mmca1/.system/QTDownLoad");
constexpr QByteArrayView phoneDownloadMarker(
        "Directory = ../../ezxlocal/download/mystuff/.system/QTDownLoad");

// The bytes from `from` up to `to` (exclusive), empty when the line is too
// short to hold them.
QByteArrayView cut(QByteArrayView line, qsizetype from, qsizetype to)
{
    if (to <= from)
        return {};
    return line.sliced(from, to - from);
}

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
    explicit Scanner(AppRegistry::Source source)
        : download(AppRegistry::downloadMarker(source))
    {
    }

    void line(QByteArrayView line)
    {
        // Every marker starts with one of these three bytes; most lines
        // of a registry start with another.
        // A CR-LF file without its last line feed leaves the CR on the last
        // line; it is no part of the name.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            return;
        QByteArrayView name;
        switch (line.front()) {
        case 'A':
            if (!line.startsWith(appIdMarker))
                return;
            // The value ends one byte before the line does: that byte is
            // the closing brace, and it is dropped without a look.
            appId = cut(line, appIdMarker.size(), line.size() - 1).toByteArray();
            return;
        case 'B':
            if (!line.startsWith(iconMarker))
                return;
            icon = line.sliced(iconMarker.size()).toByteArray();
            return;
        case 'D':
            if (line.startsWith(programsMarker)) {
                // "/Name/": the separator after the marker and the trailing
                // slash of the folder are both skipped unchecked.
                name = cut(line, programsMarker.size() + 1, line.size() - 1);
            } else if (line.startsWith(download)) {
                // "/Name": only the separator is skipped.
                name = cut(line, download.size() + 1, line.size());
            } else {
                return;
            }
            apps.append({appId, name.toByteArray(), icon});
            icon = QByteArray();
            return;
        default:
            return;
        }
    }

    QList<RegisteredApp> apps;

private:
    const QByteArrayView download;
    QByteArray appId;
    QByteArray icon;
};

// Reads the device in pieces and hands each whole line to the scanner, cut
// by LineSplitter as a text read whole would be. A read that fails ends the
// text there. True when the device read to its end.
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
        LineSplitter lines(QByteArrayView(buffer.constData(), held + n));
        QByteArrayView line;
        while (lines.nextEnded(&line))
            scanner->line(line);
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

QList<RegisteredApp> AppRegistry::readFile(const QString &path, Source source,
                                           QString *errorString)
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
    QFile file;
    if (why.isEmpty()
        && !file.open(opened.fd, QIODevice::ReadOnly | QIODevice::Unbuffered,
                      QFileDevice::AutoCloseHandle)) {
        PosixIo::system()->close(opened.fd);
        why = QLatin1String(": ") + file.errorString();
    }
    if (!why.isEmpty()) {
        if (errorString)
            *errorString = path + why;
        return {};
    }
    // A read that fails part way still lists the entries read before it.
    Scanner scanner(source);
    // Room for as many entries as the file could hold (an entry takes at
    // least two lines of some sixty bytes), so that a long list never moves:
    // the room not used is never touched, and costs no memory.
    scanner.apps.reserve(qsizetype(opened.opened.st_size / 128));
    const bool ok = scan(&file, &scanner);
    if (errorString) {
        if (!ok || file.error() != QFileDevice::NoError)
            *errorString = path + QLatin1String(": ") + file.errorString();
        else
            errorString->clear();
    }
    return std::move(scanner.apps);
}
