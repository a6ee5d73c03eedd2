#include "ZFileDlg.h"

#include "ZFileBrowser.h"
#include "zmessagedlg.h"
#include "zmultilineedit.h"
#include "zsoftkey.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// Both dialogs list "/" whatever the browser showed first.
FileBrowser *makeBrowser(QWidget *content)
{
    auto *browser = new FileBrowser(QStringLiteral("*"), QStringLiteral("%I%M"), content, 0, 4);
    browser->setDir(QStringLiteral("/"));
    return browser;
}

ZSoftKey *makeSoftKeys(MyBaseDlg *dialog)
{
    auto *keys = new ZSoftKey(nullptr, dialog, dialog);
    keys->setText(ZSoftKey::LEFT, QStringLiteral("Accept"), ZSoftKey::PRIORITY_NORMAL);
    keys->setText(ZSoftKey::RIGHT, QStringLiteral("Reject"), ZSoftKey::PRIORITY_NORMAL);
    // By name, so that a dialog's own accept() is the one called.
    keys->setClickedSlot(ZSoftKey::RIGHT, dialog, SLOT(reject()));
    keys->setClickedSlot(ZSoftKey::LEFT, dialog, SLOT(accept()));
    return keys;
}

} // namespace

ZFileOpenDialog::ZFileOpenDialog()
{
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);

    browser = makeBrowser(content);
    column->addWidget(browser, 1);

    setContentWidget(content);
    setCSTWidget(makeSoftKeys(this));
}

ZFileOpenDialog::~ZFileOpenDialog() = default;

// No check: accepting with nothing picked gives an empty fileName.
void ZFileOpenDialog::accept()
{
    fileName = browser->pickedFile;
    dirPath = browser->currentDir;
    MyBaseDlg::accept();
}

ZFileSaveDialog::ZFileSaveDialog()
{
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);

    auto *caption = new QLabel(QStringLiteral("Filename to save:"), content);
    column->addWidget(caption, 0);
    caption->setIndent(5);
    // The layout fits the caption to its text, as self-resizing labels did.

    nameEdit = new ZMultiLineEdit(content, true, 1, "ZMultiLineEdit");
    nameEdit->setEdited(false);
    // Taken while the layout holds the caption alone: the field is one line
    // of the caption's height.
    nameEdit->setFixedHeight(content->sizeHint().height());
    nameEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(nameEdit, 1);

    browser = makeBrowser(content);
    column->addWidget(browser, 1);

    setContentWidget(content);
    setCSTWidget(makeSoftKeys(this));
}

ZFileSaveDialog::~ZFileSaveDialog() = default;

// The list leaves Left and Right to the window: they bring the user back to
// the name field.
void ZFileSaveDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        nameEdit->setFocus();
        return;
    }
    ZKbMainWidget::keyPressEvent(event);
}

void ZFileSaveDialog::accept()
{
    const QString name = nameEdit->text();
    if (!name.isEmpty()) {
        // Taken as typed: no trimming, no check of slashes or existing files.
        fileName = name;
        dirPath = browser->currentDir;
        MyBaseDlg::accept();
        return;
    }
    auto *message =
            new ZMessageDlg(QStringLiteral("Error"), QStringLiteral("Please enter a file name."),
                            ZMessageDlg::TypeOK, 0, this, "About", true, 0);
    // Relative on purpose: looked up in the working directory.
    message->setIcon(QPixmap(QStringLiteral("Dialog_Question_Mark.gif")));
    message->exec();
    delete message;
}
