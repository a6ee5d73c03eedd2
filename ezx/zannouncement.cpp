#include "zannouncement.h"

#include <QAccessible>
#include <QTimer>

namespace {
// Long enough for a screen reader to ask for the name after it has heard
// the notification show.
constexpr int LifeMs = 5000;
} // namespace

ZAnnouncement::ZAnnouncement(QWidget *window, const QString &text) : QWidget(window)
{
    setObjectName(QStringLiteral("ezxAnnouncement"));
    setAccessibleName(text);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    QTimer::singleShot(LifeMs, this, &QObject::deleteLater);
}

void ZAnnouncement::announce(QWidget *over, const QString &text)
{
    if (!over || text.isEmpty() || !QAccessible::isActive())
        return;
    QWidget *window = over->window();
    // One shows at a time: the one before has been heard, and a tree that
    // shows them all would read old news. It stays until its time is up,
    // as a screen reader may still be asking for its name.
    for (auto *old : window->findChildren<ZAnnouncement *>(Qt::FindDirectChildrenOnly))
        old->hide();
    (new ZAnnouncement(window, text))->show();
}
