// The history's index: whatever is accepted is exactly what the writer
// writes, its changes in rising order, with no control byte for a terminal
// to act on; whatever is refused says why and keeps nothing.

#include "fuzzcheck.h"
#include "history.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<History::Entry> entries;
    QString why;
    if (!History::parseIndex(bytes, &entries, &why)) {
        FUZZ_CHECK(entries.isEmpty() && !why.isEmpty());
        return 0;
    }
    FUZZ_CHECK(History::indexBytes(entries) == bytes);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        FUZZ_CHECK(entries.at(i).number > 0
                   && (i == 0 || entries.at(i - 1).number < entries.at(i).number));
        for (const char c : entries.at(i).what)
            FUZZ_CHECK(uchar(c) >= 0x20 && uchar(c) != 0x7f);
    }
    return 0;
}
