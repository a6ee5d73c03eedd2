/*
 * Makes spoken tab names from icon paths in two passes: each path is first reduced to words by
 * itself, then names that match without regard to case are all emptied. An empty name is the one
 * sign for "no usable name".
 */
#include "tabnames.h"

#include <QRegularExpression>

QString tabNameFromIcon(const QByteArray &iconPath)
{
    QByteArray file = iconPath.mid(iconPath.lastIndexOf('/') + 1);
    const int dot = file.indexOf('.');
    if (dot >= 0)
        file.truncate(dot);
    // A name that is not UTF-8 would be read with replacement characters.
    const QString text = QString::fromUtf8(file);
    if (text.toUtf8() != file)
        return QString();
    static const QRegularExpression between(QStringLiteral("[^\\p{L}\\p{N}]+"));
    QStringList words = text.split(between, Qt::SkipEmptyParts);
    // Just a whole first word goes: "table.png" stays "Table".
    if (!words.isEmpty() && words.first().compare(QLatin1String("tab"), Qt::CaseInsensitive) == 0)
        words.removeFirst();
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    QString name = words.join(QLatin1Char(' '));
    // "tab-3.png" leaves "3" and ends here; past this test the name has a first character to
    // raise.
    if (!name.contains(letter))
        return QString();
    name[0] = name.at(0).toUpper();
    return name;
}

QStringList tabNames(const QList<QByteArray> &iconPaths)
{
    QStringList names;
    for (const QByteArray &path : iconPaths)
        names << tabNameFromIcon(path);
    for (int i = 0; i < names.size(); ++i) {
        bool alike = false;
        for (int j = 0; j < names.size(); ++j)
            alike = alike
                    || (j != i && !names.at(i).isEmpty()
                        && names.at(i).compare(names.at(j), Qt::CaseInsensitive) == 0);
        if (alike) {
            // A copy, since the loop below empties names.at(i) too and the later names must still
            // be compared with the old text.
            const QString same = names.at(i);
            for (QString &name : names) {
                if (name.compare(same, Qt::CaseInsensitive) == 0)
                    name.clear();
            }
        }
    }
    return names;
}
