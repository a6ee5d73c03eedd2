#ifndef ZWIDGET_H
#define ZWIDGET_H

#include <QWidget>

// A plain container widget.
class ZWidget : public QWidget
{
    Q_OBJECT
public:
    // flags and classId are accepted for the callers' sake.
    explicit ZWidget(QWidget *parent = nullptr, const char *name = nullptr, unsigned int flags = 0,
                     int classId = 0);
    ~ZWidget() override;
};

#endif
