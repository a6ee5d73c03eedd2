#include "floorlauncher.h"

#include "floorframe.h"

#include "zstyle.h"

#include <QAbstractListModel>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QWidget>

#include <cstring>

// The launcher's first frame with the least work: settings.cfg read once
// as one block, its group headers found in one pass when a group is first
// looked up and a group's keys indexed when it is, the current tab's list
// a view over a model that makes a row's texts when the row is drawn and
// decodes each icon file once when a row naming it is first drawn; the
// other tabs are icons in the bar, with no list behind them. The widgets
// stand where the launcher's layouts put them (its --dump-geometry), and
// rows are drawn as the framework's lists draw them.

namespace {

// settings.cfg, read once: "[GROUP]" lines and "key=value" lines.
class Settings
{
public:
    explicit Settings(const QString &path)
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }

    QByteArrayView value(QByteArrayView group, QByteArrayView key)
    {
        if (!headersFound)
            findHeaders();
        auto keys = groups.find(group);
        if (keys == groups.end())
            return {};
        if (!keys->indexed)
            indexGroup(&*keys);
        return keys->find(key);
    }

private:
    // FNV-1a: cheap, and enough for a table of a group's keys.
    static quint32 hashOf(QByteArrayView text)
    {
        quint32 h = 2166136261u;
        for (char c : text)
            h = (h ^ quint8(c)) * 16777619u;
        return h;
    }

    // A group's keys in one flat table of open addressing (at most half
    // full): two allocations for the group, none for each of its keys.
    struct Group
    {
        qsizetype from = 0; // the line after its header
        bool indexed = false;
        struct Entry
        {
            quint32 hash;
            QByteArrayView key, value;
        };
        QList<Entry> entries;
        QList<qint32> table; // an index in entries, or -1

        QByteArrayView find(QByteArrayView key) const
        {
            if (table.isEmpty())
                return {};
            const quint32 hash = hashOf(key);
            const qsizetype mask = table.size() - 1;
            for (qsizetype at = hash & mask; table.at(at) >= 0; at = (at + 1) & mask) {
                const Entry &entry = entries.at(table.at(at));
                if (entry.hash == hash && entry.key == key)
                    return entry.value;
            }
            return {};
        }
        void add(QByteArrayView key, QByteArrayView value)
        {
            entries.append(Entry{hashOf(key), key, value});
        }
        // A key set twice: the later counts.
        void buildTable()
        {
            qsizetype size = 16;
            while (size < 2 * entries.size())
                size *= 2;
            table = QList<qint32>(size, -1);
            const qsizetype mask = size - 1;
            for (qsizetype e = 0; e < entries.size(); ++e) {
                qsizetype at = entries.at(e).hash & mask;
                for (; table.at(at) >= 0; at = (at + 1) & mask) {
                    const Entry &other = entries.at(table.at(at));
                    if (other.hash == entries.at(e).hash && other.key == entries.at(e).key)
                        break;
                }
                table[at] = qint32(e);
            }
        }
    };

    template<class Each>
    void lines(qsizetype from, Each each) const
    {
        const char *p = bytes.constData() + from;
        const char *const end = bytes.constData() + bytes.size();
        while (p < end) {
            const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            const char *lineEnd = lf ? lf : end;
            if (!each(QByteArrayView(p, lineEnd - p).trimmed(), lineEnd + 1 - bytes.constData()))
                return;
            p = lineEnd + 1;
        }
    }

    // Only the lines that hold a '[' are looked at: the search for that one
    // byte skips the lines of the groups between the headers.
    void findHeaders()
    {
        headersFound = true;
        const char *const begin = bytes.constData();
        const char *const end = begin + bytes.size();
        for (const char *p = begin;
             (p = static_cast<const char *>(std::memchr(p, '[', size_t(end - p))));) {
            const char *start = p;
            while (start > begin && (start[-1] == ' ' || start[-1] == '\t'))
                --start;
            const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            const char *lineEnd = lf ? lf : end;
            if (start == begin || start[-1] == '\n') {
                const QByteArrayView line = QByteArrayView(p, lineEnd - p).trimmed();
                if (line.size() > 2 && line.back() == ']'
                    && !groups.contains(line.sliced(1, line.size() - 2)))
                    groups.insert(line.sliced(1, line.size() - 2),
                                  Group{lineEnd + 1 - begin, false, {}, {}});
            }
            p = lineEnd;
        }
    }

    void indexGroup(Group *group)
    {
        group->indexed = true;
        lines(group->from, [group](QByteArrayView line, qsizetype) {
            if (line.startsWith('['))
                return false;
            const qsizetype equals = line.indexOf('=');
            if (equals > 0 && !line.startsWith('#'))
                group->add(line.first(equals).trimmed(), line.sliced(equals + 1).trimmed());
            return true;
        });
        group->buildTable();
    }

    QByteArray bytes;
    bool headersFound = false;
    QHash<QByteArrayView, Group> groups;
};

