#ifndef TRANSLATION_H
#define TRANSLATION_H

#include <QLocale>

class QCoreApplication;
class QTranslator;

// The launcher's texts in the user's language: the translation of the
// locale Qt reads from LC_ALL, LC_MESSAGES or LANG, when the program has
// one (English otherwise), and the framework's soft-key words with it.
// Call once the application exists, before the window. The translator
// installed, owned by app, or null when the locale has none.
namespace Translation {
QTranslator *install(QCoreApplication *app, const QLocale &locale = QLocale());
}

#endif
