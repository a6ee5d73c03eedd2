#ifndef ZSTYLE_H
#define ZSTYLE_H

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;
class QFrame;
class QLabel;
class QWidget;

// The framework's colours: the style sheet and the widgets that paint
// themselves (lists, options menus) take them from here.
namespace EzxColour {
constexpr QRgb Accent = 0x2f5f9e; // highlighted row, title bar, notice frame
constexpr QRgb AccentDark = 0x1d3f70; // title bar's foot, menu frame, notice title
constexpr QRgb AccentEdge = 0x12294a; // line under the title bar
constexpr QRgb Screen = 0xf4f6f9; // a screen's background, the selected tab
constexpr QRgb Row = 0xecf0f5; // a list row that is not highlighted
constexpr QRgb Menu = 0xfbfcfe; // an options menu's background
constexpr QRgb Rule = 0xb8c2cf; // separators and tab borders
constexpr QRgb Tab = 0xdde3ea; // a tab that is not selected
constexpr QRgb Text = 0x1a1a1a; // a row's first line
constexpr QRgb MenuText = 0x222222; // an options menu's entries
constexpr QRgb SecondText = 0x5a6370; // a row's second line
constexpr QRgb Notice = 0xfffbe6; // a notice's background
constexpr QRgb NoticeText = 0x333333; // a notice's second text
constexpr QRgb BarTop = 0x3a3f47; // the soft-key bar, top to foot
constexpr QRgb BarFoot = 0x1f2226;
constexpr QRgb BarEdge = 0x111111;
} // namespace EzxColour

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

// The title bar of a phone screen: an icon and a text.
QFrame *ezxMakeTitleBar(QWidget *parent, QLabel **icon, QLabel **text);

#endif
