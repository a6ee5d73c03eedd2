#include "zsingleselectdlg.h"

#include <QAccessible>
#include <QEvent>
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
    // An entry selected without the keys (a screen reader's Toggle, which
    // selects) becomes the highlighted one, the one picked.
    connect(list, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> chosen = list->selectedItems();
        if (!chosen.isEmpty() && list->row(chosen.first()) != list->currentRow())
            list->setCurrentRow(list->row(chosen.first()));
    });
    list->installEventFilter(this);
    list->setFocus();
}

// Qt tells of the list alone when it takes the focus; a screen reader then
// says "list" and not the entry the keys are on, which is the one to hear.
bool ZSingleSelectDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list && event->type() == QEvent::FocusIn && QAccessible::isActive()) {
        QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!list->hasFocus() || list->currentRow() < 0)
                        return;
                    QAccessibleEvent focus(list, QAccessible::Focus);
                    focus.setChild(list->currentRow());
                    QAccessible::updateAccessibility(&focus);
                },
                Qt::QueuedConnection);
    }
    return ZPhoneDialog::eventFilter(watched, event);
}

ZSingleSelectDlg::~ZSingleSelectDlg() = default;

void ZSingleSelectDlg::addItemsList(const QStringList &items)
{
    for (const QString &text : items) {
        auto *row = new QListWidgetItem(text, list);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (!readOnly)
            row->setCheckState(Qt::Unchecked);
    }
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
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setData(
                Qt::CheckStateRole,
                on ? QVariant() : QVariant(i == list->currentRow() ? Qt::Checked : Qt::Unchecked));
}

QListWidget *ZSingleSelectDlg::listBox() const
{
    return list;
}
