// The commit's record (the journal, and the undo record it becomes):
// whatever is accepted is exactly what the writer writes, names only the
// association files, each once, and nothing above the bound is read.

#include "fuzzcheck.h"
#include "record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Record record;
    QString why;
    if (!Record::parse(bytes, &record, &why)) {
        FUZZ_CHECK(record.entries.isEmpty() && !why.isEmpty());
        return 0;
    }
    FUZZ_CHECK(bytes.size() <= Record::maxSize);
    FUZZ_CHECK(record.toBytes() == bytes);
    FUZZ_CHECK(!record.entries.isEmpty() && record.entries.size() <= 2);
    for (const Record::Entry &entry : record.entries)
        FUZZ_CHECK(!Record::copyOf(entry.live).isEmpty()
                   && !(entry.oldHash.isEmpty() && entry.newHash.isEmpty()));
    return 0;
}
