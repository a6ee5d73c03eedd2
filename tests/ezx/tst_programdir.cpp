/*
 * Checks which folder ProgramDir::of() gives for a start-up argument and the path of the running
 * executable. A data table drives the two-argument form; one further test calls the one-argument
 * form, which has to find the executable by itself. Paths stay byte arrays throughout, so they are
 * compared byte for byte.
 */
#include "programdir.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

class TestProgramDir : public QObject
{
    Q_OBJECT
private slots:
    void folderOfTheStartingPath_data()
    {
        QTest::addColumn<QByteArray>("argv0");
        QTest::addColumn<QByteArray>("executable");
        QTest::addColumn<QByteArray>("dir");
        QTest::newRow("absolute path")
                << QByteArray("/a/b/corvane") << QByteArray("/x/corvane") << QByteArray("/a/b/");
        QTest::newRow("in the root")
                << QByteArray("/corvane") << QByteArray("/x/corvane") << QByteArray("/");
        QTest::newRow("relative path")
                << QByteArray("a/corvane") << QByteArray("/x/corvane") << QByteArray("a/");
        // A slash in argv0 decides: its own folder is expected, though the executable lies in
        // /real.
        QTest::newRow("a link's folder, not its target's")
                << QByteArray("/link/corvane") << QByteArray("/real/corvane")
                << QByteArray("/link/");
        QTest::newRow("through PATH: the executable's folder")
                << QByteArray("corvane") << QByteArray("/usr/lib/corvane/corvane")
                << QByteArray("/usr/lib/corvane/");
        // An empty folder put before a file name leaves a relative path, which the system resolves
        // against the working directory.
        QTest::newRow("through PATH, executable unknown: the working directory")
                << QByteArray("corvane") << QByteArray() << QByteArray();
        // The lone byte E9 is not valid UTF-8, so a detour through UTF-8 text would replace it and
        // fail here.
        QTest::newRow("a Latin-1 byte stays")
                << QByteArray("/caf\xe9/corvane") << QByteArray() << QByteArray("/caf\xe9/");
    }

    void folderOfTheStartingPath()
    {
        QFETCH(QByteArray, argv0);
        QFETCH(QByteArray, executable);
        QFETCH(QByteArray, dir);
        QCOMPARE(ProgramDir::of(argv0, executable), dir);
    }

    // The running executable is found for a bare name.
    void bareNameIsThisExecutablesFolder()
    {
        // applicationDirPath() ends without a slash, while of() gives the folder with one.
        QCOMPARE(ProgramDir::of("tst_programdir"),
                 QFile::encodeName(QCoreApplication::applicationDirPath()) + '/');
    }
};

QTEST_GUILESS_MAIN(TestProgramDir)
#include "tst_programdir.moc"
