#ifndef ZAPPLICATION_H
#define ZAPPLICATION_H

#include <QApplication>
#include <QPointer>

#include <functional>

class QWidget;

// The application object. Before Qt sees the command line it takes out the
// platform's own options, as Qt takes out its own:
//   --root DIR               the phone's file system lives below DIR
//   --exit-after-first-paint quit once the main widget has painted
//   --dump-geometry FILE     write the main widget's layout to FILE once it
//                            has painted (for tests that compare platforms)
//   --help, --version        print and exit
class ZApplication : public QApplication
{
    Q_OBJECT
public:
    // type is accepted for the callers' sake (1: a GUI client).
    ZApplication(int &argc, char **argv, int type = 1);
    ~ZApplication() override;

    // Shows a window as the application's main window.
    void showMainWidget(QWidget *window);
    QWidget *mainWidget() const;

    // Runs work once window has painted for the first time, after that
    // paint: what a window puts off so that it shows sooner. When the
    // program quits at its first paint (--exit-after-first-paint) the work
    // is never done, as the user of such a run sees only that paint.
    static void afterFirstPaint(QWidget *window, std::function<void()> work);

    // The usage line printed by --help after the program's name, such as
    // "[SETTINGS-DIR]". Call before constructing the application.
    static void setUsageArguments(const char *arguments);
    // The name of the program's manual page, named by the last line of
    // --help; none by default.
    static void setManualPage(const char *name);
    // Whether the program takes --root (and lists it in --help): only a
    // program with phone paths to map has a use for it. Taken by default;
    // call before constructing the application.
    static void setPhoneRootOption(bool taken);

private:
    QPointer<QWidget> main;
};

// Gives a window of the program other than its main window the main
// window's size and place, so that it covers it as a phone screen would
// (and no second soft-key bar shows beside its own). Nothing happens while
// there is no visible main window.
void ezxCoverMainWindow(QWidget *window);

#endif
