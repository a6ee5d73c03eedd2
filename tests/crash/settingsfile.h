#ifndef SETTINGSFILE_H
#define SETTINGSFILE_H

// The settings files that ZConfig replaces, for the crash tests: the
// launcher's settings.cfg as an Edit entry leaves it, and corvane's
// config.cfg as the language chooser writes it, first or again.

#include "simdisk.h"
#include "zconfig.h"

#include <QList>
#include <QString>
#include <QTest>

struct SettingsSave
{
    const char *name;
    SimDisk::State initial;
    QByteArray file;
    QString group;
    QString key;
    QString value;
};

inline QList<SettingsSave> settingsSaves()
{
    const SimDisk::Node settings{SimDisk::File,
                                 "[MAIN]\nTitle=My phone\n[LIST1]\nItems=1\nExec1=run.sh\n", 0640};
    const SimDisk::Node config{SimDisk::File, "[IDIOMA]\nLEER=en.lng\n", 0644};
    return {
            {"settings.cfg, an Edit entry",
             {{"settings.cfg", settings}},
             "settings.cfg",
             QStringLiteral("LIST1"),
             QStringLiteral("Exec1"),
             QStringLiteral("other.sh")},
            {"config.cfg, the language changed",
             {{"config.cfg", config}},
             "config.cfg",
             QStringLiteral("IDIOMA"),
             QStringLiteral("LEER"),
             QStringLiteral("es.lng")},
            {"config.cfg, the first language chosen",
             {},
             "config.cfg",
             QStringLiteral("IDIOMA"),
             QStringLiteral("LEER"),
             QStringLiteral("es.lng")},
    };
}

// The save on the given layer, as the program makes it: read, write, flush.
inline bool saveSetting(PosixIo *io, const QByteArray &directory, const SettingsSave &save,
                        QString *error)
{
    ZConfig config(QString::fromUtf8(directory + '/' + save.file), false, io);
    config.writeEntry(save.group, save.key, save.value);
    const bool saved = config.flush();
    *error = config.errorString();
    return saved;
}

// The file as a save on a sound disk leaves it; null when that failed.
inline QByteArray savedBytes(const QByteArray &directory, const SettingsSave &save, QString *error)
{
    SimDisk disk(directory, save.initial);
    if (!saveSetting(&disk, directory, save, error))
        return QByteArray();
    return disk.current().value(save.file).data;
}

// A test row for each save, by its index in settingsSaves().
inline void addSettingsSaveRows()
{
    QTest::addColumn<int>("save");
    const QList<SettingsSave> all = settingsSaves();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all.at(i).name) << i;
}

// Why the file in state is neither the one before nor the one after, whole
// (empty: it is one of them). Other names (a new file left by a cut) are
// not the file.
inline QString settingsViolation(const SimDisk::State &state, const SettingsSave &save,
                                 const QByteArray &after, bool newOnly)
{
    const auto now = state.constFind(save.file);
    const bool isNew = now != state.constEnd() && now->kind == SimDisk::File && now->data == after;
    const auto before = save.initial.constFind(save.file);
    const bool isOld = before == save.initial.constEnd()
            ? now == state.constEnd()
            : now != state.constEnd() && *now == *before;
    if (isNew || (isOld && !newOnly))
        return QString();
    return QStringLiteral("%1 is %2")
            .arg(QString::fromUtf8(save.file),
                 now == state.constEnd()
                         ? QStringLiteral("missing")
                         : QStringLiteral("\"%1\"").arg(QString::fromUtf8(now->data)));
}

#endif
