/*
 * Builds one style sheet from the EzxColour constants and installs it on the whole application,
 * together with the Fusion style and a pixel-sized font. The sheet's rules find widgets by object
 * name, so a widget takes the look only when its name matches a selector exactly. ezxMakeTitleBar
 * sets two of these names, which must change together with their selectors.
 */
#include "zstyle.h"

#include "zelidedlabel.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>

namespace {

// QColor(QRgb) ignores the alpha byte, which the constants leave at zero, so 0x2f5f9e becomes the
// opaque "#2f5f9e".
QString css(QRgb colour)
{
    return QColor(colour).name();
}

} // namespace

// The first arg() call fills %1 to %9 and leaves %10 and %11 to the second. Qt hands out the
// arguments by the markers' rising order, so a gap in the numbering would shift the colours after
// it.
QString ezxStyleSheet()
{
    using namespace EzxColour;
    // Only the framework's own parts are styled, by object name, so that
    // program widgets keep the platform look and cost nothing extra.
    return QStringLiteral(R"(
#ezxTitleBar {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);
    border-bottom: 1px solid %3;
}
#ezxTitleText { color: white; font-weight: bold; }
#ezxSoftKeyBar {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %4, stop:1 %5);
    border-top: 1px solid %6;
}
#ezxSoftKeyLeft, #ezxSoftKeyRight { color: white; font-weight: bold; padding: 0 8px; }
#ezxScreen { background: %7; }
#ezxNotice {
    background: %8;
    border: 2px solid %1;
    border-radius: 8px;
}
#ezxNoticeFirst { font-weight: bold; color: %2; }
#ezxNoticeSecond { color: %9; }
QTabBar#ezxTabBar::tab {
    background: %10; border: 1px solid %11; border-bottom: none;
    padding: 4px; margin: 0;
}
QTabBar#ezxTabBar::tab:selected { background: %7; border-top: 3px solid %1; }
QListWidget#ezxChoiceList::indicator {
    width: 10px; height: 10px; border: 1px solid %11; border-radius: 6px; background: white;
}
QListWidget#ezxChoiceList::indicator:checked {
    background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,
                                stop:0 %1, stop:0.5 %1, stop:0.6 white, stop:1 white);
}
)")
            .arg(css(Accent), css(AccentDark), css(AccentEdge), css(BarTop), css(BarFoot),
                 css(BarEdge), css(Screen), css(Notice), css(NoticeText))
            .arg(css(Tab), css(Rule));
}

QFont ezxFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    // Guides the choice when no family of that name is installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(EzxFontPixelSize);
    return font;
}

void ezxApplyLook(QApplication *app)
{
    // Fusion is built into Qt Widgets, so it is there on every platform;
    // without a theme (a framebuffer) Qt would fall back to another style.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion")))
        app->setStyle(style);
    app->setFont(ezxFont());
    app->setStyleSheet(ezxStyleSheet());
}

// The labels belong to the bar; with a null parent the bar itself is the caller's to delete.
QFrame *ezxMakeTitleBar(QWidget *parent, QLabel **icon, QLabel **text)
{
    auto *bar = new QFrame(parent);
    bar->setObjectName(QStringLiteral("ezxTitleBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    *icon = new QLabel(bar);
    (*icon)->setFixedSize(18, 18);
    (*icon)->setAlignment(Qt::AlignCenter);
    *text = new ZElidedLabel(bar);
    (*text)->setObjectName(QStringLiteral("ezxTitleText"));
    row->addWidget(*icon);
    row->addWidget(*text, 1);
    // Holds the 18-pixel icon, the margins and the border line: 18 + 4 + 1 = 23.
    bar->setFixedHeight(24);
    return bar;
}
