#ifndef ZABOUTDLG_H
#define ZABOUTDLG_H

#include "BaseDlg.h"

#include <QString>

// The editor's About window: icon, name, version and credits, closed with
// the soft key "OK" (F1), F2, Return or Escape (exec() returns 1).
class ZAboutDialog : public MyBaseDlg
{
    Q_OBJECT
public:
    // Its texts in the user's language; an empty one shows the English.
    struct Texts
    {
        QString title;
        QString description;
        QString credit;
        QString licence;
        QString base; // the framework's line, "Base GUI Halvek 0.7.4g"
        QString baseCredit; // and who wrote it
    };

    explicit ZAboutDialog(const Texts &texts = Texts());
    ~ZAboutDialog() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

#endif
