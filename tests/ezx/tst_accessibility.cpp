/*
 * Drives the widgets through QAccessibleInterface as a screen reader would, and compares the
 * roles, names, states and children it finds with what the widgets hold. initTestCase() installs
 * the accessibility support first, and the tests after it rely on that. They get an interface with
 * of(), list children with names() and act through press(). A press action takes effect only after
 * the call has returned, so tests wait for its result with the QTRY_ macros, which run the event
 * loop.
 */
#include "zaccessiblefactory.h"
#include "zcombobox.h"
#include "zkbmainwidget.h"
#include "zlabel.h"
#include "zlistbox.h"
#include "zlistboxitem.h"
#include "zmessagedlg.h"
#include "znavtabwidget.h"
#include "znoticedlg.h"
#include "zoptionsmenu.h"
#include "zsinglecapturedlg.h"
#include "zsingleselectdlg.h"
#include "zsoftkey.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// The interface belongs to Qt's accessibility cache and lasts as long as its object, so the tests
// keep the pointer across changes of the widget and do not delete it.
QAccessibleInterface *of(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// A child without a name still adds an empty entry, so that a position in the result is also the
// child's index.
QStringList names(QAccessibleInterface *parent)
{
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i)
        out << parent->child(i)->text(QAccessible::Name);
    return out;
}

// Performs an action after checking that it is on offer: doAction() returns nothing, so a missing
// action would otherwise pass unnoticed. A failed check leaves only this function; the calling
// test is marked as failed but runs on.
void press(QAccessibleInterface *iface,
           const QString &action = QAccessibleActionInterface::pressAction())
{
    QVERIFY(iface->actionInterface());
    QVERIFY2(iface->actionInterface()->actionNames().contains(action), qPrintable(action));
    iface->actionInterface()->doAction(action);
}

// Puts both texts into the same sub-item, 1, in this order. listRows() expects the first as the
// row's accessible name and the second as its description. The caller still has to pass the item
// to insertItem().
ZListBoxItem *row(ZListBox *list, const QString &first, const QString &second)
{
    auto *item = new ZListBoxItem(list, QStringLiteral("%I%M"));
    item->appendSubItem(1, first);
    item->appendSubItem(1, second);
    return item;
}

} // namespace

// Target for the calls that take a receiver and a SLOT() string. Such a string is looked up in the
// meta-object, so the class needs Q_OBJECT and called() must stay a slot. The count tells a
// command not yet run from one run once or twice.
class Receiver : public QObject
{
    Q_OBJECT
public:
    int calls = 0;
public slots:
    void called() { ++calls; }
};

