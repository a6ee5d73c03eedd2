#ifndef ZCONFIGINDEX_H
#define ZCONFIGINDEX_H

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <deque>
#include <memory>

// The parsed form of an ini file's bytes, for ZConfig: where each group and
// each entry lies in the bytes, and hash tables to find them. Names in
// ASCII (nearly all) are compared where they lie in the bytes; others are
// held decoded; values are decoded when read.
//
// Opening finds the group headers alone: a program that reads a few groups
// of a large file (the launcher reads nine) never looks at the lines of the
// others. A group's entries are indexed when it is first looked up; what
// asks for the whole file (the diagnostics, the entries in file order)
// reads the whole file once, in order, and answers from that reading from
// then on. What it answers never depends on what was looked up before, so
// one index can be shared by every ZConfig that opens the same bytes.
//
// The layout serves two measurements: peak memory of a start-up at most the
// bare Qt window's plus 20 times the size of the files read (a settings file
// of 200,000 one-key groups, 2.7 MB, took 783 MB when each group had a hash
// table of its own), and launcher start-up instructions per byte of
// settings.cfg the same from 1 MiB to 50 MiB (see shared() below).
class ZConfigIndex
{
public:
    // Offsets are 32-bit: no file that ZConfig reads is that large.
    static constexpr quint32 NoEntry = 0xFFFFFFFFu;

    struct Entry
    {
        quint32 group;
        quint32 hash; // of the group and the key
        quint32 keyStart; // see NameInNames
        quint32 keySize;
        // The trimmed text after '='; an empty value lies at the end of the
        // line's text, so that a value written there keeps the blanks
        // typed after '=' in front of it.
        quint32 valueStart;
        quint32 valueEnd;
    };
    // A line the parser could not take as written, or a key set twice.
    struct Diagnostic
    {
        int line; // from 1
        QString reason;
    };
    // The most diagnostics kept; diagnosticCount() counts them all, so
    // that a file of a million bad lines costs no more than a few.
    static constexpr int MaxDiagnostics = 1000;

    explicit ZConfigIndex(const QByteArray &bytes);

    // The blanks dropped around names and values.
    static bool isBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    }

    const QByteArray &bytes() const { return data; }
    qsizetype bomLength() const { return bom; }
    // "\r\n" when the first line ends so, else "\n".
    const QByteArray &lineEnd() const { return newline; }

    // Group 0 is the group "" (entries before the first header), always there.
    qsizetype groupCount() const { return groups.size(); }
    // The group of this name, or -1.
    qsizetype findGroup(QStringView name) const;
    QString groupName(qsizetype group) const
    {
        return nameOf(groups.at(group).nameStart, groups.at(group).nameSize);
    }
    // The line of its first header, from 1; 0 for the group "".
    int headerLine(qsizetype group) const;
    // Where a new key of the group goes: just past the line end of its last
    // entry line (or of its header when it has none), in its last part when
    // it appears more than once.
    qsizetype insertPos(qsizetype group) const;
    // The entry of the key that wins in the group (the last of repeated
    // keys), or nullptr. The entry stays where it is as long as the index.
    const Entry *findEntry(qsizetype group, QStringView key) const;
    QByteArrayView value(const Entry &entry) const
    {
        return QByteArrayView(data.constData() + entry.valueStart,
                              entry.valueEnd - entry.valueStart);
    }

    // What could not be read, in the order of the lines.
    const QList<Diagnostic> &diagnostics() const
    {
        readWhole();
        return problems;
    }
    qsizetype diagnosticCount() const
    {
        readWhole();
        return problemCount;
    }

    // Every key line in the order of the file, repeated keys too.
    qsizetype entryCount() const
    {
        readWhole();
        return qsizetype(whole.records.size());
    }
    const Entry &entryAt(qsizetype i) const
    {
        readWhole();
        return whole.records.at(i);
    }
    QString keyName(const Entry &entry) const { return nameOf(entry.keyStart, entry.keySize); }
    // The line (from 1) holding this offset of the bytes.
    int lineAt(qsizetype offset) const;

    // The parse of these bytes, shared with earlier openings of the same
    // bytes in this thread when one is kept. Every opening of a file by path
    // reads the whole file and compares its bytes with those kept, so a
    // change always shows, however quickly the file was rewritten (sizes and
    // times could miss it); only the parse is saved. The launcher opens its
    // settings eight times to start: once parsed, the other seven openings
    // cost a read and a comparison, whatever the file's size.
    static std::shared_ptr<const ZConfigIndex> shared(const QString &path, const QByteArray &bytes);

