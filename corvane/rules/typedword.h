#ifndef TYPEDWORD_H
#define TYPEDWORD_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// What the user types as an extension or a description, judged before it
// goes into the association files: one word of text that shows, that the
// application manager can match and hold. The window's text and the
// command line's bytes are judged by the same rule; bytes are read as
// UTF-8, the files' encoding (what the window writes), whatever the
// locale, and go in unchanged or not at all.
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
    NotUtf8 // bytes only
};

qsizetype maxBytes(Kind kind);

// The word the typed text stands for in *word (an extension without its
// leading "."), or the fault, *word then empty.
Fault judge(const QString &typed, Kind kind, QString *word);
Fault judge(QByteArrayView typed, Kind kind, QByteArray *word);

} // namespace TypedWord

#endif
