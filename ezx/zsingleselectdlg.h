#ifndef ZSINGLESELECTDLG_H
#define ZSINGLESELECTDLG_H

#include "zphonedialog.h"

class QLabel;
class QListWidget;

// Picks one entry of a list. exec() is non-zero when accepted; the picked
// entry is then getCheckedItemIndex(), -1 when none.
class ZSingleSelectDlg : public ZPhoneDialog
{
    Q_OBJECT
public:
    // flags and the last int are accepted for the callers' sake.
    ZSingleSelectDlg(const QString &first, const QString &second, QWidget *parent = nullptr,
                     const char *name = nullptr, bool modal = true, unsigned int flags = 0,
                     int reserved = 0);
    ~ZSingleSelectDlg() override;

    void addItemsList(const QStringList &items);
    int getCheckedItemIndex() const;
    void setCheckedItemIndex(int index);
    QListWidget *listBox() const;
    // A list to read, not to choose from: no marks, and none can be set.
    void setReadOnly(bool on);

private:
    QLabel *prompt;
    QListWidget *list;
    bool readOnly = false;
};

#endif
