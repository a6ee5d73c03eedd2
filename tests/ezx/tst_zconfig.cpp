/*
 * Checks how ZConfig reads, edits and saves settings, byte for byte, on files in temporary folders
 * and on in-memory devices. Edits stay in memory, where toBytes() already shows them, until
 * flush() or the destructor writes the file, so many tests compare the bytes both before and after
 * a save. Others pass in a file layer that interrupts, shortens or delays calls, or run in a child
 * process with little address space. The last tests check that openings which share a parsed index
 * answer alike, whatever they are asked first.
 */
#include "zconfig.h"
#include "zconfigindex.h"

#include "faultyio.h"
#include "sanitizers.h"
#include "testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <climits>
#include <csignal>
#include <atomic>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Byte strings with NULs in them.
#define BYTES(literal) QByteArray(literal, sizeof(literal) - 1)

namespace {

// Reads bytes as a fresh object would after a save.
ZConfig *reread(const QByteArray &bytes)
{
    // The caller owns the returned object.
    auto *buffer = new QBuffer;
    buffer->setData(bytes);
    ZConfig *config = new ZConfig(buffer);
    // The buffer can go here because the constructor has taken in its bytes; reading from the
    // device later would touch freed memory.
    delete buffer;
    return config;
}

// The fixed start value gives the same bytes in each run, so a failure can be repeated.
QByteArray pseudoRandomBytes(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    quint32 x = 12345;
    for (int i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on.
        x = x * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        out[i] = char(x >> 24);
    }
    return out;
}

// Runs attempt() in a child process whose address space may grow by `room`
// bytes at most, as `prlimit --as` would limit it: an allocation beyond that
// fails there. The result is "" when attempt() returned true, else what
// went wrong (a failed check, or the signal that ended the child).
QString inLimitedAddressSpace(qint64 room, bool (*attempt)(const QString &), const QString &path)
{
    // The limit is set in a child because it holds for a whole process; the test program itself
    // must stay able to allocate.
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("fork failed");
    // The child leaves through _exit(), which skips the exit handlers and buffered output it
    // inherited as copies from the parent. The alarm ends a child that hangs, so that the parent's
    // wait comes to an end too.
    if (child == 0) {
        // QtTest's handler of fatal signals must not run in the child (it
        // would wait for the parent's threads); an abort ends the child.
        for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
            std::signal(sig, SIG_DFL);
        ::alarm(60);
#ifndef ADDRESS_SPACE_RESERVED
        // The process's own size has to be known first, because RLIMIT_AS bounds the whole address
        // space and not just its growth.
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            ::_exit(3);
        // The first number in statm is the total size in pages. Example: 50,000 pages of 4,096
        // bytes are 204,800,000 bytes, and with a room of 256 MiB (268,435,456) the limit becomes
        // 473,235,456.
        const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = rlim_t(pages * ::sysconf(_SC_PAGESIZE) + room);
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(3);
#else
        // With ADDRESS_SPACE_RESERVED defined no limit is set; the attempt still runs and its
        // result still counts.
        Q_UNUSED(room);
#endif
        // Qt reports a failed allocation by throwing std::bad_alloc: the
        // child must end here, never unwind into the test framework.
        try {
            ::_exit(attempt(path) ? 0 : 1);
        } catch (...) {
            ::_exit(4);
        }
    }
    // The child's exit codes: 0 for success, 1 for a failed check, 3 when the limit could not be
    // set, 4 for an exception, which is reported as a failed allocation.
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return QStringLiteral("waitpid failed");
    // Asked before the exit code, which has a meaning only for a child that ended by itself.
    if (WIFSIGNALED(status))
        return QStringLiteral("killed by signal %1").arg(WTERMSIG(status));
    if (WEXITSTATUS(status) == 3)
        return QStringLiteral("could not limit the address space");
    if (WEXITSTATUS(status) == 4)
        return QStringLiteral("an allocation failed (std::bad_alloc)");
    return WEXITSTATUS(status) == 0 ? QString() : QStringLiteral("a check failed in the child");
}

// A file of `size` bytes: `head`, then zero bytes (one line that holds no
// entry), made sparse so that a file of a gigabyte takes no room.
bool makeSparseFile(const QString &path, const QByteArray &head, qint64 size)
{
    // Growing a file by resize() leaves a hole that reads as zero bytes. The size must not be
    // below that of the head, or the head would be cut.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(head) == head.size() && f.resize(size);
}

} // namespace

// The class has no fields, so the tests pass nothing to one another through it. A slot whose name
// ends in _data fills the table for the slot of the same name and is run by Qt Test before it.
class TestZConfig : public QObject
{
    Q_OBJECT

private slots:
    void readEntry_data();
    void readEntry();
    void readNumEntry_data();
    void readNumEntry();
    void diagnostics_data();
    void diagnostics();
    void fileOrderAndLines();
    void writeEntry_data();
    void writeEntry();
    void unstorableNames_data();
    void unstorableNames();
    void everyPrefixRoundTrips();
    void untouchedWhenNothingChanged();
    void atomicSave();
    void destructorSaves();
    void writesAfterFlush();
    void unreadableFileIsNeverSaved();
    void failedSave_data();
    void failedSave();
    void writeErrorKeepsOldFile();
    void faultyFileLayer_data();
    void faultyFileLayer();
    void directoryInPlaceOfFile();
    void deviceIsNeverSaved();
    void othersWriteKept();
    void savesAtOnceTakeTurns();
    void leftoversRemoved();
    void ownerAndModeKept();
    void linkedFileIsNeverSaved_data();
    void linkedFileIsNeverSaved();
    void limitedAddressSpace_data();
    void limitedAddressSpace();
    void sameBytesParsedOnce_data();
    void sameBytesParsedOnce();
    void lookUpsBeforeWholeReading_data();
    void lookUpsBeforeWholeReading();
};

