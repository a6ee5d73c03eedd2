// Power cuts on a simulated disk: Apply is cut before each of its calls to
// the file layer, every disk state that could survive is built, recovery
// runs on it, is itself cut before each of its calls and run again, and
// every end state must keep the pair rule. A settings file's save is cut
// the same way, and must leave the old file or the new one, whole. Then
// each sync point is left out in turn, and the same sweeps must find a
// broken state: no sync is there for nothing, and the test would see one
// go missing.

#include "commit.h"
#include "history.h"
#include "scenarios.h"
#include "settingsfile.h"

#include <QHash>
#include <cerrno>
#include <QTest>

namespace {

const QString directory = QStringLiteral("/am");

struct Figures
{
    int commitCuts = 0;
    int recoveryCuts = 0;
    int states = 0; // distinct
    int examined = 0; // with repeats
    int recoveries = 0;
};

class Sweep
{
public:
    Sweep(const Scenario &scenario, int skippedSync, bool stopAtFirst)
        : scenario(scenario), skippedSync(skippedSync), stopAtFirst(stopAtFirst)
    {
    }

    void run()
    {
        for (int cut = 1; !stop(); ++cut) {
            SimDisk disk(directory.toUtf8(), scenario.initial);
            prepare(&disk, cut);
            QString error;
            const Commit::Result result = applyRequest(&disk, directory, scenario.request, &error);
            const bool done = !disk.wasCut();
            const bool blocked = !scenario.forbiddenRename.isEmpty();
            if (done && blocked && result != Commit::Refused) {
                broken(QStringLiteral("a commit that cannot be done was not refused: %1")
                               .arg(error));
                return;
            }
            if (done && !blocked && result != Commit::Committed) {
                broken(QStringLiteral("the uncut Apply failed: %1").arg(error));
                return;
            }
            ++figures.commitCuts;
            const QList<SimDisk::State> states =
                    done ? disk.survivors(commitLimit, seed(cut)) : disk.cutSurvivors();
            for (const SimDisk::State &state : states) {
                if (stop())
                    return;
                check(state, done && result == Commit::Committed, 0,
                      QStringLiteral("Apply cut before call %1").arg(cut));
            }
            if (done)
                return;
        }
    }

    Figures figures;
    QStringList violations;

private:
    static constexpr int commitLimit = 256;
    static constexpr int recoveryLimit = 32;
    static constexpr int maxDepth = 2; // recovery cut twice, then run whole

    static quint32 seed(int n) { return 0x5eed0000u + quint32(n); }

    bool stop() const { return stopAtFirst && !violations.isEmpty(); }

    void prepare(SimDisk *disk, int cut)
    {
        disk->forbidRenameOnto(scenario.forbiddenRename, EPERM);
        disk->cutBefore(cut);
        disk->skipSync(skippedSync);
        disk->setSurvivorLimit(commitLimit, seed(cut));
    }

    void broken(const QString &what)
    {
        if (violations.size() < 20)
            violations << what;
        else if (violations.size() == 20)
            violations << QStringLiteral("...");
    }

    // A state checked once at some depth needs no second check at a depth
    // as deep or deeper.
    void check(const SimDisk::State &cut, bool successReported, int depth, const QString &how)
    {
        // The history is written after the commit, unsynced, and neither
        // recovery nor the pair reads it: states that differ in it alone
        // are one state of the pair.
        SimDisk::State state = cut;
        state.removeIf([](const auto &node) { return node.key().startsWith(History::indexName); });
        ++figures.examined;
        const QByteArray key = SimDisk::describe(state) + (successReported ? "+" : "-");
        const auto seen = checked.constFind(key);
        if (seen != checked.constEnd() && seen.value() <= depth)
            return;
        checked.insert(key, depth);
        ++figures.states;

        // After a reported success the disk is complete as it stands.
        if (successReported) {
            const QString why = pairViolation(state, scenario.versions, true);
            if (!why.isEmpty())
                broken(how + QLatin1String(", after success: ") + why);
        }
        for (int cut = 1; !stop(); ++cut) {
            SimDisk disk(directory.toUtf8(), state);
            disk.skipSync(skippedSync);
            disk.forbidRenameOnto(scenario.forbiddenRename, EPERM);
            if (depth < maxDepth) {
                disk.cutBefore(cut);
                disk.setSurvivorLimit(recoveryLimit, seed(cut));
            }
            QString report;
            const bool recovered = Commit(directory, &disk).recover(&report);
            ++figures.recoveries;
            if (!disk.wasCut()) {
                if (!recovered)
                    broken(how + QLatin1String(", recovery failed: ") + report);
                // What recovery reports done is on disk: any state that
                // survives now is final, with no further recovery.
                for (const SimDisk::State &after : disk.survivors(recoveryLimit, seed(cut))) {
                    const QString why = pairViolation(after, scenario.versions, successReported);
                    if (!why.isEmpty()) {
                        broken(how + QLatin1String(", after recovery: ") + why + '\n'
                               + QString::fromUtf8(SimDisk::describe(after)));
                        break;
                    }
                }
                return;
            }
            ++figures.recoveryCuts;
            for (const SimDisk::State &after : disk.cutSurvivors()) {
                check(after, successReported, depth + 1,
                      how + QStringLiteral(", recovery cut before call %1").arg(cut));
                if (stop())
                    return;
            }
        }
    }

