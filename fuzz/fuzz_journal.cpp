// The commit's journal: whatever is accepted is exactly what the writer
// writes, and never names files other than the association files.

#include "fuzzcheck.h"
#include "journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Journal journal;
    QString why;
    if (!Journal::parse(bytes, &journal, &why)) {
        FUZZ_CHECK(journal.pairs.isEmpty() && !why.isEmpty());
        return 0;
    }
    FUZZ_CHECK(journal.toBytes() == bytes);
    FUZZ_CHECK(!journal.pairs.isEmpty() && journal.pairs.size() <= 2);
    for (const Journal::Pair &pair : journal.pairs)
        FUZZ_CHECK(Journal::isKnownPair(pair.copy, pair.live));
    return 0;
}
