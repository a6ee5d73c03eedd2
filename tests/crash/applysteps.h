#ifndef APPLYSTEPS_H
#define APPLYSTEPS_H

#include "commit.h"

#include <QByteArray>
#include <QString>

// The file work of the editor's Apply command without its window: look the
// application up in UserMime, read the live files whole, make their new
// contents with the editor's rules and commit them, mime.types first. Every
// file access goes through the given layer.
struct Association
{
    QByteArray appId;
    QByteArray description; // used when the application claims no type yet
    QByteArray extension;
};

Commit::Result applyAssociation(PosixIo *io, const QString &directory,
                                const Association &association, QString *error);

#endif
