#ifndef TYPEDWORD_H
#define TYPEDWORD_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// What the user types as an extension or a description, judged before it
// goes into the association files: one word of text that shows, that the
// application manager can match and hold. The window's text and the
// command line's arguments are judged by the same rule, as text, and go
// into the files as the same bytes (fileBytes): an argument is text in the
// encoding of the user's locale, the one the terminal typed it in, and is
// refused when its bytes are no text in it; never rewritten.
//
// - A character that shows nothing or is no text is refused, by its
//   Unicode class (QChar::category): separators (blanks of every width,
//   line and paragraph separators), control and format characters (the
//   bidirectional overrides and isolates, the byte-order mark, tags),
//   surrogates, private-use and unassigned code points; and the ones that
//   the Unicode standard names default-ignorable though their class is a
//   letter or a mark (the Hangul fillers, the grapheme joiner, variation
//   selectors), with the blank Braille cell, which draws nothing.
// - "/" is refused: a description names the type application/x-...
// - An extension loses one leading "."; it may not hold the characters a
//   user types to mean several extensions or a pattern (* ? [ ] , ;) nor
//   those no file on the memory card can have in its name (FAT's
//   " : < > \ |): the application manager matches a file's extension
//   against the words of mime.types as they are, so no file would be
//   matched by it.
// - "." and ".." are folders, not words.
// - A bound in bytes: an extension of at most 254 (a file name holds at
//   most 255, one of them the dot), a description of at most 125 (a MIME
//   subtype name holds at most 127, RFC 6838, and "x-" takes two).
namespace TypedWord {

enum Kind { Extension, Description };

enum Fault {
    Fits,
    NoWord, // empty, ".", "..", a blank, a "/"
    Unseen, // a character that shows nothing or is no text
    NotMatchable, // an extension no file name's would match
    TooLong,
    NotText // an argument: bytes that are no text in the locale's encoding
};

qsizetype maxBytes(Kind kind);

// The word the typed text stands for in *word (an extension without its
// leading "."), or the fault, *word then empty.
Fault judge(const QString &typed, Kind kind, QString *word);
// The same for a command-line argument, its word given as fileBytes.
Fault judgeArgument(QByteArrayView argument, Kind kind, QByteArray *bytes);

// The bytes the association files hold for a word: its UTF-8, the files'
// encoding (the application manager reads them so, as it reads the
// registries). The one way typed text becomes the files' bytes.
QByteArray fileBytes(const QString &word);

// The encoding arguments are read in: the codeset of the user's locale
// (LC_ALL, LC_CTYPE, LANG), "UTF-8" for the C locale or one not installed.
QByteArray argumentEncoding();

} // namespace TypedWord

#endif
