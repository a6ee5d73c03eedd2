#ifndef ZMAINWIDGET_H
#define ZMAINWIDGET_H

#include <QWidget>

class QLabel;
class QVBoxLayout;
class ZSoftKey;

namespace ZHeader {
enum HEADER_TYPE { MAINDISPLAY_HEADER = 3 };
}

// Window flags the programs pass, as the phone's numbers.
namespace ZWFlags {
enum { TopLevel = 1, Modal = 2 };
}

// A phone screen: a title bar (icon and text), one content widget and a
// soft-key bar at the bottom, 240 by 320 logical pixels at first; on a
// computer the window may be made larger, and its parts grow with it. A
// second window of the program (a dialog) covers the main window, at its
// size and place.
class ZMainWidget : public QWidget
{
    Q_OBJECT
public:
    ZMainWidget(int headerType, QWidget *parent = nullptr, const char *name = nullptr,
                unsigned int flags = 0);
    ~ZMainWidget() override;

    void setMainWidgetTitle(const QString &title);
    QString mainWidgetTitle() const;
    void setMainWidgetTitleIcon(const QPixmap &icon);

    // The window takes ownership of the content and the soft-key bar; a
    // previous one is deleted.
    void setContentWidget(QWidget *content);
    QWidget *getContentWidget() const;
    void setCSTWidget(QWidget *softKeyBar);
    void setSoftKey(ZSoftKey *softKey);
    ZSoftKey *getSoftKey() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *titleIcon;
    QLabel *titleText;
    QVBoxLayout *layout;
    QWidget *content = nullptr;
    QWidget *cst = nullptr;
};

#endif
