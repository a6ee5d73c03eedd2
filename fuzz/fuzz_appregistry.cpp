// The application registry reader on any bytes, for both registries; the
// look-up of a few applications in the same bytes, read from a file,
// agrees with the list.

#include "appregistry.h"
#include "fuzzcheck.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The file the look-up reads: one for the whole run, rewritten each input.
QString registryPath()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("UserRegistry"));
}

bool inList(const QList<RegisteredApp> &apps, const QByteArray &appId)
{
    for (const RegisteredApp &app : apps) {
        if (app.appId == appId)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lines = text.count('\n') + 1;
    QFile file(registryPath());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(text.data(), text.size()) == text.size());
    file.close();
    for (const auto source : {AppRegistry::Card, AppRegistry::Phone}) {
        const QList<RegisteredApp> apps = AppRegistry::parse(text, source);
        // One application at most for each line (its Directory line).
        FUZZ_CHECK(apps.size() <= lines);
        // The same bytes give the same list.
        FUZZ_CHECK(AppRegistry::parse(text, source) == apps);
        // Some AppIDs listed, one that extends the first, and the empty one.
        QList<QByteArray> wanted{QByteArray()};
        for (qsizetype i = 0; i < apps.size() && i < 3; ++i)
            wanted << apps.at(i).appId;
        wanted << (apps.isEmpty() ? QByteArray("A") : apps.last().appId + 'A');
        QList<bool> found;
        AppRegistry::findListed(registryPath(), source, wanted, &found);
        for (qsizetype i = 0; i < wanted.size(); ++i)
            FUZZ_CHECK(found.at(i) == inList(apps, wanted.at(i)));
    }
    return 0;
}
