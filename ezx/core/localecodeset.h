#ifndef LOCALECODESET_H
#define LOCALECODESET_H

#include <QByteArray>

// The character encoding of the user's locale, as LC_ALL, LC_CTYPE or LANG
// name it to the C library, such as "ISO-8859-1": the one a terminal types
// the programs' arguments in and the shell reads command lines in. The C
// locale (plain ASCII) and a locale that is not installed give "UTF-8",
// the encoding Qt itself assumes.
QByteArray ezxLocaleCodeset();

#endif
