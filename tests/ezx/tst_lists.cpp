#include "zcombobox.h"
#include "zlistbox.h"
#include "zlistboxitem.h"
#include "zlistboxsource.h"
#include "znavtabwidget.h"

#include <QAbstractItemView>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
ZListBoxItem *row(ZListBox *list, const QString &first, const QString &second = QString())
{
    auto *item = new ZListBoxItem(list, QStringLiteral("%I%M"));
    item->appendSubItem(1, first);
    if (!second.isNull())
        item->appendSubItem(1, second);
    return item;
}

bool writePicture(const QString &path, QColor colour)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

QColor iconColour(const ZComboBox &combo, int i)
{
    return QColor(combo.itemIcon(i).pixmap(16, 16).toImage().pixel(8, 8));
}

// A combo box's rows from lists, counting how often a row is asked for.
class CountingSource : public ZComboBoxSource
{
public:
    CountingSource(QStringList files, QStringList texts)
        : files(std::move(files)), texts(std::move(texts))
    {
    }
    int count() const override { return int(texts.size()); }
    QString text(int row) const override
    {
        ++asked;
        return texts.at(row);
    }
    QString pictureFile(int row) const override
    {
        ++asked;
        ++filesAsked;
        return files.at(row);
    }
    mutable int asked = 0;
    mutable int filesAsked = 0;

private:
    QStringList files, texts;
};

// A list's rows, numbered, recording each row made.
class CountingRows : public ZListBoxSource
{
public:
    explicit CountingRows(int rows) : rows(rows) { }
    int count() const override { return rows; }
    void makeRow(int row, ZListBoxItem &item) const override
    {
        made << row;
        item.appendSubItem(1, QStringLiteral("Row %1").arg(row));
        item.appendSubItem(1, QStringLiteral("second %1").arg(row));
    }
    mutable QList<int> made;

private:
    int rows;
};

QStringList firstLines(const ZListBox &list)
{
    QStringList lines;
    for (int i = 0; i < list.count(); ++i)
        lines << list.item(i)->getSubItemText(1, 0);
    return lines;
}
} // namespace

