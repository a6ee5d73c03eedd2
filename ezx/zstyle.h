#ifndef ZSTYLE_H
#define ZSTYLE_H

#include <QString>

#include <QLabel>

class QFrame;
class QWidget;

// The phone look of every framework window, as one style sheet.
QString ezxStyleSheet();

// Logical size of a phone screen.
constexpr int EzxScreenWidth = 240;
constexpr int EzxScreenHeight = 320;

// A one-line label that never widens its window: a text longer than the
// room it gets ends in "…". Titles and soft-key texts come from settings
// files, and a 240-pixel screen cannot grow.
class ZElidedLabel : public QLabel
{
public:
    explicit ZElidedLabel(QWidget *parent = nullptr);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The title bar of a phone screen: an icon and a text.
QFrame *ezxMakeTitleBar(QWidget *parent, QLabel **icon, QLabel **text);

#endif
