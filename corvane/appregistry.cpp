#include "appregistry.h"

#include "linesplitter.h"

#include <QFile>
#include <QIODevice>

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

QByteArrayView AppRegistry::downloadMarker(Source source)
{
    return source == Card ? cardDownloadMarker : phoneDownloadMarker;
}

QList<RegisteredApp> AppRegistry::parse(QByteArrayView text, Source source)
{
    const QByteArrayView download = downloadMarker(source);
    QList<RegisteredApp> apps;
    QByteArrayView appId;
    QByteArrayView icon;
    QByteArrayView line;
    LineSplitter lines(text);
    while (lines.next(&line)) {
        QByteArrayView name;
        if (line.startsWith(appIdMarker)) {
            // The value ends one byte before the line does: that byte is the
            // closing brace, and it is dropped without a look.
            appId = cut(line, appIdMarker.size(), line.size() - 1);
            continue;
        } else if (line.startsWith(iconMarker)) {
            icon = line.sliced(iconMarker.size());
            continue;
        } else if (line.startsWith(programsMarker)) {
            // "/Name/": the separator after the marker and the trailing
            // slash of the folder are both skipped unchecked.
            name = cut(line, programsMarker.size() + 1, line.size() - 1);
        } else if (line.startsWith(download)) {
            // "/Name": only the separator is skipped.
            name = cut(line, download.size() + 1, line.size());
        } else {
            continue;
        }
        apps.append({QString::fromUtf8(appId), QString::fromUtf8(name), QString::fromUtf8(icon)});
        icon = {};
    }
    return apps;
}

QList<RegisteredApp> AppRegistry::read(QIODevice *device, Source source)
{
    return parse(device->readAll(), source);
}

QList<RegisteredApp> AppRegistry::readFile(const QString &path, Source source,
                                           QString *errorString)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorString)
            *errorString = path + QLatin1String(": ") + file.errorString();
        return {};
    }
    // A read that fails part way still lists the entries read before it.
    const QByteArray bytes = file.readAll();
    if (errorString) {
        if (file.error() != QFileDevice::NoError)
            *errorString = path + QLatin1String(": ") + file.errorString();
        else
            errorString->clear();
    }
    return parse(bytes, source);
}
