#ifndef LOCALEENCODING_H
#define LOCALEENCODING_H

#include <QByteArray>
#include <QString>

// The character encoding of the user's locale: the one the shell and the
// programs it starts read their command lines and file names in. Qt 6 takes
// every 8-bit text of the system as UTF-8, so a command line given to the
// shell of a Latin-1 locale needs its own conversion.
namespace LocaleEncoding {

// The encoding named by LC_ALL, LC_CTYPE or LANG, as the C library reads
// them, such as "ISO-8859-1". The C locale (plain ASCII) and a locale that
// is not installed give "UTF-8", the encoding Qt itself assumes.
QByteArray codeset();

// text in the user's encoding. False in *ok, and the text as far as it
// went, when a character has no form in that encoding.
QByteArray encode(const QString &text, bool *ok = nullptr);
// The same, appended to out; false when a character has no form in the
// encoding, out then being left as it was. For the thousands of file names
// of one list filling, without a buffer of their own for each.
bool appendEncoded(QByteArray &out, const QString &text);
// bytes of the user's encoding as text; bytes that are not valid in it
// become U+FFFD. For showing a file name, never for opening it.
QString decode(const QByteArray &bytes);

} // namespace LocaleEncoding

#endif
