#ifndef ZABOUTDLG_H
#define ZABOUTDLG_H

#include "BaseDlg.h"

// The editor's About window: icon, name, version and credits, closed with
// the one soft key "OK" (exec() returns 1).
class ZAboutDialog : public MyBaseDlg
{
    Q_OBJECT
public:
    ZAboutDialog();
    ~ZAboutDialog() override;
};

#endif
