#ifndef ZSTYLE_H
#define ZSTYLE_H

#include <QString>

// The phone look of every framework window, as one style sheet.
QString ezxStyleSheet();

// Logical size of a phone screen.
constexpr int EzxScreenWidth = 240;
constexpr int EzxScreenHeight = 320;

#endif
