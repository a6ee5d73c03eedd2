/*
 * Loads the locale's translation from the program's resources, then hands the soft-key words to
 * ZTexts. The words are looked up after the translator is installed, as translate() gives the
 * English source text without one.
 */
#include "translation.h"

#include "ztexts.h"

#include <QCoreApplication>
#include <QTranslator>

namespace Translation {

QTranslator *install(QCoreApplication *app, const QLocale &locale)
{
    // Owned by the application: it translates for the program's life.
    auto *translator = new QTranslator(app);
    if (translator->load(locale, QStringLiteral("launcher"), QStringLiteral("_"),
                         QStringLiteral(":/i18n"))) {
        QCoreApplication::installTranslator(translator);
    } else {
        // Deleted at once, or app would keep the unused object until it ends.
        delete translator;
        translator = nullptr;
    }
    ZTexts::setWord(ZTexts::Ok, QCoreApplication::translate("Translation", "OK"));
    ZTexts::setWord(ZTexts::Cancel, QCoreApplication::translate("Translation", "Cancel"));
    ZTexts::setWord(ZTexts::Select, QCoreApplication::translate("Translation", "Select"));
    ZTexts::setWord(ZTexts::Back, QCoreApplication::translate("Translation", "Back"));
    return translator;
}

} // namespace Translation
