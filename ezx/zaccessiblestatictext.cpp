/*
 * Implements the text interface on top of shownText() alone, for text with no selection, cursor or
 * editing. Requests to change these do nothing, and queries answer with zero, an empty value or
 * -1.
 */
#include "zaccessiblestatictext.h"

#include <QRect>

void ZAccessibleStaticText::selection(int /*selectionIndex*/, int *startOffset,
                                      int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

int ZAccessibleStaticText::selectionCount() const
{
    return 0;
}

void ZAccessibleStaticText::addSelection(int, int) { }

void ZAccessibleStaticText::removeSelection(int) { }

void ZAccessibleStaticText::setSelection(int, int, int) { }

int ZAccessibleStaticText::cursorPosition() const
{
    return 0;
}

void ZAccessibleStaticText::setCursorPosition(int) { }

QString ZAccessibleStaticText::text(int startOffset, int endOffset) const
{
    // The text is fetched once, so both offsets are fitted to the same string. For "Hello", 1 to
    // -1 becomes 1 to 5 and gives "ello"; 7 to 9 becomes 7 to 5 and gives an empty string.
    const QString all = shownText();
    if (endOffset < 0 || endOffset > all.size())
        endOffset = int(all.size());
    if (startOffset < 0)
        startOffset = 0;
    return startOffset < endOffset ? all.mid(startOffset, endOffset - startOffset) : QString();
}

int ZAccessibleStaticText::characterCount() const
{
    // Counts UTF-16 units, the same units as the offsets of text().
    return int(shownText().size());
}

// The text is drawn by the widget, elided or wrapped as room allows; no
// place is claimed for a single character.
QRect ZAccessibleStaticText::characterRect(int) const
{
    return QRect();
}

int ZAccessibleStaticText::offsetAtPoint(const QPoint &) const
{
    return -1;
}

void ZAccessibleStaticText::scrollToSubstring(int, int) { }

QString ZAccessibleStaticText::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    // No attributes are reported, and both offsets equal the one asked about, so the run is empty.
    return QString();
}
