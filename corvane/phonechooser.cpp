/*
 * Tracks which phone folder corvane starts with and lets the user switch to another. startWith()
 * settles the starting state in two values that belong to the process, not to a chooser, so
 * source() and missingKeptRoot() answer without an instance. An instance lends the left soft key
 * to choose() while offered and gives it back to the options menu afterwards. choose() goes from
 * the list of phones found to the folder browser if needed, then keeps the folder and emits
 * chosen().
 */
#include "phonechooser.h"

#include "configpath.h"
#include "shownbytes.h"
#include "folderdialog.h"
#include "phonefinder.h"
#include "phoneroot.h"
#include "znoticedlg.h"
#include "zoptionsmenu.h"
#include "zsingleselectdlg.h"
#include "zsoftkey.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

PhoneChooser::Source &rootSource()
{
    static PhoneChooser::Source source = PhoneChooser::None;
    return source;
}

QString &missingKept()
{
    static QString missing;
    return missing;
}

} // namespace

PhoneChooser::PhoneChooser(QWidget *window, ZSoftKey *keys, ZOptionsMenu *menu, const Texts &texts)
    : QObject(window), window(window), keys(keys), menu(menu), texts(texts)
{
}

PhoneChooser::~PhoneChooser() = default;

void PhoneChooser::startWith(bool rootGiven)
{
    missingKept().clear();
    if (rootGiven) {
        rootSource() = Given;
        return;
    }
    QString error;
    QString warning;
    if (!corvaneUseKeptRoot(&error, &warning)) {
        std::fprintf(stderr, "corvane: %s\n", QFile::encodeName(error).constData());
        // The folder as its bytes are shown; a phone.cfg that could not be
        // read names itself and why.
        const KeptRoot kept = corvaneReadKeptRoot();
        // Two failures end here: a phone.cfg that could not be read leaves its problem text, any
        // other leaves the folder's name. Either way the root counts as None.
        missingKept() = kept.unreadable ? kept.problem : QString::fromUtf8(shownBytes(kept.dir));
        rootSource() = None;
        return;
    }
    if (!warning.isEmpty())
        std::fprintf(stderr, "corvane: %s\n", QFile::encodeName(warning).constData());
    // Success with an empty kept root means that no folder had been kept, so it is None and
    // missingKept() stays empty.
    rootSource() = corvaneKeptRoot().isEmpty() ? None : Kept;
}

PhoneChooser::Source PhoneChooser::source()
{
    return rootSource();
}

QString PhoneChooser::missingKeptRoot()
{
    return missingKept();
}

void PhoneChooser::offer(bool on)
{
    // The second test protects menuText: a repeated offer(true) would save texts.open as the
    // menu's label, and offer(false) could no longer bring the real one back.
    if (!keys || on == isOffered)
        return;
    isOffered = on;
    if (on) {
        // Must be read before setText() below replaces it.
        menuText = keys->text(ZSoftKey::LEFT);
        keys->setOptMenu(ZSoftKey::LEFT, nullptr);
        keys->setClickedSlot(ZSoftKey::LEFT, this, SLOT(choose()));
        keys->setText(ZSoftKey::LEFT, texts.open);
    } else {
        keys->setClickedSlot(ZSoftKey::LEFT, nullptr, nullptr);
        keys->setOptMenu(ZSoftKey::LEFT, menu);
        keys->setText(ZSoftKey::LEFT, menuText);
    }
}

bool PhoneChooser::offered() const
{
    return isOffered;
}

void PhoneChooser::notice(const QString &first)
{
    (new ZNoticeDlg(1, 3000, first, texts.error, window, "z", true, 0))->show();
}

void PhoneChooser::choose()
{
    const QStringList folders = PhoneFinder::searchFolders();
    const QStringList found = PhoneFinder::candidates(folders);
    QString dir;
    {
        ZSingleSelectDlg list(texts.title, texts.open, window, "phoneChooser", true, 0, 0);
        // "Other" comes after the phones, so its index is found.size(). With two phones found, 0
        // and 1 are phones and 2 is "Other".
        list.addItemsList(QStringList(found) << texts.other);
        // The phone in use stays highlighted, so that OK at once keeps it.
        const int current = found.indexOf(ezxPhoneRoot());
        list.setCheckedItemIndex(current >= 0 ? current : 0);
        if (!list.exec())
            return;
        const int index = list.getCheckedItemIndex();
        if (index < 0 || index > found.size())
            return;
        // For "Other" the index is one past the end of found, where value() gives an empty string;
        // that is what sends the code on to the browser.
        dir = found.value(index);
    }
    if (dir.isEmpty()) {
        // The browser opens where phones are mounted, or else at home.
        QString start = QDir::homePath();
        for (const QString &folder : folders) {
            if (QFileInfo(folder).isDir()) {
                start = folder;
                break;
            }
        }
        FolderDialog browse(texts.title, start);
        if (!browse.exec() || browse.folder.isEmpty())
            return;
        dir = browse.folder;
        // Only a browsed folder is tested here; those in the list come from
        // PhoneFinder::candidates().
        if (!PhoneFinder::holdsPhone(dir)) {
            std::fprintf(stderr, "corvane: no phone registry below %s\n",
                         QFile::encodeName(dir).constData());
            notice(texts.noPhone);
            return;
        }
    }
    // Used at once whether or not it can be kept; a choice that is not kept
    // is said so, since the next start will not find it.
    QString error;
    if (!corvaneKeepRoot(dir, &error)) {
        std::fprintf(stderr, "corvane: phone folder not kept: %s\n",
                     QFile::encodeName(error).constData());
        notice(texts.notKept);
    }
    // Set before the signal, so that a slot called directly by it already reads Chosen from
    // source().
    rootSource() = Chosen;
    emit chosen(dir);
}
