// The ini reader and writer on any bytes. The input's first three lines are
// a group, a key and a value to write, the rest the file.

#include "fuzzcheck.h"
#include "zconfig.h"

#include <memory>

#include <QBuffer>

namespace {
ZConfig *parse(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    return new ZConfig(&buffer);
}

// ZConfig's own rule for a stored value: line breaks become blanks, and
// the blanks it drops around a value are dropped.
QString stored(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    auto blank = [](QChar c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    };
    qsizetype b = 0, e = value.size();
    while (b < e && blank(value.at(b)))
        ++b;
    while (e > b && blank(value.at(e - 1)))
        --e;
    return value.mid(b, e - b);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString group = QString::fromUtf8(takeLine(&input));
    const QString key = QString::fromUtf8(takeLine(&input));
    const QString value = QString::fromUtf8(takeLine(&input));
    const QByteArray file = input.toByteArray();

    // QString::fromUtf8, which names are decoded with, drops a U+FEFF at
    // the start of a name: such a name, once written, reads back without
    // it. Known and left; not checked here. A value keeps it.
    for (const QString *text : {&group, &key}) {
        if (stored(*text).startsWith(QChar(0xFEFF)))
            return 0;
    }

    std::unique_ptr<ZConfig> config(parse(file));
    // Read and written back unchanged, the file is the same bytes.
    FUZZ_CHECK(config->toBytes() == file);
    // Diagnostics name lines of the file, in order, at most the kept number.
    {
        const qsizetype lines = file.count('\n') + 1;
        int last = 0;
        for (const ZConfig::Diagnostic &d : config->diagnostics()) {
            FUZZ_CHECK(d.line >= 1 && d.line <= lines && d.line >= last);
            last = d.line;
        }
        FUZZ_CHECK(config->diagnosticCount() >= config->diagnostics().size());
        FUZZ_CHECK(config->diagnostics().size() <= ZConfigIndex::MaxDiagnostics);
        int entryLine = 0;
        for (const ZConfig::FileEntry &e : config->fileEntries()) {
            FUZZ_CHECK(e.line >= entryLine && e.line <= lines);
            entryLine = e.line;
        }
    }
    const QString none = QStringLiteral("\x01none");
    const bool existed = config->readEntry(group, key, none) != none;
    (void)config->readNumEntry(group, key, 7);

    // Groups are indexed when first looked up: a look-up before the whole
    // file is read finds what one after it finds, and the whole reads the
    // same after it.
    std::unique_ptr<ZConfig> lazy(parse(file));
    FUZZ_CHECK(lazy->readEntry(group, key, none) == config->readEntry(group, key, none));
    FUZZ_CHECK(lazy->diagnosticCount() == config->diagnosticCount());
    {
        const QList<ZConfig::Diagnostic> &mine = lazy->diagnostics();
        const QList<ZConfig::Diagnostic> &theirs = config->diagnostics();
        FUZZ_CHECK(mine.size() == theirs.size());
        for (qsizetype i = 0; i < mine.size(); ++i)
            FUZZ_CHECK(mine.at(i).line == theirs.at(i).line
                       && mine.at(i).reason == theirs.at(i).reason);
        const QList<ZConfig::FileEntry> lazyEntries = lazy->fileEntries();
        const QList<ZConfig::FileEntry> entries = config->fileEntries();
        FUZZ_CHECK(lazyEntries.size() == entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i)
            FUZZ_CHECK(lazyEntries.at(i).group == entries.at(i).group
                       && lazyEntries.at(i).key == entries.at(i).key
                       && lazyEntries.at(i).value == entries.at(i).value
                       && lazyEntries.at(i).line == entries.at(i).line);
    }

    // A value moved as its bytes stays those bytes: written back to its
    // key it changes nothing, and under another key it reads back the same.
    {
        std::unique_ptr<ZConfig> moved(parse(file));
        QByteArray raw;
        if (moved->readRawEntry(group, key, &raw)) {
            FUZZ_CHECK(moved->writeRawEntry(group, key, raw) && moved->toBytes() == file);
            const QString other = key + QStringLiteral("moved");
            if (moved->writeRawEntry(group, other, raw)) {
                std::unique_ptr<ZConfig> back(parse(moved->toBytes()));
                QByteArray again;
                FUZZ_CHECK(back->readRawEntry(group, other, &again) && again == raw);
            }
        }
    }

    if (!config->writeEntry(group, key, value)) {
        FUZZ_CHECK(config->toBytes() == file);
        return 0;
    }
    const QByteArray written = config->toBytes();
    // Written before anything else is asked, where the group's own index
    // puts it.
    {
        std::unique_ptr<ZConfig> early(parse(file));
        FUZZ_CHECK(early->writeEntry(group, key, value) && early->toBytes() == written);
    }
    // It reads back.
    std::unique_ptr<ZConfig> again(parse(written));
    FUZZ_CHECK(again->readEntry(group, key, none) == stored(value));
    FUZZ_CHECK(again->toBytes() == written);

    // Only that key's line changed: an existing key in its own line, a new
    // one as an added line (with its group's header, and a blank line and a
    // line end before it, when the group is new).
    // A byte-order mark at the start is no line of its own.
    auto lines = [](const QByteArray &bytes) {
        return splitLines(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    };
    const QList<QByteArray> before = lines(file);
    const QList<QByteArray> after = lines(written);
    if (existed) {
        FUZZ_CHECK(after.size() == before.size());
        int differing = 0;
        for (qsizetype i = 0; i < before.size(); ++i)
            differing += before.at(i) != after.at(i);
        FUZZ_CHECK(differing <= 1);
    } else {
        FUZZ_CHECK(after.size() >= before.size() + 1 && after.size() <= before.size() + 3);
        qsizetype j = 0;
        for (qsizetype i = 0; i < after.size() && j < before.size(); ++i) {
            if (after.at(i) == before.at(j))
                ++j;
        }
        FUZZ_CHECK(j == before.size());
    }
    return 0;
}