void TestZConfig::readEntry_data()
{
    // The default differs from the expected text in most rows on purpose: expecting "default"
    // means the key must not be found, while expecting "" means it is found with an empty value.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("def");
    QTest::addColumn<QString>("expected");

    const QString d = QStringLiteral("default");
    QTest::newRow("plain entry") << QByteArray("[G]\nk=v\n") << "G"
                                 << "k" << d << "v";
    QTest::newRow("blanks around names and values dropped")
            << QByteArray("  [ G ]  \n\t k \t=  v  w \t\n") << "G"
            << "k" << d << "v  w";
    QTest::newRow("byte-order mark before group") << QByteArray("\xEF\xBB\xBF[G]\nk=v\n") << "G"
                                                  << "k" << d << "v";
    // The mark is skipped at the start of the file, so the key is "k" and not the mark followed by
    // "k".
    QTest::newRow("byte-order mark before key outside group")
            << QByteArray("\xEF\xBB\xBFk=v\n") << ""
            << "k" << d << "v";
    // Further into the file the same three bytes are ordinary text and belong to the value.
    QTest::newRow("byte-order mark starting a value is the value's")
            << QByteArray("[G]\nk=\xEF\xBB\xBFrun.sh\n") << "G"
            << "k" << d << QStringLiteral("\uFEFFrun.sh");
    QTest::newRow("CRLF line ends") << QByteArray("[G]\r\nk = v\r\n") << "G"
                                    << "k" << d << "v";
    // The CR belongs to the line end. Taken as text, it would turn this empty value into one of a
    // single character.
    QTest::newRow("CRLF after empty value") << QByteArray("[G]\r\nk =\r\n") << "G"
                                            << "k" << d << "";
    QTest::newRow("no final line end") << QByteArray("[G]\nk = v") << "G"
                                       << "k" << d << "v";
    QTest::newRow("hash comment") << QByteArray("[G]\n#k=x\n") << "G"
                                  << "k" << d << d;
    // Asks for the comment's text as a key, in case comment lines were stored under a name that
    // starts with "#".
    QTest::newRow("hash comment as key name") << QByteArray("[G]\n#k=x\n") << "G"
                                              << "#k" << d << d;
    QTest::newRow("semicolon comment after blanks") << QByteArray("[G]\n \t;k=x\n") << "G"
                                                    << "k" << d << d;
    QTest::newRow("comment does not end the group") << QByteArray("[G]\n# note\n\nk=v\n") << "G"
                                                    << "k" << d << "v";
    QTest::newRow("semicolon and hash inside value are text")
            << QByteArray("[L]\nExec1 = !cmd a; b # c\n") << "L"
            << "Exec1" << d << "!cmd a; b # c";
    QTest::newRow("first equals sign splits") << QByteArray("[G]\nk = a=b\n") << "G"
                                              << "k" << d << "a=b";
    QTest::newRow("group name with slash")
            << QByteArray("[application/x-foo]\nk=v\n") << "application/x-foo"
            << "k" << d << "v";
    // The second bracket closes this header, which makes the first one part of the name.
    QTest::newRow("group name with closing bracket") << QByteArray("[a]b]\nk=v\n") << "a]b"
                                                     << "k" << d << "v";
    QTest::newRow("key name is case-sensitive") << QByteArray("[G]\nKey=v\n") << "G"
                                                << "key" << d << d;
    QTest::newRow("group name is case-sensitive") << QByteArray("[g]\nk=v\n") << "G"
                                                  << "k" << d << d;
    QTest::newRow("last of repeated keys wins") << QByteArray("[G]\nk=1\nk=2\n") << "G"
                                                << "k" << d << "2";
    // Both parts of [G] form one group: j from the later part does not hide k from the earlier
    // one, and [H] between them keeps its own k.
    QTest::newRow("repeated group merged, earlier key")
            << QByteArray("[G]\nk=1\n[H]\nk=x\n[G]\nj=2\n") << "G"
            << "k" << d << "1";
    QTest::newRow("repeated group merged, later key")
            << QByteArray("[G]\nk=1\n[H]\nk=x\n[G]\nj=2\n") << "G"
            << "j" << d << "2";
    QTest::newRow("key outside any group") << QByteArray("k=v\n[G]\nk=w\n") << ""
                                           << "k" << d << "v";
    // The default is empty here, so an "x" picked up from [OTHER] would show.
    QTest::newRow("key of another group not read")
            << QByteArray("[OTHER]\nEXIT=x\n[LANGUAJE]\nOK=y\n") << "LANGUAJE"
            << "EXIT"
            << ""
            << "";
    QTest::newRow("empty value is not a missing key") << QByteArray("[G]\nk =\n") << "G"
                                                      << "k" << d << "";
    QTest::newRow("missing key") << QByteArray("[G]\nj=v\n") << "G"
                                 << "k" << d << d;
    QTest::newRow("missing group") << QByteArray("[H]\nk=v\n") << "G"
                                   << "k" << d << d;
    QTest::newRow("empty file") << QByteArray() << "G"
                                << "k" << d << d;
    QTest::newRow("line without equals sign ignored") << QByteArray("[G]\njunk\nk=v\n") << "G"
                                                      << "junk" << d << d;
    // A broken header must not hand its keys to the group before it.
    QTest::newRow("keys after a broken header are in no group")
            << QByteArray("[G]\n[H\nk=v\n") << "G"
            << "k" << d << d;
    QTest::newRow("keys after a broken header, next group read")
            << QByteArray("[G]\n[H\nk=v\n[I]\nk=w\n") << "I"
            << "k" << d << "w";
    // The key below the broken header must not overwrite the k of [G], which keeps "v".
    QTest::newRow("header followed by text is broken")
            << QByteArray("[G]\nk=v\n[H] x\nk=bad\n") << "G"
            << "k" << d << "v";
    // A comment after the bracket is allowed where other text is not; compare the row above.
    QTest::newRow("header followed by a comment") << QByteArray("[G]\n[H] # tools\nk=v\n") << "H"
                                                  << "k" << d << "v";
    QTest::newRow("header followed by a ; comment") << QByteArray("[G]\n[H]\t; tools\nk=v\n") << "H"
                                                    << "k" << d << "v";
    // The line has a value but no name, so looking up the empty key finds nothing.
    QTest::newRow("empty key ignored") << QByteArray("[G]\n = v\n") << "G"
                                       << "" << d << d;
    // "[]" leads back to the group of keys that stand before any header.
    QTest::newRow("empty group header is group \"\"") << QByteArray("[G]\n[]\nk=v\n") << ""
                                                      << "k" << d << "v";
    QTest::newRow("UTF-8 names and value")
            << QByteArray("[\xC3\x91]\ncl\xC3\xA9=ni\xC3\xB1o\n") << QStringLiteral("Ñ")
            << QStringLiteral("clé") << d << QStringLiteral("niño");
    // The length 3 is given because the text would otherwise end at the NUL.
    QTest::newRow("NUL bytes in value") << BYTES("[G]\nk=a\0b\n") << "G"
                                        << "k" << d << QString::fromUtf8("a\0b", 3);
    QTest::newRow("NUL line before entry") << BYTES("[G]\n\0\0\0\nk=v\n") << "G"
                                           << "k" << d << "v";
    // The literal is split before "b" because that letter is also a hexadecimal digit and would be
    // read as part of the escape. Each of the two invalid bytes becomes one replacement character.
    QTest::newRow("invalid UTF-8 in value") << QByteArray("[G]\nk=a\xFF\xFE"
                                                          "b\n")
                                            << "G"
                                            << "k" << d << QStringLiteral("a\uFFFD\uFFFDb");
    // A name with a broken byte is a different name, so the k on the next line is found as usual.
    QTest::newRow("invalid UTF-8 in earlier key") << QByteArray("[G]\n\xC3k=v\nk=w\n") << "G"
                                                  << "k" << d << "w";
    // E2 82 begins a sequence of three bytes whose last one is missing; the two bytes left become
    // two replacement characters.
    QTest::newRow("truncated UTF-8 at end of file") << QByteArray("[G]\nk=v\xE2\x82") << "G"
                                                    << "k" << d << QStringLiteral("v\uFFFD\uFFFD");

    // One long line is tried as the value asked for, as a value before the entry asked for, and as
    // a line that holds no entry. In each case the search for the next line has to get across
    // 10,485,760 bytes.
    const QByteArray huge(10 * 1024 * 1024, 'x');
    QTest::newRow("10 MB value") << (QByteArray("[G]\nk=") + huge + "\nj=v\n") << "G"
                                 << "k" << d << QString::fromLatin1(huge);
    QTest::newRow("entry after 10 MB value") << (QByteArray("[G]\nk=") + huge + "\nj=v\n") << "G"
                                             << "j" << d << "v";
    QTest::newRow("entry after 10 MB line without equals sign")
            << (QByteArray("[G]\n") + huge + "\nj=v") << "G"
            << "j" << d << "v";
    // The line end before [G] gives the header a line of its own, whatever the random bytes end
    // with.
    QTest::newRow("binary garbage before group")
            << (pseudoRandomBytes(64 * 1024) + "\n[G]\nk=v\n") << "G"
            << "k" << d << "v";
}

void TestZConfig::readEntry()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QString, def);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("settings.cfg");
    QVERIFY(writeFile(path, input));

    ZConfig config(path);
    QCOMPARE(config.readEntry(group, key, def), expected);
    // Reading must not change anything: the bytes come back as they were, broken lines and invalid
    // UTF-8 included.
    QCOMPARE(config.toBytes(), input);

    // The same input through a device must give the same answer as through a path.
    QBuffer buffer;
    buffer.setData(input);
    ZConfig fromDevice(&buffer);
    QCOMPARE(fromDevice.readEntry(group, key, def), expected);

    // The writer must cope with whatever the reader accepted.
    if (fromDevice.writeEntry(group, key, QStringLiteral("written"))) {
        // Names such as "" or "#k" are refused by writeEntry(), hence the condition. What it does
        // accept must be found again by a new reading.
        std::unique_ptr<ZConfig> after(reread(fromDevice.toBytes()));
        QCOMPARE(after->readEntry(group, key), QStringLiteral("written"));
    }
    // A new group must be possible after any input of the table, even one that ends in garbage, in
    // a broken header or without a line end.
    QVERIFY(fromDevice.writeEntry(QStringLiteral("Z"), QStringLiteral("z"), QStringLiteral("1")));
    std::unique_ptr<ZConfig> after(reread(fromDevice.toBytes()));
    QCOMPARE(after->readEntry(QStringLiteral("Z"), QStringLiteral("z")), QStringLiteral("1"));
}

void TestZConfig::readNumEntry_data()
{
    // None of the valid numbers in the table is -1, so -1 as the result can only be the default
    // passed in.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("plain") << QByteArray("42") << 42;
    QTest::newRow("negative with blanks") << QByteArray("  -5\t") << -5;
    QTest::newRow("plus sign") << QByteArray("+3") << 3;
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    // The two ends of the range are still numbers, and the next two rows lie one beyond them.
    // Those must give the default, neither a wrapped nor a clamped value.
    QTest::newRow("int max") << QByteArray("2147483647") << INT_MAX;
    QTest::newRow("int min") << QByteArray("-2147483648") << INT_MIN;
    QTest::newRow("above int max") << QByteArray("2147483648") << -1;
    QTest::newRow("below int min") << QByteArray("-2147483649") << -1;
    QTest::newRow("far too long") << QByteArray("99999999999999999999999") << -1;
    QTest::newRow("empty") << QByteArray("") << -1;
    QTest::newRow("word") << QByteArray("five") << -1;
    // The whole value has to be a number; a valid beginning such as 12 is not taken.
    QTest::newRow("trailing letters") << QByteArray("12px") << -1;
    QTest::newRow("decimal point") << QByteArray("1.5") << -1;
    QTest::newRow("hexadecimal") << QByteArray("0x10") << -1;
    QTest::newRow("blank inside") << QByteArray("1 000") << -1;
    QTest::newRow("sign apart from digits") << QByteArray("- 5") << -1;
    QTest::newRow("sign only") << QByteArray("+") << -1;
    QTest::newRow("two signs") << QByteArray("+-1") << -1;
    // Digits outside ASCII do not count as digits here, though Unicode classes them so.
    QTest::newRow("non-ASCII digits") << QByteArray("\xD9\xA1\xD9\xA2") << -1;
}

void TestZConfig::readNumEntry()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("settings.cfg");
    // The row "empty" leaves a key that is present without a value, and that must give the default
    // just as a missing key does.
    QVERIFY(writeFile(path, "[SETTINGS]\nSysIconSize = " + value + "\n"));

    ZConfig config(path);
    QCOMPARE(config.readNumEntry(QStringLiteral("SETTINGS"), QStringLiteral("SysIconSize"), -1),
             expected);
    // A missing key must give the default whatever the other key holds.
    QCOMPARE(config.readNumEntry(QStringLiteral("SETTINGS"), QStringLiteral("Missing"), -1), -1);
}

