/*
 * Lets the user browse for an image file and shows a small preview under the list. The browser's
 * signals drive the preview, while the result is taken from the browser separately, when the
 * dialog is accepted.
 */
#include "iconpicker.h"

#include "ZFileBrowser.h"

#include <QImageReader>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Tall enough to tell one icon from another, small enough to leave the
// list most of a 240x320 screen.
constexpr int PreviewSize = 48;
} // namespace

IconPicker::IconPicker(const QString &startFolder, QWidget *parent)
    : ZPhoneDialog(tr("Choose an icon"), parent, nullptr, true)
{
    browser = new FileBrowser(QStringLiteral("*"), QStringLiteral("%I%M"), this, 0, 4);
    browser->setDir(startFolder);
    body()->addWidget(browser, 1);
    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("iconPreview"));
    picture->setAlignment(Qt::AlignCenter);
    // Fixed at 56 pixels, so the list keeps its height as previews come and go.
    picture->setFixedHeight(PreviewSize + 8);
    body()->addWidget(picture);
    connect(browser, &FileBrowser::picked, this, &IconPicker::preview);
    connect(browser, &FileBrowser::isFilePicked, this, [this](bool isFile) {
        if (!isFile)
            preview(QString());
    });
    // Cancelling leaves picked untouched, whatever was previewed.
    connect(this, &QDialog::accepted, this, [this] { picked = browser->pickedFile; });
    browser->setFocus();
}

IconPicker::~IconPicker() = default;

bool IconPicker::showsPicture() const
{
    // False both for a blank label and for one showing the text for an undecodable file.
    return !picture->pixmap().isNull();
}

void IconPicker::preview(const QString &path)
{
    // Cleared first, so an empty path, sent for a non-file, leaves no stale picture.
    picture->clear();
    if (path.isEmpty())
        return;
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        picture->setText(tr("Not a picture"));
        return;
    }
    // Only ever shrinks: 96x64 becomes 48x32, while 20x20 stays as it is.
    picture->setPixmap(QPixmap::fromImage(
            image.height() > PreviewSize || image.width() > PreviewSize ? image.scaled(
                    PreviewSize, PreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                                                        : image));
}
