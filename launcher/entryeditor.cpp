/*
 * Asks through modal dialogs which change to make to a list of the settings file, and hands it to
 * ListEdit together with the bytes the window was showing. edit() collects the possible actions as
 * closures, shows their texts and runs the one picked. The closures gather input through ask(),
 * askCommand() and askIcon(), and the result of a write goes to finish(), which records what an
 * undo needs and emits edited or refused. The undo outlives one call of edit(), but is offered
 * only while the bytes shown equal those the last edit left.
 */
#include "entryeditor.h"

#include "bytepath.h"
#include "iconpicker.h"
#include "launchersettings.h"
#include "listedit.h"
#include "zconfig.h"
#include "zmessagedlg.h"
#include "zsinglecapturedlg.h"
#include "zsingleselectdlg.h"

#include <QDir>
#include <QLineEdit>
#include <QList>
#include <QStringList>

#include <functional>

using namespace LauncherSettings;

// The window is the QObject parent as well as the parent of the dialogs, so it deletes the editor
// with itself.
EntryEditor::EntryEditor(QWidget *window, const QByteArray &programDir)
    : QObject(window), window(window), programDir(programDir)
{
}

EntryEditor::~EntryEditor() = default;

// Returns the typed text even after a cancel, so callers must look at *ok before they use it.
QString EntryEditor::ask(const QString &question, const QString &value, bool *ok)
{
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
    // Goes along with each write as the state the edit was chosen for.
    const QByteArray expected = bytesOf(*reading);
    // A null undoBefore means that no undo is kept. Comparing undoAfter with the shown bytes drops
    // the offer once something else has changed the file.
    const bool canUndo = !undoBefore.isNull() && undoAfter == expected;

    struct Action
    {
        QString text;
        std::function<void()> run;
    };
    // The closures below capture locals of this call by reference. That holds because the chosen
    // one runs before edit() returns; none may be stored for later.
    QList<Action> actions;
    const QString group = listGroup(n);
    auto current = [&](const QString &key) { return reading->readEntry(group, key, QString()); };

    actions.append(
            {tr("Add a row after this one"), [&] { addRow(expected, n, hasRow ? row : -1); }});
    if (hasRow) {
        // Rows count from 0 here and in ListEdit, but from 1 in the file's keys: row 0 has the
        // keys made for 1.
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
            // f is copied into the closure: the loop variable and the fields array are gone by the
            // time the closure runs.
            actions.append(
                    {f.text, [&, f] {
                         bool ok = false;
                         const QString text = f.field == ListEdit::Field::Command
                                 ? askCommand(current(f.key), &ok)
                                 : ask(f.question, current(f.key), &ok);
                         if (ok)
                             finish(ListEdit::setField(programDir, expected, n, row, f.field, text),
                                    n, tr("Changed"));
                     }});
        }
        actions.append({tr("Icon"), [&] {
                            bool ok = false;
                            const QString icon = askIcon(&ok);
                            if (ok)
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
        // k is copied because its block ends before the closure runs; n and row are parameters and
        // live until edit() returns.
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
                            // The last edit may have been made in another list than n, so the undo
                            // is reported for the list it belongs to.
                            const int list = undoList;
                            finish(ListEdit::undo(programDir, expected, undoBefore, undoRow), list,
                                   tr("Undone"), true);
                        }});
    }

    // Same order as actions, since the index picked in the dialog is used to look up the action.
    QStringList texts;
    for (const Action &a : std::as_const(actions))
        texts << a.text;
    ZSingleSelectDlg dialog(tr("Edit entries"), tr("Row %1 of tab %2").arg(row + 1).arg(n), window);
    dialog.addItemsList(texts);
    dialog.setCheckedItemIndex(0);
    if (!dialog.exec())
        return;
    const int chosen = dialog.getCheckedItemIndex();
    if (chosen >= 0 && chosen < actions.size())
        actions.at(chosen).run();
}

