/*
 * Splits the bytes into trimmed lines in one pass and files each pair under the last header seen,
 * with a repeated key keeping its latest value.
 */
#include "floorini.h"

#include <cstring>

FloorIni::FloorIni(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    // Keys before any header go to the group with the empty name. Inserting a group may move the
    // others, so current is set anew at each header.
    QHash<QString, QString> *current = &groups[QString()];
    while (p < end) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        const char *e = nl ? nl : end;
        const QByteArrayView line = QByteArrayView(p, e - p).trimmed();
        p = nl ? nl + 1 : end;
        if (line.isEmpty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            current = &groups[QString::fromUtf8(line.sliced(1, line.size() - 2).trimmed())];
            continue;
        }
        // Splits at the first '=': "a=b=c" gives key a and value "b=c"; a line starting with '='
        // is skipped.
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            current->insert(QString::fromUtf8(line.first(eq).trimmed()),
                            QString::fromUtf8(line.sliced(eq + 1).trimmed()));
    }
}

QString FloorIni::value(const QString &group, const QString &key) const
{
    // A missing group or key gives a null string and adds nothing to the hash.
    return groups.value(group).value(key);
}
