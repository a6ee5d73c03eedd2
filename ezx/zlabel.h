#ifndef ZLABEL_H
#define ZLABEL_H

#include <QLabel>

class ZLabel : public QLabel
{
    Q_OBJECT
public:
    // flags and classId are accepted for the callers' sake.
    explicit ZLabel(const QString &text, QWidget *parent = nullptr, const char *name = nullptr,
                    unsigned int flags = 0, int classId = 0);
    ~ZLabel() override;

    void setPreferredWidth(int width);
};

#endif
