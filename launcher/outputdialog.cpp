/*
 * Shows a command's record as read-only text. The constructor turns the record into text once and
 * does not keep it, so bytes appended later do not appear in an open dialog.
 */
#include "outputdialog.h"

#include "commandoutput.h"
#include "zsoftkey.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

OutputDialog::OutputDialog(std::shared_ptr<const CommandOutput> output, QWidget *parent)
    : ZPhoneDialog(tr("Last output"), parent, nullptr, true)
{
    QString text;
    // The null test comes first because the other branches read through output. The note about
    // dropped bytes gets a line of its own above the text.
    if (!output)
        text = tr("No command has run yet.");
    else if (output->both().isEmpty())
        text = tr("The last command wrote nothing.");
    else
        text = (output->cut() ? tr("(only the last %1 bytes are kept)").arg(CommandOutput::Bound)
                                + QLatin1Char('\n')
                              : QString())
                + readableOutput(output->both());
    view = new QPlainTextEdit(this);
    view->setObjectName(QStringLiteral("lastOutput"));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setPlainText(text);
    view->setFrameShape(QFrame::NoFrame);
    body()->addWidget(view, 1);
    // Nothing to cancel: one key closes it.
    softKeys()->setText(ZSoftKey::RIGHT, QString());
    view->setFocus();
    // Done after setPlainText, which puts the cursor back at the start.
    view->moveCursor(QTextCursor::End);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}

OutputDialog::~OutputDialog() = default;

// Includes the note or message shown, not just the command's output.
QString OutputDialog::text() const
{
    return view->toPlainText();
}
