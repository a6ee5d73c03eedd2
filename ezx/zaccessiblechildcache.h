#ifndef ZACCESSIBLECHILDCACHE_H
#define ZACCESSIBLECHILDCACHE_H

#include <QAccessible>
#include <QHash>

#include <functional>

// The interfaces of the parts of one widget, made when first asked for and
// kept, so that a client sees the same object (the same id) every time it
// asks for the same part. They go when the cache goes, with the widget's
// interface.
class ZAccessibleChildCache
{
public:
    ZAccessibleChildCache() = default;
    ~ZAccessibleChildCache();
    ZAccessibleChildCache(const ZAccessibleChildCache &) = delete;
    ZAccessibleChildCache &operator=(const ZAccessibleChildCache &) = delete;

    QAccessibleInterface *get(int index, const std::function<QAccessibleInterface *()> &make);
    // Gives part index a new interface, with an id never used before, in
    // place of the one it had: another part is at index now.
    void renew(int index, const std::function<QAccessibleInterface *()> &make);

private:
    QHash<int, QAccessible::Id> ids;
};

#endif
