#ifndef FILEREPLACE_H
#define FILEREPLACE_H

#include <QByteArray>
#include <QList>
#include <QString>

// The one place where the association files are read for a rewrite and
// replaced. Every step is checked, and a live file is only ever replaced
// whole, by one rename of a complete copy that is already on disk, so that
// at every instant the live name holds either the old file or the new one.
class FileReplace
{
public:
    struct Copy
    {
        QString livePath; // the file to replace
        QString tempPath; // where its new content is written first
        QByteArray content;
    };

    // Reads a live file that is about to be rewritten. A file that does not
    // exist reads as empty (a phone with no claims yet); one that exists but
    // cannot be read fails, so that it is never replaced by a copy made
    // without its content.
    static bool readLive(const QString &path, QByteArray *content, QString *errorString);

    // Writes every copy whole to its temporary file, with the mode of its
    // live file, and syncs it; only when all are on disk does it rename
    // them, in the order given, onto their live files, and then sync the
    // directories. On a failure before the first rename no live file has
    // changed; in every case of failure the temporary files it made are
    // removed and errorString says which file failed and why.
    static bool replace(const QList<Copy> &copies, QString *errorString);
};

#endif
