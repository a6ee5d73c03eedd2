#ifndef TESTLOCALE_H
#define TESTLOCALE_H

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// Sets environment for a program run in locale. A Latin-1 locale (one
// with ISO-8859-1 in its name) need not be installed: it is made once per
// test run with localedef, in a folder of the test's own. False when it
// cannot be made here.
inline bool useLocale(const QByteArray &locale, QProcessEnvironment *environment)
{
    if (locale.contains("ISO-8859-1")) {
        static QTemporaryDir locales;
        static bool made = QProcess::execute(QStringLiteral("localedef"),
                                             {"-i", "de_DE", "-f", "ISO-8859-1",
                                              locales.filePath(QStringLiteral("de_DE.ISO-8859-1"))})
                == 0;
        if (!made || locale != "de_DE.ISO-8859-1")
            return false;
        environment->insert(QStringLiteral("LOCPATH"), locales.path());
    }
    environment->insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    return true;
}

#endif
