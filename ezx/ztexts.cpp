/*
 * A function-local array holds the words set; an empty one falls back to English.
 */
#include "ztexts.h"

namespace {

QString &slot(ZTexts::Word which)
{
    static QString words[ZTexts::WordCount];
    return words[which];
}

} // namespace

QString ZTexts::word(Word which)
{
    // In the order of Word, which indexes it.
    static const char *const english[WordCount] = {"OK", "Cancel", "Select", "Back"};
    const QString &set = slot(which);
    return set.isEmpty() ? QString::fromLatin1(english[which]) : set;
}

void ZTexts::setWord(Word which, const QString &text)
{
    slot(which) = text;
}
