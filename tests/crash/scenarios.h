#ifndef SCENARIOS_H
#define SCENARIOS_H

// The association directories that the crash tests commit to, with the
// versions each file may hold before and after.

#include "association.h"
#include "pairrule.h"
#include "simdisk.h"

#include <QList>

// What the user asked for: Edit's answers for one application (Apply), an
// extension to take off its type (Remove), or Undo.
struct Request
{
    QByteArray appId;
    QByteArray description; // used when the application claims no type yet
    QByteArray extension;
    enum Kind { Apply, Remove, Undo } kind = Apply;
};

struct Scenario
{
    const char *name;
    SimDisk::State initial;
    Request request;
    PairVersions versions;
    // A live file that no rename may replace (a sticky directory where it is
    // another user's); such a commit cannot succeed.
    QByteArray forbiddenRename = QByteArray();
};

// Apply through the editor's own engine, with every file access going
// through the given layer.
inline Commit::Result applyRequest(PosixIo *io, const QString &directory, const Request &request,
                                   QString *error, int lockWaitMs = 0)
{
    Association association(directory, io);
    association.setLockWait(lockWaitMs);
    const Association::Result result = request.kind == Request::Remove
            ? association.remove(request.appId, request.extension)
            : request.kind == Request::Undo
            ? association.undo()
            : association.add(request.appId, request.description, request.extension);
    *error = result.reason;
    switch (result.outcome) {
    case Association::Written:
        return Commit::Committed;
    case Association::Unconfirmed:
        return Commit::Unconfirmed;
    default:
        if (error->isEmpty())
            *error = QStringLiteral("refused: outcome %1").arg(int(result.outcome));
        return Commit::Refused;
    }
}

inline const QByteArray &claimsFile()
{
    static const QByteArray bytes = "[application/x-gamma]\nAppList = {3333};\nAppID = {3333}\n\n";
    return bytes;
}

inline const QByteArray &typesTable()
{
    static const QByteArray bytes = "text/plain txt\napplication/x-gamma gam\n";
    return bytes;
}

inline QList<Scenario> scenarios()
{
    const QByteArray section = "[application/x-abc]\nAppList = {1111};\nAppID = {1111}\n\n";
    const SimDisk::State phone{{"UserMime", {SimDisk::File, claimsFile(), 0640}},
                               {"mime.types", {SimDisk::File, typesTable(), 0604}}};
    SimDisk::State leftovers = phone;
    leftovers.insert("tempmime", {SimDisk::File, "half a copy", 0644});
    leftovers.insert(".corvane.journal.new", {SimDisk::File, "corvane jour", 0644});
    // The phone after Beta's new type, with the record that undoes it.
    SimDisk afterApply("/am", phone);
    QString error;
    applyRequest(&afterApply, QStringLiteral("/am"), {"1111", "abc", "xyz"}, &error);
    const SimDisk::State applied = afterApply.current();
    // The first change of a phone that had no association files, with its
    // record: its Undo takes both files away.
    SimDisk afterFirst("/am", {});
    applyRequest(&afterFirst, QStringLiteral("/am"), {"1111", "abc", "xyz"}, &error);
    const SimDisk::State first = afterFirst.current();
    return {
            {"new type: both files",
             phone,
             {"1111", "abc", "xyz"},
             {typesTable(), typesTable() + "application/x-abc xyz\n", claimsFile(),
              claimsFile() + section}},
            {"existing type: mime.types alone",
             phone,
             {"3333", "", "xyz"},
             {typesTable(), "text/plain txt\napplication/x-gamma gam xyz\n", claimsFile(),
              claimsFile()}},
            {"no association files yet",
             {},
             {"1111", "abc", "xyz"},
             {std::nullopt, QByteArray("application/x-abc xyz\n"), std::nullopt, section}},
            {"leftovers of an earlier crash",
             leftovers,
             {"1111", "abc", "xyz"},
             {typesTable(), typesTable() + "application/x-abc xyz\n", claimsFile(),
              claimsFile() + section}},
            {"undo of a new type: both files back",
             applied,
             {{}, {}, {}, Request::Undo},
             {typesTable() + "application/x-abc xyz\n", typesTable(), claimsFile() + section,
              claimsFile()}},
            {"remove: mime.types alone",
             phone,
             {"3333", "", "gam", Request::Remove},
             {typesTable(), "text/plain txt\napplication/x-gamma\n", claimsFile(), claimsFile()}},
            {"undo of the first change: both files go",
             first,
             {{}, {}, {}, Request::Undo},
             {QByteArray("application/x-abc xyz\n"), std::nullopt, section, std::nullopt}},
    };
}

// Commits that get past every check before the commit point and then meet a
// rename that can never be done: they must end with the old pair, and leave
// nothing that blocks the next commit.
inline QList<Scenario> blockedScenarios()
{
    const QByteArray section = "[application/x-abc]\nAppList = {1111};\nAppID = {1111}\n\n";
    const SimDisk::State phone{{"UserMime", {SimDisk::File, claimsFile(), 0640}},
                               {"mime.types", {SimDisk::File, typesTable(), 0604}}};
    const PairVersions newType{typesTable(), typesTable() + "application/x-abc xyz\n", claimsFile(),
                               claimsFile() + section};
    return {
            {"the second rename can never be done",
             phone,
             {"1111", "abc", "xyz"},
             newType,
             "UserMime"},
            {"the first rename can never be done",
             phone,
             {"1111", "abc", "xyz"},
             newType,
             "mime.types"},
    };
}

#endif
