// The application registry reader on any bytes, for both registries.

#include "appregistry.h"
#include "fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lines = text.count('\n') + 1;
    for (const auto source : {AppRegistry::Card, AppRegistry::Phone}) {
        const QList<RegisteredApp> apps = AppRegistry::parse(text, source);
        // One application at most for each line (its Directory line).
        FUZZ_CHECK(apps.size() <= lines);
        // The same bytes give the same list.
        FUZZ_CHECK(AppRegistry::parse(text, source) == apps);
    }
    return 0;
}