void TestZConfig::writeEntry_data()
{
    QTest::addColumn<QByteArray>("input");
    // False means that no file is made at all, which is not the same as an empty file.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QStringList>("writes"); // group, key, value, group, key, value, ...
    QTest::addColumn<QByteArray>("expected");

    // The value REMOVE takes the key out (removeEntry).
    QTest::newRow("remove: the key's line goes, comments and order stay")
            << QByteArray("# top\n[G]\na=1\n; about b\n  b = 2\nc=3\n") << true
            << QStringList{"G", "b", "REMOVE"} << QByteArray("# top\n[G]\na=1\n; about b\nc=3\n");
    // k stands in two parts of [G]. Taking out just the winning k=2 would bring k=1 back to life,
    // so both lines go. The k of [H] stays.
    QTest::newRow("remove a key set twice: no earlier line wins instead")
            << QByteArray("[G]\nk=1\n[H]\nk=x\n[G]\nk=2\n") << true
            << QStringList{"G", "k", "REMOVE"} << QByteArray("[G]\n[H]\nk=x\n[G]\n");
    // Nothing is saved between the two edits, so the place of the removed line is still known. The
    // new value goes there, spelled "a=3" like the old line, not as "a = 3" at the end of the
    // group.
    QTest::newRow("remove, then write again: the value in its old place")
            << QByteArray("[G]\na=1\nb=2\n") << true
            << QStringList{"G", "a", "REMOVE", "G", "a", "3"} << QByteArray("[G]\na=3\nb=2\n");
    // The removed line had no line end of its own; the one before it keeps its CR-LF.
    QTest::newRow("remove a last line without its line end, CR-LF file")
            << QByteArray("[G]\r\na=1\r\nb=2") << true << QStringList{"G", "b", "REMOVE"}
            << QByteArray("[G]\r\na=1\r\n");
    // Three removals without effect: a key not in the file, a key that exists only as a pending
    // write, and a key in an unknown group. No header [K] may appear.
    QTest::newRow("remove a key that is not there, and one just added")
            << QByteArray("[G]\na=1\n") << true
            << QStringList{"G", "x", "REMOVE", "G", "n", "new",
                           "G", "n", "REMOVE", "K", "z", "REMOVE"}
            << QByteArray("[G]\na=1\n");
    // Only the bytes of the value "old ; x" are exchanged. The indent, the tab, the two blanks
    // after the equals sign and the two at the end stay.
    QTest::newRow("replace value, keep indent, key spelling and trailing blanks")
            << QByteArray("# top\n[G]\n  Key\t=  old ; x  \nz=1\n") << true
            << QStringList{"G", "Key", "new"} << QByteArray("# top\n[G]\n  Key\t=  new  \nz=1\n");
    // A blank is put after the equals sign if there is one before it: "k =" becomes "k = v", while
    // "j=" becomes "j=w".
    QTest::newRow("replace empty value")
            << QByteArray("[G]\nk =\nj=\n") << true << QStringList{"G", "k", "v", "G", "j", "w"}
            << QByteArray("[G]\nk = v\nj=w\n");
    // The blanks already after the equals sign stay and no further one is added: the value follows
    // the tab.
    QTest::newRow("replace empty value followed by blanks")
            << QByteArray("[G]\nk = \t\n") << true << QStringList{"G", "k", "v"}
            << QByteArray("[G]\nk = \tv\n");
    // The blank after the equals sign is not part of the value, so it stays.
    QTest::newRow("replace value by empty value")
            << QByteArray("[G]\nk = v\n") << true << QStringList{"G", "k", ""}
            << QByteArray("[G]\nk = \n");
    // The last k is the one that is read, so it has to be the one changed; a new value in the
    // first line would have no effect.
    QTest::newRow("replace the winning one of repeated keys")
            << QByteArray("[G]\nk=1\nk=2\n") << true << QStringList{"G", "k", "3"}
            << QByteArray("[G]\nk=1\nk=3\n");
    QTest::newRow("replace in last line without line end")
            << QByteArray("[G]\nk=1") << true << QStringList{"G", "k", "22"}
            << QByteArray("[G]\nk=22");
    QTest::newRow("replace key outside any group")
            << QByteArray("k=1\n[G]\nk=2\n") << true << QStringList{"", "k", "3"}
            << QByteArray("k=3\n[G]\nk=2\n");
    // The new line goes directly after the last entry of the group, so the empty line keeps
    // separating it from [B].
    QTest::newRow("add key to first group")
            << QByteArray("[A]\na=1\n\n[B]\nb=1\n[C]\nc=1\n") << true << QStringList{"A", "k", "v"}
            << QByteArray("[A]\na=1\nk = v\n\n[B]\nb=1\n[C]\nc=1\n");
    // The comment above [C] belongs to that group by its sense. A key added just before the next
    // header would part the two.
    QTest::newRow("add key to middle group, before its trailing comment")
            << QByteArray("[A]\na=1\n[B]\nb=1\n\n# the C group\n[C]\nc=1\n") << true
            << QStringList{"B", "k", "v"}
            << QByteArray("[A]\na=1\n[B]\nb=1\nk = v\n\n# the C group\n[C]\nc=1\n");
    QTest::newRow("add key to last group")
            << QByteArray("[A]\na=1\n[B]\nb=1\n") << true << QStringList{"B", "k", "v"}
            << QByteArray("[A]\na=1\n[B]\nb=1\nk = v\n");
    // The unfinished last line gets its line end first; otherwise the new key would run into the
    // value of a.
    QTest::newRow("add key to last group without final line end")
            << QByteArray("[A]\na=1") << true << QStringList{"A", "k", "v"}
            << QByteArray("[A]\na=1\nk = v\n");
    // Both edits touch the unfinished line: the new value replaces "1", then come the line end and
    // the new key.
    QTest::newRow("replace and add in last line without line end")
            << QByteArray("[A]\na=1") << true << QStringList{"A", "k", "v", "A", "a", "2"}
            << QByteArray("[A]\na=2\nk = v\n");
    // Both edits fall on the same position, the end of the file. The value of k must come out
    // first although n was written first, or k would receive the wrong text.
    QTest::newRow("replace empty value and add key in last line without line end")
            << QByteArray("[A]\nk =") << true << QStringList{"A", "n", "w", "A", "k", "v"}
            << QByteArray("[A]\nk = v\nn = w\n");
    // With no entry to follow, the new line goes right below the header.
    QTest::newRow("add key to group that has only its header")
            << QByteArray("[A]\n[B]\nb=1\n") << true << QStringList{"A", "k", "v"}
            << QByteArray("[A]\nk = v\n[B]\nb=1\n");
    // [A] has two parts, and the key is added after x=1 in the second one.
    QTest::newRow("add key to repeated group goes to its last part")
            << QByteArray("[A]\na=1\n[B]\n[A]\nx=1\n[C]\n") << true << QStringList{"A", "k", "v"}
            << QByteArray("[A]\na=1\n[B]\n[A]\nx=1\nk = v\n[C]\n");
    // The second write of k2 changes the pending line and leaves it in its place. An empty value
    // is written as "k1 =" with no blank at the end.
    QTest::newRow("new keys keep the order of writing, empty value")
            << QByteArray("[A]\na=1\n") << true
            << QStringList{"A", "k2", "2", "A", "k1", "", "A", "k2", "3"}
            << QByteArray("[A]\na=1\nk2 = 3\nk1 =\n");
    // A key of no group has to stand above the first header. Further down it would be read as part
    // of [A].
    QTest::newRow("add key outside any group at the start")
            << QByteArray("# head\n[A]\na=1\n") << true << QStringList{"", "k", "v"}
            << QByteArray("k = v\n# head\n[A]\na=1\n");
    // With such a key already there, the new one follows it, ahead of the empty line.
    QTest::newRow("add key outside any group after the last one")
            << QByteArray("x=1\n\n[A]\n") << true << QStringList{"", "k", "v"}
            << QByteArray("x=1\nk = v\n\n[A]\n");
    // An empty line is put between the old text and a new group.
    QTest::newRow("add new group to file with final line end")
            << QByteArray("[A]\na=1\n") << true << QStringList{"N", "k", "v"}
            << QByteArray("[A]\na=1\n\n[N]\nk = v\n");
    QTest::newRow("add new group to file without final line end")
            << QByteArray("[A]\na=1") << true << QStringList{"N", "k", "v"}
            << QByteArray("[A]\na=1\n\n[N]\nk = v\n");
    // The last line holds a single blank and already separates the groups, so no empty line is
    // added.
    QTest::newRow("add new group after blank last line")
            << QByteArray("[A]\na=1\n \n") << true << QStringList{"N", "k", "v"}
            << QByteArray("[A]\na=1\n \n[N]\nk = v\n");
    // New groups stand in the order of their first write, N before M. The late j still joins N,
    // and b goes into the old [A] ahead of both.
    QTest::newRow("two new groups and a key added to the last old group")
            << QByteArray("[A]\na=1") << true
            << QStringList{"N", "k", "v", "M", "m", "w", "A", "b", "2", "N", "j", "x"}
            << QByteArray("[A]\na=1\nb = 2\n\n[N]\nk = v\nj = x\n\n[M]\nm = w\n");
    // New lines follow the file's line ends, and so does the empty line before [N].
    QTest::newRow("CRLF file gets CRLF on new lines")
            << QByteArray("[A]\r\na=1\r\n") << true
            << QStringList{"A", "a", "2", "A", "k", "v", "N", "n", "w"}
            << QByteArray("[A]\r\na=2\r\nk = v\r\n\r\n[N]\r\nn = w\r\n");
    QTest::newRow("CRLF file without final line end")
            << QByteArray("[A]\r\na=1") << true << QStringList{"A", "k", "v"}
            << QByteArray("[A]\r\na=1\r\nk = v\r\n");
    // Without older text there is no line end to follow and nothing to separate: LF is used, and
    // the header is the first line.
    QTest::newRow("missing file is created")
            << QByteArray() << false << QStringList{"IDIOMA", "LEER", "deutsch.lng"}
            << QByteArray("[IDIOMA]\nLEER = deutsch.lng\n");
    QTest::newRow("empty file") << QByteArray() << true
                                << QStringList{"IDIOMA", "LEER", "deutsch.lng"}
                                << QByteArray("[IDIOMA]\nLEER = deutsch.lng\n");
    // The mark must remain the first thing in the file, so the key of no group goes between it and
    // [A].
    QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBF[A]\na=1\n") << true
                                          << QStringList{"A", "a", "2", "", "k", "v"}
                                          << QByteArray("\xEF\xBB\xBFk = v\n[A]\na=2\n");
    QTest::newRow("file holding only a byte-order mark")
            << QByteArray("\xEF\xBB\xBF") << true << QStringList{"N", "k", "v"}
            << QByteArray("\xEF\xBB\xBF[N]\nk = v\n");
    // CR and LF become one space each, so "a\r\nb" turns into "a  b" with two. Left as they are,
    // they would end the line and let the rest be read as a line of its own. The value "\n" has
    // nothing left and is stored as empty.
    QTest::newRow("line ends in a value become spaces, outer blanks dropped")
            << QByteArray("[G]\nk=1\n") << true
            << QStringList{"G", "k", " a\r\nb\n", "G", "j", "\n"}
            << QByteArray("[G]\nk=a  b\nj =\n");
    // There is no quoting or escaping: marks that open a comment or a header at the start of a
    // line are plain text inside a value.
    QTest::newRow("value is stored as given")
            << QByteArray("[L]\n") << true << QStringList{"L", "Exec1", "!cmd a; b # c = d [x]"}
            << QByteArray("[L]\nExec1 = !cmd a; b # c = d [x]\n");
    QTest::newRow("UTF-8 names and value")
            << QByteArray("[G]\n") << true
            << QStringList{QStringLiteral("Ñ"), QStringLiteral("clé"), QStringLiteral("niño")}
            << QByteArray("[G]\n\n[\xC3\x91]\ncl\xC3\xA9 = ni\xC3\xB1o\n");
    // The line "a = 1 ;x" stands below the broken header "[B" and so is not in [A]. The key is
    // therefore added below [A], with the CR-LF that the first line of the file has, and the odd
    // lines stay as they are.
    QTest::newRow("comments, odd lines and mixed line ends kept")
            << BYTES("; c\r\n  # c2\n\n[A]  \njunk\n[B\na = 1 ;x\r\n\xFF\0\n") << true
            << QStringList{"A", "a", "2"}
            << BYTES("; c\r\n  # c2\n\n[A]  \na = 2\r\njunk\n[B\na = 1 ;x\r\n\xFF\0\n");
    // Two blanks stand before the v; a needless rewrite of the line could lose one.
    QTest::newRow("writing the value it has changes nothing")
            << QByteArray("[G]\nk =  v\n") << true << QStringList{"G", "k", "v"}
            << QByteArray("[G]\nk =  v\n");
}

