#pragma once

// Turns the platform's accessibility on, as a running screen reader does, so
// that widgets raise their accessibility events on the offscreen platform
// too. Qt offers this switch only to the platform plugins themselves.

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace trekkomat::testing {

inline bool turnAccessibilityOn() {
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    QPlatformAccessibility* accessibility =
        integration != nullptr ? integration->accessibility() : nullptr;
    if (accessibility == nullptr) {
        return false;
    }
    accessibility->setActive(true);
    return true;
}

}  // namespace trekkomat::testing
