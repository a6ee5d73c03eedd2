#ifndef FLOORINI_H
#define FLOORINI_H

#include <QByteArray>
#include <QHash>
#include <QString>

// The yardstick of the ini reader's benchmark: the plainest parser that
// gives the same look-ups. It reads everything, splits the lines, and puts
// every key of every group into a hash; no comments kept, no positions, no
// way to write the file back.
class FloorIni
{
public:
    explicit FloorIni(const QByteArray &bytes);
    QString value(const QString &group, const QString &key) const;

private:
    QHash<QString, QHash<QString, QString>> groups;
};

#endif
