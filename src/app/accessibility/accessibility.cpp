#include "app/accessibility/accessibility.h"

#include "app/accessibility/accessiblecaptionbar.h"
#include "app/accessibility/accessiblegrid.h"
#include "app/accessibility/accessiblepanels.h"
#include "app/captionbar.h"
#include "app/gridview.h"
#include "app/officepager.h"
#include "app/statusstrip.h"
#include "app/tfrmmain.h"

#include <QAccessibleWidget>

using namespace Qt::StringLiterals;

namespace accessibility {

namespace {

// Asked with each class name of an object, the most derived first; Qt's own
// widgets (buttons, the game list, the spin boxes, labels, message boxes)
// keep the objects Qt makes for them.
QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    if (className == u"GridView"_s) {
        return new AccessibleGrid(qobject_cast<GridView*>(object));
    }
    if (className == u"CaptionBar"_s) {
        return new AccessibleCaptionBar(qobject_cast<CaptionBar*>(object));
    }
    if (className == u"OfficePage"_s) {
        return new AccessiblePage(qobject_cast<OfficePage*>(object));
    }
    if (className == u"StatusStrip"_s) {
        return new AccessibleStatusStrip(qobject_cast<StatusStrip*>(object));
    }
    if (className == u"TfrmMain"_s) {
        return new QAccessibleWidget(qobject_cast<TfrmMain*>(object), QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

void installAccessibility() {
    QAccessible::installFactory(makeInterface);
}

}  // namespace accessibility
