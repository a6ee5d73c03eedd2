#ifndef ZACCESSIBLEALERT_H
#define ZACCESSIBLEALERT_H

class QObject;
class QString;

// Tells assistive technology that source shows text as an alert, to be
// spoken wherever the user is. The text goes with the events (as text
// inserted into source, whose interface has a text interface): a program
// about to block, such as the launcher while its command runs, cannot
// answer a screen reader that asks for it.
void ezxAccessibleAlert(QObject *source, const QString &text);

#endif
