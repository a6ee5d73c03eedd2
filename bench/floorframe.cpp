/*
 * Prepares a floor's window and hands back a bar the window owns.
 */
#include "floorframe.h"

#include "zstyle.h"

#include <QFrame>
#include <QWidget>

QFrame *floorTitleBar(QWidget *window)
{
    window->setObjectName(QStringLiteral("ZMainWidget"));
    // Lets a style sheet's background be painted on a plain widget.
    window->setAttribute(Qt::WA_StyledBackground);
    window->resize(EzxScreenWidth, EzxScreenHeight);
    auto *bar = new QFrame(window);
    bar->setObjectName(QStringLiteral("ezxTitleBar"));
    // Callers place their own widgets from y = 24 down.
    bar->setGeometry(0, 0, 240, 24);
    return bar;
}