    const Scenario &scenario;
    int skippedSync;
    bool stopAtFirst;
    QHash<QByteArray, int> checked;
};

// A settings file saved and cut before each of its calls: every state that
// could survive holds the file as it was or as saved, whole, and only as
// saved once the save said so. A new file left beside it is no part of it
// (the next save removes it).
QStringList settingsSweep(const SettingsSave &save, int skippedSync, bool stopAtFirst,
                          int *cuts = nullptr)
{
    static constexpr int limit = 256;
    const QByteArray dir = directory.toUtf8();
    QString error;
    const QByteArray after = savedBytes(dir, save, &error);
    if (after.isNull())
        return {QStringLiteral("the uncut save failed: ") + error};
    QStringList violations;
    for (int cut = 1;; ++cut) {
        SimDisk disk(dir, save.initial);
        disk.cutBefore(cut);
        disk.skipSync(skippedSync);
        disk.setSurvivorLimit(limit, 0x5eed0000u + quint32(cut));
        const bool saved = saveSetting(&disk, dir, save, &error);
        const bool done = !disk.wasCut();
        if (done && !saved)
            return {QStringLiteral("the uncut save failed: ") + error};
        const QList<SimDisk::State> states =
                done ? disk.survivors(limit, 0x5eed0000u + quint32(cut)) : disk.cutSurvivors();
        for (const SimDisk::State &state : states) {
            const QString why = settingsViolation(state, save, after, done);
            if (why.isEmpty())
                continue;
            violations << (done ? QStringLiteral("%1, cut after it was saved: %2")
                                           .arg(QString::fromUtf8(save.name), why)
                                : QStringLiteral("%1, cut before call %2: %3")
                                           .arg(QString::fromUtf8(save.name))
                                           .arg(cut)
                                           .arg(why));
            if (stopAtFirst)
                return violations;
            break;
        }
        if (done)
            return violations;
        if (cuts)
            ++*cuts;
    }
}

const char *syncPointName(int point)
{
    static const char *const names[] = {
            "copy written",      "journal written",  "commit point",        "live files replaced",
            "recovery replaced", "recovery cleaned", "replacement written", "replacement renamed"};
    static_assert(sizeof names / sizeof *names == PosixIo::SyncPointCount);
    return names[point];
}

} // namespace

class TestPowerCut : public QObject
{
    Q_OBJECT
private slots:
    void everyCutKeepsThePair_data();
    void everyCutKeepsThePair();
    void everyCutKeepsASettingsFile_data();
    void everyCutKeepsASettingsFile();
    void everySyncIsNeeded_data();
    void everySyncIsNeeded();
};

void TestPowerCut::everyCutKeepsThePair_data()
{
    QTest::addColumn<int>("scenario");
    const QList<Scenario> all = scenarios() + blockedScenarios();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all.at(i).name) << i;
}

void TestPowerCut::everyCutKeepsThePair()
{
    QFETCH(int, scenario);
    const Scenario s = (scenarios() + blockedScenarios()).at(scenario);
    Sweep sweep(s, -1, false);
    sweep.run();
    qInfo("%s: %d cut points in Apply, %d in recovery; %d disk states checked (%d different), "
          "%d recoveries run",
          s.name, sweep.figures.commitCuts, sweep.figures.recoveryCuts, sweep.figures.examined,
          sweep.figures.states, sweep.figures.recoveries);
    QVERIFY2(sweep.violations.isEmpty(), qPrintable(sweep.violations.join('\n')));
    QVERIFY(sweep.figures.commitCuts > 20);
}

void TestPowerCut::everyCutKeepsASettingsFile_data()
{
    addSettingsSaveRows();
}

void TestPowerCut::everyCutKeepsASettingsFile()
{
    QFETCH(int, save);
    int cuts = 0;
    const QStringList violations = settingsSweep(settingsSaves().at(save), -1, false, &cuts);
    qInfo("%d cut points in the save", cuts);
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join('\n')));
    QVERIFY(cuts > 10);
}

void TestPowerCut::everySyncIsNeeded_data()
{
    QTest::addColumn<int>("point");
    for (int point = 0; point < PosixIo::SyncPointCount; ++point)
        QTest::newRow(syncPointName(point)) << point;
}

void TestPowerCut::everySyncIsNeeded()
{
    QFETCH(int, point);
    // Any scenario may show the fault; the first that does is enough.
    QString found;
    for (const SettingsSave &save : settingsSaves()) {
        const QStringList violations = settingsSweep(save, point, true);
        if (!violations.isEmpty()) {
            found = violations.first();
            break;
        }
    }
    for (const Scenario &s : scenarios() + blockedScenarios()) {
        if (!found.isEmpty())
            break;
        Sweep sweep(s, point, true);
        sweep.run();
        if (!sweep.violations.isEmpty()) {
            found = QString::fromUtf8(s.name) + QLatin1String(": ") + sweep.violations.first();
            break;
        }
    }
    QVERIFY2(!found.isEmpty(), "without this sync every cut still kept the pair");
    qInfo("without the sync \"%s\": %s", syncPointName(point),
          qPrintable(found.section('\n', 0, 0)));
}

QTEST_GUILESS_MAIN(TestPowerCut)
#include "tst_powercut.moc"
