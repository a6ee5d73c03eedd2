#ifndef ZACCESSIBLESTATICTEXT_H
#define ZACCESSIBLESTATICTEXT_H

#include <QAccessibleTextInterface>

// The text interface of something that shows text a user cannot edit or
// select: a soft key, a notice, a read-only view. A screen reader reads it
// by lines and words; the text travels in the text-changed events too, so
// a client need not ask for it while the program is busy.
class ZAccessibleStaticText : public QAccessibleTextInterface
{
public:
    // The whole text, lines separated by "\n".
    virtual QString shownText() const = 0;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;
};

#endif
