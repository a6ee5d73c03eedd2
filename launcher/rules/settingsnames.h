#ifndef SETTINGSNAMES_H
#define SETTINGSNAMES_H

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The vocabulary of "settings.cfg": the names of its groups and keys, each
// spelled here once, the kind of value each key holds and the words its
// values are compared with. The reader (LauncherSettings) and the check
// (SettingsCheck) both take them from here, so that what the check knows is
// what the window reads.
namespace LauncherSettings {

// The window has at most this many tabs, and lists LIST1 to LIST5.
constexpr int MaxTabs = 5;

// What a key's value is, as the window takes it.
enum class ValueKind {
    Number, // an integer
    Text, // shown as it stands
    Switch, // on when exactly switchOn
    FileIcon, // a file inside the settings directory
    ListIcon, // "!name", "/path" or a file inside the settings directory
    Command, // a shell line
    MenuGroup // the name of the group of a menu
};

// A key with a fixed name; byDefault is a Number's value when the key is
// not there.
struct Key
{
    QLatin1String name;
    ValueKind kind;
    int byDefault = 0;
};

// A group or key name that carries a number: prefix, the number in plain
// decimal, suffix ("Option" 12 "b").
struct NumberedName
{
    QLatin1String prefix;
    QLatin1String suffix = QLatin1String();

    QString operator()(int number) const;
    // The number name carries when it is one of this pattern's, else 0.
    // Leading zeros make no number: "Option01" is nobody's name.
    int numberOf(QStringView name) const;
};

// A numbered key of a group and the kind of its value.
struct NumberedKey
{
    const NumberedName *name;
    ValueKind kind;
};

// The keys one kind of group holds.
struct GroupKeys
{
    QList<Key> fixed;
    QList<NumberedKey> numbered;
    int maxNumber = 0; // the numbered keys' highest number; 0: no bound

    // The numbered key that name is, its number in *number; nullptr when
    // name is none of them.
    const NumberedKey *match(QStringView name, int *number = nullptr) const;
    bool contains(QStringView name) const;
    // Every name the group may hold, the numbered ones with number (or
    // every number up to maxNumber), in the order of the tables.
    QStringList names(int number) const;
};

// The groups.
inline constexpr QLatin1String mainGroup("MAIN");
inline constexpr QLatin1String settingsGroup("SETTINGS");
inline constexpr QLatin1String navTabGroup("NAVTAB");
inline constexpr NumberedName listGroup{QLatin1String("LIST")}; // LIST3

// MAIN
inline constexpr Key tabsKey{QLatin1String("Tabs"), ValueKind::Number, 2};
inline constexpr Key titleKey{QLatin1String("Title"), ValueKind::Text};
inline constexpr Key soft1Key{QLatin1String("Soft1"), ValueKind::Text};
inline constexpr Key soft2Key{QLatin1String("Soft2"), ValueKind::Text};
inline constexpr Key soft1sKey{QLatin1String("Soft1s"), ValueKind::Text};
inline constexpr Key soft2sKey{QLatin1String("Soft2s"), ValueKind::Text};
// SETTINGS
inline constexpr Key sysIconSizeKey{QLatin1String("SysIconSize"), ValueKind::Number, 5};
inline constexpr Key refreshKey{QLatin1String("Refresh"), ValueKind::Switch};
inline constexpr Key showStatusKey{QLatin1String("ShowStatus"), ValueKind::Switch};
// NAVTAB
inline constexpr NumberedName tabIconKey{QLatin1String("Tab")}; // Tab3
inline constexpr NumberedName tabMenuKey{QLatin1String("Tab"), QLatin1String("Menu")}; // Tab3Menu
// LIST%1
inline constexpr Key itemsKey{QLatin1String("Items"), ValueKind::Number, 2};
// Lists and menus
inline constexpr NumberedName iconKey{QLatin1String("Icon")}; // Icon12
inline constexpr NumberedName firstLineKey{QLatin1String("Option")}; // Option12
inline constexpr NumberedName secondLineKey{QLatin1String("Option"), QLatin1String("b")};
inline constexpr NumberedName execKey{QLatin1String("Exec")}; // Exec12
inline constexpr NumberedName menuItemKey{QLatin1String("Item")}; // Item12
inline constexpr NumberedName backgroundKey{QLatin1String("Background")}; // Background12

// The one spelling of a switch turned on: "yes" and "Yes" mean off.
inline constexpr QLatin1String switchOn("YES");
// A menu item of this text is a separator line.
inline constexpr QLatin1String separatorItem("!sep");

const GroupKeys &mainKeys();
const GroupKeys &settingsKeys();
const GroupKeys &navTabKeys();
const GroupKeys &listKeys(); // LIST1 to LIST5
const GroupKeys &menuKeys(); // a group named by Tab%1Menu

} // namespace LauncherSettings

#endif
