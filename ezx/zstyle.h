#ifndef ZSTYLE_H
#define ZSTYLE_H

#include <QString>

class QFrame;
class QLabel;
class QWidget;

// The phone look of every framework window, as one style sheet.
QString ezxStyleSheet();

// Logical size of a phone screen.
constexpr int EzxScreenWidth = 240;
constexpr int EzxScreenHeight = 320;

// The title bar of a phone screen: an icon and a text.
QFrame *ezxMakeTitleBar(QWidget *parent, QLabel **icon, QLabel **text);

#endif
