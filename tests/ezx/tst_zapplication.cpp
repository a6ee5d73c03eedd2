#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The platform options are taken out of the command line before the
// program sees it; the test window prints what it got.
class TestZApplication : public QObject
{
    Q_OBJECT
private:
    struct Run {
        int status;
        QString out;
        QString err;
    };
    static Run run(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TESTWINDOW_PATH), arguments);
        if (!process.waitForFinished(30000)) {
            process.kill();
            return {-1, QString(), QStringLiteral("timed out")};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

private slots:
    void rootAndFirstPaintOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expectedRootLine");
        QTest::newRow("--root DIR") << QStringList{"--root", "@"} << "root @/ezxlocal";
        QTest::newRow("--root=DIR") << QStringList{"--root=@"} << "root @/ezxlocal";
        QTest::newRow("no root") << QStringList{} << "root /ezxlocal";
    }

    void rootAndFirstPaintOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expectedRootLine);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        arguments.replaceInStrings(QStringLiteral("@"), dir.path());
        expectedRootLine.replace(QLatin1Char('@'), dir.path());
        const Run r = run(arguments + QStringList{"--exit-after-first-paint", "first", "second"});
        QCOMPARE(r.status, 0);
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines, (QStringList{expectedRootLine, "arg first", "arg second"}));
    }

    void badRootIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("missing directory") << QStringList{"--root"};
        QTest::newRow("no such directory") << QStringList{"--root", "/no/such/dir"};
        QTest::newRow("a file") << QStringList{"--root", QStringLiteral(TESTWINDOW_PATH)};
    }

    void badRootIsRefused()
    {
        QFETCH(QStringList, arguments);
        const Run r = run(arguments);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QStringLiteral("--root")), qPrintable(r.err));
    }

    void helpAndVersion()
    {
        const Run help = run({QStringLiteral("--help")});
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.startsWith(QStringLiteral("Usage: ")));
        QVERIFY(help.out.contains(QStringLiteral("--root DIR")));
        QVERIFY(help.out.contains(QStringLiteral("F1")));
        const Run version = run({QStringLiteral("--version")});
        QCOMPARE(version.status, 0);
        QCOMPARE(version.out.trimmed(), QStringLiteral("ezxtestwindow " EZX_VERSION));
    }
};

QTEST_GUILESS_MAIN(TestZApplication)
#include "tst_zapplication.moc"
