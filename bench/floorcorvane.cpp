#include "floorcorvane.h"

#include "floorframe.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <cstring>

// corvane's first frame with the least work: both registries read whole as
// one byte block each and indexed by offsets in one pass, a name made a
// string only when the combo box asks for it, the one icon drawn (the
// current item's) decoded, the current application's claim looked up in
// UserMime and its type's extensions in mime.types, and the widgets put at
// the places corvane's layouts give them (its --dump-geometry), without
// layouts. The phone look is the framework's style sheet, which the program
// has too.

namespace {

// These paths begin with a slash, so root is put before them without a separator. The am directory
// also ends with one, since file names are appended to it.
constexpr QByteArrayView cardRegistry = "/mmc/mmca1/.system/java/CardRegistry";
constexpr QByteArrayView phoneRegistry = "/ezxlocal/download/appwrite/am/UserRegistry";
constexpr QByteArrayView amDirectory = "/ezxlocal/download/appwrite/am/";
constexpr QByteArrayView defaultPicture =
        "/ezxlocal/download/mystuff/.system/QTDownLoad/Corvane/Corvane_usr.png";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One application: where its AppID, folder and icon stand in its registry.
struct Entry
{
    // Byte offsets and lengths within one registry block. The block is not recorded here: it
    // follows from the entry's row.
    quint32 id, idSize, name, nameSize, icon, iconSize;
};

class IndexModel : public QAbstractListModel
{
public:
    IndexModel(const QString &root, QObject *parent) : QAbstractListModel(parent), root(root)
    {
        blocks[0] = readAll(root + QLatin1String(cardRegistry));
        // Inside this class the name means the private parser, which hides the base's index(row,
        // column); calls through a base pointer still reach the base's.
        index(0, QByteArrayView("Directory = ../../mmc/mmca1/.system/QTDownLoad"));
        // Taken between the two passes, as it divides the rows: with 3 card entries, rows 0 to 2
        // read from block 0 and row 3 onwards from block 1.
        cardCount = entries.size();
        blocks[1] = readAll(root + QLatin1String(phoneRegistry));
        index(1, QByteArrayView("Directory = ../../ezxlocal/download/mystuff/.system/QTDownLoad"));
        fallback = QIcon(QPixmap(root + QLatin1String(defaultPicture)));
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(entries.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const int row = index.row();
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return text(row, &Entry::name, &Entry::nameSize);
        if (role != Qt::DecorationRole)
            return QVariant();
        // Icons are cached by row. A failed decode is stored too, as the fallback, so a bad or
        // missing file is tried once and not at each repaint.
        auto known = icons.constFind(row);
        if (known == icons.constEnd()) {
            QIcon icon;
            QFile file(root + text(row, &Entry::icon, &Entry::iconSize));
            if (file.open(QIODevice::ReadOnly)) {
                QImageReader reader(&file);
                const QImage image = reader.read();
                if (!image.isNull())
                    icon = QIcon(QPixmap::fromImage(image));
            }
            known = icons.insert(row, icon.isNull() ? fallback : icon);
        }
        return known.value();
    }

    // The view points into the model's block, so it must not outlive the model.
    QByteArrayView appId(int row) const { return bytes(row, &Entry::id, &Entry::idSize); }
    bool onCard(int row) const { return row < cardCount; }

private:
    // The member pointers pick which offset and length pair of the entry to read, so one function
    // serves the id, the name and the icon path.
    QByteArrayView bytes(int row, quint32 Entry::*at, quint32 Entry::*size) const
    {
        const Entry &e = entries.at(row);
        return QByteArrayView(blocks[row < cardCount ? 0 : 1].constData() + e.*at, e.*size);
    }
    QString text(int row, quint32 Entry::*at, quint32 Entry::*size) const
    {
        return QString::fromUtf8(bytes(row, at, size));
    }

    static bool starts(QByteArrayView line, QByteArrayView marker)
    {
        // The length is compared first, as memcmp on a short line would read on into the next line
        // or past the block.
        return line.size() >= marker.size()
                && std::memcmp(line.data(), marker.data(), size_t(marker.size())) == 0;
    }

    // The reader's rules: an application is a Directory line with one of
    // the two markers, with the AppID and BigIcon seen last before it.
    void index(int block, QByteArrayView download)
    {
        constexpr QByteArrayView idMarker("AppID = {");
        constexpr QByteArrayView iconMarker("BigIcon = ");
        constexpr QByteArrayView programs("Directory = ../../mmc/mmca1/.Programs");
        const char *const begin = blocks[block].constData();
        const char *const end = begin + blocks[block].size();
        quint32 id = 0, idSize = 0, icon = 0, iconSize = 0;
        for (const char *p = begin; p < end;) {
            const char *eol = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            if (!eol)
                eol = end;
            // A carriage return before the newline is left out of the line. The test eol > p keeps
            // eol[-1] from looking at the line before when this one is empty.
            const char *last = eol < end && eol > p && eol[-1] == '\r' ? eol - 1 : eol;
            const QByteArrayView line(p, last - p);
            // The line's offset has to be taken before p moves on. For a last line without a
            // newline p ends up past end, which stops the loop.
            const quint32 at = quint32(p - begin);
            p = eol + 1;
            // Every marker starts with one of three bytes; most lines with another.
            if (line.isEmpty()
                || (line.front() != 'A' && line.front() != 'B' && line.front() != 'D'))
                continue;
            if (starts(line, idMarker)) {
                id = at + quint32(idMarker.size());
                // The closing brace is dropped: "AppID = {1111}" is 14 bytes and the marker 9, so
                // 14 - 9 - 1 leaves 4. A line cut off after the marker would give -1, hence the
                // qMax.
                idSize = quint32(qMax<qsizetype>(0, line.size() - idMarker.size() - 1));
            } else if (starts(line, iconMarker)) {
                icon = at + quint32(iconMarker.size());
                iconSize = quint32(line.size() - iconMarker.size());
            } else if (const bool card = starts(line, programs); card || starts(line, download)) {
                // The extra 1 skips the slash after the marker. The .Programs form also loses its
                // last character, so ".Programs/Foo/" and "QTDownLoad/Foo" both give Foo.
                const qsizetype from = (card ? programs.size() : download.size()) + 1;
                const qsizetype to = card ? line.size() - 1 : line.size();
                entries.append({id, idSize, at + quint32(from),
                                quint32(qMax<qsizetype>(0, to - from)), icon, iconSize});
                // Without this an application that has no BigIcon line would show the icon of the
                // one before it.
                iconSize = 0;
            }
        }
    }

    const QString root;
    // Not changed after the constructor, which keeps the offsets in entries valid.
    QByteArray blocks[2];
    QList<Entry> entries;
    qsizetype cardCount = 0;
    QIcon fallback;
    // Mutable because data() is const and fills it on demand.
    mutable QHash<int, QIcon> icons;
};

// The view of one application: its claim's type in UserMime (the last
// "AppID = {ID}" line, the header two lines above it) and the extensions
// on the type's line in mime.types.
QString associationOf(const QString &root, QByteArrayView appId, bool onCard)
{
    const QString where = root + QLatin1String(amDirectory);
    const QByteArray claims = readAll(where + QLatin1String("UserMime"));
    const QByteArray claim = "AppID = {" + appId.toByteArray() + '}';
    QByteArray type;
    // Searches backwards from the end, so the first match accepted is the last claim in the file.
    for (qsizetype at = claims.size(); (at = claims.lastIndexOf(claim, at)) >= 0; --at) {
        const qsizetype after = at + claim.size();
        // The match must be a whole line: at the file's start or after a newline, and followed by
        // a line end or the end of the file.
        if ((at > 0 && claims.at(at - 1) != '\n')
            || (after < claims.size() && claims.at(after) != '\n' && claims.at(after) != '\r'))
            continue;
        // Starts at the newline that ends the line above the claim; two steps back reach the
        // newline before the header. If the header is the file's first line, start becomes -1 and
        // the sums below still hold.
        qsizetype start = at - 1;
        for (int up = 0; up < 2 && start > 0; ++up)
            start = claims.lastIndexOf('\n', start - 1);
        const qsizetype end = claims.indexOf('\n', start + 1);
        // Cuts off the brackets: for "[a/b]" with start at 0, end is 6, and mid(2, 3) gives "a/b".
        type = claims.mid(start + 2, end - start - 3);
        break;
    }
    const QString phone =
            onCard ? QStringLiteral("On the memory card") : QStringLiteral("In the phone");
    if (type.isEmpty())
        return QStringLiteral("No file type yet") + QLatin1Char('\n') + phone;
    const QByteArray types = readAll(where + QLatin1String("mime.types"));
    QByteArray extensions;
    for (qsizetype at = 0; (at = types.indexOf(type, at)) >= 0; at += type.size()) {
        const qsizetype after = at + type.size();
        // The type must begin a line and be followed by a blank, so application/x-abc does not
        // match the line of application/x-abcd.
        if ((at > 0 && types.at(at - 1) != '\n') || after >= types.size()
            || (types.at(after) != ' ' && types.at(after) != '\t'))
            continue;
        const qsizetype end = types.indexOf('\n', after);
        extensions = types.mid(after + 1, (end < 0 ? types.size() : end) - after - 1).simplified();
        break;
    }
    return QStringLiteral("Type: ") + QString::fromUtf8(type) + QStringLiteral("\nExtensions: ")
            + (extensions.isEmpty() ? QStringLiteral("-") : QString::fromUtf8(extensions))
            + QLatin1Char('\n') + phone;
}

QLabel *label(const QString &text, QWidget *parent, const QRect &where)
{
    auto *line = new QLabel(text, parent);
    // Some texts come from files; as plain text, anything like markup in them is shown as it
    // stands.
    line->setTextFormat(Qt::PlainText);
    line->setGeometry(where);
    return line;
}

} // namespace

void floorCorvane(QWidget *window, const QString &root, const QString &titleIcon)
{
    QFrame *bar = floorTitleBar(window);
    auto *icon = new QLabel(bar);
    icon->setGeometry(4, 3, 18, 18);
    icon->setPixmap(QPixmap(titleIcon).scaledToHeight(18, Qt::SmoothTransformation));
    label(QStringLiteral("Corvane"), bar, QRect(26, 2, 210, 20))
            ->setObjectName(QStringLiteral("ezxTitleText"));

    QFont font = window->font();
    font.setPointSize(10);
    auto header = [&](const QString &text, qreal scale, const QRect &where) {
        QLabel *line = label(text, window, where);
        QFont lineFont = font;
        lineFont.setPointSizeF(font.pointSizeF() * scale);
        line->setFont(lineFont);
        line->setIndent(5);
    };
    header(QStringLiteral("Corvane"), 1.2, QRect(0, 24, 240, 19));
    header(QStringLiteral("mime.types editor"), 0.8, QRect(0, 43, 240, 13));
    label(QStringLiteral("Installed applications:"), window, QRect(10, 67, 240, 14));

    auto *combo = new QComboBox(window);
    combo->setGeometry(10, 112, 194, 24);
    combo->setIconSize(QSize(16, 16));
    auto *model = new IndexModel(root, combo);
    combo->setModel(model);

    QLabel *view = label(QString(), window, QRect(10, 147, 220, 120));
    view->setWordWrap(true);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (model->rowCount() > 0)
        view->setText(associationOf(root, model->appId(0), model->onCard(0)));

    auto *keys = new QWidget(window);
    keys->setObjectName(QStringLiteral("ezxSoftKeyBar"));
    keys->setAttribute(Qt::WA_StyledBackground);
    keys->setGeometry(0, 294, 240, 26);
    // The framework's soft-key labels draw their text at the padding, where
    // a plain label would indent it by half an x more.
    QLabel *menu = label(QStringLiteral("Menu"), keys, QRect(0, 0, 120, 26));
    menu->setObjectName(QStringLiteral("ezxSoftKeyLeft"));
    menu->setIndent(0);
    QLabel *exit = label(QStringLiteral("Exit"), keys, QRect(120, 0, 120, 26));
    exit->setObjectName(QStringLiteral("ezxSoftKeyRight"));
    exit->setIndent(0);
    exit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    window->setWindowTitle(QStringLiteral("Corvane"));
}
