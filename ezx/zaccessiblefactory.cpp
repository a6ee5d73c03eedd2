/*
 * Chooses the accessible interface for a widget from the class name Qt passes, and for some
 * classes from the parent or object name as well. A null result sends Qt on to its other factories
 * and then to the next base class. So a FileBrowser, which has no branch here, is matched when Qt
 * asks again with "ZListBox".
 */
#include "zaccessiblefactory.h"

#include "zaccessiblecombobox.h"
#include "zaccessiblelabel.h"
#include "zaccessiblelistbox.h"
#include "zaccessiblenotice.h"
#include "zaccessibleoptionsmenu.h"
#include "zaccessiblesoftkey.h"
#include "zaccessibletabbar.h"
#include "zaccessibletitlebar.h"
#include "zannouncement.h"
#include "zcombobox.h"
#include "zlabel.h"
#include "zlistbox.h"
#include "zmainwidget.h"
#include "znoticedlg.h"
#include "zoptionsmenu.h"
#include "zsoftkey.h"

#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QTabBar>

QAccessibleInterface *ezxAccessibleFactory(const QString &key, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    // Qt asks with each class name of the object, the most derived first.
    if (key == QLatin1String("ZMainWidget")) {
        // A screen that stops the rest of the program is a dialog.
        const bool dialog = widget->isWindow() && widget->windowModality() != Qt::NonModal;
        // The role is settled here, once: Qt keeps the interface for the widget, so a modality set
        // after the first query does not change it.
        return new QAccessibleWidget(widget, dialog ? QAccessible::Dialog : QAccessible::Window);
    }
    if (key == QLatin1String("ZSoftKey"))
        return new QAccessibleWidget(widget, QAccessible::ToolBar);
    if (key == QLatin1String("ZOptionsMenu"))
        return new ZAccessibleOptionsMenu(static_cast<ZOptionsMenu *>(widget));
    if (key == QLatin1String("ZListBox"))
        return new ZAccessibleListBox(static_cast<ZListBox *>(widget));
    if (key == QLatin1String("ZComboBox"))
        return new ZAccessibleComboBox(static_cast<ZComboBox *>(widget));
    if (key == QLatin1String("ZAnnouncement"))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    if (key == QLatin1String("ZNoticeDlg"))
        return new ZAccessibleNotice(static_cast<ZNoticeDlg *>(widget));
    if (key == QLatin1String("ZLabel"))
        return new ZAccessibleLabel(static_cast<QLabel *>(widget));
    if (key == QLatin1String("QLabel")) {
        // The soft keys' texts are labels of the bar, which has no class
        // of its own for them.
        if (auto *bar = qobject_cast<ZSoftKey *>(widget->parentWidget())) {
            // Matched by pointer, and the index tells the interface which key it speaks for: the
            // right label fails the LEFT comparison and is made with RIGHT. Another label in the
            // bar falls through to null and gets Qt's own description.
            for (int index : {ZSoftKey::LEFT, ZSoftKey::RIGHT}) {
                if (bar->keyLabel(index) == widget)
                    return new ZAccessibleSoftKey(static_cast<QLabel *>(widget), bar, index);
            }
        }
        return nullptr;
    }
    // The object name tells the framework's tab bar from a plain QTabBar, so it must be set before
    // Qt first asks for the interface. The title bar below follows the same rule.
    if (key == QLatin1String("QTabBar") && widget->objectName() == QLatin1String("ezxTabBar"))
        return new ZAccessibleTabBar(static_cast<QTabBar *>(widget));
    if (key == QLatin1String("QFrame") && widget->objectName() == QLatin1String("ezxTitleBar"))
        return new ZAccessibleTitleBar(widget);
    return nullptr;
}

void ezxInstallAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(ezxAccessibleFactory);
}
