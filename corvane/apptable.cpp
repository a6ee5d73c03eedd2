/*
 * Shows one row for each entry that AppListing::rows() gives, and keeps the current row in step
 * with a selection held elsewhere. setWords() stores the texts and marks the cells stale; fill()
 * rebuilds them unless its inputs hash to the key of the last fill. fill() and follow() move the
 * current row with this widget's signals blocked, so chosen() reports a click but not their own
 * moves.
 */
#include "apptable.h"

#include "appindex.h"
#include "applisting.h"
#include "appregistry.h"
#include "outcomereport.h"
#include "usermime.h"

#include <QHash>
#include <QHeaderView>
#include <QSignalBlocker>

AppTable::AppTable(QWidget *parent) : QTableWidget(0, 4, parent)
{
    setObjectName(QStringLiteral("appTable"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    // The extensions take what the other columns leave.
    horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // The arrow keys stay with the combo box, the one selection.
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0)
            emit chosen(row);
    });
}

void AppTable::setWords(const Words &words)
{
    this->words = words;
    setHorizontalHeaderLabels({words.application, words.where, words.type, words.extensions});
    // The cells still hold the old words, so the next fill() must run even when its key is
    // unchanged.
    filled = false;
}

void AppTable::fill(const AppIndex &apps, QByteArrayView userMime, QByteArrayView mimeTypes)
{
    const size_t key = qHashMulti(0, userMime, mimeTypes, quintptr(&apps), apps.size());
    if (filled && key == shownKey)
        return;
    filled = true;
    shownKey = key;
    // Who opens a type's files: its first registered claimant.
    QHash<QByteArray, QList<QByteArray>> claimants;
    for (const UserMime::ClaimLine &entry : UserMime::claims(userMime))
        claimants[entry.claim.type].append(entry.appId);
    const int current = currentRow();
    // Without this, removing rows or restoring the current one would go out as chosen().
    const QSignalBlocker quiet(this);
    const QList<AppListing::Row> rows = AppListing::rows(apps, userMime, mimeTypes, {}, true);
    setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const AppListing::Row &row = rows.at(r);
        QStringList listed;
        for (qsizetype e = 0; e < row.extensions.size(); ++e) {
            const QString extension = OutcomeReport::shown(row.extensions.at(e));
            const QByteArray &other = row.openedAs.at(e);
            // An empty entry means that no other type takes the extension's files: it is listed
            // plain.
            if (other.isEmpty()) {
                listed << extension;
                continue;
            }
            const QString opener =
                    OutcomeReport::openerName({other, claimants.value(other)}, row.type, apps);
            listed << OutcomeReport::filled(words.openedBy, {extension, opener});
        }
        // The order is that of the labels in setWords().
        const QStringList cells{AppRegistry::text(row.name),
                                row.source == AppRegistry::Card ? words.card : words.phone,
                                row.type.isEmpty() ? words.noType : OutcomeReport::shown(row.type),
                                listed.join(QLatin1String(", "))};
        for (int c = 0; c < cells.size(); ++c) {
            QTableWidgetItem *cell = item(r, c);
            // A refill reuses the items it finds and makes only the missing ones.
            if (!cell) {
                cell = new QTableWidgetItem;
                setItem(r, c, cell);
            }
            cell->setText(cells.at(c));
        }
    }
    for (int c = 0; c < 3; ++c)
        resizeColumnToContents(c);
    // Restored by number, not by application; a row past the new end is not restored.
    if (current >= 0 && current < rowCount())
        setCurrentCell(current, 0);
}

void AppTable::follow(int row)
{
    const QSignalBlocker quiet(this);
    // A row of -1, for no selection, leaves the table as it is.
    if (row >= 0 && row < rowCount()) {
        setCurrentCell(row, 0);
        scrollToItem(item(row, 0));
    }
}
