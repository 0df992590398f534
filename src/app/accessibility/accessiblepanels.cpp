#include "app/accessibility/accessiblepanels.h"

#include "app/officepager.h"
#include "app/statusstrip.h"

namespace accessibility {

AccessiblePage::AccessiblePage(OfficePage* page) : QAccessibleWidget(page, QAccessible::Pane) {}

QString AccessiblePage::text(QAccessible::Text type) const {
    if (type == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        return static_cast<const OfficePage*>(widget())->caption();
    }
    return QAccessibleWidget::text(type);
}

AccessibleStatusStrip::AccessibleStatusStrip(StatusStrip* strip)
    : QAccessibleWidget(strip, QAccessible::StatusBar) {}

QString AccessibleStatusStrip::text(QAccessible::Text type) const {
    if ((type == QAccessible::Name && widget()->accessibleName().isEmpty()) ||
        type == QAccessible::Value) {
        return static_cast<const StatusStrip*>(widget())->panelText();
    }
    return QAccessibleWidget::text(type);
}

void announceNameChanged(QWidget& widget) {
    if (QAccessible::isActive()) {
        QAccessibleEvent event(&widget, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace accessibility
