/*
 * Checks tabNames on whole lists of icon paths, expecting one name per path in the same order,
 * since a path's name can depend on the others in its list.
 */
#include "tabnames.h"

#include <QTest>

class TestTabNames : public QObject
{
    Q_OBJECT
private slots:
    void names_data()
    {
        QTest::addColumn<QList<QByteArray>>("icons");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("the demo's icons")
                << QList<QByteArray>{"/d/icons/tab-apps.png", "/d/icons/tab-tools.png",
                                     "/d/icons/tab-info.png", "/d/icons/clock.png"}
                << QStringList{"Apps", "Tools", "Info", "Clock"};
        // Everything from the first dot goes, so ".v2" is lost along with ".png".
        QTest::newRow("words between marks")
                << QList<QByteArray>{"/d/my_music-player.v2.png"} << QStringList{"My music player"};
        QTest::newRow("no icon, digits only, a bare tab")
                << QList<QByteArray>{"/d/", "/d/icons/2.png", "/d/tab.png"}
                << QStringList{"", "", ""};
        // Both paths come down to "info" without folder, "tab-" and extension, so both go blank,
        // not just the second.
        QTest::newRow("two tabs alike, whatever the case")
                << QList<QByteArray>{"/d/a/Info.png", "/d/b/tab-info.gif", "/d/clock.png"}
                << QStringList{"", "", "Clock"};
        // 0xe9 opens a multi-byte sequence that the dot after it breaks.
        QTest::newRow("bytes that are not UTF-8")
                << QList<QByteArray>{"/d/caf\xe9.png"} << QStringList{""};
        QTest::newRow("letters of any script")
                << QList<QByteArray>{"/d/z\xc3\xbcrich.png"} << QStringList{"Zürich"};
    }

    void names()
    {
        QFETCH(QList<QByteArray>, icons);
        QFETCH(QStringList, names);
        QCOMPARE(tabNames(icons), names);
    }
};

QTEST_GUILESS_MAIN(TestTabNames)
#include "tst_tabnames.moc"
