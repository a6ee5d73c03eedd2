#ifndef FLOORCORVANE_H
#define FLOORCORVANE_H

#include <QString>

class QWidget;

// Fills window with corvane's first frame for the phone tree below root,
// doing the least work that frame needs; titleIcon is the title bar's
// picture file.
void floorCorvane(QWidget *window, const QString &root, const QString &titleIcon);

#endif
