#ifndef APPLISTING_H
#define APPLISTING_H

#include "appregistry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>

class AppIndex;

// Every registered application with what it is associated with, one line
// each, tab-separated: the AppID, the name, "card" or "phone", the type it
// claims or "-", the type's extensions (blank-separated) or "-". The
// claims are looked up as UserMime::findClaim and the extensions as
// MimeTypes::extensionsOf would, in one pass over each file however many
// applications there are. With only, the lines of that AppID alone. Each
// field is shown as shownBytes() shows it, so that no byte of a registry
// drives the terminal or splits a field.
class AppListing
{
public:
    struct Row
    {
        QByteArrayView appId;
        QByteArrayView name;
        AppRegistry::Source source;
        QByteArray type; // empty: no usable type
        QList<QByteArray> extensions;
        // withOpeners: for each extension, the type whose line lists it
        // first when that is not the row's own type (the files then open
        // with that type's application); empty otherwise.
        QList<QByteArray> openedAs;
    };
    static QList<Row> rows(const AppIndex &apps, QByteArrayView userMime, QByteArrayView mimeTypes,
                           QByteArrayView only = {}, bool withOpeners = false);
    static QByteArray lines(const AppIndex &apps, QByteArrayView userMime, QByteArrayView mimeTypes,
                            QByteArrayView only = {});

    // The same lines handed to sink as they are made, in pieces of some
    // kilobytes (whole lines but for a line longer than a piece), so that
    // a million lines are never held at once.
    using Sink = std::function<void(QByteArrayView)>;
    static void write(const AppIndex &apps, QByteArrayView userMime, QByteArrayView mimeTypes,
                      QByteArrayView only, const Sink &sink);
};

#endif
