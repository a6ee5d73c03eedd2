#ifndef ZANNOUNCEMENT_H
#define ZANNOUNCEMENT_H

#include <QWidget>

// A text for a screen reader to speak at once, wherever the user is: a
// notification that draws nothing (a busy sign already on screen, a
// filter's result). It shows as it is made, which is what a screen reader
// speaks; it hides when the next one of the same window comes, and goes
// from the tree after a few seconds.
class ZAnnouncement : public QWidget
{
    Q_OBJECT
public:
    static void announce(QWidget *over, const QString &text);

private:
    ZAnnouncement(QWidget *window, const QString &text);
};

#endif
