#ifndef ZSCROLLPANEL_H
#define ZSCROLLPANEL_H

#include <QScrollArea>

// A scrolling panel whose children sit at given positions.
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

private:
    void fitCanvas();
    QWidget *canvas;
};

#endif
