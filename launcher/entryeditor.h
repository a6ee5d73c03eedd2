#ifndef ENTRYEDITOR_H
#define ENTRYEDITOR_H

#include "launchersettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QWidget;
namespace ListEdit {
struct Result;
}

// "Edit entries": asks, with the phone's dialogs, what to do with the
// current row of a list (add a row after it, change a line, the command or
// the icon, move it, delete it, or undo the last edit) and has ListEdit
// write it. It keeps the undo of the last edit it made, which holds as long
// as the file is still what that edit left.
class EntryEditor : public QObject
{
    Q_OBJECT
public:
    // window: the parent of the dialogs.
    EntryEditor(QWidget *window, const QByteArray &programDir);
    ~EntryEditor() override;

    // reading: what the window shows; row: the list's current row, -1 when
    // none is shown.
    void edit(const LauncherSettings::Reading &shown, int n, int row);

signals:
    // The file changed: list n is to show it, with row highlighted.
    void edited(int n, int row, const QString &done);
    // Nothing was written; changedOnDisk: because the file is no longer
    // what the window read.
    void refused(bool changedOnDisk, const QString &reason);

private:
    QString ask(const QString &question, const QString &value, bool *ok);
    QString askCommand(const QString &value, bool *ok);
    QString askIcon(bool *ok);
    void addRow(const QByteArray &expected, int n, int row);
    // undo: the result is that of an undo, which leaves nothing to undo.
    void finish(const ListEdit::Result &result, int n, const QString &done, bool undo = false);

    QWidget *window;
    QByteArray programDir;
    QByteArray undoBefore;
    QByteArray undoAfter;
    int undoList = 0;
    int undoRow = -1;
};

#endif
