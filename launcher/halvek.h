#ifndef HALVEK_H
#define HALVEK_H

#include "zkbmainwidget.h"

#include <QString>

class ZListBox;
class ZNavTabWidget;
class ZOptionsMenu;
class ZSoftKey;

// The launcher's window: up to five icon-only tabs, each a list of two-line
// rows, with an options menu per tab. Choosing a row or a menu entry runs
// its command through the shell and waits for it. Every operation reads
// "settings.cfg" anew, so a command may edit the file that describes it.
class Halvek : public ZKbMainWidget
{
    Q_OBJECT
public:
    // dir: the settings directory from the command line; when empty the
    // executable's own directory is used. parent, name and f change nothing.
    // Needs a ZApplication; the window shows itself.
    explicit Halvek(const QString &dir, QWidget *parent = nullptr, const char *name = nullptr,
                    Qt::WindowFlags f = {});
    ~Halvek() override;

    QString getProgramDir();
    void CreateWindow(QWidget *parent);

public slots:
    void MenuClick();
    // Clears list n (1 to 5) and fills it again from its group.
    void CargarMenu(int n);
    void appClicked();
    void slotCurrentChanged(QWidget *page);

private:
    void buildOptionsMenu();
    void setupSoftKeys();
    // The number of the list on screen: the current tab's, or 1 without tabs.
    int currentListNumber() const;
    void runCommand(const QString &value);
    void refreshCurrentList(int n, int row);

    QString programDir;
    ZListBox *lists[5] = {};
    ZNavTabWidget *tabWidget = nullptr;
    ZSoftKey *softKey = nullptr;
    ZOptionsMenu *optionsMenu = nullptr;
};

#endif
