// The commit's record (the journal, and the undo record it becomes):
// whatever is accepted is exactly what the writer writes, names only the
// association files, each once, and nothing above the bound is read.
//
// A mutated record almost never keeps a valid check, so the parser would
// stop at the check and never look further: each input is also parsed
// sealed, its check made that of the bytes before its "end " line (one is
// added at the end when there is none), so that the fuzzer's changes to
// the header and the entries reach the accepting path.

#include "fuzzcheck.h"
#include "record.h"

namespace {

QByteArray sealed(QByteArrayView bytes)
{
    const QByteArrayView endPrefix("end ");
    qsizetype at = bytes.lastIndexOf(QByteArrayView("\nend "));
    at = at >= 0 ? at + 1 : (bytes.startsWith(endPrefix) ? 0 : -1);
    if (at < 0) {
        QByteArray body = bytes.toByteArray();
        if (!body.isEmpty() && !body.endsWith('\n'))
            body += '\n';
        return body + endPrefix.toByteArray() + Record::hash(body) + '\n';
    }
    const QByteArrayView body = bytes.first(at);
    // What followed the old check (its line feed, or more) stays.
    const qsizetype checkEnd = qMin(bytes.size(), at + endPrefix.size() + 64);
    return body.toByteArray() + endPrefix.toByteArray() + Record::hash(body)
            + bytes.sliced(checkEnd).toByteArray();
}

void check(QByteArrayView bytes)
{
    Record record;
    QString why;
    if (!Record::parse(bytes, &record, &why)) {
        FUZZ_CHECK(record.entries.isEmpty() && !why.isEmpty());
        return;
    }
    FUZZ_CHECK(bytes.size() <= Record::maxSize);
    FUZZ_CHECK(record.toBytes() == bytes);
    FUZZ_CHECK(!record.entries.isEmpty() && record.entries.size() <= 2);
    for (const Record::Entry &entry : record.entries)
        FUZZ_CHECK(!Record::copyOf(entry.live).isEmpty()
                   && !(entry.oldHash.isEmpty() && entry.newHash.isEmpty()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(bytes);
    if (bytes.size() <= 2 * Record::maxSize)
        check(sealed(bytes));
    return 0;
}