void TestZConfig::writeEntry()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, exists);
    QFETCH(QStringList, writes);
    QFETCH(QByteArray, expected);
    // Guards the table: the loops below take the list in steps of three.
    QCOMPARE(writes.size() % 3, 0);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("config.cfg");
    if (exists)
        QVERIFY(writeFile(path, input));

    ZConfig config(path);
    for (int i = 0; i < writes.size(); i += 3) {
        if (writes.at(i + 2) == QLatin1String("REMOVE"))
            QVERIFY(config.removeEntry(writes.at(i), writes.at(i + 1)));
        else
            QVERIFY(config.writeEntry(writes.at(i), writes.at(i + 1), writes.at(i + 2)));
    }
    // The pending edits show in toBytes() before anything is saved, and the save must then write
    // exactly these bytes.
    QCOMPARE(config.toBytes(), expected);
    QVERIFY2(config.flush(), qPrintable(config.errorString()));
    QCOMPARE(readFile(path), expected);

    // What the object holds is what the file gives back.
    ZConfig saved(path);
    for (int i = 0; i < writes.size(); i += 3) {
        // A default that no row stores lets a removed key and an empty value be told apart.
        const QString none = QStringLiteral("missing");
        QCOMPARE(saved.readEntry(writes.at(i), writes.at(i + 1), none),
                 config.readEntry(writes.at(i), writes.at(i + 1), none));
    }
}

// Each refused name would be read back as something else. "a=b" would become the key a, "#k" a
// comment and "[k" a header, while outer blanks are dropped in reading.
void TestZConfig::unstorableNames_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("blank inside key") << "G"
                                      << "my key" << true;
    QTest::newRow("blank inside group") << "My Group"
                                        << "k" << true;
    QTest::newRow("empty key") << "G"
                               << "" << false;
    QTest::newRow("equals sign in key") << "G"
                                        << "a=b" << false;
    QTest::newRow("line end in key") << "G"
                                     << "a\nb" << false;
    QTest::newRow("CR in key") << "G"
                               << "a\rb" << false;
    QTest::newRow("key like a comment") << "G"
                                        << "#k" << false;
    QTest::newRow("key like a semicolon comment") << "G"
                                                  << ";k" << false;
    QTest::newRow("key like a header") << "G"
                                       << "[k" << false;
    QTest::newRow("key with leading blank") << "G"
                                            << " k" << false;
    QTest::newRow("key with trailing tab") << "G"
                                           << "k\t" << false;
    // Written into a header, this name would end its line early and put "k=v]" on the next one.
    QTest::newRow("line end in group") << "G\nk=v"
                                       << "k" << false;
    QTest::newRow("group with trailing blank") << "G "
                                               << "k" << false;
}

void TestZConfig::unstorableNames()
{
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(bool, accepted);

    QBuffer buffer;
    buffer.setData("[G]\nk=v\n");
    ZConfig config(&buffer);
    QCOMPARE(config.writeEntry(group, key, QStringLiteral("x")), accepted);
    if (accepted) {
        std::unique_ptr<ZConfig> after(reread(config.toBytes()));
        QCOMPARE(after->readEntry(group, key), QStringLiteral("x"));
    } else {
        // A refused write leaves no trace: the bytes are unchanged and the name is still not
        // found.
        QCOMPARE(config.toBytes(), QByteArray("[G]\nk=v\n"));
        QCOMPARE(config.readEntry(group, key, QStringLiteral("none")), QStringLiteral("none"));
    }
}

// Cut a file anywhere (inside a name, between CR and LF, inside a UTF-8
// sequence) and the writer must still produce a file that reads back.
void TestZConfig::everyPrefixRoundTrips()
{
    // The sample gathers the difficult cases: a byte-order mark, a key of no group, an empty
    // value, a group in two parts, names and values beyond ASCII, a broken header and a value
    // without a key.
    const QByteArray sample("\xEF\xBB\xBF; c\r\nt = 1\r\n[A]\r\nk =\r\n[B/x]\r\n  k = w ;x\r\n"
                            "[A]\r\nn\xC3\xB1=\xE2\x82\xAC\r\n[C\r\n= z\r\n");
    // Both ends are included, from the empty prefix to the whole sample.
    for (int len = 0; len <= sample.size(); ++len) {
        const QByteArray input = sample.left(len);
        std::unique_ptr<ZConfig> config(reread(input));
        QCOMPARE(config->toBytes(), input);
        // Remembers what this cut leaves of an entry that the edits do not touch; "none" as long
        // as the cut comes before it.
        const QString b = config->readEntry(QStringLiteral("B/x"), QStringLiteral("k"),
                                            QStringLiteral("none"));
        // Together the edits take several ways through the writer. Depending on the cut, [A] and
        // its k exist already or have to be made, and the new group D must follow whatever the cut
        // left at the end.
        QVERIFY(config->writeEntry(QStringLiteral("A"), QStringLiteral("k"),
                                   QStringLiteral("one")));
        QVERIFY(config->writeEntry(QStringLiteral("A"), QStringLiteral("new"),
                                   QStringLiteral("two")));
        QVERIFY(config->writeEntry(QString(), QStringLiteral("t"), QStringLiteral("three")));
        QVERIFY(config->writeEntry(QStringLiteral("D"), QStringLiteral("d"),
                                   QStringLiteral("four")));
        std::unique_ptr<ZConfig> after(reread(config->toBytes()));
        // A named variable, because where points into its bytes and is used until the end of the
        // round.
        const QByteArray whereText = "prefix of " + QByteArray::number(len) + " bytes";
        const char *where = whereText.constData();
        QVERIFY2(after->readEntry(QStringLiteral("A"), QStringLiteral("k"))
                         == QStringLiteral("one"),
                 where);
        QVERIFY2(after->readEntry(QStringLiteral("A"), QStringLiteral("new"))
                         == QStringLiteral("two"),
                 where);
        QVERIFY2(after->readEntry(QString(), QStringLiteral("t")) == QStringLiteral("three"),
                 where);
        QVERIFY2(after->readEntry(QStringLiteral("D"), QStringLiteral("d"))
                         == QStringLiteral("four"),
                 where);
        // The edits elsewhere must not have moved or changed this entry.
        QVERIFY2(
                after->readEntry(QStringLiteral("B/x"), QStringLiteral("k"), QStringLiteral("none"))
                        == b,
                where);
        // Only a cut after the third byte leaves a whole mark. It must still be first after a key
        // has been added above all groups.
        if (input.startsWith("\xEF\xBB\xBF"))
            QVERIFY2(after->toBytes().startsWith("\xEF\xBB\xBF"), where);
    }
}

void TestZConfig::untouchedWhenNothingChanged()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("config.cfg");
    const QByteArray input("[IDIOMA]\nLEER = espanol.lng\n");
    QVERIFY(writeFile(path, input));
    // An old time, so that any rewrite would show.
    const struct timespec times[2] = {{978307200, 0}, {978307200, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);

    {
        // A reader that changed nothing goes out of scope here, and its destructor must not write.
        ZConfig config(path);
        QCOMPARE(config.readEntry(QStringLiteral("IDIOMA"), QStringLiteral("LEER")),
                 QStringLiteral("espanol.lng"));
    }
    {
        ZConfig config(path);
        // Writing the value that is already there counts as no change, and flush() reports success
        // without touching the file.
        QVERIFY(config.writeEntry(QStringLiteral("IDIOMA"), QStringLiteral("LEER"),
                                  QStringLiteral("espanol.lng")));
        QVERIFY(config.flush());
    }

    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    // The inode number would show a replacement by a new file, and the time of change a rewrite in
    // place; both must be as before.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    QCOMPARE(readFile(path), input);

    // Reading a missing file does not create it.
    const QString missing = dir.filePath("missing.cfg");
    {
        ZConfig config(missing);
        QCOMPARE(config.readEntry(QStringLiteral("G"), QStringLiteral("k"), QStringLiteral("d")),
                 QStringLiteral("d"));
        // With nothing to save, flush() succeeds even though the file is missing.
        QVERIFY(config.flush());
    }
    QVERIFY(!QFile::exists(missing));
}

