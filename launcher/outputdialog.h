#ifndef OUTPUTDIALOG_H
#define OUTPUTDIALOG_H

#include "zphonedialog.h"

#include <memory>

class CommandOutput;
class QPlainTextEdit;

// "Last output": what the last command wrote on standard output and error,
// to read on the phone's screen, wrapped to its width; Up and Down scroll,
// and the view opens at the end, where a failure says why.
class OutputDialog : public ZPhoneDialog
{
    Q_OBJECT
public:
    // output: null when no command has run yet.
    OutputDialog(std::shared_ptr<const CommandOutput> output, QWidget *parent);
    ~OutputDialog() override;

    QString text() const;

private:
    QPlainTextEdit *view;
};

#endif
