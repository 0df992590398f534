#pragma once

// Drives widgets the way the window system does, for tests of real widgets.

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace trekkomat::testing {

// Shows `window` and waits until it is the active one, so that it takes keys
// and the focus.
inline bool showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Hovers `pos` as the window system reports it: an enter, then a move.
inline void hover(QWidget& widget, QPoint pos) {
    const QPointF local(pos);
    const QPointF global(widget.mapToGlobal(pos));
    QEnterEvent enter(local, local, global);
    QCoreApplication::sendEvent(&widget, &enter);
    QMouseEvent move(QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
}

}  // namespace trekkomat::testing