void TestZConfig::atomicSave()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("config.cfg");
    QVERIFY(writeFile(path, "[IDIOMA]\nLEER = espanol.lng\n"));
    // A mode that differs from the usual default, so that a new file made without regard to the
    // old one shows.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);

    ZConfig config(path);
    QVERIFY(config.writeEntry(QStringLiteral("IDIOMA"), QStringLiteral("LEER"),
                              QStringLiteral("deutsch.lng")));
    QCOMPARE(readFile(path), QByteArray("[IDIOMA]\nLEER = espanol.lng\n")); // not yet saved
    QVERIFY2(config.flush(), qPrintable(config.errorString()));
    QVERIFY(config.errorString().isEmpty());

    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    // The save renames a new file over the old one. Both exist until then, so they cannot have the
    // same inode number.
    QVERIFY2(after.st_ino != before.st_ino, "the file was rewritten in place, not replaced");
    // The mask cuts off the bits of st_mode that give the kind of file.
    QCOMPARE(after.st_mode & 07777, mode_t(0640));
    QCOMPARE(readFile(path), QByteArray("[IDIOMA]\nLEER = deutsch.lng\n"));
    // Hidden files are listed too, because the copies a save works with have names that start with
    // a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"config.cfg"});
}

void TestZConfig::destructorSaves()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("config.cfg");
    {
        // The inner block ends the object's life before the file is read. flush() is not called,
        // so the text can only have come from the destructor.
        ZConfig config(path, false);
        QVERIFY(config.writeEntry(QStringLiteral("IDIOMA"), QStringLiteral("LEER"),
                                  QStringLiteral("deutsch.lng")));
    }
    QCOMPARE(readFile(path), QByteArray("[IDIOMA]\nLEER = deutsch.lng\n"));
}

// A save makes the new copy the file that later writes are spliced into.
void TestZConfig::writesAfterFlush()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("config.cfg");
    QVERIFY(writeFile(path, "[A]\na=1\n"));

    ZConfig config(path);
    // The new value is one byte longer than the old, which moves what follows it. Positions kept
    // from the first reading would put the next edits in the wrong place.
    QVERIFY(config.writeEntry(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("22")));
    QVERIFY(config.flush());
    QCOMPARE(config.toBytes(), QByteArray("[A]\na=22\n"));
    // An added key and a second change of a, both against the bytes of the save just made.
    QVERIFY(config.writeEntry(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("3")));
    QVERIFY(config.writeEntry(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("4")));
    QVERIFY(config.flush());
    QCOMPARE(readFile(path), QByteArray("[A]\na=4\nb = 3\n"));
    QCOMPARE(config.readEntry(QStringLiteral("A"), QStringLiteral("a")), QStringLiteral("4"));
}

void TestZConfig::failedSave_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("isDirectory");

    QTest::newRow("parent directory missing") << "missing/config.cfg" << false;
    QTest::newRow("path is a directory") << "config.cfg" << true;
}

void TestZConfig::failedSave()
{
    QFETCH(QString, relativePath);
    QFETCH(bool, isDirectory);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(relativePath);
    if (isDirectory)
        QVERIFY(QDir(dir.path()).mkdir(relativePath));

    {
        ZConfig config(path);
        // The write succeeds because it only changes memory; the trouble with the path shows in
        // flush().
        QVERIFY(config.writeEntry(QStringLiteral("G"), QStringLiteral("k"), QStringLiteral("v")));
        QVERIFY(!config.flush());
        const QString message = config.errorString();
        QVERIFY2(message.contains(path), qPrintable(message));
        // ... and the reason after it.
        QVERIFY2(message.mid(message.indexOf(path) + path.size()).size() > 3, qPrintable(message));
        QVERIFY(!config.flush()); // still pending, still failing
    } // the destructor's attempt fails quietly

    QCOMPARE(QFileInfo(path).isDir(), isDirectory);
    // A failed save must not make the missing parent folder, nor remove the directory that has the
    // file's name.
    QCOMPARE(QFileInfo::exists(path), isDirectory);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             isDirectory ? QStringList{relativePath} : QStringList());
}

// A write that fails half-way (here: over the file size limit, which
// binds root too) must leave the old file whole and no copy behind. The
// value is smaller than QFileDevice's write buffer on purpose: a buffered
// QSaveFile only meets the error in commit()'s own flush, and then renames
// the cut copy into place.
void TestZConfig::writeErrorKeepsOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("config.cfg");
    const QByteArray input("# keep me\n[A]\na=1\n");
    QVERIFY(writeFile(path, input));

    ZConfig config(path);
    // 8,192 bytes of value against a limit of 4,096, so the write of the new copy breaks off part
    // of the way.
    QVERIFY(config.writeEntry(QStringLiteral("A"), QStringLiteral("big"),
                              QString(8 * 1024, QLatin1Char('x'))));

    struct rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without special rights.
    limited.rlim_cur = 4096;
    // By default this signal ends the process. Once it is ignored, the write returns an error
    // instead, which is what the save has to deal with.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is kept and checked after the limit and the handler are back. A check that failed
    // here would leave the function and pass the limit on to the tests after it.
    const bool ok = config.flush();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!ok);
    QVERIFY2(config.errorString().contains(path), qPrintable(config.errorString()));
    QCOMPARE(readFile(path), input);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"config.cfg"});

    // The writes are kept: once the cause is gone, a save succeeds.
    QVERIFY2(config.flush(), qPrintable(config.errorString()));
    // A new object proves that the file holds the whole value and still has the old entry.
    ZConfig saved2(path);
    QCOMPARE(saved2.readEntry(QStringLiteral("A"), QStringLiteral("big")).size(), 8 * 1024);
    QCOMPARE(saved2.readEntry(QStringLiteral("A"), QStringLiteral("a")), QStringLiteral("1"));
}

// The file layer's faults under a read and a save: interrupted and short
// calls are gone on with, a write that writes nothing fails the save (it
// once spun for ever) and leaves the old file and no copy.
void TestZConfig::faultyFileLayer_data()
{
    QTest::addColumn<bool>("interrupt");
    QTest::addColumn<int>("mostPerWrite");
    QTest::addColumn<bool>("saved");

    QTest::newRow("every call interrupted once") << true << -1 << true;
    // The file to save has 26 bytes, so at five bytes a call at least six writes are needed, each
    // going on where the last one stopped.
    QTest::newRow("short writes") << false << 5 << true;
    QTest::newRow("a write of nothing") << false << 0 << false;
}

void TestZConfig::faultyFileLayer()
{
    QFETCH(bool, interrupt);
    QFETCH(int, mostPerWrite);
    QFETCH(bool, saved);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("config.cfg");
    const QByteArray input("# keep me\n[A]\na=1\n");
    QVERIFY(writeFile(path, input));

    // Declared before the config and so destroyed after it. The destructor may try to save again
    // and needs the layer for that.
    FaultyIo io;
    io.interrupt = interrupt;
    io.mostPerWrite = mostPerWrite;
    ZConfig config(path, false, &io);
    QCOMPARE(config.status(), ZConfig::Ok);
    // The faults apply to the reading too, so the entry is checked before the save.
    QCOMPARE(config.readEntry(QStringLiteral("A"), QStringLiteral("a")), QStringLiteral("1"));
    QVERIFY(config.writeEntry(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("two")));
    QCOMPARE(config.flush(), saved);
    if (saved) {
        // The old text is kept in full, with the new line after it.
        QCOMPARE(readFile(path), input + "b = two\n");
    } else {
        QVERIFY2(config.errorString().contains(path), qPrintable(config.errorString()));
        QCOMPARE(readFile(path), input);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"config.cfg"});
}

void TestZConfig::directoryInPlaceOfFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("settings.cfg");
    QVERIFY(QDir(dir.path()).mkdir("settings.cfg"));

    ZConfig config(path);
    // A directory under the file's name reads like an empty file, so the defaults come back.
    QCOMPARE(config.readEntry(QStringLiteral("MAIN"), QStringLiteral("Title"), QStringLiteral("d")),
             QStringLiteral("d"));
    QCOMPARE(config.readNumEntry(QStringLiteral("MAIN"), QStringLiteral("Tabs"), 2), 2);
    QCOMPARE(config.toBytes(), QByteArray());
    QVERIFY(config.flush()); // nothing written, nothing to fail
    // The outcome of this call is left open; what counts is that flush() fails and the directory
    // survives.
    config.writeEntry(QStringLiteral("MAIN"), QStringLiteral("Title"), QStringLiteral("x"));
    QVERIFY(!config.flush());
    QVERIFY(QFileInfo(path).isDir());
}

// A file that is there but cannot be read must not be replaced by a copy
// that holds only the new entry. Root reads every file whatever its mode,
// so the file is one that no one can read: /proc/self/mem fails at offset 0.
void TestZConfig::unreadableFileIsNeverSaved()
{
    ZConfig config(QStringLiteral("/proc/self/mem"));
    // The failed reading is already known when the constructor returns, before any look-up.
    QVERIFY(config.errorString().contains(QStringLiteral("Cannot read")));
    QVERIFY(config.writeEntry(QStringLiteral("IDIOMA"), QStringLiteral("LEER"),
                              QStringLiteral("x.lng")));
    // The write above was taken in memory, but saving it would replace unknown contents by this
    // one entry, so the save must be refused.
    QVERIFY(!config.flush());
    // The message now speaks of the refused save and no longer of the failed reading.
    QVERIFY2(config.errorString().contains(QStringLiteral("could not be read")),
             qPrintable(config.errorString()));
}

void TestZConfig::deviceIsNeverSaved()
{
    const QByteArray input("[G]\nk=v\n");
    QBuffer buffer;
    buffer.setData(input);
    {
        ZConfig config(&buffer); // opens and closes the unopened buffer itself
        QVERIFY(!buffer.isOpen());
        QCOMPARE(config.readEntry(QStringLiteral("G"), QStringLiteral("k")), QStringLiteral("v"));
        QVERIFY(config.writeEntry(QStringLiteral("G"), QStringLiteral("k"), QStringLiteral("w")));
        QCOMPARE(config.toBytes(), QByteArray("[G]\nk=w\n"));
        QCOMPARE(config.readEntry(QStringLiteral("G"), QStringLiteral("k")), QStringLiteral("w"));
        // Without a path there is nowhere to save to, so flush() fails and says so.
        QVERIFY(!config.flush());
        QVERIFY(!config.errorString().isEmpty());
    }
    // Checked after the block, so that the destructor has had its chance to write to the device.
    QCOMPARE(buffer.data(), input);

    // A null device must behave like an empty file.
    ZConfig none(static_cast<QIODevice *>(nullptr));
    QCOMPARE(none.readEntry(QStringLiteral("G"), QStringLiteral("k"), QStringLiteral("d")),
             QStringLiteral("d"));
}

