/*
 * Checks how an absolute path on the phone becomes a path on the host below a root directory. Each
 * data row sets a root, maps one path and compares the result; another test sets a root and reads
 * back its normalised form. The root is state of the whole process, so both tests end by setting a
 * null string, which brings back the default "/".
 */
#include "phoneroot.h"

#include <QTest>

class TestPhoneRoot : public QObject
{
    Q_OBJECT
private slots:
    void mapsPhonePathsBelowTheRoot_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("phonePath");
        QTest::addColumn<QString>("hostPath");
        QTest::newRow("no root is the identity") << ""
                                                 << "/ezxlocal/a"
                                                 << "/ezxlocal/a";
        QTest::newRow("root / is the identity") << "/"
                                                << "/mmc/mmca1/x"
                                                << "/mmc/mmca1/x";
        QTest::newRow("root prefix") << "/tmp/phone"
                                     << "/ezxlocal/a"
                                     << "/tmp/phone/ezxlocal/a";
        // Two slashes, so that stripping a single one would fail: "/tmp/phone//" has to become
        // "/tmp/phone" before "/ezxlocal/a" is appended.
        QTest::newRow("trailing slash of the root ignored") << "/tmp/phone//"
                                                            << "/ezxlocal/a"
                                                            << "/tmp/phone/ezxlocal/a";
        QTest::newRow("relative path unchanged") << "/tmp/phone"
                                                 << "img/a.png"
                                                 << "img/a.png";
        QTest::newRow("empty path unchanged") << "/tmp/phone"
                                              << ""
                                              << "";
        QTest::newRow("doubled slash kept") << "/r"
                                            << "//x"
                                            << "/r//x";
    }

    void mapsPhonePathsBelowTheRoot()
    {
        QFETCH(QString, root);
        QFETCH(QString, phonePath);
        QFETCH(QString, hostPath);
        ezxSetPhoneRoot(root);
        QCOMPARE(ezxPhonePath(phonePath), hostPath);
        // A failed QCOMPARE returns before this line; the next row sets its own root first, so it
        // does not depend on the reset.
        ezxSetPhoneRoot(QString());
    }

    void rootReadsBack()
    {
        ezxSetPhoneRoot(QStringLiteral("/a/b/"));
        QCOMPARE(ezxPhoneRoot(), QStringLiteral("/a/b"));
        ezxSetPhoneRoot(QString());
        QCOMPARE(ezxPhoneRoot(), QStringLiteral("/"));
    }
};

QTEST_GUILESS_MAIN(TestPhoneRoot)
#include "tst_phoneroot.moc"
