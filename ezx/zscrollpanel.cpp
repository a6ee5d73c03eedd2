#include "zscrollpanel.h"

#include <QEvent>

ZScrollPanel::ZScrollPanel(QWidget *parent, const char *name, unsigned int /*flags*/, int /*classId*/)
    : QScrollArea(parent), canvas(new QWidget)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    // Phone panels scroll up and down only; a child wider than the screen is cut.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas->resize(0, 0);
    setWidget(canvas);
}

ZScrollPanel::~ZScrollPanel() = default;

void ZScrollPanel::addChild(QWidget *child, int x, int y)
{
    if (!child)
        return;
    child->setParent(canvas);
    child->move(x, y);
    child->installEventFilter(this);
    child->show();
    fitCanvas();
}

bool ZScrollPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        fitCanvas();
    return QScrollArea::eventFilter(watched, event);
}

// The canvas is as large as the children's bounding box, so the panel
// scrolls exactly as far as they reach.
void ZScrollPanel::fitCanvas()
{
    QRect box;
    for (QObject *object : canvas->children()) {
        if (auto *w = qobject_cast<QWidget *>(object))
            box |= w->geometry();
    }
    canvas->resize(box.right() + 1, box.bottom() + 1);
}
