#include "zstyle.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>

QString ezxStyleSheet()
{
    // Only the framework's own parts are styled, by object name, so that
    // program widgets keep the platform look and cost nothing extra.
    return QStringLiteral(R"(
#ezxTitleBar {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2f5f9e, stop:1 #1d3f70);
    border-bottom: 1px solid #12294a;
}
#ezxTitleText { color: white; font-weight: bold; }
#ezxSoftKeyBar {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3a3f47, stop:1 #1f2226);
    border-top: 1px solid #111;
}
#ezxSoftKeyLeft, #ezxSoftKeyRight { color: white; font-weight: bold; padding: 0 8px; }
#ezxScreen { background: #f4f6f9; }
#ezxNotice {
    background: #fffbe6;
    border: 2px solid #2f5f9e;
    border-radius: 8px;
}
#ezxNoticeFirst { font-weight: bold; color: #1d3f70; }
#ezxNoticeSecond { color: #333; }
QTabBar#ezxTabBar::tab {
    background: #dde3ea; border: 1px solid #b8c2cf; border-bottom: none;
    padding: 4px; margin: 0;
}
QTabBar#ezxTabBar::tab:selected { background: #f4f6f9; border-top: 3px solid #2f5f9e; }
)");
}

QFont ezxFont()
{
    QFont font(QStringLiteral("Sans Serif"));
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
    bar->setFixedHeight(24);
    return bar;
}

ZElidedLabel::ZElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ZElidedLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

void ZElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}