// Saving replaces the file's name by a new file. Where the name is a
// symbolic link or one of several hard links, that would write through the
// link or cut the name off from the file it shares: the save is refused,
// and the file elsewhere is left byte for byte as it was.
namespace {
// Another program writes the file while a save is under way: just after
// the new copy is synced, before its rename.
class WriterInTheWay : public SystemIo
{
public:
    // The file to write to and the bytes the other program puts there. Empty bytes mean that it
    // has had its turn.
    QString path;
    QByteArray theirs;
    int fsync(int fd, SyncPoint point) override
    {
        struct stat st;
        // The check for a regular file keeps a sync of the folder from setting off the write; it
        // has to happen at the sync of the new copy.
        if (!theirs.isEmpty() && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            writeFile(path, theirs);
            // Emptied after use, so the other program writes once and a later save through the
            // same layer meets no new change.
            theirs.clear();
        }
        return SystemIo::fsync(fd, point);
    }
};
} // namespace

// A write of another program between the reading and the rename is not
// replaced: the save is refused and says why.
void TestZConfig::othersWriteKept()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.cfg");
    QVERIFY(writeFile(path, "[G]\nk=read\n"));
    // Declared before the config that uses it, so it outlives the save attempt of the destructor.
    WriterInTheWay io;
    io.path = path;
    io.theirs = "[G]\nk=theirs\n";
    ZConfig config(path, false, &io);
    QVERIFY(config.writeEntry("G", "k", "mine"));
    QVERIFY(!config.flush());
    // Tells this refusal apart from a failed write, so that a caller can react to the change.
    QVERIFY(config.changedSinceRead());
    QCOMPARE(readFile(path), QByteArray("[G]\nk=theirs\n"));
    // The new copy had been written in full by then and must still be removed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.cfg"});
}

namespace {
// A save that stops at its rename for a while, so that another starts in
// between.
class SlowRename : public SystemIo
{
public:
    // Set by the saving thread and polled by the test's own thread, hence atomic.
    std::atomic<bool> renaming{false};
    int rename(const QByteArray &from, const QByteArray &to) override
    {
        // Raised before the pause: whoever sees it true knows that the first save has its new copy
        // ready and has not renamed it yet.
        renaming = true;
        QThread::msleep(300);
        return SystemIo::rename(from, to);
    }
};
} // namespace

// Two saves at once: the second waits for the first (the folder's lock)
// and then finds the file changed, so neither overwrites the other's
// write while saying it saved.
void TestZConfig::savesAtOnceTakeTurns()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.cfg");
    QVERIFY(writeFile(path, "[G]\nk=read\n"));
    SlowRename slow;
    // A plain bool is enough because it is read after join(), which comes after the thread's last
    // write.
    bool firstSaved = false;
    std::thread first([&] {
        ZConfig config(path, false, &slow);
        config.writeEntry("G", "k", "first");
        firstSaved = config.flush();
    });
    // From here on the first save is in the middle of its work, and the file still holds the old
    // text.
    QTRY_VERIFY(slow.renaming);
    // Read before the first save renames its copy, so this object starts from the text "read" that
    // is about to be replaced.
    ZConfig second(path);
    QVERIFY(second.writeEntry("G", "k", "second"));
    // This call has to wait for the first save. Without the wait it would find the file unchanged
    // and save, and the first rename would then replace its text.
    const bool secondSaved = second.flush();
    first.join();
    QVERIFY(firstSaved);
    // Having waited, the second save finds the first one's text in place of what it read and gives
    // up.
    QVERIFY(!secondSaved);
    QVERIFY(second.changedSinceRead());
    QCOMPARE(readFile(path), QByteArray("[G]\nk=first\n"));
}

// The new copies a kill left behind are taken away at the next save, and
// nothing else of the folder.
void TestZConfig::leftoversRemoved()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.cfg");
    QVERIFY(writeFile(path, "[G]\nk=v\n"));
    // The names a save gives its new copies: a dot, the name of the file, a dot, hexadecimal
    // digits and ".new".
    const QStringList left{".settings.cfg.1f.new", ".settings.cfg.deadbeef.new"};
    // Near misses that must stay: another ending, no part for the digits, letters that are no
    // hexadecimal digits, a copy that belongs to another file, and the settings file itself.
    const QStringList kept{".settings.cfg.notes", ".settings.cfg.new", ".settings.cfg.XY.new",
                           ".other.cfg.1f.new", "settings.cfg"};
    for (const QString &name : left + kept)
        QVERIFY(writeFile(dir.filePath(name), "x"));
    {
        ZConfig config(path);
        QVERIFY(config.writeEntry("G", "k", "w"));
        QVERIFY(config.flush());
    }
    // Sorted like the listing below, so the comparison does not depend on the order in which the
    // folder keeps its names.
    QStringList expected = kept;
    expected.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

// Root saving another user's file leaves it theirs, with its mode.
void TestZConfig::ownerAndModeKept()
{
    // Giving a file to another user needs root's rights, so without them the case cannot be set
    // up.
    if (::geteuid() != 0)
        QSKIP("only root can save a file that another user owns");
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.cfg");
    QVERIFY(writeFile(path, "[G]\nk=v\n"));
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(name.constData(), 0640), 0);
    {
        ZConfig config(path);
        QVERIFY(config.writeEntry("G", "k", "w"));
        QVERIFY(config.flush());
    }
    // A save puts a new file in place of the old one, and a new file belongs to whoever makes it.
    // Owner, group and mode therefore have to be carried over, or the user would lose the file to
    // root.
    struct stat st;
    QCOMPARE(::stat(name.constData(), &st), 0);
    QCOMPARE(st.st_uid, uid_t(65534));
    QCOMPARE(st.st_gid, gid_t(65534));
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    QCOMPARE(readFile(path), QByteArray("[G]\nk=w\n"));
}

void TestZConfig::linkedFileIsNeverSaved_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("targetExists");

    QTest::newRow("hard link to a file outside the folder") << "hard" << true;
    QTest::newRow("symbolic link to a file outside the folder") << "symbolic" << true;
    // There is no such row for a hard link, which cannot be made to a file that does not exist.
    QTest::newRow("symbolic link to a missing file outside the folder") << "symbolic" << false;
}

void TestZConfig::linkedFileIsNeverSaved()
{
    QFETCH(QString, kind);
    QFETCH(bool, targetExists);

    // Two folders, so that the side of the link and the side of its target can be listed
    // separately at the end.
    QTemporaryDir outside;
    QTemporaryDir dir;
    QVERIFY(outside.isValid() && dir.isValid());
    const QString target = outside.filePath("elsewhere.cfg");
    const QByteArray content("# not ours\n[IDIOMA]\nLEER = espanol.lng\n");
    if (targetExists) {
        // The old time makes even a rewrite with the same bytes visible later.
        QVERIFY(writeFile(target, content));
        const struct timespec times[2] = {{978307200, 0}, {978307200, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0), 0);
    }
    const QString path = dir.filePath("config.cfg");
    if (kind == QLatin1String("hard"))
        QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()),
                 0);
    else
        QCOMPARE(::symlink(QFile::encodeName(target).constData(),
                           QFile::encodeName(path).constData()),
                 0);

    {
        ZConfig config(path);
        // Reading through the link works; it is only the save that is refused. A link to nothing
        // reads like a missing file.
        QCOMPARE(config.readEntry(QStringLiteral("IDIOMA"), QStringLiteral("LEER"),
                                  QStringLiteral("none")),
                 targetExists ? QStringLiteral("espanol.lng") : QStringLiteral("none"));
        QVERIFY(config.writeEntry(QStringLiteral("IDIOMA"), QStringLiteral("LEER"),
                                  QStringLiteral("deutsch.lng")));
        QVERIFY(!config.flush());
        // The message must name the path and say that a link is the reason.
        QVERIFY2(config.errorString().contains(path)
                         && config.errorString().contains(QLatin1String("link")),
                 qPrintable(config.errorString()));
    } // nor does the destructor try again

    if (targetExists) {
        QCOMPARE(readFile(target), content);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
        QCOMPARE(st.st_mtim.tv_sec, time_t(978307200));
    } else {
        // A save that followed the dangling link would have made this file.
        QVERIFY(!QFileInfo::exists(target));
    }
    // The link is still a link and has not been replaced by a regular file.
    QCOMPARE(QFileInfo(path).isSymLink(), kind == QLatin1String("symbolic"));
    // QDir::System is added because Qt leaves a symbolic link with a missing target out of the
    // listing without it.
    QCOMPARE(QDir(dir.path())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                | QDir::System),
             QStringList{"config.cfg"});
    QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             targetExists ? QStringList{"elsewhere.cfg"} : QStringList());
}

namespace {
// The one entry tells the outcomes apart: "v" comes back if the file was read, the default if it
// was refused.
const QByteArray limitHead("[G]\nk=v\n");

// This and the two functions below run in the child process, so they report by their return value
// and not through Qt Test's macros.
bool refusedAsTooLarge(const QString &path)
{
    ZConfig config(path);
    // All four must hold: the status, no entry found, the path in the message and the limit in the
    // message.
    if (config.status() != ZConfig::TooLarge
        || config.readEntry(QStringLiteral("G"), QStringLiteral("k"), QStringLiteral("d"))
                != QLatin1String("d")
        || !config.errorString().contains(path)
        || !config.errorString().contains(QLatin1String("64 MiB")))
        return false;
    // Saving would replace the file by one without what was never read.
    config.writeEntry(QStringLiteral("G"), QStringLiteral("k"), QStringLiteral("w"));
    // The size is enough to see a replacement: a file saved from memory would shrink to a few
    // bytes.
    const qint64 size = QFileInfo(path).size();
    return !config.flush() && QFileInfo(path).size() == size;
}

// The zero bytes after the head form one huge line without an entry; it must neither hide k nor
// make the reading fail.
bool readWhole(const QString &path)
{
    ZConfig config(path);
    return config.status() == ZConfig::Ok
            && config.readEntry(QStringLiteral("G"), QStringLiteral("k")) == QLatin1String("v");
}

// Two groups looked up, then the whole read (the settings check's order):
// both indexes are held at once.
bool readLastGroup(const QString &path)
{
    // The last group is asked for before the first one, so finding it cannot rest on a look-up
    // that has passed through the file already. The count of problems then makes the whole file be
    // read.
    ZConfig config(path);
    return config.status() == ZConfig::Ok
            && config.readEntry(QStringLiteral("g199999"), QStringLiteral("k"))
            == QLatin1String("v")
            && config.readEntry(QStringLiteral("g0"), QStringLiteral("k")) == QLatin1String("v")
            && config.diagnosticCount() == 0;
}
} // namespace

