#ifndef TABNAMES_H
#define TABNAMES_H

#include <QByteArray>
#include <QList>
#include <QStringList>

// What a screen reader calls the tabs, which show icons only: the words
// of each icon's file name ("icons/tab-tools.png" is "Tools"), a leading
// "tab" left out. A tab whose file name gives no word (no icon, digits
// only, bytes that are not UTF-8) or the same words as another tab's gets
// an empty name here: the window names it by its place ("Tab 2 of 4"), so
// that no two tabs sound alike and none is read as a file name.
QStringList tabNames(const QList<QByteArray> &iconPaths);

// The words of one icon's file name, empty when it gives none.
QString tabNameFromIcon(const QByteArray &iconPath);

#endif
