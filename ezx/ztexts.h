#ifndef ZTEXTS_H
#define ZTEXTS_H

#include <QString>

// The words the framework itself puts on screen: the soft keys of its
// dialogs and of an open options menu. A program in another language sets
// them from its own texts; until then, and for an empty text, they are
// English.
namespace ZTexts {

enum Word { Ok, Cancel, Select, Back, WordCount };

QString word(Word which);
void setWord(Word which, const QString &text);

} // namespace ZTexts

#endif
