#include "appregistry.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <unistd.h>

// regdump FILE: the phone registry reader as a program, printing what it
// lists as "AppID<TAB>name<TAB>icon" lines, as registry.awk does.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s REGISTRY\n", argv[0]);
        return 2;
    }
    const QList<RegisteredApp> apps =
            AppRegistry::readFile(QFile::decodeName(argv[1]), AppRegistry::Phone);
    // Into a buffer written out whenever it fills, as awk's output is.
    constexpr qsizetype Piece = 256 * 1024;
    QByteArray out(Piece, Qt::Uninitialized);
    qsizetype used = 0;
    auto room = [&](qsizetype need) {
        if (out.size() - used < need) {
            std::fwrite(out.constData(), 1, size_t(used), stdout);
            used = 0;
            if (out.size() < need)
                out.resize(need);
        }
    };
    // The values are the registry's bytes, written as awk writes them.
    auto putBytes = [&](const QByteArray &bytes, char end) {
        room(bytes.size() + 1);
        std::memcpy(out.data() + used, bytes.constData(), size_t(bytes.size()));
        used += bytes.size();
        out[used++] = end;
    };
    for (const RegisteredApp &app : apps) {
        putBytes(app.appId, '\t');
        putBytes(app.name, '\t');
        putBytes(app.icon, '\n');
    }
    std::fwrite(out.constData(), 1, size_t(used), stdout);
    std::fflush(stdout);
    // The lists die with the process, as awk's do.
    _exit(0);
}