// Qt Test runs the private slots in the order declared, after initTestCase(), and
// noticeSpokenText() once for each row of its _data() function. Each test builds its own widgets,
// so none depends on the state another left.
class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    // The events need a platform with an accessibility bridge; the AT-SPI
    // tests (tests/a11y) hear them.
    void initTestCase() { ezxInstallAccessibility(); }

    void windowAndTitle()
    {
        ZKbMainWidget window(3, nullptr, "ZMainWidget", 0);
        window.setMainWidgetTitle(QStringLiteral("Launcher demo"));
        QAccessibleInterface *iface = of(&window);
        QCOMPARE(iface->role(), QAccessible::Window);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Launcher demo"));
        QAccessibleInterface *title = iface->child(0);
        QCOMPARE(title->role(), QAccessible::Heading);
        QCOMPARE(title->text(QAccessible::Name), QStringLiteral("Launcher demo"));
        // The heading is a leaf: whatever draws the title inside it must not turn up as a second
        // node with the same words.
        QCOMPARE(title->childCount(), 0);

        // A modal screen over another one is a dialog.
        ZMainWidget modal(3, &window, "dlg", ZWFlags::TopLevel | ZWFlags::Modal);
        QCOMPARE(of(&modal)->role(), QAccessible::Dialog);
    }

    void softKeysArePushButtons()
    {
        ZKbMainWidget window(3, nullptr, "ZMainWidget", 0);
        auto *keys = new ZSoftKey(nullptr, &window, &window);
        auto *menu = new ZOptionsMenu(QRect(), keys);
        menu->insertItem(QStringLiteral("Run"), nullptr, nullptr, true, 0, 0);
        keys->setOptMenu(ZSoftKey::LEFT, menu);
        keys->setText(ZSoftKey::LEFT, QStringLiteral("Options"));
        keys->setText(ZSoftKey::RIGHT, QStringLiteral("Exit"));
        Receiver receiver;
        keys->setClickedSlot(ZSoftKey::RIGHT, &receiver, SLOT(called()));
        window.setSoftKey(keys);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QAccessibleInterface *bar = of(keys);
        QCOMPARE(bar->role(), QAccessible::ToolBar);
        QAccessibleInterface *left = of(keys->keyLabel(ZSoftKey::LEFT));
        QAccessibleInterface *right = of(keys->keyLabel(ZSoftKey::RIGHT));
        QCOMPARE(left->role(), QAccessible::PushButton);
        QCOMPARE(left->text(QAccessible::Name), QStringLiteral("Options"));
        QCOMPARE(right->text(QAccessible::Name), QStringLiteral("Exit"));
        QVERIFY(left->state().hasPopup);
        QVERIFY(!right->state().hasPopup);
        // The label's own interface, fetched directly, must be the one that the bar counts as its
        // first child.
        QCOMPARE(bar->indexOfChild(left), 0);

        // The press runs after the call has returned, as a click would.
        press(right);
        // No events have been processed since press(), so a count of 1 here would mean that the
        // slot ran inside the call.
        QCOMPARE(receiver.calls, 0);
        QTRY_COMPARE(receiver.calls, 1);
        // A key whose text changed before then is not the key pressed
        // ("Stop" become "Exit" again as the command ended).
        keys->setText(ZSoftKey::RIGHT, QStringLiteral("Stop"));
        // Pressed as "Stop", but the text is "Exit" again before the event loop runs, so this
        // press must be dropped and the count must stay at 1.
        press(right);
        keys->setText(ZSoftKey::RIGHT, QStringLiteral("Exit"));
        // There is no event to wait for when nothing should happen, so a fixed time gives a
        // wrongly kept press the chance to arrive.
        QTest::qWait(50);
        QCOMPARE(receiver.calls, 1);

        // The key with the menu opens it; the keys' names follow their texts.
        press(left);
        QTRY_VERIFY(menu->isOpen());
        // The test sets neither "Select" nor "Back": the open menu changes the key texts, and the
        // same two interfaces must report the new ones.
        QCOMPARE(left->text(QAccessible::Name), QStringLiteral("Select"));
        QCOMPARE(right->text(QAccessible::Name), QStringLiteral("Back"));

        // A key without text is not shown to the user, nor to a reader.
        menu->closeMenu();
        keys->setText(ZSoftKey::RIGHT, QString());
        // Only the state changes: the interface fetched while the key had a text goes on answering
        // for it.
        QVERIFY(right->state().invisible);
        QVERIFY(!left->state().invisible);

        // The key's text for a reader that reads by lines and words.
        keys->setText(ZSoftKey::LEFT, QStringLiteral("Running…"));
        // An end of -1 means up to the end of the text.
        QCOMPARE(left->textInterface()->text(0, -1), QStringLiteral("Running…"));
    }

    void optionsMenuItems()
    {
        ZKbMainWidget window(3, nullptr, "ZMainWidget", 0);
        auto *keys = new ZSoftKey(nullptr, &window, &window);
        auto *menu = new ZOptionsMenu(QRect(), keys);
        Receiver receiver;
        menu->insertItem(QStringLiteral("  About"), nullptr, nullptr, true, 0, 0);
        menu->insertSeparator(1, 1);
        // The id, 3, differs from the entry's place, 2, so that a mix-up of the two would show:
        // connectItem() and getActiveItemId() use the id, child() the place.
        menu->insertItem(QStringLiteral("  Edit"), nullptr, nullptr, true, 3, 2);
        menu->connectItem(3, &receiver, SLOT(called()));
        keys->setOptMenu(ZSoftKey::LEFT, menu);
        window.setSoftKey(keys);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QAccessibleInterface *iface = of(menu);
        QCOMPARE(iface->role(), QAccessible::PopupMenu);
        // The names lack the two leading spaces of the inserted texts. The separator keeps its
        // place with an empty name, which makes "Edit" child 2 and not child 1.
        QCOMPARE(names(iface), (QStringList{"About", "", "Edit"}));
        QCOMPARE(iface->child(0)->role(), QAccessible::MenuItem);
        QCOMPARE(iface->child(1)->role(), QAccessible::Separator);
        // The separator does have an action interface, but one that offers nothing to press.
        QVERIFY(iface->child(1)->actionInterface()->actionNames().isEmpty());
        // The same object each time, so that a client's id stays valid.
        QCOMPARE(iface->child(2), iface->child(2));
        QCOMPARE(iface->indexOfChild(iface->child(2)), 2);

        // Closed: nothing of it is shown or focused.
        QVERIFY(iface->state().invisible);
        QVERIFY(iface->child(0)->state().invisible);
        QVERIFY(!iface->child(0)->state().focused);

        // pressKey() opens the menu before it returns, unlike the press action, so isOpen() is
        // checked without waiting.
        keys->pressKey(ZSoftKey::LEFT);
        QVERIFY(menu->isOpen());
        QVERIFY(!iface->child(0)->state().invisible);
        QVERIFY(iface->child(0)->state().focused);
        QCOMPARE(iface->focusChild(), iface->child(0));
        // rect() and childAt() both use screen coordinates, so the centre of an entry must lead
        // back to that entry. The check comes while the menu is open, when its entries have a
        // place on the screen.
        QVERIFY(iface->childAt(iface->child(2)->rect().center().x(),
                               iface->child(2)->rect().center().y())
                == iface->child(2));

        // Down skips the separator; the reader hears the new entry.
        QTest::keyClick(menu, Qt::Key_Down);
        QVERIFY(iface->child(2)->state().focused);
        QVERIFY(!iface->child(0)->state().focused);

        // Pressing an entry chooses it, after the call has returned.
        press(iface->child(2));
        QCOMPARE(receiver.calls, 0);
        QTRY_COMPARE(receiver.calls, 1);
        // The choice is recorded under the id of the entry, and choosing also closes the menu.
        QCOMPARE(menu->getActiveItemId(), 3);
        QVERIFY(!menu->isOpen());
    }

    void listRows()
    {
        ZNavTabWidget tabs(1, false, false, nullptr, nullptr, 52);
        auto *shown = new ZListBox(QStringLiteral("%I%M"), &tabs);
        auto *hidden = new ZListBox(QStringLiteral("%I%M"), &tabs);
        shown->insertItem(row(shown, QStringLiteral("Counter"), QStringLiteral("Never run")));
        shown->insertItem(row(shown, QStringLiteral("Clock"), QString()));
        hidden->insertItem(row(hidden, QStringLiteral("Note"), QStringLiteral("No notes yet")));
        tabs.addTab(shown, QIcon(), QString());
        tabs.addTab(hidden, QIcon(), QString());
        tabs.show();
        shown->setFocus();
        // Waits until the window is active and not merely exposed: a widget has the focus only in
        // the active window, and the focused states below depend on it.
        QVERIFY(QTest::qWaitForWindowActive(&tabs));

        QAccessibleInterface *list = of(shown);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), 2);
        QAccessibleInterface *counter = list->child(0);
        QCOMPARE(counter->role(), QAccessible::ListItem);
        QCOMPARE(counter->text(QAccessible::Name), QStringLiteral("Counter"));
        QCOMPARE(counter->text(QAccessible::Description), QStringLiteral("Never run"));
        // No row has been chosen yet: a filled list starts with its first row as the current one.
        QVERIFY(counter->state().selected);
        QVERIFY(counter->state().focused);
        // One node has the focus: the row, not the list as well.
        QVERIFY(!list->state().focused);
        QVERIFY(list->state().focusable);
        QVERIFY(!list->child(1)->state().selected);
        QCOMPARE(list->focusChild(), counter);

        // The list of a tab not shown: its current row, but not the focus.
        QAccessibleInterface *note = of(hidden)->child(0);
        QVERIFY(note->state().selected);
        QVERIFY(!note->state().focused);
        QVERIFY(note->state().invisible);

        // The focus moves with the current row, and is heard as it moves.
        QTest::keyClick(shown, Qt::Key_Down);
        QVERIFY(list->child(1)->state().focused);
        QVERIFY(!counter->state().focused);

        // Press selects the row as the select key does, after the call.
        QSignalSpy returned(shown, &ZListBox::returnPressed);
        QSignalSpy selected(shown, &ZListBox::selected);
        press(counter);
        QCOMPARE(returned.count(), 0);
        QTRY_COMPARE(returned.count(), 1);
        // returnPressed carries the item and selected the row number. Both must name row 0,
        // although the highlight stood on row 1 after the Down key, so the press acts on the row
        // pressed and not on the current one.
        QCOMPARE(returned.at(0).at(0).value<ZListBoxItem *>(), shown->item(0));
        QCOMPARE(selected.at(0).at(0).toInt(), 0);
        QCOMPARE(shown->currentItem(), 0);
        // SetFocus only moves the highlight.
        press(list->child(1), QAccessibleActionInterface::setFocusAction());
        // The focus action has moved the row by the time the call returns, so no wait is needed
        // here.
        QCOMPARE(shown->currentItem(), 1);
        QCOMPARE(returned.count(), 1);

        // A row of the tab not shown: pressed, its tab is shown first, so
        // that the program, which asks the current tab, runs that row.
        QSignalSpy hiddenReturned(hidden, &ZListBox::returnPressed);
        press(note);
        QTRY_COMPARE(hiddenReturned.count(), 1);
        QCOMPARE(tabs.currentPageIndex(), 1);
        // Still 1 after the event loop has run: neither the focus action nor the press on the
        // other tab's row made this list report a return.
        QCOMPARE(returned.count(), 1);
        // The focus is waited for on its own, so the test does not require it to have reached the
        // row by the time returnPressed is seen.
        QTRY_VERIFY(note->state().focused);
        QVERIFY(!list->child(1)->state().focused);

        // A row a filter hides is not among the children: places and
        // counts are those of the rows shown, and the focus is on one.
        tabs.setCurrentPage(0);
        shown->setFocus();
        // Fetched while both rows are shown; once row 0 is hidden, this row is child 0 and there
        // is no child 1.
        QAccessibleInterface *clock = list->child(1);
        // Moves the highlight off row 0 before that row is hidden, so that the current row is one
        // still shown.
        shown->setCurrentItem(1);
        shown->setRowHidden(0, true);
        QCOMPARE(list->childCount(), 1);
        QCOMPARE(list->child(0), clock);
        QCOMPARE(list->indexOfChild(clock), 0);
        // With Counter at row 0 hidden, Clock moves from place 1 to 0 and Counter has no place,
        // which is -1. Its interface still answers, as invisible and without the focus.
        QCOMPARE(list->indexOfChild(counter), -1);
        QCOMPARE(list->focusChild(), clock);
        QVERIFY(counter->state().invisible);
        QVERIFY(!counter->state().focused);
        shown->setRowHidden(0, false);
        // Shown again, the row comes back as the same interface object in its old place, and Clock
        // returns to 1.
        QCOMPARE(list->child(0), counter);
        QCOMPARE(list->indexOfChild(clock), 1);

        // A refilled list has the new rows; a row past its end is gone.
        shown->clear();
        // From here on only the list is asked: counter and clock stood for rows that clear() has
        // taken out.
        shown->insertItem(row(shown, QStringLiteral("Only"), QStringLiteral("row")));
        QCOMPARE(names(list), QStringList{"Only"});
        QVERIFY(!list->child(1));
    }

    void comboBoxValueAndItems()
    {
        ZComboBox combo(nullptr, "ZComboBox", true);
        combo.insertItem(QPixmap(), QStringLiteral("Alpha"));
        // The first list has one entry for each name in the last one.
        combo.insertItems({QString(), QString()}, QPixmap(), {"Beta", "Gamma"});
        QAccessibleInterface *iface = of(&combo);
        QCOMPARE(iface->role(), QAccessible::ComboBox);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Alpha"));
        // Without an accessible name of its own the box is named by its current text. Once
        // setAccessibleName() has been called, that name takes over and the text is left to the
        // value.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Alpha"));
        // Read as a text, the value is all of it, selected as chosen.
        QCOMPARE(iface->textInterface()->text(0, -1), QStringLiteral("Alpha"));
        // Starting at -1 shows that selection() really sets both. "Alpha" has five characters and
        // the end is exclusive, so the range is 0 to 5.
        int start = -1;
        int end = -1;
        QCOMPARE(iface->textInterface()->selectionCount(), 1);
        iface->textInterface()->selection(0, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, 5);
        combo.setAccessibleName(QStringLiteral("Installed applications:"));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Installed applications:"));

        // The entries are not children of the box itself but of the single list below it.
        QCOMPARE(iface->childCount(), 1);
        QAccessibleInterface *items = iface->child(0);
        QCOMPARE(items->role(), QAccessible::List);
        QCOMPARE(names(items), (QStringList{"Alpha", "Beta", "Gamma"}));
        QVERIFY(items->child(0)->state().selected);
        QVERIFY(!items->child(2)->state().selected);

        // Pressing an item picks it, as choosing it from the open list does.
        QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
        // The popup is not opened in this test: the press alone changes the current item, and the
        // signal must come once.
        press(items->child(2));
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(combo.currentItem(), 2);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Gamma"));
        QVERIFY(items->child(2)->state().selected);
        QVERIFY(!items->child(0)->state().selected);
        QCOMPARE(items->focusChild(), items->child(2));
    }

    void tabsAreNamed()
    {
        ZNavTabWidget tabs(1, false, false, nullptr, nullptr, 52);
        // More tabs than the bar's width holds: the bar shows its scroll
        // buttons, which are not tabs.
        tabs.resize(120, 200);
        const QStringList words{"Apps", "Tools", "Info", "Clock", "Tab 5 of 5"};
        for (int i = 0; i < words.size(); ++i) {
            tabs.addTab(new ZListBox(&tabs), QIcon(), QStringLiteral("wide label %1").arg(i));
            // The name goes by tab index, so the tab has to be added first. It differs from the
            // visible label, for example "Apps" against "wide label 0", so the names checked below
            // can only come from here.
            tabs.setTabAccessibleName(i, words.at(i));
        }
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QAccessibleInterface *bar = nullptr;
        QAccessibleInterface *self = of(&tabs);
        // The bar is looked for by role, so the test does not depend on its place among the
        // children.
        for (int i = 0; i < self->childCount(); ++i) {
            if (self->child(i)->role() == QAccessible::PageTabList)
                bar = self->child(i);
        }
        QVERIFY(bar);
        // Makes sure that there are tool buttons among the widgets; only then does the next
        // comparison show that they are left out of the tabs.
        QVERIFY(!tabs.findChildren<QToolButton *>().isEmpty());
        QCOMPARE(names(bar), words);
        for (int i = 0; i < bar->childCount(); ++i)
            QCOMPARE(bar->child(i)->role(), QAccessible::PageTab);
        QCOMPARE(bar->indexOfChild(bar->child(3)), 3);
        // The current tab is the selected one, and no tab claims the focus.
        QVERIFY(bar->child(0)->state().selected);
        QVERIFY(!bar->child(1)->state().selected);
        QVERIFY(!bar->child(0)->state().focused);
        // The bar itself is named after its current tab.
        QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Apps"));

        QSignalSpy changed(&tabs, &ZNavTabWidget::currentChanged);
        press(bar->child(1));
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(tabs.currentPageIndex(), 1);
        QVERIFY(bar->child(1)->state().selected);
        QVERIFY(!bar->child(0)->state().selected);
    }

    void noticeIsANotification()
    {
        QWidget window;
        window.resize(240, 320);
        window.show();
        auto *notice = new ZNoticeDlg(1, 3000, QStringLiteral("Saving the association"),
                                      QStringLiteral("Error"), &window, "z", true, 0);
        // Marks the text at index 1, "Error", as the outcome. That moves it to the front of the
        // spoken name, while the text interface below keeps the order of the texts, one on each
        // line.
        notice->setOutcomeText(1);
        notice->setDetail(QStringLiteral("Cannot write in the folder"));
        QAccessibleInterface *iface = of(notice);
        QCOMPARE(iface->role(), QAccessible::Notification);
        // Said once, as it shows: the name is all of it, the outcome first;
        // a description would be said again after it.
        QCOMPARE(iface->text(QAccessible::Name),
                 QStringLiteral("Error: Saving the association. Cannot write in the folder"));
        QVERIFY(iface->text(QAccessible::Description).isEmpty());
        QCOMPARE(iface->childCount(), 0);
        QCOMPARE(iface->textInterface()->text(0, -1),
                 QStringLiteral("Saving the association\nError\nCannot write in the folder"));
    }

    // The three texts are the first text, the second text and the detail, where an empty detail is
    // not set at all. The outcome is the index of the text that holds it, or -1 for none. An
    // outcome is spoken first and followed by a colon; the other texts are joined as sentences.
    void noticeSpokenText_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("outcome second, with a detail")
                << QStringList{"Saving the association", "OK", "rar for Gamma"} << 1
                << "OK: Saving the association. rar for Gamma";
        QTest::newRow("no outcome: the texts in order")
                << QStringList{"Command not found", "no-such-program", ""} << -1
                << "Command not found. no-such-program";
        QTest::newRow("outcome first already")
                << QStringList{"Stopped", "Wait", ""} << 0 << "Stopped: Wait";
        // Empty texts are left out together with their separators, so no full stop trails after
        // "Edited".
        QTest::newRow("an empty second text") << QStringList{"Edited", "", ""} << -1 << "Edited";
        // The outcome takes a colon only when something follows it, so it stands bare here.
        QTest::newRow("only the outcome") << QStringList{"", "Error", ""} << 1 << "Error";
        // The first text brings its own full stop, so only a space is added before the detail and
        // not a second stop.
        QTest::newRow("a first text ending its sentence")
                << QStringList{"Saved, not yet confirmed.", "OK", "Sync failed"} << 1
                << "OK: Saved, not yet confirmed. Sync failed";
    }

    void noticeSpokenText()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, outcome);
        QFETCH(QString, spoken);
        ZNoticeDlg notice(1, 3000, texts.at(0), texts.at(1), nullptr, "z", true, 0);
        // Rows without a detail test a notice on which setDetail() was never called.
        if (!texts.at(2).isEmpty())
            notice.setDetail(texts.at(2));
        notice.setOutcomeText(outcome);
        QCOMPARE(notice.spokenText(), spoken);
    }

    void dialogsNameTheirParts()
    {
        ZSingleCaptureDlg ask(QStringLiteral("Extension"),
                              QStringLiteral("Enter the file extension"), 0, nullptr, "dlg", true,
                              0, 0);
        QAccessibleInterface *dialog = of(&ask);
        QCOMPARE(dialog->role(), QAccessible::Dialog);
        QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("Extension"));
        // The field has no label of its own to a reader, so the dialog's prompt must serve as its
        // name.
        QAccessibleInterface *edit = of(ask.getLineEdit());
        QCOMPARE(edit->role(), QAccessible::EditableText);
        QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("Enter the file extension"));

        // Typed and accepted through the interfaces alone.
        ask.open();
        QVERIFY(QTest::qWaitForWindowExposed(&ask));
        edit->editableTextInterface()->insertText(0, QStringLiteral("xyz"));
        QSignalSpy accepted(&ask, &QDialog::accepted);
        // The left key accepts and, in the message dialog below, the right key rejects. The spies
        // on accepted and rejected tell the two apart.
        press(of(ask.softKeys()->keyLabel(ZSoftKey::LEFT)));
        QTRY_COMPARE(accepted.count(), 1);
        QCOMPARE(ask.getResultText(), QStringLiteral("xyz"));

        ZMessageDlg message(QStringLiteral("Apply"), QStringLiteral("Add it here too?"),
                            ZMessageDlg::TypeConfirm);
        QCOMPARE(of(&message)->text(QAccessible::Name), QStringLiteral("Apply"));
        // The title is the name and the question the description, so a reader can say both without
        // going into the dialog.
        QCOMPARE(of(&message)->text(QAccessible::Description), QStringLiteral("Add it here too?"));
        QSignalSpy rejected(&message, &QDialog::rejected);
        message.open();
        press(of(message.softKeys()->keyLabel(ZSoftKey::RIGHT)));
        QTRY_COMPARE(rejected.count(), 1);

        ZSingleSelectDlg choose(QStringLiteral("Language"), QStringLiteral("Choose a language"));
        choose.addItemsList({"English", "Español"});
        QCOMPARE(of(&choose)->text(QAccessible::Name), QStringLiteral("Language"));
        QCOMPARE(of(choose.listBox())->text(QAccessible::Name),
                 QStringLiteral("Choose a language"));
        // An entry selected through its Toggle action is the one picked.
        QAccessibleInterface *spanish = of(choose.listBox())->child(1);
        QCOMPARE(spanish->text(QAccessible::Name), QStringLiteral("Español"));
        press(spanish, QAccessibleActionInterface::toggleAction());
        // Compared without a wait, so the toggle action must have taken effect by the time its
        // call returns, unlike a press. Index 1 is the second entry, "Español".
        QCOMPARE(choose.getCheckedItemIndex(), 1);
    }

    void labelledText()
    {
        // Without an accessible name the view is static text named by its own content. Given a
        // name, the same interface must report an editable text that is read-only and multi-line,
        // so that the name and the content can be read apart. The role is therefore worked out at
        // each query and must not be kept from the first one.
        ZLabel view(QStringLiteral("Type: text/plain\nExtensions: txt\nIn the phone"), nullptr);
        QAccessibleInterface *iface = of(&view);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        QCOMPARE(iface->text(QAccessible::Name), view.text());
        view.setAccessibleName(QStringLiteral("File type"));
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("File type"));
        QVERIFY(iface->state().readOnly);
        QVERIFY(iface->state().multiLine);
        QAccessibleTextInterface *text = iface->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, -1), view.text());
        int start = 0;
        int end = 0;
        // "Type: text/plain" takes offsets 0 to 15 and its line break 16, so the second line
        // starts at 17 and offset 20 falls inside "Extensions". trimmed() allows for a line
        // returned with its line break.
        QCOMPARE(text->textAtOffset(20, QAccessible::LineBoundary, &start, &end).trimmed(),
                 QStringLiteral("Extensions: txt"));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
