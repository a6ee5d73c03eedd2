#ifndef ZKBMAINWIDGET_H
#define ZKBMAINWIDGET_H

#include "zmainwidget.h"

// The main widget for keypad phones: the same screen, with the phone's keys
// (F1, F2, arrows, Return on a desktop keyboard) as its input.
class ZKbMainWidget : public ZMainWidget
{
    Q_OBJECT
public:
    ZKbMainWidget(int headerType, QWidget *parent = nullptr, const char *name = nullptr,
                  unsigned int flags = 0);
    ~ZKbMainWidget() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

#endif
