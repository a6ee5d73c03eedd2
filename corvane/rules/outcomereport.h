#ifndef OUTCOMEREPORT_H
#define OUTCOMEREPORT_H

#include "appindex.h"
#include "association.h"
#include "typedword.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// What an outcome of the engine says, in one place for the window and the
// command line: the notice's texts as language keys (the window looks them
// up in the user's language), the command line's line, and its exit status.
// Every outcome has a third line: what was written, or why nothing was.
class OutcomeReport
{
public:
    enum Command { Apply, Remove, Undo, MakeDefault };

    // Exit statuses: Unconfirmed is saved, not known to be on disk.
    enum Status { Done = 0, Refused = 1, Usage = 2, Unconfirmed = 3 };

    // What the command was about.
    struct Subject
    {
        QString app; // the application's name, for the notice
        QByteArray appId;
        QByteArray extension;
        bool newType = false; // Apply: the type is made from a description
        QString directory; // the association directory, ending in "/"
        // After a change: the application that opens files ending in the
        // extension when another type's line comes first (see
        // Association::openerOf); empty when it is the application's own.
        QString opener;
    };

    struct Words
    {
        const char *first = nullptr; // key of the notice's first text
        QString firstValue; // shown after it and ": " when not empty
        bool failed = false; // the second text: ERROR, else OK
        const char *detail = nullptr; // key of the third line
        QStringList detailValues; // its %1, %2, ...
        // The command line's line: on standard output when the command did
        // its work, else on standard error after "corvane: ".
        QString line;
        int status = Done;
        // Said on standard error besides, whatever the outcome: what the
        // recovery run first did, and why no undo record was kept.
        QStringList notes;
    };

    static Words of(Command command, const Association::Result &result, const Subject &subject);
    // The line that says who still opens the files: "NAME still opens .EXT
    // files: its type comes first".
    static QString stillOpens(const Subject &subject);
    // Who opens the files of an opener, unless it is ownType: the name of
    // the first registered application that claims its type, else the
    // type itself; empty when ownType decides.
    static QString openerName(const Association::Opener &opener, QByteArrayView ownType,
                              const AppIndex &apps);
    // Whether ownType decides, so that openerName needs no application's
    // name (and a caller need not read the registries for one).
    static bool ownTypeDecides(const Association::Opener &opener, QByteArrayView ownType)
    {
        return opener.type.isEmpty() || opener.type == ownType;
    }
    // The warning for an extension equal to a listed one but for case.
    static QString caseTwin(QByteArrayView extension, QByteArrayView listed);
    // The notice when no application is listed to work on.
    static Words noApplication();
    // The notice after Edit: nothing is written yet, the third line says
    // what Apply will write (typeName: the type it goes to), or, for the
    // answer that is missing, why what was typed cannot stand (fault).
    static Words edited(const Subject &subject, const QByteArray &typeName, bool descriptionMissing,
                        bool extensionMissing, TypedWord::Fault fault = TypedWord::NoWord);
    // Typed text that cannot stand as an extension or a description: the
    // notice's texts and the command line's line (typed: what was typed,
    // shown as messages show bytes).
    static Words refusedWord(TypedWord::Fault fault, bool isExtension, QByteArrayView typed);
    // What Apply will write, for the view under the list: the key and its
    // values, as for a notice's third line.
    static Words pending(const Subject &subject, const QByteArray &typeName);

    // The key of the third line that says why nothing (or not everything)
    // was done: the cause the commit or the engine gave.
    static const char *causeKey(const Association::Result &result);

    // A text of the language with its values: %1, %2, ... replaced; a text
    // without them (a language file that dropped them) gets the values
    // after it, so that nothing said is lost.
    static QString filled(const QString &text, const QStringList &values);

    // Bytes of a file or an argument shown in a message: control bytes (a
    // line feed in an AppID), and every byte above 127 of bytes that are
    // not UTF-8, as \xNN, never raw nor rewritten.
    static QString shown(QByteArrayView bytes);

    // Prints the notes, then the command line's line where it goes;
    // returns the status.
    static int print(const Words &words);
    // One line on standard error, "corvane: " first, the phone root named
    // as the user gave it.
    static void warn(const QString &line);
};

#endif
