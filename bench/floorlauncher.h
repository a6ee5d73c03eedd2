#ifndef FLOORLAUNCHER_H
#define FLOORLAUNCHER_H

#include <QString>

class QWidget;

// Fills window with the launcher's first frame for the settings directory
// dir, doing the least work that frame needs.
void floorLauncher(QWidget *window, const QString &dir);

#endif
