#ifndef ZACCESSIBLEFACTORY_H
#define ZACCESSIBLEFACTORY_H

class QObject;
class QString;
class QAccessibleInterface;

// What the framework's widgets say they are to assistive technology
// (screen readers through AT-SPI): roles, names, states and actions for
// the widgets that paint themselves or that Qt would describe wrongly.
// ZApplication installs it; a test with a plain QApplication calls
// ezxInstallAccessibility() before it makes a widget.
QAccessibleInterface *ezxAccessibleFactory(const QString &key, QObject *object);
void ezxInstallAccessibility();

#endif
