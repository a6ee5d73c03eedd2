/*
 * Checks the About dialog on a real window: the icon taken from the working directory, the texts
 * and their places, and the keys that end it. Qt Test runs init() and cleanup() around each data
 * row, so a picture saved for one row is gone before the next. The icon and text tests reach the
 * widgets by position through labels(), so they depend on the order in which the dialog makes
 * them.
 */
#include "ZAboutDlg.h"

#include "zsoftkey.h"

#include "workingfolder.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <memory>

class TestAboutDlg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void iconFromWorkingDirectory_data();
    void iconFromWorkingDirectory();
    void texts();
    void everyClosingKeyEndsIt_data();
    void everyClosingKeyEndsIt();

private:
    // The content's labels in the order they were made: icon, About text,
    // author credit, web line.
    static QList<QLabel *> labels(const ZAboutDialog &dialog);

    std::unique_ptr<WorkingFolder> dir;
};

void TestAboutDlg::init()
{
    dir = std::make_unique<WorkingFolder>();
    // A failure here makes Qt Test skip the test function, so nothing is saved without a folder.
    QVERIFY(dir->isValid());
}

void TestAboutDlg::cleanup()
{
    dir.reset();
}

QList<QLabel *> TestAboutDlg::labels(const ZAboutDialog &dialog)
{
    // Direct children only: a label nested deeper would shift the positions that the tests use.
    return dialog.getContentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
}

void TestAboutDlg::iconFromWorkingDirectory_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("shown");

    QTest::newRow("folder.png in the working directory") << QString() << true;
    // The picture lies one level down here, so a dialog that also searched subfolders would fail
    // this row.
    QTest::newRow("folder.png elsewhere only") << QStringLiteral("elsewhere") << false;
}

void TestAboutDlg::iconFromWorkingDirectory()
{
    QFETCH(QString, where);
    QFETCH(bool, shown);

    // Made for both rows, since QImage::save() does not create a missing directory but returns
    // false.
    QVERIFY(QDir().mkpath(dir->filePath(QStringLiteral("elsewhere"))));
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(QDir(dir->filePath(where)).filePath(QStringLiteral("folder.png"))));

    ZAboutDialog dialog;
    dialog.show();
    // The layout gives the labels their final geometry as the window is shown, so the places
    // compared below need this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QList<QLabel *> rows = labels(dialog);
    QCOMPARE(rows.size(), 4);
    QLabel *icon = rows[0];
    QLabel *text = rows[1];
    // The icon label is there in both rows, as the count of 4 demands; without a picture only its
    // pixmap is null.
    QCOMPARE(icon->pixmap().isNull(), !shown);
    if (shown)
        QCOMPARE(icon->pixmap().size(), QSize(20, 10));
    // With or without the icon the text stands to its right, on the same row.
    QVERIFY(text->geometry().left() >= icon->geometry().right());
    QCOMPARE(text->geometry().top(), icon->geometry().top());
    // The check on the left edge would also pass for a text squeezed into a narrow column.
    QVERIFY(text->width() > dialog.width() / 2);
}

void TestAboutDlg::texts()
{
    ZAboutDialog dialog;
    const QList<QLabel *> rows = labels(dialog);
    QCOMPARE(rows.size(), 4);
    const QString about = rows[1]->text();
    QVERIFY(about.startsWith(QStringLiteral(
            "<qt>Corvane 0.2<br><font size=\"-1\">Corvane a simple mime.types editor</font></qt>"
            "<font size=\"-1\">Base GUI Halvek 0.7.4g")));
    QVERIFY(about.endsWith(QStringLiteral("</font></qt>")));
    QCOMPARE(rows[1]->textFormat(), Qt::RichText);
    QVERIFY(rows[2]->text().startsWith(QStringLiteral("<font size=\"-1\">")));
    QCOMPARE(rows[3]->textFormat(), Qt::PlainText);
    // The web line sits at the bottom, under the free space.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The gap must be more than a third of the height: at 320 pixels, more than 106.
    QVERIFY(rows[3]->geometry().top() > rows[2]->geometry().bottom() + dialog.height() / 3);
    QCOMPARE(dialog.getSoftKey()->text(ZSoftKey::LEFT), QStringLiteral("OK"));
    QCOMPARE(dialog.getSoftKey()->text(ZSoftKey::RIGHT), QString());

    // Every line in the language of the texts, the framework's two too.
    ZAboutDialog spanish({QStringLiteral("Acerca de"), QStringLiteral("Un editor"),
                          QStringLiteral("Escrito"), QStringLiteral("Libre"),
                          QStringLiteral("Interfaz base Halvek 0.7.4g"),
                          QStringLiteral("por los autores de Halvek")});
    QVERIFY(labels(spanish)[1]->text().endsWith(
            QStringLiteral("<font size=\"-1\">Interfaz base Halvek 0.7.4g<br>por los autores de "
                           "Halvek</font></qt>")));
}

// As every dialog: the soft key OK (F1), F2, Return and Escape close it,
// accepted; another key leaves it open.
void TestAboutDlg::everyClosingKeyEndsIt_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("F1") << int(Qt::Key_F1);
    QTest::newRow("F2") << int(Qt::Key_F2);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestAboutDlg::everyClosingKeyEndsIt()
{
    QFETCH(int, key);
    ZAboutDialog dialog;
    bool openAfterOther = false;
    // exec() blocks, so the keys are queued beforehand and sent from its nested loop. Visibility
    // is read between the two keys, because after exec() the dialog is closed in any case.
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(&dialog, Qt::Key_Down);
        openAfterOther = dialog.isVisible();
        QTest::keyClick(&dialog, Qt::Key(key));
    });
    // With the dialog as context, a timer still pending when the test returns is dropped with it.
    QTimer::singleShot(10000, &dialog, [&] { dialog.close(); });
    QCOMPARE(dialog.exec(), 1);
    // Checked here and not in the lambda, where a failing QVERIFY would leave only the lambda.
    QVERIFY(openAfterOther);
}

QTEST_MAIN(TestAboutDlg)
#include "tst_aboutdlg.moc"
