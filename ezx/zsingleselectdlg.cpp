/*
 * Shows a prompt above a list whose current row is the answer. The check marks only mirror that
 * row: keys, clicks and setCheckedItemIndex() all move it, and the handler of currentRowChanged
 * then marks the new row and clears the others. Read-only mode takes the marks away while the
 * current row still moves.
 */
#include "zsingleselectdlg.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

ZSingleSelectDlg::ZSingleSelectDlg(const QString &first, const QString &second, QWidget *parent,
                                   const char *name, bool modal, unsigned int /*flags*/,
                                   int /*reserved*/)
    : ZPhoneDialog(first, parent, name, modal)
{
    prompt = new QLabel(second, this);
    prompt->setWordWrap(true);
    list = new QListWidget(this);
    // A choice of one: its marks are drawn round, as radio buttons are.
    list->setObjectName(QStringLiteral("ezxChoiceList"));
    list->setAccessibleName(second);
    body()->addWidget(prompt);
    body()->addWidget(list, 1);
    // The highlighted entry is the checked one, as on the phone's radio lists.
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (readOnly)
            return;
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(i == row ? Qt::Checked : Qt::Unchecked);
    });
    list->setFocus();
}

ZSingleSelectDlg::~ZSingleSelectDlg() = default;

void ZSingleSelectDlg::addItemsList(const QStringList &items)
{
    for (const QString &text : items) {
        auto *row = new QListWidgetItem(text, list);
        // Without Qt::ItemIsUserCheckable a click on a mark can't toggle it alone, so the marks
        // stay with the current row.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (!readOnly)
            row->setCheckState(Qt::Unchecked);
    }
    // Done once the rows exist, so that the handler checks row 0; a later call appends and keeps
    // the current row.
    if (list->currentRow() < 0 && list->count() > 0)
        list->setCurrentRow(0);
}

int ZSingleSelectDlg::getCheckedItemIndex() const
{
    return list->currentRow();
}

void ZSingleSelectDlg::setCheckedItemIndex(int index)
{
    list->setCurrentRow(index);
}

void ZSingleSelectDlg::setReadOnly(bool on)
{
    readOnly = on;
    // Leaving read-only mode rebuilds the marks from the current row, which may have moved
    // meanwhile.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setData(
                Qt::CheckStateRole,
                on ? QVariant() : QVariant(i == list->currentRow() ? Qt::Checked : Qt::Unchecked));
}

QListWidget *ZSingleSelectDlg::listBox() const
{
    return list;
}
