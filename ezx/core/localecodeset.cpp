#include "localecodeset.h"

#include <clocale>
#include <langinfo.h>

QByteArray ezxLocaleCodeset()
{
    // The process's own locale may have been changed (Qt moves LC_CTYPE to
    // UTF-8 when it can); the user's choice is in the environment.
    static const QByteArray name = [] {
        QByteArray found;
        if (locale_t user = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr))) {
            found = nl_langinfo_l(CODESET, user);
            freelocale(user);
        }
        if (found.isEmpty() || found == "ANSI_X3.4-1968"
            || found.compare("ASCII", Qt::CaseInsensitive) == 0)
            found = "UTF-8";
        return found;
    }();
    return name;
}
