#ifndef APPTABLE_H
#define APPTABLE_H

#include <QByteArrayView>
#include <QString>
#include <QTableWidget>

class AppIndex;

// Every application at once, for a window wide enough (a computer's): its
// name, where it is installed, its file type and its extensions, each
// extension whose files another type's line takes marked with the
// application that opens them. The combo box stays the selection; the
// table's current row follows it, and choosing a row chooses it there.
class AppTable : public QTableWidget
{
    Q_OBJECT
public:
    // The words of the table, in the user's language.
    struct Words
    {
        QString application, where, type, extensions;
        QString card, phone, noType;
        QString openedBy; // "%1 (%2 opens them)"
    };

    explicit AppTable(QWidget *parent = nullptr);

    void setWords(const Words &words);
    // Fills the table from the files' bytes, unless they and the list are
    // what it shows already.
    void fill(const AppIndex &apps, QByteArrayView userMime, QByteArrayView mimeTypes);
    // Makes row the current one without telling it as a choice.
    void follow(int row);

signals:
    void chosen(int row);

private:
    Words words;
    size_t shownKey = 0;
    bool filled = false;
};

#endif