// Under an address-space limit, as on a phone with little memory: a file
// above the size limit is refused with a result to report, never an abort
// in an allocation; one at the limit is read; and what the index takes
// stays within twenty times the size of the file.
void TestZConfig::limitedAddressSpace_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("room");
    // The place of the function to run in the array checks of the test below: 0 for refusal, 1 for
    // a whole reading, 2 for the two groups.
    QTest::addColumn<int>("check");

    const qint64 mib = 1024 * 1024;
    QTest::newRow("1 GiB file refused") << limitHead << 1024 * mib << 256 * mib << 0;
    // This row and the next enclose the limit: one byte more is refused, the limit itself is read.
    QTest::newRow("one byte over the limit refused")
            << limitHead << PosixIo::maxFileSize + 1 << 256 * mib << 0;
    QTest::newRow("file at the limit read") << limitHead << PosixIo::maxFileSize << 256 * mib << 1;
    // A group takes 8 bytes plus the digits of its number. That makes 2,688,890 bytes for all
    // 200,000, and 20 times as much gives the child 53,777,800 bytes of room.
    QByteArray groups;
    for (int i = 0; i < 200000; ++i)
        groups += "[g" + QByteArray::number(i) + "]\nk=v\n";
    // The head is the whole file in this row, so no zero bytes are added.
    QTest::newRow("200,000 one-key groups in 20 times their size")
            << groups << qint64(groups.size()) << 20 * qint64(groups.size()) << 2;
}

