#ifndef ZSOFTKEY_H
#define ZSOFTKEY_H

#include <QPointer>
#include <QWidget>

class QLabel;
class ZOptionsMenu;

// The bar of the two soft keys under a window. Key 0, on the left, is F1;
// key 1, on the right, is F2; clicking a key's text presses it too. A key
// with an options menu opens it; otherwise it calls its clicked slot.
class ZSoftKey : public QWidget
{
    Q_OBJECT
public:
    enum KEY_IDX { LEFT = 0, RIGHT = 1 };
    enum TEXT_PRIORITY { PRIORITY_NORMAL = 0 };

    // text and owner are accepted for the callers' sake; the keys belong to
    // parent.
    ZSoftKey(const char *text, QWidget *parent, QWidget *owner = nullptr);
    ~ZSoftKey() override;

    void setText(int index, const QString &text, int priority = 0);
    QString text(int index) const;
    void setOptMenu(int index, ZOptionsMenu *menu);
    ZOptionsMenu *optMenu(int index) const;
    // slot as given by SLOT(); a slot without arguments.
    void setClickedSlot(int index, const QObject *receiver, const char *slot);

    // Texts shown while the options menu is open, and the left text shown
    // again when it closes.
    void setTextForOptMenuShow(const QString &left, const QString &right);
    void setTextForOptMenuHide(const QString &left);

    // What F1/F2 and a click do.
    void pressKey(int index);

    // The label that shows key index's text.
    QLabel *keyLabel(int index) const;
    // Tells a screen reader what the keys now say, left then right: a
    // sign the user should hear without moving to it ("Running…, Stop").
    void announce();

signals:
    void leftClicked();
    void rightClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void menuShown();
    void menuHidden();

private:
    void showText(int index, const QString &text);
    void balance();

    QLabel *labels[2] = {};
    QString normalText[2];
    QString menuText[2];
    bool menuTextSet = false;
    QPointer<ZOptionsMenu> menus[2];
};

#endif
