/*
 * Wraps a FileBrowser in a dialog with two soft keys, bound by name to accept() and reject(). The
 * browser holds the state while the user moves about: entering a folder changes its currentDir,
 * and accept() copies that into folder before the base class finishes.
 */
#include "folderdialog.h"

#include "ZFileBrowser.h"
#include "zsoftkey.h"
#include "ztexts.h"

#include <QKeyEvent>
#include <QVBoxLayout>

FolderDialog::FolderDialog(const QString &title, const QString &startDir)
{
    setMainWidgetTitle(title);
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // No file name holds a "/": the filter lists folders only.
    browser = new FileBrowser(QStringLiteral("/"), QStringLiteral("%I%M"), content, 0, 4);
    // A startDir that cannot be listed leaves the rows empty, and currentDir stays as the
    // browser's constructor set it.
    browser->setDir(startDir);
    column->addWidget(browser, 1);
    setContentWidget(content);

    auto *keys = new ZSoftKey(nullptr, this, this);
    keys->setText(ZSoftKey::LEFT, ZTexts::word(ZTexts::Ok));
    keys->setText(ZSoftKey::RIGHT, ZTexts::word(ZTexts::Cancel));
    keys->setClickedSlot(ZSoftKey::LEFT, this, SLOT(accept()));
    keys->setClickedSlot(ZSoftKey::RIGHT, this, SLOT(reject()));
    setCSTWidget(keys);
    browser->setFocus();
}

FolderDialog::~FolderDialog() = default;

void FolderDialog::accept()
{
    folder = browser->currentDir;
    MyBaseDlg::accept();
}

void FolderDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    MyBaseDlg::keyPressEvent(event);
}
