#ifndef APPINDEX_H
#define APPINDEX_H

#include "appregistry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The applications of the registries, as AppRegistry reads them, kept the
// cheapest way: each file's bytes as one block, and for each application
// where its AppID, folder and icon stand in it. Nothing is copied for an
// application until it is asked for, and the whole goes in a few frees.
class AppIndex
{
public:
    // Adds the applications of the registry at path, after those already
    // held. A missing or unreadable file, or one that is not regular or is
    // above AppRegistry::maxFileSize, adds nothing; errorString, when given,
    // then says why (it is emptied on success).
    void addFile(const QString &path, AppRegistry::Source source, QString *errorString = nullptr);
    // The same for a registry's text.
    void addText(const QByteArray &text, AppRegistry::Source source);

    // The phone's registries, as phone paths, in the order they are listed:
    // the memory card's, then the phone's.
    struct Registry
    {
        QString phonePath;
        AppRegistry::Source source;
    };
    static QList<Registry> phoneRegistries();
    // Adds the registry at a phone path (mapped below the phone root), and
    // says whether it was there, and read; *errorString says why not.
    enum RegistryState { Read, Missing, Unreadable };
    RegistryState addRegistry(const Registry &registry, QString *errorString);

    qsizetype size() const { return entries.size(); }
    bool isEmpty() const { return entries.isEmpty(); }

    // Application i's values as the registry's bytes (see RegisteredApp).
    QByteArrayView appId(qsizetype i) const { return view(i, entries.at(i).id); }
    QByteArrayView name(qsizetype i) const { return view(i, entries.at(i).name); }
    QByteArrayView icon(qsizetype i) const { return view(i, entries.at(i).icon); }
    AppRegistry::Source source(qsizetype i) const { return blockOf(i).source; }

private:
    struct Span
    {
        quint32 at = 0;
        quint32 size = 0;
    };
    struct Entry
    {
        Span id, name, icon;
    };
    struct Block
    {
        QByteArray bytes;
        qsizetype first; // the index of its first application
        AppRegistry::Source source;
    };

    const Block &blockOf(qsizetype i) const
    {
        qsizetype b = blocks.size() - 1;
        while (blocks.at(b).first > i)
            --b;
        return blocks.at(b);
    }
    QByteArrayView view(qsizetype i, Span span) const
    {
        return QByteArrayView(blockOf(i).bytes.constData() + span.at, span.size);
    }

    QList<Block> blocks;
    QList<Entry> entries;
};

#endif