QString text(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

// One list of the settings: its rows' texts and icons asked for as drawn.
class ListModel : public QAbstractListModel
{
public:
    ListModel(Settings *settings, const QString &dir, int list, QObject *parent)
        : QAbstractListModel(parent),
          settings(settings),
          dir(dir),
          group("LIST" + QByteArray::number(list))
    {
        rows = settings->value(group, "Items").toInt();
        iconSize = settings->value("SETTINGS", "SysIconSize").toInt();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : rows;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const QByteArray k = QByteArray::number(index.row() + 1);
        if (role == Qt::DisplayRole)
            return text(settings->value(group, "Option" + k)) + QLatin1Char('\n')
                    + text(settings->value(group, "Option" + k + 'b'));
        if (role != Qt::DecorationRole)
            return QVariant();
        const QByteArrayView file = settings->value(group, "Icon" + k);
        auto known = icons.constFind(file);
        if (known == icons.constEnd()) {
            QImageReader reader(dir + QLatin1Char('/') + text(file));
            QPixmap shown = QPixmap::fromImage(reader.read());
            // Scaled as the launcher scales it, in the pixmap's format.
            if (iconSize > 0 && shown.height() > iconSize)
                shown = QPixmap::fromImage(shown.toImage().scaled(
                        iconSize, iconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            known = icons.insert(file, shown);
        }
        return known.value();
    }

private:
    Settings *settings;
    const QString dir;
    const QByteArray group;
    int rows = 0;
    int iconSize = 0;
    mutable QHash<QByteArrayView, QPixmap> icons;
};

// A row as the framework's lists draw it: the icon in a fixed cell, the
// first line in the list's font, the second smaller and grey.
class RowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        const int text =
                QFontMetrics(option.font).height() + QFontMetrics(smaller(option.font)).height();
        return QSize(option.rect.width(), qMax(IconCell, text) + 2 * Margin);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool current = option.state & QStyle::State_Selected;
        p->save();
        if (current)
            p->fillRect(option.rect, QColor(EzxColour::Accent));
        else if (index.row() % 2)
            p->fillRect(option.rect, QColor(EzxColour::Row));
        const QRect cell(option.rect.left() + Margin, option.rect.top() + Margin, IconCell,
                         option.rect.height() - 2 * Margin);
        const QPixmap icon = index.data(Qt::DecorationRole).value<QPixmap>();
        if (!icon.isNull())
            p->drawPixmap(cell.left() + (IconCell - icon.width()) / 2,
                          cell.top() + (cell.height() - icon.height()) / 2, icon);
        const QStringList lines = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'));
        const QRect text = option.rect.adjusted(IconCell + 3 * Margin, Margin, -Margin, -Margin);
        const QFontMetrics first(option.font);
        const QFont small = smaller(option.font);
        const QFontMetrics rest(small);
        int y = text.top() + (text.height() - first.height() - rest.height()) / 2;
        for (int i = 0; i < lines.size(); ++i) {
            const QFontMetrics &m = i == 0 ? first : rest;
            p->setFont(i == 0 ? option.font : small);
            p->setPen(current          ? QColor(Qt::white)
                              : i == 0 ? QColor(EzxColour::Text)
                                       : QColor(EzxColour::SecondText));
            p->drawText(QRect(text.left(), y, text.width(), m.height()),
                        Qt::AlignLeft | Qt::AlignVCenter,
                        m.elidedText(lines[i], Qt::ElideRight, text.width()));
            y += m.height();
        }
        p->restore();
    }

private:
    static constexpr int IconCell = 32;
    static constexpr int Margin = 3;

    static QFont smaller(QFont font)
    {
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * 0.85);
        else
            font.setPixelSize(qMax(8, font.pixelSize() * 85 / 100));
        return font;
    }
};

QLabel *label(QByteArrayView text, QWidget *parent, const QRect &where)
{
    auto *line = new QLabel(QString::fromUtf8(text), parent);
    line->setGeometry(where);
    return line;
}

} // namespace

void floorLauncher(QWidget *window, const QString &dir)
{
    // The settings live as long as the window's model.
    auto *settings = new Settings(dir + QStringLiteral("/settings.cfg"));
    QObject::connect(window, &QObject::destroyed, [settings] { delete settings; });

    QFrame *bar = floorTitleBar(window);
    const QByteArrayView title = settings->value("MAIN", "Title");
    label(title, bar, QRect(26, 2, 210, 20))->setObjectName(QStringLiteral("ezxTitleText"));

    auto *tabs = new QTabBar(window);
    tabs->setObjectName(QStringLiteral("ezxTabBar"));
    tabs->setExpanding(true);
    tabs->setDrawBase(false);
    tabs->setIconSize(QSize(24, 24));
    tabs->setFocusPolicy(Qt::NoFocus);
    const int count = settings->value("MAIN", "Tabs").toInt();
    for (int n = 1; n <= count; ++n) {
        const QByteArrayView icon = settings->value("NAVTAB", "Tab" + QByteArray::number(n));
        tabs->addTab(QIcon(QPixmap(dir + QLatin1Char('/') + text(icon))), QString());
    }
    tabs->setGeometry(0, 24, 240, 36);

    auto *list = new QListView(window);
    list->setUniformItemSizes(true);
    list->setItemDelegate(new RowDelegate(list));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFrameShape(QFrame::NoFrame);
    list->setModel(new ListModel(settings, dir, 1, list));
    list->setCurrentIndex(list->model()->index(0, 0));
    list->setGeometry(0, 60, 240, 234);
    list->setFocus();

    auto *keys = new QWidget(window);
    keys->setObjectName(QStringLiteral("ezxSoftKeyBar"));
    keys->setAttribute(Qt::WA_StyledBackground);
    keys->setGeometry(0, 294, 240, 26);
    // The framework's soft-key labels draw their text at the padding, where
    // a plain label would indent it by half an x more.
    QLabel *left = label(settings->value("MAIN", "Soft1"), keys, QRect(0, 0, 120, 26));
    left->setObjectName(QStringLiteral("ezxSoftKeyLeft"));
    left->setIndent(0);
    QLabel *right = label(settings->value("MAIN", "Soft2"), keys, QRect(120, 0, 120, 26));
    right->setObjectName(QStringLiteral("ezxSoftKeyRight"));
    right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->setIndent(0);
    window->setWindowTitle(QString::fromUtf8(title));
}
