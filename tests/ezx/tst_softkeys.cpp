/*
 * Drives the soft-key bar, its options menu and the main window together through key presses,
 * mouse clicks and direct calls, and compares what a user would see or set off. The interaction
 * tests build a Screen, which is a shown window with content, bar and menu already joined. They
 * open the menu through the left key, act on it, and then read the receiver's list of calls, the
 * menu's state and the widget with the focus. The order matters: the window must be active before
 * focus is given, and the menu must be open before it is sent keys or clicks.
 */
#include "zkbmainwidget.h"
#include "zoptionsmenu.h"
#include "zscrollpanel.h"
#include "zsoftkey.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QPointer>
#include <QTest>

#include <utility>

// Records which slot ran and what the menu said was active during the call.
class Receiver : public QObject
{
    Q_OBJECT
public:
    // One number per run of chosen(), in order, so a missing call and a doubled one both show in a
    // comparison.
    QList<int> calls;
    // With no menu set, chosen() records -2.
    ZOptionsMenu *menu = nullptr;

public slots:
    // The id is asked for inside the slot because the menu must still know its active entry while
    // the slot runs; asking after the call would not test that.
    void chosen() { calls.append(menu ? menu->getActiveItemId() : -2); }
};

class TestSoftKeys : public QObject
{
    Q_OBJECT

private:
    // A column inside every row of a menu, left of the entries' texts.
    static constexpr int ProbeX = 12;

    // The first and last row of pixels of the highlighted entry: the run of
    // rows where the probe column differs from the panel's margin beside it,
    // which only the highlight fills (a separator's line is one pixel high).
    static std::pair<int, int> highlightedRows(ZOptionsMenu *menu)
    {
        // The rows found in this picture are later used as widget coordinates, so one pixel of the
        // picture has to be one of the widget.
        const QImage picture = menu->grab().toImage();
        // An empty run, one shorter than a single row (second - first is -1 against 0), so the
        // first run found replaces it. If none is found, the caller sees -1 as the height and
        // fails its check.
        std::pair<int, int> best{0, -1};
        int start = -1;
        // The loop goes one step past the last row. There differs is false, which closes a run
        // that reaches the bottom edge.
        for (int y = 0; y <= picture.height(); ++y) {
            // The height is tested first, so pixel() is not asked for a row outside the picture.
            const bool differs =
                    y < picture.height() && picture.pixel(ProbeX, y) != picture.pixel(4, y);
            if (differs && start < 0)
                start = y;
            if (!differs && start >= 0) {
                // Example: rows 20 to 39 differ. At y = 40 the run gives 19, more than -1, and
                // best becomes {20, 39}. A separator's line at row 45 then gives 0 and is passed
                // over. Of equally long runs the first stays.
                if (y - 1 - start > best.second - best.first)
                    best = {start, y - 1};
                start = -1;
            }
        }
        return best;
    }