class TestLists : public QObject
{
    Q_OBJECT
private slots:
    void rowsGoWhereTheIndexSays()
    {
        ZListBox list(QStringLiteral("%I%M"), nullptr, 0, 40);
        QCOMPARE(list.currentItem(), -1);
        auto *unplaced = row(&list, QStringLiteral("a"));
        QCOMPARE(list.count(), 0); // a row is not in the list until inserted
        list.insertItem(unplaced, -1, true);
        list.insertItem(row(&list, QStringLiteral("b")), -1, true);
        list.insertItem(row(&list, QStringLiteral("top")), 0, true);
        list.insertItem(row(&list, QStringLiteral("past end")), 99, true);
        QCOMPARE(firstLines(list), (QStringList{"top", "a", "b", "past end"}));
        list.clear();
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.currentItem(), -1);
    }

    void textCellHoldsSeveralLines()
    {
        ZListBox list(QStringLiteral("%I%M"));
        auto *item = row(&list, QStringLiteral("first"), QString(""));
        QPixmap icon(8, 8);
        icon.fill(Qt::blue);
        item->setPixmap(0, icon);
        list.insertItem(item);
        QCOMPARE(item->subItemCount(1), 2);
        QCOMPARE(item->getSubItemText(1, 0), QStringLiteral("first"));
        QCOMPARE(item->getSubItemText(1, 1), QString(""));
        QCOMPARE(item->getSubItemText(1, 2), QString());
        QCOMPARE(item->pixmap(0).size(), QSize(8, 8));
    }

    void currentRow()
    {
        ZListBox list(QStringLiteral("%I%M"));
        QSignalSpy highlighted(&list, &ZListBox::highlighted);
        for (const char *text : {"a", "b", "c"})
            list.insertItem(row(&list, QString::fromLatin1(text)));
        QCOMPARE(list.currentItem(), 0); // the first row is highlighted
        list.setCurrentItem(2, true);
        QCOMPARE(list.currentItem(), 2);
        list.setCurrentItem(7, true);
        QCOMPARE(list.currentItem(), -1);
        QCOMPARE(highlighted.first().first().toInt(), 0);
        QCOMPARE(highlighted.at(1).first().toInt(), 2);
    }

    void keysAndMouseGiveTheirSignals()
    {
        ZListBox list(QStringLiteral("%I%M"));
        for (const char *text : {"a", "b", "c"})
            list.insertItem(row(&list, QString::fromLatin1(text)));
        list.resize(240, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy highlighted(&list, &ZListBox::highlighted);
        QSignalSpy selected(&list, &ZListBox::selected);
        QSignalSpy returnPressed(&list, &ZListBox::returnPressed);
        QSignalSpy clicked(&list, &ZListBox::clicked);

        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(highlighted.count(), 1);
        QCOMPARE(highlighted.first().first().toInt(), 1);
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toInt(), 1);
        QCOMPARE(returnPressed.count(), 1);
        QCOMPARE(returnPressed.first().first().value<ZListBoxItem *>(), list.item(1));

        const QRect third = list.visualRect(list.model()->index(2, 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().value<ZListBoxItem *>(), list.item(2));
    }

    void selectKeyOnAnEmptyListSaysNothing()
    {
        ZListBox list(QStringLiteral("%I%M"));
        QSignalSpy returnPressed(&list, &ZListBox::returnPressed);
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(returnPressed.count(), 0);
    }

    void tabsSwitchWithLeftAndRight()
    {
        ZNavTabWidget tabs(1, false, false, nullptr, nullptr, 52);
        QList<ZListBox *> pages;
        for (int i = 0; i < 3; ++i) {
            auto *page = new ZListBox(QStringLiteral("%I%M"));
            page->insertItem(row(page, QString::number(i)));
            pages << page;
            QPixmap icon(16, 16);
            icon.fill(Qt::green);
            QCOMPARE(tabs.addTab(page, QIcon(icon), QString()), i);
        }
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        pages[0]->setFocus();
        QCOMPARE(tabs.currentPageIndex(), 0);
        QSignalSpy changed(&tabs, &ZNavTabWidget::currentChanged);

        QTest::keyClick(pages[0], Qt::Key_Right);
        QCOMPARE(tabs.currentPageIndex(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<QWidget *>(), pages[1]);
        QCOMPARE(QApplication::focusWidget(), pages[1]); // keys follow the page
        QTest::keyClick(pages[1], Qt::Key_Right);
        QTest::keyClick(pages[2], Qt::Key_Right); // no tab past the last
        QCOMPARE(tabs.currentPageIndex(), 2);
        QTest::keyClick(pages[2], Qt::Key_Left);
        QCOMPARE(tabs.currentPageIndex(), 1);
        QCOMPARE(changed.count(), 3);
    }

    void comboBoxIndexes()
    {
        ZComboBox combo(nullptr, "ZComboBox", true);
        QCOMPARE(combo.currentItem(), -1);
        QPixmap icon(16, 16);
        combo.insertItem(icon, QStringLiteral("b"), 0);
        combo.insertItem(icon, QStringLiteral("a"), 0);
        combo.insertItem(icon, QStringLiteral("c"), -1);
        combo.insertItem(QString(), icon, QStringLiteral("ab"), 1); // an item of a picture file
        QCOMPARE(combo.itemText(0), QStringLiteral("a"));
        QCOMPARE(combo.itemText(1), QStringLiteral("ab"));
        QCOMPARE(combo.itemText(3), QStringLiteral("c"));

        ZComboBox appended;
        appended.insertItem(icon, QStringLiteral("first"), 0);
        appended.insertItem(icon, QStringLiteral("second"), 1);
        QCOMPARE(appended.currentItem(), 0);
        // Sizing must not depend on measuring every item.
        QCOMPARE(combo.sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }

    // Items inserted with a picture file: the file is read when the item is
    // first drawn, once for all items naming it, and a file that does not
    // load shows the fallback. Rewriting every file after a paint tells
    // which ones that paint read.
    // A list of many rows makes the pictures of the rows it draws, each
    // shared picture once.
    void listMakesPicturesWhenDrawn()
    {
        ZListBox list;
        list.resize(240, 200);
        const int rows = 500;
        int made = 0;
        QList<std::shared_ptr<const ZListBoxPicture>> pictures;
        for (int i = 0; i < 50; ++i) {
            pictures << std::make_shared<const ZListBoxPicture>([&made] {
                ++made;
                QPixmap picture(8, 8);
                picture.fill(Qt::red);
                return picture;
            });
        }
        for (int i = 0; i < rows; ++i) {
            ZListBoxItem *item = row(&list, QStringLiteral("Row %1").arg(i));
            // Rows 0 and 50 share a picture, as rows naming one file do.
            item->setPixmap(0, pictures.at(i % 50));
            list.insertItem(item);
        }
        QCOMPARE(made, 0);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTRY_VERIFY(made > 0);
        QVERIFY2(made < 10, qPrintable(QString::number(made)));
        QCOMPARE(list.item(0)->pixmap(0).size(), QSize(8, 8));
        const int before = made;
        QCOMPARE(list.item(50)->pixmap(0).size(), QSize(8, 8));
        QCOMPARE(made, before);
        QCOMPARE(list.item(rows - 1)->data(Qt::DecorationRole).value<QPixmap>().size(),
                 QSize(8, 8));
        QCOMPARE(made, before + 1);
    }

    // A list given a source makes the rows it draws and those asked for by
    // number, each once, and keeps them.
    void listMakesRowsWhenShown()
    {
        const int rows = 10000;
        auto source = std::make_shared<CountingRows>(rows);
        ZListBox list;
        list.resize(240, 200);
        QSignalSpy highlighted(&list, &ZListBox::highlighted);
        list.setItemSource(source);
        QCOMPARE(list.count(), rows);
        QCOMPARE(list.currentItem(), 0);
        QCOMPARE(highlighted.count(), 1);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.viewport()->grab();
        QVERIFY(source->made.contains(0));
        QVERIFY2(source->made.size() < 20, qPrintable(QString::number(source->made.size())));
        QTest::keyClick(&list, Qt::Key_End);
        QCOMPARE(list.currentItem(), rows - 1);
        list.viewport()->grab();
        QVERIFY2(source->made.size() < 40, qPrintable(QString::number(source->made.size())));

        ZListBoxItem *far = list.item(5000);
        QCOMPARE(far->getSubItemText(1, 0), QStringLiteral("Row 5000"));
        QCOMPARE(list.model()->index(5000, 0).data().toString(),
                 QStringLiteral("Row 5000\nsecond 5000"));
        QCOMPARE(list.item(5000), far);
        QCOMPARE(source->made.count(5000), 1);
        QCOMPARE(list.item(rows), nullptr);

        // A row changed once made tells the view.
        QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
        far->appendSubItem(1, QStringLiteral("third"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<QModelIndex>().row(), 5000);
        // A source row whose item is deleted is made again when asked for.
        delete far;
        QCOMPARE(list.count(), rows);
        QCOMPARE(list.item(5000)->subItemCount(1), 2);
        QCOMPARE(source->made.count(5000), 2);

        // Rows inserted go after the source's, even those asked for on top;
        // one deleted leaves the list.
        list.insertItem(row(&list, QStringLiteral("inserted")), 0);
        QCOMPARE(list.count(), rows + 1);
        QCOMPARE(list.item(rows)->getSubItemText(1, 0), QStringLiteral("inserted"));
        QCOMPARE(list.item(0)->getSubItemText(1, 0), QStringLiteral("Row 0"));
        delete list.item(rows);
        QCOMPARE(list.count(), rows);

        list.clear();
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.currentItem(), -1);
        QCOMPARE(list.item(0), nullptr);
    }

    void comboBoxReadsPictureFilesWhenDrawn_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("inserted one by one") << 0;
        QTest::newRow("inserted at once") << 1;
        QTest::newRow("from a source") << 2;
    }

    void comboBoxReadsPictureFilesWhenDrawn()
    {
        QFETCH(int, how);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const int items = 500;
        auto file = [&](int i) { return dir.filePath(QStringLiteral("icon%1.png").arg(i)); };
        for (int i = 0; i < items; ++i) {
            if (i != 2) // item 2's file is missing
                QVERIFY(writePicture(file(i), Qt::red));
        }
        QPixmap fallback(16, 16);
        fallback.fill(Qt::blue);
        ZComboBox combo;
        QStringList files, texts;
        for (int i = 0; i < items; ++i) {
            files << file(i);
            texts << QStringLiteral("App %1").arg(i);
        }
        auto source = std::make_shared<CountingSource>(files, texts);
        if (how == 2) {
            combo.setItemSource(source, fallback);
        } else if (how == 1) {
            // In two pieces, the second put after the first.
            combo.insertItems(files.first(10), fallback, texts.first(10), 0);
            combo.insertItems(files.mid(10), fallback, texts.mid(10), -1);
        } else {
            for (int i = 0; i < items; ++i)
                combo.insertItem(file(i), fallback, QStringLiteral("App %1").arg(i), i);
        }
        // The last but one item names the same file as the first; with a
        // source, an item inserted at its rows goes after them.
        combo.insertItem(file(0), fallback, QStringLiteral("Same as App 0"), how == 2 ? 0 : -1);
        combo.insertItem(QString(), fallback, QStringLiteral("No file"), -1);
        QCOMPARE(combo.count(), items + 2);
        QCOMPARE(combo.itemText(1), QStringLiteral("App 1"));
        QCOMPARE(combo.itemText(10), QStringLiteral("App 10"));
        QCOMPARE(combo.itemText(items - 1), QStringLiteral("App %1").arg(items - 1));
        QCOMPARE(combo.currentItem(), 0);

        source->asked = 0;
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        combo.grab();
        // Drawn closed, the box asks for the current row (a few times), not
        // for every row.
        if (how == 2)
            QVERIFY2(source->asked < 20, qPrintable(QString::number(source->asked)));
        combo.showPopup();
        QAbstractItemView *list = combo.view();
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        list->viewport()->grab();
        const int shownRows = list->indexAt(list->viewport()->rect().bottomLeft()).row();
        QVERIFY2(shownRows > 2 && shownRows < items / 2, qPrintable(QString::number(shownRows)));
        // Opened, it asks for the picture files of the rows it shows, not of
        // all it measures.
        if (how == 2)
            QVERIFY2(source->filesAsked < items / 2,
                     qPrintable(QString::number(source->filesAsked)));
        combo.hidePopup();

        for (int i = 0; i < items; ++i)
            QVERIFY(writePicture(file(i), Qt::green));
        QCOMPARE(iconColour(combo, 0), QColor(Qt::red)); // the current item, drawn
        QCOMPARE(iconColour(combo, 1), QColor(Qt::red)); // a row of the open list
        QCOMPARE(iconColour(combo, 2), QColor(Qt::blue)); // missing when drawn: not asked again
        QCOMPARE(iconColour(combo, items - 1), QColor(Qt::green)); // never drawn: read now
        QCOMPARE(iconColour(combo, items), QColor(Qt::red)); // its file was read for item 0
        QCOMPARE(iconColour(combo, items + 1), QColor(Qt::blue));

        // Cleared, a box drops its source with its items, and takes another.
        if (how == 2) {
            combo.clear();
            QCOMPARE(combo.count(), 0);
            combo.setItemSource(source, fallback);
            QCOMPARE(combo.count(), items);
            QCOMPARE(combo.currentItem(), 0);
        }
    }
};

QTEST_MAIN(TestLists)
#include "tst_lists.moc"
