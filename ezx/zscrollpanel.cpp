#include "zscrollpanel.h"

#include "zstyle.h"

#include <QEvent>
#include <QScrollBar>

ZScrollPanel::ZScrollPanel(QWidget *parent, const char *name, unsigned int /*flags*/,
                           int /*classId*/)
    : QScrollArea(parent), canvas(new QWidget)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    // Phone panels scroll up and down only; a child wider than the screen is cut.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The focus goes to its children, never to the panel itself: Tab would
    // stop on a frame with nothing to say.
    setFocusPolicy(Qt::NoFocus);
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

void ZScrollPanel::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitChildren();
}

// The growth of the window beyond the phone's screen goes to the children;
// a child is only touched once there is some, so that on the phone every
// child keeps the size its own code gave it.
void ZScrollPanel::fitChildren()
{
    if (fitting)
        return;
    const QSize extra =
            (window()->size() - QSize(EzxScreenWidth, EzxScreenHeight)).expandedTo(QSize(0, 0));
    QList<QWidget *> children;
    QWidget *lowest = nullptr;
    for (QObject *object : canvas->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow())
            continue;
        children << child;
        if (child->sizePolicy().verticalPolicy() != QSizePolicy::Fixed
            && (!lowest || child->geometry().bottom() > lowest->geometry().bottom()))
            lowest = child;
    }
    // A child gone from the panel takes its size with it: a new widget at its
    // address is not the same child.
    for (auto it = phoneSizes.begin(); it != phoneSizes.end();)
        it = children.contains(it.key()) ? std::next(it) : phoneSizes.erase(it);
    fitting = true;
    for (QWidget *child : std::as_const(children)) {
        auto known = phoneSizes.find(child);
        if (known == phoneSizes.end()) {
            if (extra.isNull())
                continue;
            const QSize now =
                    child->testAttribute(Qt::WA_Resized) ? child->size() : child->sizeHint();
            known = phoneSizes.insert(child, now);
        }
        const QSize size =
                known.value() + QSize(extra.width(), child == lowest ? extra.height() : 0);
        if (child->minimumWidth() == child->maximumWidth())
            child->setFixedWidth(size.width());
        if (child->minimumHeight() == child->maximumHeight())
            child->setFixedHeight(size.height());
        child->resize(size);
    }
    fitting = false;
    fitCanvas();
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
