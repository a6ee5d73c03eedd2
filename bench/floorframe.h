#ifndef FLOORFRAME_H
#define FLOORFRAME_H

class QFrame;
class QWidget;

// What both floors' first frames start with: window made the phone's main
// widget, at the size of its screen, and its empty title bar, returned.
QFrame *floorTitleBar(QWidget *window);

#endif
