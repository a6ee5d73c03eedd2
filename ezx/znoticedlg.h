#ifndef ZNOTICEDLG_H
#define ZNOTICEDLG_H

#include <QFrame>
#include <QStringList>

class QTimer;

// A short notice of two texts over its parent window. show() returns at
// once; the notice closes and deletes itself after its time-out.
class ZNoticeDlg : public QFrame
{
    Q_OBJECT
public:
    // type, modal and flags are accepted for the callers' sake.
    ZNoticeDlg(int type, int timeoutMs, const QString &first, const QString &second,
               QWidget *parent = nullptr, const char *name = nullptr, bool modal = true,
               unsigned int flags = 0);
    ~ZNoticeDlg() override;

    QString firstText() const;
    QString secondText() const;
    // A short third line under the two texts (the reason of a failure, say).
    void setDetail(const QString &text);
    QString detailText() const;
    // The texts shown, top to bottom: the two texts and any detail.
    QStringList texts() const;
    // Which of the texts is the outcome ("OK", "Error"), -1 for none. A
    // screen reader says the outcome first, then the other texts.
    void setOutcomeText(int index);
    // What a screen reader says once when the notice shows: all its texts
    // in one line, the outcome first ("Error: Saving the association.
    // Cannot write in the folder").
    QString spokenText() const;
    int timeout() const;

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void place();
    QString first;
    QString second;
    QString detail;
    int outcome = -1;
    int timeoutMs;
    QTimer *timer;
};

#endif
