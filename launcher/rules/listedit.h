#ifndef LISTEDIT_H
#define LISTEDIT_H

#include <QByteArray>
#include <QString>

// Edits of a list's rows in "settings.cfg", made through ZConfig so that
// every line they do not concern stays byte for byte (comments, order,
// spacing). Each edit first reads the file and goes ahead only when its
// bytes are still those the window shows: a file changed on disk since
// then is not overwritten. The file is replaced by a new one and a rename.
namespace ListEdit {

enum class Field { FirstLine, SecondLine, Command, Icon };

struct Result
{
    bool ok = false;
    bool changedOnDisk = false; // refused: the file is not what was read
    QString error; // why it failed, for the user
    QByteArray before; // the file before and after the edit,
    QByteArray after; // for an undo
    int row = -1; // the row to highlight afterwards
};

// Row numbers count from 0, as the list does; n is the list (1 to 5).
// expected: the bytes the window read.
Result addRow(const QByteArray &programDir, const QByteArray &expected, int n, int row,
              const QString &firstLine);
Result setField(const QByteArray &programDir, const QByteArray &expected, int n, int row,
                Field field, const QString &value);
// by: -1 up, +1 down; a row at either end stays where it is.
Result moveRow(const QByteArray &programDir, const QByteArray &expected, int n, int row, int by);
Result removeRow(const QByteArray &programDir, const QByteArray &expected, int n, int row);
// Gives the file back the bytes before the edit whose result it holds.
Result undo(const QByteArray &programDir, const QByteArray &expected, const QByteArray &before,
            int row);

} // namespace ListEdit

#endif
