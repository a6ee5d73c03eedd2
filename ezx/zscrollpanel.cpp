#include "zscrollpanel.h"

#include "zstyle.h"

#include <QEvent>
#include <QScrollBar>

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
    if (child->parentWidget() != canvas)
        child->setParent(canvas);
    child->move(x, y);
    child->installEventFilter(this);
    // Before the panel is on screen, a child shown now would be polished
    // and laid out twice; it appears with the panel unless hidden on purpose.
    if (isVisible() || child->testAttribute(Qt::WA_WState_ExplicitShowHide))
        child->show();
    fitCanvas();
}

bool ZScrollPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        fitCanvas();
    return QScrollArea::eventFilter(watched, event);
}

// What the children take, as QScrollArea says, but bounded by the phone's
// screen rather than by a multiple of the text height: the panel draws no
// text of its own, and asking for its font's height would load a font that
// nothing on the screen is drawn with.
QSize ZScrollPanel::sizeHint() const
{
    const int frame = 2 * frameWidth();
    QSize hint = canvas->size() + QSize(frame, frame);
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        hint.rwidth() += verticalScrollBar()->sizeHint().width();
    return hint.boundedTo(QSize(EzxScreenWidth, EzxScreenHeight));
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
