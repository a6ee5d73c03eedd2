/*
 * Runs the test window program in a process of its own and judges it by its exit status and what
 * it prints. A normal run prints a line for the root and then one for each argument left over;
 * options the platform handles must not appear among them. Each run uses Qt's offscreen platform,
 * so no display is needed.
 */
#include "testprocess.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The platform options are taken out of the command line before the
// program sees it; the test window prints what it got.
class TestZApplication : public QObject
{
    Q_OBJECT
private:
    static TestRun run(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return runTestProgram(QStringLiteral(TESTWINDOW_PATH), arguments, env);
    }

private slots:
    void rootAndFirstPaintOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expectedRootLine");
        // "@" stands for a temporary directory that is only known when the test runs; it is
        // replaced in the arguments and in the expected line alike.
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
        // The exit option ends the program and has to vanish from the printed arguments, while
        // "first" and "second" stay in their order.
        const TestRun r =
                run(arguments + QStringList{"--exit-after-first-paint", "first", "second"});
        QCOMPARE(r.status, 0);
        const QStringList lines =
                QString::fromLocal8Bit(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines, (QStringList{expectedRootLine, "arg first", "arg second"}));
    }

    // Work put off until the first paint runs after it, but not in a run
    // that quits at that paint.
    void workAfterTheFirstPaint_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("a window that stays")
                << "--dump-geometry" << QByteArray("after first paint\n");
        QTest::newRow("quits at the first paint") << "--exit-after-first-paint" << QByteArray();
    }

    void workAfterTheFirstPaint()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, out);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList arguments{option};
        // This option takes a file name as its value; the other one takes none.
        if (option == QLatin1String("--dump-geometry"))
            arguments << dir.filePath(QStringLiteral("geometry"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Asks the test window for the put-off work, which run() does not do; hence the
        // environment is built here.
        env.insert(QStringLiteral("EZX_TEST_AFTER_PAINT"), QStringLiteral("1"));
        const TestRun r = runTestProgram(QStringLiteral(TESTWINDOW_PATH), arguments, env);
        QCOMPARE(r.status, 0);
        QByteArray printed = r.out;
        // Cuts up to and including the first line end. Without one, indexOf() gives -1 and nothing
        // is removed, so the comparison shows the output as it was.
        printed.remove(0, printed.indexOf('\n') + 1); // the root line
        QCOMPARE(printed, out);
    }

    void badRootIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("missing directory") << QStringList{"--root"};
        QTest::newRow("no such directory") << QStringList{"--root", "/no/such/dir"};
        // A path that exists but is no directory; the program's own file serves, as it is sure to
        // be there.
        QTest::newRow("a file") << QStringList{"--root", QStringLiteral(TESTWINDOW_PATH)};
    }

    void badRootIsRefused()
    {
        QFETCH(QStringList, arguments);
        const TestRun r = run(arguments);
        // Each of the three rows ends with status 2, and the message naming the option goes to
        // standard error.
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains("--root"), r.err.constData());
    }

    void helpAndVersion()
    {
        const TestRun help = run({QStringLiteral("--help")});
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.startsWith("Usage: "));
        QVERIFY(help.out.contains("--root DIR"));
        QVERIFY(help.out.contains("F1"));
        const TestRun version = run({QStringLiteral("--version")});
        QCOMPARE(version.status, 0);
        QCOMPARE(version.out.trimmed(), QByteArray("ezxtestwindow " EZX_VERSION));
    }
};

QTEST_GUILESS_MAIN(TestZApplication)
#include "tst_zapplication.moc"