    // What an interaction test needs, on one shown window. The window is declared first and so
    // destroyed last, after the receiver, whose destruction cuts its connections. The widgets
    // behind the plain pointers are not deleted by Screen itself.
    struct Screen
    {
        ZKbMainWidget window{3, nullptr, "ZMainWidget", 0};
        ZSoftKey *keys;
        ZOptionsMenu *menu;
        QListWidget *content;
        Receiver receiver;
        Screen()
        {
            content = new QListWidget;
            content->addItem(QStringLiteral("row"));
            window.setContentWidget(content);
            keys = new ZSoftKey(nullptr, &window, &window);
            menu = new ZOptionsMenu(QRect(0, 0, -1, -1), keys, nullptr, 0, 2);
            // Without this, chosen() would record -2 instead of the id of the chosen entry.
            receiver.menu = menu;
            keys->setOptMenu(ZSoftKey::LEFT, menu);
            keys->setText(ZSoftKey::LEFT, QStringLiteral("Menu"));
            keys->setText(ZSoftKey::RIGHT, QStringLiteral("Exit"));
            window.setSoftKey(keys);
            window.show();
            // Only a widget in the active window is reported by QApplication::focusWidget(), so
            // the wait has to end before the content is given the focus.
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            // The content starts with the focus, so that tests can see it come back when the menu
            // closes.
            content->setFocus();
        }
    };

private slots:
    // A part put into a window (content, soft-key bar, panel child) shows
    // with it: at once when the window is already on screen, with the
    // window otherwise, and even when it had been hidden on purpose.
    void partsShowWithTheirWindow_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("afterShow");
        QTest::addColumn<bool>("hiddenFirst");
        for (const char *part : {"content", "softkey", "panelchild"}) {
            // Three parts in three situations make nine rows; the hidden part is tried with a
            // window shown afterwards.
            QTest::addRow("%s before show", part) << QString(part) << false << false;
            QTest::addRow("%s after show", part) << QString(part) << true << false;
            QTest::addRow("%s hidden first", part) << QString(part) << false << true;
        }
    }
    void partsShowWithTheirWindow()
    {
        QFETCH(QString, part);
        QFETCH(bool, afterShow);
        QFETCH(bool, hiddenFirst);
        ZKbMainWidget window(3, nullptr, "ZMainWidget", 0);
        auto *panel = new ZScrollPanel(&window);
        // A panel child needs its panel in the window to become visible. For the row "content" the
        // place stays free, because the added label is to take it.
        if (part != QLatin1String("content"))
            window.setContentWidget(panel);
        if (afterShow) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        // Both branches of a conditional expression need one type, hence the cast to QWidget *.
        QWidget *added = part == QLatin1String("softkey")
                ? static_cast<QWidget *>(new ZSoftKey(nullptr, &window, &window))
                : new QLabel(QStringLiteral("part"), &window);
        // Qt remembers an explicit hide(): showing the parent later leaves such a child hidden.
        // The window has to show the part itself when it takes it in.
        if (hiddenFirst)
            added->hide();
        if (part == QLatin1String("content"))
            window.setContentWidget(added);
        else if (part == QLatin1String("softkey"))
            window.setSoftKey(static_cast<ZSoftKey *>(added));
        else
            panel->addChild(added, 5, 5);
        if (!afterShow) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        // isVisible() is true only if the parents are visible too. The ancestor check below adds
        // that the part is in this window and not on screen as a window of its own.
        QVERIFY(added->isVisible());
        QVERIFY(window.isAncestorOf(added));
    }

    // The last two arguments are the id and the index. "c" goes to index 0, "a" to 0 pushes it to
    // 1, and the separator at 1 pushes it to 2. The index -1 appends "end" at 3. Ids move with
    // their entries and do not affect the order.
    void entriesStandInIndexOrder()
    {
        ZOptionsMenu menu(QRect(), nullptr);
        QPixmap icon(16, 16);
        icon.fill(Qt::red);
        menu.insertItem(QStringLiteral("c"), nullptr, &icon, true, 6, 0);
        menu.insertItem(QStringLiteral("a"), nullptr, nullptr, true, 0, 0);
        menu.insertSeparator(1, 1);
        menu.insertItem(QStringLiteral("end"), nullptr, nullptr, true, 9, -1);
        QCOMPARE(menu.count(), 4);
        QCOMPARE(menu.textAt(0), QStringLiteral("a"));
        QVERIFY(menu.isSeparatorAt(1));
        QCOMPARE(menu.idAt(1), 1);
        QCOMPARE(menu.textAt(2), QStringLiteral("c"));
        QCOMPARE(menu.idAt(2), 6);
        QCOMPARE(menu.idAt(3), 9);
    }

    void connectItemRejectsUnknownSlot()
    {
        ZOptionsMenu menu(QRect(), nullptr);
        Receiver receiver;
        menu.insertItem(QStringLiteral("a"), nullptr, nullptr, true, 0, 0);
        // This must come before the call that warns. Qt Test also fails the test if the announced
        // message never arrives, so the exact wording is checked as well.
        QTest::ignoreMessage(QtWarningMsg,
                             "ZOptionsMenu::connectItem: Receiver has no slot missing()");
        QVERIFY(!menu.connectItem(0, &receiver, SLOT(missing())));
        QVERIFY(menu.connectItem(0, &receiver, SLOT(chosen())));
        // The slot exists here, but no entry has the id 5.
        QVERIFY(!menu.connectItem(5, &receiver, SLOT(chosen())));
    }

    void leftKeyOpensMenuAndChoosesTheHighlightedEntry_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("expectedCalls");
        using L = QList<int>;
        // F1 has two roles: it opens the closed menu, and in the open menu it chooses the
        // highlighted entry, which is the first one right after opening.
        QTest::newRow("F1 F1 chooses the first entry") << L{Qt::Key_F1, Qt::Key_F1} << L{0};
        QTest::newRow("Return chooses") << L{Qt::Key_F1, Qt::Key_Return} << L{0};
        // The menu built below has entries 0, 2 and 4 with separators 1 and 3, so one Down leads
        // from 0 to 2.
        QTest::newRow("Down skips the separator")
                << L{Qt::Key_F1, Qt::Key_Down, Qt::Key_Return} << L{2};
        QTest::newRow("Up wraps to the last entry")
                << L{Qt::Key_F1, Qt::Key_Up, Qt::Key_F1} << L{4};
        QTest::newRow("F2 closes without choosing") << L{Qt::Key_F1, Qt::Key_F2} << L{};
        QTest::newRow("Escape closes without choosing") << L{Qt::Key_F1, Qt::Key_Escape} << L{};
        // Two Downs go 0, 2, 4. Were separators counted as stops, the highlight would be on 2 and
        // the result would differ.
        QTest::newRow("choosing a separator is impossible")
                << L{Qt::Key_F1, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << L{4};
    }

    void leftKeyOpensMenuAndChoosesTheHighlightedEntry()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, expectedCalls);
        Screen s;
        s.menu->insertItem(QStringLiteral("first"), nullptr, nullptr, true, 0, 0);
        s.menu->insertSeparator(1, 1);
        s.menu->insertItem(QStringLiteral("second"), nullptr, nullptr, true, 2, 2);
        s.menu->insertSeparator(3, 3);
        s.menu->insertItem(QStringLiteral("third"), nullptr, nullptr, true, 4, 4);
        // The separators get no slot: a choice that landed on one would leave the list without the
        // expected id.
        for (int id : {0, 2, 4})
            QVERIFY(s.menu->connectItem(id, &s.receiver, SLOT(chosen())));
        for (int key : keys) {
            // The target is looked up again for each key, as a real key goes to whichever widget
            // has the focus at that moment; that may change when the menu opens or closes.
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &s.window;
            QTest::keyClick(target, Qt::Key(key));
        }
        QCOMPARE(s.receiver.calls, expectedCalls);
        QVERIFY(!s.menu->isOpen());
        // Keys go back to the content once the menu has closed.
        QCOMPARE(QApplication::focusWidget(), s.content);
    }

    void softKeyTextsFollowTheMenu()
    {
        Screen s;
        s.keys->setTextForOptMenuShow(QStringLiteral("Pick"), QStringLiteral("Back"));
        // Set while the menu is closed, this text takes the place of "Menu" at once. The pair for
        // the open menu waits until the menu opens.
        s.keys->setTextForOptMenuHide(QStringLiteral("Options"));
        QCOMPARE(s.keys->text(ZSoftKey::LEFT), QStringLiteral("Options"));
        s.keys->pressKey(ZSoftKey::LEFT);
        QVERIFY(s.menu->isOpen());
        QCOMPARE(s.keys->text(ZSoftKey::LEFT), QStringLiteral("Pick"));
        QCOMPARE(s.keys->text(ZSoftKey::RIGHT), QStringLiteral("Back"));
        // With the menu open, the right key closes it.
        s.keys->pressKey(ZSoftKey::RIGHT);
        QVERIFY(!s.menu->isOpen());
        QCOMPARE(s.keys->text(ZSoftKey::LEFT), QStringLiteral("Options"));
        // No right text was given for the closed menu, so the one from setText() comes back.
        QCOMPARE(s.keys->text(ZSoftKey::RIGHT), QStringLiteral("Exit"));
    }

    void emptyMenuTextsStayEmptyWhenSet()
    {
        Screen s;
        // Empty texts count as set, not as a request to keep "Menu" and "Exit".
        s.keys->setTextForOptMenuShow(QString(), QString());
        s.keys->pressKey(ZSoftKey::LEFT);
        QCOMPARE(s.keys->text(ZSoftKey::LEFT), QString());
        QCOMPARE(s.keys->text(ZSoftKey::RIGHT), QString());
    }

    void rightKeyCallsItsClickedSlot()
    {
        Screen s;
        s.keys->setClickedSlot(ZSoftKey::RIGHT, &s.receiver, SLOT(chosen()));
        // Without a menu to ask, the slot records -2, which is no id used in this test.
        s.receiver.menu = nullptr;
        // The key is sent to the content, not to the bar: F2 has to reach the bar from wherever
        // the focus is.
        QTest::keyClick(s.content, Qt::Key_F2);
        QCOMPARE(s.receiver.calls, QList<int>{-2});
        // Setting the slot again replaces the connection instead of adding one.
        s.keys->setClickedSlot(ZSoftKey::RIGHT, &s.receiver, SLOT(chosen()));
        s.keys->pressKey(ZSoftKey::RIGHT);
        // One call from the F2 above and one from pressKey(). A second connection left in place
        // would make it three.
        QCOMPARE(s.receiver.calls.size(), 2);
    }

    void clickOnAKeyPressesIt()
    {
        Screen s;
        QSignalSpy right(s.keys, &ZSoftKey::rightClicked);
        // The right key is clicked while the menu is closed, because with it open that key serves
        // to close the menu.
        QTest::mouseClick(s.keys, Qt::LeftButton, {}, QPoint(s.keys->width() - 5, 5));
        QCOMPARE(right.count(), 1);
        QTest::mouseClick(s.keys, Qt::LeftButton, {}, QPoint(5, 5));
        // The menu has no entries in this test, and the left key opens it all the same.
        QVERIFY(s.menu->isOpen());
    }

    void menuOpensAboveTheSoftKeyBar()
    {
        Screen s;
        s.menu->insertItem(QStringLiteral("only"), nullptr, nullptr, true, 0, 0);
        s.keys->pressKey(ZSoftKey::LEFT);
        // The menu lies inside the main window and is no window of its own.
        QCOMPARE(s.menu->window(), &s.window);
        // bottom() is the last row still inside the menu, so strictly less means that menu and bar
        // do not share a row.
        QVERIFY(s.menu->geometry().bottom() < s.keys->geometry().top());
        QCOMPARE(s.menu->currentIndex(), 0);
    }

    void longMenuScrollsWithTheHighlight()
    {
        Screen s;
        // There must be more entries than the panel can show, or the first shown index would stay
        // 0 after the jump to the end.
        for (int i = 0; i < 30; ++i)
            s.menu->insertItem(QStringLiteral("entry %1").arg(i), nullptr, nullptr, true, i, i);
        s.keys->pressKey(ZSoftKey::LEFT);
        QCOMPARE(s.menu->firstShownIndex(), 0);
        QTest::keyClick(s.menu, Qt::Key_Up); // wraps to the last entry
        QCOMPARE(s.menu->currentIndex(), 29);
        QVERIFY(s.menu->firstShownIndex() > 0);
        QTest::keyClick(s.menu, Qt::Key_Down); // and back to the first
        QCOMPARE(s.menu->firstShownIndex(), 0);
    }

    // The mouse chooses the entry drawn under it, in a scrolled menu too,
    // and closes the menu when it presses outside the panel. Where an entry
    // is drawn is read from the menu's picture, as a user sees it.
    void mouseChoosesAndCloses_data()
    {
        QTest::addColumn<int>(
                "entries"); // "entry i" with the id i; in a menu of 3, 1 is a separator
        QTest::addColumn<QList<int>>("keys"); // pressed in the open menu before the click
        QTest::addColumn<int>("target"); // the highlighted entry whose place is clicked
        QTest::addColumn<QList<int>>("moves"); // keys between finding the place and the click
        QTest::addColumn<QString>(
                "where"); // on the entry or its top, right of it, outside, the separator
        QTest::addColumn<QList<int>>("expectedCalls");
        QTest::addColumn<bool>("staysOpen");
        using L = QList<int>;
        const QString on = QStringLiteral("on"), top = QStringLiteral("top"),
                      right = QStringLiteral("right"), outside = QStringLiteral("outside"),
                      separator = QStringLiteral("separator");
        // Entry 0 is located while highlighted, then Down moves the highlight to 2. A click at the
        // recorded place must choose 0, so the position counts and not the highlight.
        QTest::newRow("click chooses the entry under it, not the highlighted one")
                << 3 << L{} << 0 << L{Qt::Key_Down} << on << L{0} << false;
        // Up wraps from 0 to 29, where the place is read. The second Up moves the highlight to 28
        // without scrolling, and the click must still choose 29.
        QTest::newRow("click on a scrolled menu's last entry")
                << 30 << L{Qt::Key_Up} << 29 << L{Qt::Key_Up} << on << L{29} << false;
        // Two Ups reach 28, whose place is read; Down then highlights 29.
        QTest::newRow("click on a scrolled menu's entry above the highlight")
                << 30 << L{Qt::Key_Up, Qt::Key_Up} << 28 << L{Qt::Key_Down} << on << L{28} << false;
        // The topmost row of pixels catches a boundary that is off by one, which a click in the
        // middle would miss.
        QTest::newRow("click on an entry's first row of pixels")
                << 30 << L{Qt::Key_Up} << 29 << L{Qt::Key_Up} << top << L{29} << false;
        QTest::newRow("click right of the panel closes without choosing")
                << 3 << L{} << 0 << L{} << right << L{} << false;
        QTest::newRow("click above the panel closes without choosing")
                << 3 << L{} << 0 << L{} << outside << L{} << false;
        QTest::newRow("click on a separator neither chooses nor closes")
                << 3 << L{} << 0 << L{} << separator << L{} << true;
    }

    void mouseChoosesAndCloses()
    {
        QFETCH(int, entries);
        QFETCH(QList<int>, keys);
        QFETCH(int, target);
        QFETCH(QList<int>, moves);
        QFETCH(QString, where);
        QFETCH(QList<int>, expectedCalls);
        QFETCH(bool, staysOpen);
        Screen s;
        for (int i = 0; i < entries; ++i) {
            if (entries == 3 && i == 1) {
                s.menu->insertSeparator(i, i);
                // The separator is neither inserted as an entry nor given a slot.
                continue;
            }
            s.menu->insertItem(QStringLiteral("entry %1").arg(i), nullptr, nullptr, true, i, i);
            QVERIFY(s.menu->connectItem(i, &s.receiver, SLOT(chosen())));
        }
        s.keys->pressKey(ZSoftKey::LEFT);
        for (int key : keys)
            QTest::keyClick(s.menu, Qt::Key(key));
        // Makes sure the keys led where the row says; otherwise the place of another entry would
        // be read.
        QCOMPARE(s.menu->currentIndex(), target);
        // The place is read now because the picture shows where an entry lies only while that
        // entry is highlighted.
        const int first = s.menu->firstShownIndex();
        const auto [top, bottom] = highlightedRows(s.menu);
        // Rejects both the empty result, which gives -1, and a separator's line, which gives 0.
        QVERIFY2(bottom - top > 8, "no highlighted row found");
        for (int key : moves)
            QTest::keyClick(s.menu, Qt::Key(key));
        // Had the moves scrolled the menu, the recorded rows would now show another entry and the
        // click would test the wrong thing.
        QCOMPARE(s.menu->firstShownIndex(), first);

        const int middle = (top + bottom) / 2;
        // The menu widget reaches beyond the panel it draws, so points near its right and upper
        // edges lie outside the panel. The last choice is the separator: in the menu of 3 it
        // follows entry 0, four rows below the highlight's end.
        const QPoint at = where == QLatin1String("on") ? QPoint(ProbeX, middle)
                : where == QLatin1String("top")        ? QPoint(ProbeX, top)
                : where == QLatin1String("right")      ? QPoint(s.menu->width() - 3, middle)
                : where == QLatin1String("outside")    ? QPoint(ProbeX, 3)
                                                       : QPoint(ProbeX, bottom + 4);
        QTest::mouseClick(s.menu, Qt::LeftButton, {}, at);
        QCOMPARE(s.receiver.calls, expectedCalls);
        QCOMPARE(s.menu->isOpen(), staysOpen);
        // An open menu keeps the focus, so its return is checked only after closing.
        if (!staysOpen)
            QCOMPARE(QApplication::focusWidget(), s.content);
    }

    void longTextsDoNotWidenTheWindow()
    {
        Screen s;
        s.window.setMainWidgetTitle(QString(60, QLatin1Char('T')));
        s.keys->setText(ZSoftKey::LEFT, QString(40, QLatin1Char('L')));
        s.keys->setText(ZSoftKey::RIGHT, QString(40, QLatin1Char('R')));
        // The minimum width must not grow with the title or the key texts, or the layout would
        // force the window wider than 240 pixels.
        QVERIFY(s.window.minimumSizeHint().width() <= 240);
        // text() gives back all forty letters, however little of them fits on the key.
        QCOMPARE(s.keys->text(ZSoftKey::RIGHT), QString(40, QLatin1Char('R')));
    }

    void replacedMenuIsTheOneOpened()
    {
        Screen s;
        auto *second = new ZOptionsMenu(QRect(), s.keys);
        s.keys->setOptMenu(ZSoftKey::LEFT, second);
        s.keys->pressKey(ZSoftKey::LEFT);
        QVERIFY(second->isOpen());
        // The first menu is still asked here, so setOptMenu() must not delete the menu it
        // replaces.
        QVERIFY(!s.menu->isOpen());
    }

    // A menu that has been open sits in its window, not its bar: made
    // again with new keys (a language chosen), the old one goes with its
    // bar rather than stay in the window and in a screen reader's tree.
    void menuGoesWithItsBar()
    {
        Screen s;
        // Opening and closing once moves the menu into the window. Without that it would still be
        // a child of the bar and go with it in any case.
        s.keys->pressKey(ZSoftKey::LEFT);
        s.keys->pressKey(ZSoftKey::RIGHT);
        // A QPointer turns null when its object is destroyed, so it can be tested afterwards where
        // a plain pointer would dangle.
        QPointer<ZOptionsMenu> old = s.menu;
        QVERIFY(old->parentWidget() != s.keys);
        s.window.setSoftKey(new ZSoftKey(nullptr, &s.window, &s.window));
        // The check is repeated while events are processed, which leaves room for a deletion that
        // happens later from the event loop.
        QTRY_VERIFY(!old);
    }
};

QTEST_MAIN(TestSoftKeys)
#include "tst_softkeys.moc"
