#include "zaccessiblechildcache.h"

ZAccessibleChildCache::~ZAccessibleChildCache()
{
    for (QAccessible::Id id : std::as_const(ids))
        QAccessible::deleteAccessibleInterface(id);
}

// Qt hands out again the last id given when its interface is gone: the old
// interface goes only once the new one has its id.
void ZAccessibleChildCache::renew(int index, const std::function<QAccessibleInterface *()> &make)
{
    const QAccessible::Id old = ids.value(index);
    ids.insert(index, QAccessible::registerAccessibleInterface(make()));
    if (old)
        QAccessible::deleteAccessibleInterface(old);
}

QAccessibleInterface *
ZAccessibleChildCache::get(int index, const std::function<QAccessibleInterface *()> &make)
{
    const auto known = ids.constFind(index);
    if (known != ids.constEnd()) {
        if (QAccessibleInterface *iface = QAccessible::accessibleInterface(known.value()))
            return iface;
    }
    // Reached for a new index or when Qt no longer knows the id.
    QAccessibleInterface *iface = make();
    ids.insert(index, QAccessible::registerAccessibleInterface(iface));
    return iface;
}
