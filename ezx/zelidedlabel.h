#ifndef ZELIDEDLABEL_H
#define ZELIDEDLABEL_H

#include <QLabel>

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

#endif