void TestZConfig::limitedAddressSpace()
{
    QFETCH(QByteArray, head);
    QFETCH(qint64, size);
    QFETCH(qint64, room);
    QFETCH(int, check);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("settings.cfg");
    QVERIFY(makeSparseFile(path, head, size));
    // The order has to match the numbers in the table.
    bool (*const checks[])(const QString &) = {refusedAsTooLarge, readWhole, readLastGroup};
    const QString failure = inLimitedAddressSpace(room, checks[check], path);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Every opening reads the file, but bytes that are the same as those of an
// opening before are not parsed again, whatever their size; a change of
// the bytes shows at the next opening even when the size and the time of
// the file stay as they were.
void TestZConfig::sameBytesParsedOnce_data()
{
    QTest::addColumn<int>("size");

    QTest::newRow("small file") << 64;
    // Large enough to show that the reuse is not reserved for small files.
    QTest::newRow("file of 9 MiB") << 9 * 1024 * 1024;
}

void TestZConfig::sameBytesParsedOnce()
{
    QFETCH(int, size);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("settings.cfg");
    // One comment line pads the file to the wanted size without adding an entry.
    QByteArray bytes = "[LIST1]\nOption1 = old\n" + QByteArray(size, '#') + '\n';
    QVERIFY(writeFile(path, bytes));
    const struct timespec times[2] = {{978307200, 0}, {978307200, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);

    // Holding the first index until the end keeps its memory in use, so a later index cannot turn
    // up at the same address and pass for it.
    const auto first = ZConfigIndex::shared(path, readFile(path));
    const auto again = ZConfigIndex::shared(path, readFile(path));
    // The same object and not merely an equal one: the second opening did no parsing.
    QCOMPARE(again.get(), first.get());
    {
        ZConfig config(path);
        QCOMPARE(config.readEntry(QStringLiteral("LIST1"), QStringLiteral("Option1")),
                 QStringLiteral("old"));
    }

    // Both words have three letters, so the size of the file stays the same.
    bytes.replace("old", "new");
    {
        // The block closes the file before the time is set back; bytes written on closing would
        // otherwise move the time again.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite)); // in place: the same file, the same size
        QCOMPARE(f.write(bytes), bytes.size());
    }
    // Size, time and inode are now as they were before the change, so only the bytes can tell that
    // something is new.
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    ZConfig config(path);
    QCOMPARE(config.readEntry(QStringLiteral("LIST1"), QStringLiteral("Option1")),
             QStringLiteral("new"));
    // Other bytes must lead to another index, even though the first one is still held.
    QVERIFY(ZConfigIndex::shared(path, readFile(path)).get() != first.get());
}

// Each line the reader cannot take as written says so with its number, and
// the good lines around it are still read.
void TestZConfig::diagnostics_data()
{
    QTest::addColumn<QByteArray>("file");
    // Lines count from 1, and comments and blank lines count with them.
    QTest::addColumn<QStringList>("expected"); // "line: reason"

    QTest::newRow("clean file with comments and blanks")
            << QByteArray("; top\n[G]\n# c\n\nk = v\n  \t\n") << QStringList();
    QTest::newRow("a line that is nothing")
            << QByteArray("[G]\nk=v\nItems 3\nj=w\n")
            << QStringList{"3: neither a group, a key, a comment nor blank; ignored"};
    QTest::newRow("a value without a key")
            << QByteArray("[G]\n = 4\n") << QStringList{"2: a value without a key; ignored"};
    // Two reports: one for the broken header and one for the key that is lost below it. [I] ends
    // the effect, so its k is reported by neither.
    QTest::newRow("header without its bracket, and the keys it loses")
            << QByteArray("[G]\nk=1\n[H\nk=2\n[I]\nk=3\n")
            << QStringList{
                       "3: a group header without its closing \"]\"; the keys below it are ignored",
                       "4: ignored: the group header above it is broken"};
    QTest::newRow("text after a header")
            << QByteArray("[G] x\n")
            << QStringList{"1: text after the group header's \"]\"; the keys below it are ignored"};
    // The report goes to the later line, whose value wins. The CR must not show in the quoted
    // name.
    QTest::newRow("key set twice, CR-LF lines")
            << QByteArray("[G]\r\nk=1\r\nj=2\r\nk=3\r\n")
            << QStringList{"4: \"k\" is set again in [G]; this value is the one used"};
    QTest::newRow("the same key in two groups is no repeat")
            << QByteArray("[G]\nk=1\n[H]\nk=1\n") << QStringList();
    // Repeats are counted over all parts of a group, though [H] lies between them.
    QTest::newRow("a merged group repeats its key")
            << QByteArray("[G]\nk=1\n[H]\n[G]\nk=2\n")
            << QStringList{"5: \"k\" is set again in [G]; this value is the one used"};
    // The same byte stands in both lines and is reported for the value alone; comments are kept as
    // bytes and not read as text.
    QTest::newRow("Latin-1 byte in a value, not in a comment")
            << QByteArray("# caf\xe9\n[G]\nk=caf\xe9\n") << QStringList{"3: not valid UTF-8 text"};
    QTest::newRow("last line without a line end")
            << QByteArray("[G]\nk=1\nbroken")
            << QStringList{"3: neither a group, a key, a comment nor blank; ignored"};
}

void TestZConfig::diagnostics()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    std::unique_ptr<ZConfig> config(reread(file));
    QStringList got;
    for (const ZConfig::Diagnostic &d : config->diagnostics())
        got << QString::number(d.line) + QStringLiteral(": ") + d.reason;
    QCOMPARE(got, expected);
    QCOMPARE(config->diagnosticCount(), qsizetype(expected.size()));
    // Saved unchanged: a diagnostic never alters the bytes.
    QCOMPARE(config->toBytes(), file);
}

// A file of a million bad lines keeps a bounded list but counts them all;
// entries and groups come in the file's order with their lines.
void TestZConfig::fileOrderAndLines()
{
    // The lines are a=0 on 1, [G] on 2, an empty one on 3, k=1 on 4, [H] on 5, x= on 6, [G] on 7
    // and k=2 on 8.
    std::unique_ptr<ZConfig> config(reread("a=0\n[G]\n\nk=1\n[H]\nx=\n[G]\nk=2\n"));
    QStringList entries;
    for (const ZConfig::FileEntry &e : config->fileEntries())
        entries << QStringLiteral("%1 %2=%3 @%4").arg(e.group, e.key, e.value).arg(e.line);
    // Both lines of k are listed, though a look-up gives the later value alone.
    QCOMPARE(entries, (QStringList{" a=0 @1", "G k=1 @4", "H x= @6", "G k=2 @8"}));
    QStringList groups;
    for (const ZConfig::FileGroup &g : config->fileGroups())
        groups << QStringLiteral("%1@%2").arg(g.name).arg(g.line);
    // The group of keys before any header has no line of its own and gets 0. G comes once, with
    // the line of its first header.
    QCOMPARE(groups, (QStringList{"@0", "G@2", "H@5"}));
    // Only the groups asked for, with the lines of the whole file: the
    // lines of the groups left out still count, a group named twice in
    // the file comes with both parts, and a group not there gives nothing.
    entries.clear();
    // The result follows the file's order, not the order of the names asked for.
    for (const ZConfig::FileEntry &e : config->fileEntries({"H", "G", "nowhere"}))
        entries << QStringLiteral("%1 %2=%3 @%4").arg(e.group, e.key, e.value).arg(e.line);
    QCOMPARE(entries, (QStringList{"G k=1 @4", "H x= @6", "G k=2 @8"}));
    entries.clear();
    // An empty name asks for the keys above the first header.
    for (const ZConfig::FileEntry &e : config->fileEntries({"H", QString()}))
        entries << QStringLiteral("%1 %2=%3 @%4").arg(e.group, e.key, e.value).arg(e.line);
    QCOMPARE(entries, (QStringList{" a=0 @1", "H x= @6"}));

    // 400,000 letters are replaced in pairs by "x\n", which gives 200,000 lines that are neither
    // key nor header.
    std::unique_ptr<ZConfig> bad(reread(QByteArray(200000 * 2, 'x').replace("xx", "x\n")));
    QCOMPARE(bad->diagnosticCount(), qsizetype(200000));
    QCOMPARE(bad->diagnostics().size(), qsizetype(ZConfigIndex::MaxDiagnostics));
    // The list keeps the first problems: with each line bad, the last one kept is the line whose
    // number equals the bound.
    QCOMPARE(bad->diagnostics().last().line, ZConfigIndex::MaxDiagnostics);
}

namespace {

// One question to a config: a key in a group.
struct Probe
{
    QString group;
    QString key;
};

// What a reading can be asked: every key line of the file, in its order,
// and every group.
struct Questions
{
    QList<Probe> keys;
    QStringList groups;
};

// Asking for the entries makes the config read its whole file. A test about the order of reading
// must therefore take the questions from one object and put them to another.
Questions questionsOf(const ZConfig &config)
{
    Questions q;
    // A key set twice appears twice, which just repeats its question.
    for (const ZConfig::FileEntry &e : config.fileEntries())
        q.keys.append({e.group, e.key});
    for (const ZConfig::FileGroup &g : config.fileGroups())
        q.groups << g.name;
    return q;
}

// The keys from the last to the first, so that groups are not indexed in
// the order of the file; then a key that no group has, in each group and
// in a group that is not there.
QStringList answers(const ZConfig &config, const Questions &q)
{
    // The reverse iterators turn the order round while the list is copied.
    QList<Probe> probes(q.keys.crbegin(), q.keys.crend());
    for (const QString &group : q.groups)
        probes.append({group, QStringLiteral("absent")});
    probes.append({QStringLiteral("nowhere"), QStringLiteral("k")});
    QStringList out;
    for (const Probe &p : std::as_const(probes)) {
        bool valid = false;
        // Text, flag and number of one question go into one line, so a single comparison of lists
        // covers all three and a failure shows which question it was.
        out << QStringLiteral("[%1] %2 = %3 (%4, %5)")
                        .arg(p.group, p.key, config.readEntry(p.group, p.key, "-", &valid))
                        .arg(valid)
                        .arg(config.readNumEntry(p.group, p.key, -7));
    }
    return out;
}

// What only the whole file tells. The lines of the headers are counted
// on their own when asked for first, else by the reading of the whole.
QStringList wholeOf(const ZConfig &config, bool headersFirst = false)
{
    QStringList headers;
    // Called at one of two points below. Its result always ends the returned list, so lists gained
    // in either order can be compared with each other.
    auto readHeaders = [&] {
        for (const ZConfig::FileGroup &g : config.fileGroups())
            headers << QStringLiteral("[%1]@%2").arg(g.name).arg(g.line);
    };
    if (headersFirst)
        readHeaders();
    QStringList out;
    for (const ZConfig::Diagnostic &d : config.diagnostics())
        out << QStringLiteral("%1: %2").arg(d.line).arg(d.reason);
    // The full count is added because the list of problems may be cut short.
    out << QStringLiteral("%1 problems").arg(config.diagnosticCount());
    for (const ZConfig::FileEntry &e : config.fileEntries())
        out << QStringLiteral("[%1] %2 = %3 @%4").arg(e.group, e.key, e.value).arg(e.line);
    if (!headersFirst)
        readHeaders();
    return out + headers;
}

// A new key in every group (where each goes depends on the group's parts)
// and a new value for the last key of the file.
void addAndChange(ZConfig *config, const Questions &q)
{
    for (const QString &group : q.groups)
        config->writeEntry(group, QStringLiteral("added"), QStringLiteral("new"));
    // An empty file has no last key.
    if (!q.keys.isEmpty())
        config->writeEntry(q.keys.last().group, q.keys.last().key, QStringLiteral("changed"));
}

// Takes out the first key of the file, every line of it.
void removeFirst(ZConfig *config, const Questions &q)
{
    // The group is looked up by name, so lines of the key in later parts of the group go as well.
    if (!q.keys.isEmpty())
        config->removeEntry(q.keys.first().group, q.keys.first().key);
}

} // namespace

// Opening finds the headers alone and a group is indexed when first looked
// up, so the same bytes can be asked in any order: look-ups, edits and
// what only the whole file tells (diagnostics, entries in file order) must
// read the same whichever comes first, also when a second opening of the
// same bytes shares the index that the first one has partly filled.
void TestZConfig::lookUpsBeforeWholeReading_data()
{
    QTest::addColumn<QByteArray>("file");

    // The value of a has to come from the second part and c from the third, so a look-up that
    // stops at the first [A] gives wrong answers.
    QTest::newRow("a group in three parts, its keys repeated across them")
            << QByteArray("[A]\na=1\nb=2\n[B]\nx=1\n[A]\na=3\n\n[C]\nz=1\n[A]\nc=4\n# tail\n"
                          "[C]\n; its last part holds no key\n[B]\ny=2\n");
    // k=2 and k=3 belong to no group. The intact [A] after them goes on with the first one, and
    // the last header is broken with nothing below it.
    QTest::newRow("broken headers start parts of no group")
            << QByteArray("[A]\nk=1\n[B\nk=2\n[A] junk\nk=3\n[A]\nj=4\n[C]\n[D\n");
    // "[]" and "[ ]" both name the group "", as blanks around a name are dropped. Its parts are
    // then the top of the file and the text below these two headers.
    QTest::newRow("keys before any header, and headers of the group \"\"")
            << QByteArray("k=0\n; c\n[A]\nk=1\n[]\nj=2\n[ ]\nk=9\n");
    // "[ A ]" and "[A]" are one group, so its k is set twice.
    QTest::newRow("the same group with other blanks in its header")
            << QByteArray("[ A ]\nk=1\n[B]\nk=1\n\t[A]\t\nk=2\n");
    QTest::newRow("CR-LF lines and empty values at the line end")
            << QByteArray("[A]\r\nk=\r\nj =  \r\n[B]\r\nk=v\r\n[A]\r\nl=\r\n");
    // The header with the byte FF is intact as a line, but its name is not valid UTF-8.
    QTest::newRow("invalid UTF-8 in headers, keys and values")
            << QByteArray("[caf\xc3\xa9]\nk\xe9=1\nk=caf\xe9\n[\xff]\nk=2\n[caf\xc3\xa9]\nk=3\n");
    QTest::newRow("byte-order mark before a header")
            << QByteArray("\xEF\xBB\xBF[A]\nk=1\n[B]\nk=2\n[A]\nk=3");
    QTest::newRow("byte-order mark before keys")
            << QByteArray("\xEF\xBB\xBFk=0\n[A]\nk=1\n[]\nk=2\n");
    // The file ends right after the equals sign, so the last k is empty and replaces the 1.
    QTest::newRow("no final line end after a key") << QByteArray("[A]\nk=1\n[B]\nj=2\n[A]\nk=");
    QTest::newRow("no final line end after a header") << QByteArray("[A]\nk=1\n[B]\nj=2\n[A]");
    // Three lines are headers here: the first, the one with the tab and the last. In the others
    // the bracket follows other text, so a search for brackets alone would start groups at the
    // wrong places.
    QTest::newRow("brackets inside lines are no headers")
            << QByteArray("  [A]  # c\nk = [x]\n\t[B];c\nv=a [b]\n x [C]\n=[D]\n[A]\nk=2\n");
    QTest::newRow("empty file") << QByteArray();
    // The 700 rounds give seven groups of 100 parts each. There are 700 bad lines and 99 repeats
    // of k in each group, 693 in all, which makes 1,393 problems.
    QByteArray many;
    for (int i = 0; i < 700; ++i)
        many += "[G" + QByteArray::number(i % 7) + "]\nk=" + QByteArray::number(i) + "\nbad\n";
    QTest::newRow("more problems than are kept, spread over groups") << many;
}

void TestZConfig::lookUpsBeforeWholeReading()
{
    QFETCH(QByteArray, file);

    // What a fresh reading gives when the whole file is asked for first.
    std::unique_ptr<ZConfig> fresh(reread(file));
    const QStringList whole = wholeOf(*fresh);
    const Questions probes = questionsOf(*fresh);
    const QStringList values = answers(*fresh, probes);
    addAndChange(fresh.get(), probes);
    const QByteArray edited = fresh->toBytes();
    removeFirst(fresh.get(), probes);
    // Kept on its own because the removal is applied on top of the edits, not to the original
    // file.
    const QByteArray removed = fresh->toBytes();
    const QStringList valuesAfter = answers(*fresh, probes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("settings.cfg");
    QVERIFY(writeFile(path, file));
    ZConfig first(path);
    // The look-ups are the very first thing asked of this object, before anything has made it read
    // the whole file.
    QCOMPARE(answers(first, probes), values);
    addAndChange(&first, probes);
    QCOMPARE(first.toBytes(), edited);
    {
        // Opened while the first object has edits that are not saved. It must show the file as it
        // is on disk, even if both use one index.
        ZConfig second(path);
        // With true, the headers and their lines are asked for before the rest, the opposite order
        // to the standard above.
        QCOMPARE(wholeOf(second, true), whole);
        QCOMPARE(answers(second, probes), values);
    }
    // A removal takes every line of the key: the writes made before the
    // whole was read still hold the entries they replace.
    removeFirst(&first, probes);
    QCOMPARE(first.toBytes(), removed);
    QCOMPARE(answers(first, probes), valuesAfter);
    // Diagnostics, entries and headers still tell of the file as it was read, although this object
    // now holds edits and a removal.
    QCOMPARE(wholeOf(first), whole);
}

// No test here needs a window, so a core application is enough and no display is required.
QTEST_GUILESS_MAIN(TestZConfig)
#include "tst_zconfig.moc"
