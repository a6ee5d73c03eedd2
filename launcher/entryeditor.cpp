/*
 * Builds a menu of the edits that fit the current row, runs the one picked and tells the window
 * how it went. edit() pairs each label with a closure; the closure gathers what input it needs,
 * calls ListEdit with the file bytes the window had read, and hands the result to finish().
 * finish() turns that into a refused or edited signal, or into silence when nothing changed. It
 * also keeps the bytes before and after an edit, from which the next edit() decides whether to
 * offer an undo.
 */
#include "entryeditor.h"

#include "ZFileDlg.h"
#include "bytepath.h"
#include "launchersettings.h"
#include "listedit.h"
#include "zconfig.h"
#include "zmessagedlg.h"
#include "zsinglecapturedlg.h"
#include "zsingleselectdlg.h"

#include <QLineEdit>
#include <QList>
#include <QStringList>

#include <functional>

using namespace LauncherSettings;

// The window is also the QObject parent, so the editor is deleted with it.
EntryEditor::EntryEditor(QWidget *window, const QByteArray &programDir)
    : QObject(window), window(window), programDir(programDir)
{
}

EntryEditor::~EntryEditor() = default;

QString EntryEditor::ask(const QString &question, const QString &value, bool *ok)
{
    // The text comes back even when the dialog was cancelled, so callers must look at ok before
    // using it.
    ZSingleCaptureDlg dialog(tr("Edit entries"), question, 0, window);
    dialog.getLineEdit()->setText(value);
    *ok = dialog.exec() != 0;
    return dialog.getResultText();
}

void EntryEditor::edit(const LauncherSettings::Reading &shown, int n, int row)
{
    // Held for the dialogs' time: the window may read the file again
    // meanwhile, and an edit then meets a changed file and is refused.
    const LauncherSettings::Reading reading = shown;
    const bool hasRow = row >= 0;
    const QByteArray expected = bytesOf(*reading);
    // Undo is offered only while the file's bytes equal what the last edit left; a change from
    // elsewhere, on whatever list, takes it off the menu.
    const bool canUndo = !undoBefore.isNull() && undoAfter == expected;

    struct Action
    {
        QString text;
        std::function<void()> run;
    };
    // The closures hold references to locals of this function, which is sound because the chosen
    // one runs before it returns.
    QList<Action> actions;
    const QString group = listGroup(n);
    auto current = [&](const QString &key) { return reading->readEntry(group, key, QString()); };

    actions.append(
            {tr("Add a row after this one"), [&] {
                 bool ok = false;
                 const QString text = ask(tr("First line of the new row:"), QString(), &ok);
                 if (ok)
                     finish(ListEdit::addRow(programDir, expected, n, hasRow ? row : -1, text), n,
                            tr("Row added"));
             }});
    if (hasRow) {
        // Rows count from 0 but the keys in the file from 1: row 0 is read through
        // firstLineKey(1), while ListEdit still gets row 0.
        const int k = row + 1;
        const struct
        {
            QString text;
            QString question;
            ListEdit::Field field;
            QString key;
        } fields[] = {
                {tr("First line"), tr("First line:"), ListEdit::Field::FirstLine, firstLineKey(k)},
                {tr("Second line"), tr("Second line:"), ListEdit::Field::SecondLine,
                 secondLineKey(k)},
                {tr("Command"), tr("Command (\"!\" first for one on PATH):"),
                 ListEdit::Field::Command, execKey(k)},
        };
        for (const auto &f : fields) {
            // The table and k end with this block, before the closure runs, so f is captured by
            // copy; Delete copies k for the same reason.
            actions.append(
                    {f.text, [&, f] {
                         bool ok = false;
                         const QString text = ask(f.question, current(f.key), &ok);
                         if (ok)
                             finish(ListEdit::setField(programDir, expected, n, row, f.field, text),
                                    n, tr("Changed"));
                     }});
        }
        actions.append({tr("Icon"), [&] {
                            ZFileOpenDialog dialog;
                            if (!dialog.exec() || dialog.fileName.isEmpty())
                                return;
                            // Inside the settings folder the icon is named from it, so that
                            // the folder may move; anywhere else by its whole path.
                            QString icon = dialog.fileName;
                            const QString folder = BytePath::asQString(programDir);
                            // The closing slash keeps a sibling folder from matching: with
                            // /opt/menu, /opt/menu/a.png becomes a.png, but /opt/menu2/a.png stays
                            // whole.
                            QString prefix = folder;
                            if (!prefix.endsWith(QLatin1Char('/')))
                                prefix += QLatin1Char('/');
                            // With an empty folder the prefix would be a lone slash, and absolute
                            // paths would lose their first character.
                            if (!folder.isEmpty() && icon.startsWith(prefix))
                                icon = icon.mid(prefix.size());
                            finish(ListEdit::setField(programDir, expected, n, row,
                                                      ListEdit::Field::Icon, icon),
                                   n, tr("Changed"));
                        }});
        actions.append({tr("Move up"), [&] {
                            finish(ListEdit::moveRow(programDir, expected, n, row, -1), n,
                                   tr("Moved"));
                        }});
        actions.append({tr("Move down"), [&] {
                            finish(ListEdit::moveRow(programDir, expected, n, row, 1), n,
                                   tr("Moved"));
                        }});
        actions.append(
                {tr("Delete"), [&, k] {
                     ZMessageDlg confirm(
                             tr("Delete"),
                             tr("Delete the row \u201c%1\u201d?").arg(current(firstLineKey(k))),
                             ZMessageDlg::TypeConfirm, 0, window);
                     if (confirm.exec())
                         finish(ListEdit::removeRow(programDir, expected, n, row), n,
                                tr("Deleted"));
                 }});
    }
    if (canUndo) {
        actions.append({tr("Undo the last edit"), [&] {
                            // The last edit may have been on another tab than the one shown, so
                            // its own list number is reported, not n.
                            const int list = undoList;
                            finish(ListEdit::undo(programDir, expected, undoBefore, undoRow), list,
                                   tr("Undone"), true);
                        }});
    }

    QStringList texts;
    for (const Action &a : std::as_const(actions))
        texts << a.text;
    ZSingleSelectDlg dialog(tr("Edit entries"), tr("Row %1 of tab %2").arg(row + 1).arg(n), window);
    dialog.addItemsList(texts);
    dialog.setCheckedItemIndex(0);
    if (!dialog.exec())
        return;
    // The texts were added in the order of actions, so the index picks the action directly.
    const int chosen = dialog.getCheckedItemIndex();
    if (chosen >= 0 && chosen < actions.size())
        actions.at(chosen).run();
}

void EntryEditor::finish(const ListEdit::Result &result, int n, const QString &done, bool undo)
{
    if (!result.ok) {
        emit refused(result.changedOnDisk, result.error);
        return;
    }
    // Writing back the same bytes is no edit: the earlier undo stays available and the window is
    // not told.
    if (result.after == result.before)
        return;
    // An undo is undone by nothing: the edit before it is gone.
    undoBefore = undo ? QByteArray() : result.before;
    undoAfter = undo ? QByteArray() : result.after;
    undoList = n;
    undoRow = result.row;
    // Emitted last, since the window reloads the file in its slot and the undo state must be
    // complete by then.
    emit edited(n, result.row, done);
}
