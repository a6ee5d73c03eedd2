#ifndef ZSCROLLPANEL_H
#define ZSCROLLPANEL_H

#include <QHash>
#include <QScrollArea>
#include <QSize>

// A scrolling panel whose children sit at given positions. In a window
// larger than the phone's screen the children take the extra width, and the
// lowest one that may grow taller the extra height: on a phone screen
// nothing moves.
class ZScrollPanel : public QScrollArea
{
    Q_OBJECT
public:
    // flags and classId are accepted for the callers' sake.
    explicit ZScrollPanel(QWidget *parent = nullptr, const char *name = nullptr,
                          unsigned int flags = 0, int classId = 0);
    ~ZScrollPanel() override;

    // Moves child into the panel at (x, y); the panel owns it.
    void addChild(QWidget *child, int x, int y);
    // What the panel's children are put into. A widget made there from the
    // start is not moved by addChild, which would style it once more.
    QWidget *childParent() const { return canvas; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitCanvas();
    void fitChildren();
    QWidget *canvas;
    // Each child's size on a phone screen, taken when it first grows.
    QHash<QWidget *, QSize> phoneSizes;
    bool fitting = false;
};

#endif
