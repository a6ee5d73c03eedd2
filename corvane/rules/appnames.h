#ifndef APPNAMES_H
#define APPNAMES_H

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class AppIndex;

// Application names as users type them: without regard to case, and,
// for a name that matches none, the closest names listed.
class AppNames
{
public:
    // The applications named typed: those whose name is typed exactly, or,
    // when there are none, those whose name differs from it only in the
    // case of its letters.
    static QList<qsizetype> named(const AppIndex &apps, QByteArrayView typed);

    // The names closest to typed, in list order, each once: those at the
    // smallest edit distance (ignoring case), provided it is small beside
    // the name's length (at most a third of it, and at least 1 allowed);
    // empty when no name comes that close.
    static QList<QByteArray> closest(const AppIndex &apps, QByteArrayView typed);
};

#endif