private:
    struct Group
    {
        quint32 hash;
        quint32 nameStart;
        quint32 nameSize;
        // The group's parts in the file: the lines after each of its
        // headers up to the next header (for the group "", first the lines
        // before any header).
        quint32 firstPart;
        quint32 lastPart;
        // Set when the group is indexed, and line when the lines of the
        // headers are counted.
        quint32 insertPos = 0;
        quint32 line = 0;
        bool indexed = false;
    };
    // Lines from start up to end, the start of the next header's line; a
    // part after a broken header belongs to no group (NoEntry).
    struct Part
    {
        quint32 group;
        quint32 start;
        quint32 end;
        quint32 next; // the group's next part, or NoEntry
    };
    // Open addressing: each bucket holds an index into records plus one, 0
    // for an empty bucket; sizes are powers of two, at most half full.
    // Entries never move once made, so that a pointer from findEntry() stays
    // good as long as the index.
    template<typename Records>
    struct EntryTable
    {
        Records records;
        QList<quint32> buckets;
    };
    // Made a group at a time: a deque grows in blocks and moves none.
    using GroupEntries = EntryTable<std::deque<Entry>>;
    // Made in one go, with room for every line that holds an '=' from the
    // start.
    using WholeEntries = EntryTable<QList<Entry>>;

    // A name of the file in ASCII is kept as its place in `data`, and
    // compared as Latin-1 text; any other is kept as QString::fromUtf8()
    // decodes it, in `names`, with NameInNames in its size. Look-ups
    // compare with the decoded names, as a QHash of QStrings would, without
    // making a string per name.
    static constexpr quint32 NameInNames = 0x80000000u;
    bool sameName(quint32 start, quint32 size, QStringView name) const;
    bool sameNames(quint32 start1, quint32 size1, quint32 start2, quint32 size2) const;
    quint32 storeName(const char *begin, const char *end, quint32 *size, quint32 *hash) const;
    QString nameOf(quint32 start, quint32 size) const;
    qsizetype addGroup(quint32 hash, quint32 nameStart, quint32 nameSize);
    void findHeaders();
    Entry makeEntry(quint32 group, const char *keyBegin, const char *keyEnd, const char *valueBegin,
                    const char *valueEnd) const;
    // False when the key was already set in its group.
    template<typename Table>
    bool addEntry(Table *table, const Entry &entry) const;
    template<typename Table>
    const Entry *lookUp(const Table &table, qsizetype group, QStringView key) const;
    void indexGroup(qsizetype group) const;
    void readWhole() const;
    void countHeaderLines() const;
    // reason: a text of context "ZConfig"; key and group fill its %1 and %2.
    void addProblem(int line, const char *reason) const;
    void addProblem(int line, const char *reason, const QString &key, const QString &group) const;
    // Counts one more problem: whether it is one of those kept.
    bool keepsProblem() const;

    QByteArray data;
    qsizetype bom = 0;
    QByteArray newline;
    QList<Part> parts; // in the order of the file
    QList<quint32> groupSlots; // as the buckets of EntryTable, into groups

    // Filled as the index is used; one thread uses it at a time.
    mutable QString names;
    mutable QList<Group> groups;
    mutable bool linesCounted = false;
    // The entries of the groups looked up before the whole was read.
    mutable GroupEntries byGroup;
    // Every entry in the order of the file, once the whole is read.
    mutable bool wholeRead = false;
    mutable WholeEntries whole;
    mutable QList<Diagnostic> problems;
    mutable qsizetype problemCount = 0;
};

#endif