// The command of a row: a row without one would run nothing (or, in the
// joined form, the settings folder), so an empty answer is asked again.
QString EntryEditor::askCommand(const QString &value, bool *ok)
{
    QString question = tr("Command (\"!\" first for one on PATH):");
    QString text = value;
    for (;;) {
        // The refused answer goes back in as the starting text, so the user corrects it instead of
        // typing it again.
        text = ask(question, text, ok);
        if (!*ok)
            return QString();
        // Trimmed for the test only: " ! " counts as no command, while an accepted answer is
        // returned with its spaces.
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty() && trimmed != QLatin1String("!"))
            return text;
        question = tr("A row needs a command. Command (\"!\" first for one on PATH):");
    }
}

// An icon picked in the settings folder is named from it, so that the
// folder may move; one anywhere else by its whole path. *ok is false when
// none was picked.
QString EntryEditor::askIcon(bool *ok)
{
    const QString folder = BytePath::asQString(programDir);
    IconPicker picker(folder, window);
    *ok = picker.exec() && !picker.fileName().isEmpty();
    if (!*ok)
        return QString();
    QString icon = picker.fileName();
    QString prefix = QDir(folder).canonicalPath();
    // The closing slash keeps a sibling folder from matching: with "/a/b/" as prefix,
    // "/a/b/i/x.png" becomes "i/x.png", but "/a/bc/x.png" stays whole.
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    // An empty folder would make QDir stand for the current directory, so nothing is cut off then.
    if (!folder.isEmpty() && icon.startsWith(prefix))
        icon = icon.mid(prefix.size());
    return icon;
}

// A new row after row (-1: at the top): both lines and the command are
// asked for, then the icon, which may be skipped. Written as one edit,
// which Undo takes back whole.
void EntryEditor::addRow(const QByteArray &expected, int n, int row)
{
    // The questions all come before the first write, so a cancel at one of the texts leaves the
    // file untouched.
    bool ok = false;
    const QString first = ask(tr("First line of the new row:"), QString(), &ok);
    if (!ok)
        return;
    const QString second = ask(tr("Second line of the new row:"), QString(), &ok);
    if (!ok)
        return;
    const QString command = askCommand(QString(), &ok);
    if (!ok)
        return;
    bool withIcon = false;
    const QString icon = askIcon(&withIcon);

    ListEdit::Result result = ListEdit::addRow(programDir, expected, n, row, first);
    // Saved now, because each setField below replaces result, and its own before would already
    // contain the new row.
    const QByteArray before = result.before;
    const int added = result.row;
    const std::pair<ListEdit::Field, QString> rest[] = {
            {ListEdit::Field::SecondLine, second},
            {ListEdit::Field::Command, command},
            {ListEdit::Field::Icon, withIcon ? icon : QString()},
    };
    // Each step expects the bytes the previous one left. Empty values are not written, and after a
    // failure the remaining fields are passed over, so that finish() sees that failure.
    for (const auto &[field, value] : rest) {
        if (!result.ok || value.isEmpty())
            continue;
        result = ListEdit::setField(programDir, result.after, n, added, field, value);
    }
    // Joins the writes into one: if they took the file from A through B and C to D, the undo goes
    // from D straight back to A.
    result.before = before;
    result.row = added;
    finish(result, n, tr("Row added"));
}

void EntryEditor::finish(const ListEdit::Result &result, int n, const QString &done, bool undo)
{
    // A refusal leaves the kept undo alone, so an earlier edit can still be taken back if the file
    // still matches it.
    if (!result.ok) {
        emit refused(result.changedOnDisk, result.error);
        return;
    }
    // An edit that changed no byte is not announced and does not replace the undo of the edit
    // before it.
    if (result.after == result.before)
        return;
    // An undo is undone by nothing: the edit before it is gone.
    undoBefore = undo ? QByteArray() : result.before;
    // After an undo both are null, which is what edit() tests before it offers the action again.
    undoAfter = undo ? QByteArray() : result.after;
    undoList = n;
    undoRow = result.row;
    emit edited(n, result.row, done);
}
