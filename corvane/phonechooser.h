#ifndef PHONECHOOSER_H
#define PHONECHOOSER_H

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class ZOptionsMenu;
class ZSoftKey;

// Lets the user point corvane at a phone mounted on a computer: the folders
// under the usual mount points that hold a phone, and "Other folder…" for
// any folder through the dialog kit's browser. The folder chosen is kept in
// the user's configuration for the next start, where no --root is given.
class PhoneChooser : public QObject
{
    Q_OBJECT
public:
    // Where the phone root in use came from.
    enum Source { None, Given, Kept, Chosen };

    struct Texts
    {
        QString open; // the left soft key while offered, the list's title
        QString other; // the list's last entry
        QString title; // the folder dialog's title
        QString noPhone; // a folder without a phone was picked
        QString notKept; // the choice could not be saved
        QString error;
    };

    PhoneChooser(QWidget *window, ZSoftKey *keys, ZOptionsMenu *menu, const Texts &texts);
    ~PhoneChooser() override;

    // In main, once the application has taken --root: with no --root given,
    // the kept folder becomes the root.
    static void startWith(bool rootGiven);
    static Source source();
    // The kept folder that startWith found gone (a phone unplugged), or
    // empty.
    static QString missingKeptRoot();

    // While offered, the left soft key opens the chooser instead of the
    // options menu (whose "Phone folder" entry opens it too).
    void offer(bool on);
    bool offered() const;

public slots:
    void choose();

signals:
    // The folder is a phone's, and it is kept where that could be done.
    void chosen(const QString &dir);

private:
    void notice(const QString &first);

    QWidget *window;
    QPointer<ZSoftKey> keys;
    QPointer<ZOptionsMenu> menu;
    Texts texts;
    QString menuText;
    bool isOffered = false;
};

#endif
