/*
 * Keeps only ids, keyed by index, and leaves the objects to Qt's own registry until the destructor
 * deletes them there.
 */
#include "zaccessiblechildcache.h"

ZAccessibleChildCache::~ZAccessibleChildCache()
{
    for (QAccessible::Id id : std::as_const(ids))
        QAccessible::deleteAccessibleInterface(id);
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
