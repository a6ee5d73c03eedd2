#ifndef EXECWITH_H
#define EXECWITH_H

#include "BaseDlg.h"

#include <QTimer>

#include <functional>

// Runs exec() with inside() called once the nested loop runs. A dialog that
// inside() leaves open is closed after a while, so that a failed check
// cannot hang the test.
inline int execWith(MyBaseDlg *dialog, const std::function<void()> &inside)
{
    QTimer::singleShot(0, dialog, inside);
    QTimer::singleShot(10000, dialog, [dialog] { dialog->close(); });
    return dialog->exec();
}

#endif
