/*
 * Turns numbers into the numbered names of settings.cfg and back, and holds the key table of each
 * kind of group. Reading a name accepts just what building one gives for a positive int, so 0 is
 * free to mean "no match". Lookups walk the tables, which are built at their first call and then
 * shared by reference.
 */
#include "settingsnames.h"

#include <charconv>
#include <climits>

namespace LauncherSettings {

QString NumberedName::operator()(int number) const
{
    // An int takes at most 11 characters, as in "-2147483648", so to_chars cannot run out of room
    // and its error needs no check.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    QString name;
    name.reserve(prefix.size() + (end - digits) + suffix.size());
    name.append(prefix).append(QLatin1String(digits, end - digits)).append(suffix);
    return name;
}

int NumberedName::numberOf(QStringView name) const
{
    // The length test leaves at least one character for the number and keeps prefix and suffix
    // from overlapping: "TabMenu" is 7 long, 3 + 4, and gives 0.
    if (name.size() <= prefix.size() + suffix.size() || !name.startsWith(prefix)
        || !name.endsWith(suffix))
        return 0;
    const QStringView digits = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.isEmpty() || digits.front() == u'0')
        return 0;
    qint64 number = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        number = number * 10 + (c.unicode() - u'0');
        // Tested after each digit, so the 64-bit value never overflows, however long the run of
        // digits.
        if (number > INT_MAX)
            return 0;
    }
    return int(number);
}

const NumberedKey *GroupKeys::match(QStringView name, int *number) const
{
    // Names sharing a prefix stay apart: for "Option12b" the plain "Option" pattern stops at the
    // "b", and the one with that suffix gives 12.
    for (const NumberedKey &key : numbered) {
        const int n = key.name->numberOf(name);
        if (n > 0 && (maxNumber == 0 || n <= maxNumber)) {
            if (number)
                *number = n;
            return &key;
        }
    }
    return nullptr;
}

bool GroupKeys::contains(QStringView name) const
{
    for (const Key &key : fixed) {
        if (name == key.name)
            return true;
    }
    return match(name) != nullptr;
}

QStringList GroupKeys::names(int number) const
{
    QStringList result;
    for (const Key &key : fixed)
        result << key.name;
    // With a bound, number is ignored: navTabKeys() gives Tab1, Tab1Menu, Tab2 and so on to
    // Tab5Menu.
    const int first = maxNumber ? 1 : number;
    const int last = maxNumber ? maxNumber : number;
    for (int n = first; n <= last; ++n) {
        for (const NumberedKey &key : numbered)
            result << (*key.name)(n);
    }
    return result;
}

const GroupKeys &mainKeys()
{
    static const GroupKeys keys{{tabsKey, titleKey, soft1Key, soft2Key, soft1sKey, soft2sKey}, {}};
    return keys;
}

const GroupKeys &settingsKeys()
{
    static const GroupKeys keys{{sysIconSizeKey, refreshKey, showStatusKey}, {}};
    return keys;
}

const GroupKeys &navTabKeys()
{
    static const GroupKeys keys{
            {}, {{&tabIconKey, ValueKind::FileIcon}, {&tabMenuKey, ValueKind::MenuGroup}}, MaxTabs};
    return keys;
}

const GroupKeys &listKeys()
{
    static const GroupKeys keys{{itemsKey},
                                {{&iconKey, ValueKind::ListIcon},
                                 {&firstLineKey, ValueKind::Text},
                                 {&secondLineKey, ValueKind::Text},
                                 {&execKey, ValueKind::Command},
                                 {&backgroundKey, ValueKind::Switch}}};
    return keys;
}

const GroupKeys &menuKeys()
{
    static const GroupKeys keys{{},
                                {{&menuItemKey, ValueKind::Text},
                                 {&iconKey, ValueKind::FileIcon},
                                 {&execKey, ValueKind::Command},
                                 {&backgroundKey, ValueKind::Switch}}};
    return keys;
}

} // namespace LauncherSettings
