// configpath_probe PROGRAM-DIR [LANGUAGE]
//
// Prints where corvane reads and saves its language setting for that
// program directory, as the user running it. With LANGUAGE it then saves
// that choice the way the language chooser does and prints what the next
// start reads. tst_configpath runs it as another user, since root may
// write anywhere.

#include "configpath.h"
#include "zconfig.h"

#include <QFile>

#include <cstdio>

namespace {

void print(const char *label, const QString &text)
{
    std::printf("%s %s\n", label, QFile::encodeName(text).constData());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s PROGRAM-DIR [LANGUAGE]\n", argv[0]);
        return 2;
    }
    const QString programDir = QFile::decodeName(argv[1]);
    print("read", corvaneConfigReadPath(programDir));
    print("write", corvaneConfigWritePath(programDir));
    if (argc == 3) {
        const QString group = QStringLiteral("IDIOMA"), key = QStringLiteral("LEER");
        {
            ZConfig config(corvaneConfigWritePath(programDir), false);
            config.writeEntry(group, key, QString::fromLocal8Bit(argv[2]));
            if (config.flush())
                std::printf("saved\n");
            else
                print("not saved:", config.errorString());
        }
        const ZConfig next(corvaneConfigReadPath(programDir), false);
        print("reads", next.readEntry(group, key, QStringLiteral("espanol.lng")));
    }
    return 0;
}
