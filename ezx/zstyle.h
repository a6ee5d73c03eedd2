#ifndef ZSTYLE_H
#define ZSTYLE_H

#include <QFont>
#include <QLabel>
#include <QString>

class QApplication;
class QFrame;
class QWidget;

// The phone look of every framework window, as one style sheet.
QString ezxStyleSheet();

// The text size of the phone screen. Sizes are pixels, never points: a
// framebuffer and an X server report their resolution differently, and the
// windows must have the same geometry on both.
constexpr int EzxFontPixelSize = 12;

// The framework's font: the sans-serif family at EzxFontPixelSize.
QFont ezxFont();

// Gives the application the phone's widget style, font and style sheet,
// whatever the platform's theme would pick (a framebuffer has none, and a
// desktop's may bring its own font).
void ezxApplyLook(QApplication *app);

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
