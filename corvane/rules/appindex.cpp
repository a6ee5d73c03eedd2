#include "appindex.h"

#include "posixio.h"

#include "linesplitter.h"
#include "phonefiles.h"

#include <QFile>
#include <QFileInfo>

void AppIndex::addFile(const QString &path, AppRegistry::Source source, QString *errorString)
{
    QFile file;
    qint64 size = 0;
    if (!AppRegistry::openRegistry(path, &file, errorString, &size))
        return;
    // A read that fails part way still lists the entries read before it.
    const QByteArray bytes = file.readAll();
    if (errorString) {
        if (file.error() != QFileDevice::NoError)
            *errorString = path + QLatin1String(": ") + file.errorString();
        else
            errorString->clear();
    }
    addText(bytes, source);
}

QList<AppIndex::Registry> AppIndex::phoneRegistries()
{
    return {{PhoneFiles::cardRegistry(), AppRegistry::Card},
            {PhoneFiles::phoneRegistry(), AppRegistry::Phone}};
}

AppIndex::RegistryState AppIndex::addRegistry(const Registry &registry, QString *errorString)
{
    const QString host = ezxPhonePath(registry.phonePath);
    addFile(host, registry.source, errorString);
    if (errorString->isEmpty())
        return Read;
    return QFileInfo::exists(host) ? Unreadable : Missing;
}

void AppIndex::addText(const QByteArray &text, AppRegistry::Source source)
{
    // Block offsets are 32 bits: the reader refuses files far smaller.
    if (text.isEmpty() || text.size() > PosixIo::maxFileSize)
        return;
    blocks.append({text, entries.size(), source});
    const char *const begin = text.constData();
    auto span = [begin](QByteArrayView value) {
        return Span{quint32(value.data() - begin), quint32(value.size())};
    };
    const QByteArrayView download = AppRegistry::downloadMarker(source);
    // Room for as many entries as the text could hold (an entry takes at
    // least two lines of some sixty bytes): the room not used is never
    // touched, and costs no memory.
    entries.reserve(entries.size() + text.size() / 128);
    Span id{0, 0}, icon{0, 0};
    QByteArrayView line, value;
    LineSplitter lines(text);
    while (lines.next(&line)) {
        switch (AppRegistry::classify(line, download, &value)) {
        case AppRegistry::AppIdLine:
            id = span(value);
            break;
        case AppRegistry::IconLine:
            icon = span(value);
            break;
        case AppRegistry::EntryLine:
            entries.append({id, span(value), icon});
            icon = Span{0, 0};
            break;
        case AppRegistry::OtherLine:
            break;
        }
    }
}
