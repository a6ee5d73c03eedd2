#ifndef ZMULTILINEEDIT_H
#define ZMULTILINEEDIT_H

#include <QLineEdit>

// The phone's text field; the programs use it for one line of text.
class ZMultiLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    // flag and lines are accepted for the callers' sake.
    explicit ZMultiLineEdit(QWidget *parent = nullptr, bool flag = true, int lines = 1,
                            const char *name = nullptr);
    ~ZMultiLineEdit() override;

    void setEdited(bool edited);
    bool edited() const;
};

#endif
