#include "zkbmainwidget.h"

#include "zsoftkey.h"

#include <QKeyEvent>

ZKbMainWidget::ZKbMainWidget(int headerType, QWidget *parent, const char *name, unsigned int flags)
    : ZMainWidget(headerType, parent, name, flags)
{
}

ZKbMainWidget::~ZKbMainWidget() = default;

void ZKbMainWidget::keyPressEvent(QKeyEvent *event)
{
    // Keys the focused widget did not take end here: the soft keys.
    ZSoftKey *keys = getSoftKey();
    if (keys && (event->key() == Qt::Key_F1 || event->key() == Qt::Key_F2)) {
        keys->pressKey(event->key() == Qt::Key_F1 ? ZSoftKey::LEFT : ZSoftKey::RIGHT);
        return;
    }
    ZMainWidget::keyPressEvent(event);
}
