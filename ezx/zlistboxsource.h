#ifndef ZLISTBOXSOURCE_H
#define ZLISTBOXSOURCE_H

class ZListBoxItem;

// Rows that a list makes one at a time, when a row is first shown or asked
// for: a list of thousands costs nothing per row until the row is drawn.
class ZListBoxSource
{
public:
    virtual ~ZListBoxSource() = default;
    virtual int count() const = 0;
    // Gives item, new and empty, the lines and the picture of row (from 0).
    // Asked once for each row, which the list then keeps.
    virtual void makeRow(int row, ZListBoxItem &item) const = 0;
};

#endif
