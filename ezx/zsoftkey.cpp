/*
 * Shows two key texts side by side and turns a press into a menu action or a signal. pressKey()
 * decides: an open options menu takes both keys, a key with a closed menu opens it, and otherwise
 * leftClicked() or rightClicked() is emitted. The labels hold what is on show, normalText what
 * belongs there while no menu is open; the menus' shown() and hidden() signals switch between
 * them.
 */
#include "zsoftkey.h"

#include "zannouncement.h"
#include "zoptionsmenu.h"
#include "zelidedlabel.h"
#include "zstyle.h"
#include "ztexts.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStringList>

ZSoftKey::ZSoftKey(const char * /*text*/, QWidget *parent, QWidget * /*owner*/) : QWidget(parent)
{
    setObjectName(QStringLiteral("ezxSoftKeyBar"));
    setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    labels[LEFT] = new ZElidedLabel(this);
    labels[LEFT]->setObjectName(QStringLiteral("ezxSoftKeyLeft"));
    labels[LEFT]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    labels[RIGHT] = new ZElidedLabel(this);
    labels[RIGHT]->setObjectName(QStringLiteral("ezxSoftKeyRight"));
    labels[RIGHT]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(labels[LEFT], 1);
    row->addWidget(labels[RIGHT], 1);
    setFixedHeight(26);
    setCursor(Qt::PointingHandCursor);
}

ZSoftKey::~ZSoftKey() = default;

void ZSoftKey::setText(int index, const QString &text, int /*priority*/)
{
    if (index != LEFT && index != RIGHT)
        return;
    // Kept even while a menu is open: the menu's key texts stay on show, and menuHidden() brings
    // this one up.
    normalText[index] = text;
    const ZOptionsMenu *open = (menus[LEFT] && menus[LEFT]->isOpen()) ? menus[LEFT].data()
            : (menus[RIGHT] && menus[RIGHT]->isOpen())                ? menus[RIGHT].data()
                                                                      : nullptr;
    if (!open)
        showText(index, text);
}

// A key is a button named by its text: a new text is a new name.
void ZSoftKey::showText(int index, const QString &text)
{
    // Compared before the label changes; afterwards the two would be equal.
    const bool changed = labels[index]->text() != text;
    labels[index]->setText(text);
    balance();
    if (changed && QAccessible::isActive()) {
        QAccessibleEvent event(labels[index], QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// Each key has half the bar while both texts fit their half; a longer text
// takes what the other's leaves, so that a key such as "Open phone folder"
// is read whole beside "Exit". Texts that fit keep the halves, and with them
// every pixel.
void ZSoftKey::balance()
{
    const int room = width();
    int need[2];
    for (int i : {LEFT, RIGHT}) {
        const QLabel *label = labels[i];
        need[i] = label->fontMetrics().horizontalAdvance(label->text())
                + (label->width() - label->contentsRect().width());
    }
    for (int i : {LEFT, RIGHT}) {
        const int other = need[1 - i];
        // In a bar 240 wide, needs of 150 and 40 give minimums of 150 and 0; 230 and 40 give 200
        // and 0, so the long text is cut; 150 and 150 give 120 each.
        labels[i]->setMinimumWidth(need[i] > room / 2 ? qMin(need[i], room - qMin(other, room / 2))
                                                      : 0);
    }
}

void ZSoftKey::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    balance();
}

QString ZSoftKey::text(int index) const
{
    return (index == LEFT || index == RIGHT) ? labels[index]->text() : QString();
}

void ZSoftKey::setOptMenu(int index, ZOptionsMenu *menu)
{
    if (index != LEFT && index != RIGHT)
        return;
    // The old menu must no longer change the texts, and the same menu set twice must not be
    // connected twice.
    if (menus[index])
        disconnect(menus[index], nullptr, this, nullptr);
    menus[index] = menu;
    if (menu) {
        connect(menu, &ZOptionsMenu::shown, this, &ZSoftKey::menuShown);
        connect(menu, &ZOptionsMenu::hidden, this, &ZSoftKey::menuHidden);
    }
}

ZOptionsMenu *ZSoftKey::optMenu(int index) const
{
    return (index == LEFT || index == RIGHT) ? menus[index].data() : nullptr;
}

void ZSoftKey::setClickedSlot(int index, const QObject *receiver, const char *slot)
{
    if (index != LEFT && index != RIGHT)
        return;
    // Clears every connection of this signal, so a new slot replaces the old one; a null receiver
    // or slot leaves the key with none.
    disconnect(index == LEFT ? SIGNAL(leftClicked()) : SIGNAL(rightClicked()));
    if (receiver && slot)
        connect(this, index == LEFT ? SIGNAL(leftClicked()) : SIGNAL(rightClicked()), receiver,
                slot);
}

void ZSoftKey::setTextForOptMenuShow(const QString &left, const QString &right)
{
    menuText[LEFT] = left;
    menuText[RIGHT] = right;
    // A flag of its own, so that empty texts count as set too.
    menuTextSet = true;
}

void ZSoftKey::setTextForOptMenuHide(const QString &left)
{
    setText(LEFT, left);
}

void ZSoftKey::pressKey(int index)
{
    // An open menu comes first, whichever key it belongs to. Without the return, RIGHT would close
    // its own menu and then open it again.
    for (ZOptionsMenu *menu : menus) {
        if (menu && menu->isOpen()) {
            if (index == LEFT)
                menu->chooseCurrent();
            else
                menu->closeMenu();
            return;
        }
    }
    if (index == LEFT || index == RIGHT) {
        if (menus[index]) {
            menus[index]->popup();
            return;
        }
        if (index == LEFT)
            emit leftClicked();
        else
            emit rightClicked();
    }
}

void ZSoftKey::mousePressEvent(QMouseEvent *event)
{
    // The border is where the right label starts, which balance() may move off the middle: if that
    // is 150 in a bar 240 wide, a click at 140 is still LEFT.
    if (event->button() == Qt::LeftButton)
        pressKey(event->position().x() < labels[RIGHT]->x() ? LEFT : RIGHT);
}

void ZSoftKey::menuShown()
{
    // Without texts of its own for the open menu the bar says what the keys do.
    showText(LEFT, menuTextSet ? menuText[LEFT] : ZTexts::word(ZTexts::Select));
    showText(RIGHT, menuTextSet ? menuText[RIGHT] : ZTexts::word(ZTexts::Back));
    // The keys mean something else now; a screen reader hears what.
    announce();
}

void ZSoftKey::menuHidden()
{
    // showText() doesn't ask whether a menu is open, as setText() does, so the labels change in
    // any case.
    showText(LEFT, normalText[LEFT]);
    showText(RIGHT, normalText[RIGHT]);
}

QLabel *ZSoftKey::keyLabel(int index) const
{
    return (index == LEFT || index == RIGHT) ? labels[index] : nullptr;
}

void ZSoftKey::announce()
{
    QStringList said;
    for (const QLabel *label : labels) {
        // An empty key is left out, so that no stray comma is said.
        if (!label->text().isEmpty())
            said << label->text();
    }
    ZAnnouncement::announce(this, said.join(QLatin1String(", ")));
}
