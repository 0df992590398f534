#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMetaObject>
#include <QPointer>

namespace accessibility {

// The one action of a drawn part that does something when clicked (a tab, a
// caption button, a column heading): a screen reader's "press" is the click.
class PressAction : public QAccessibleActionInterface {
public:
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            press();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    virtual void press() = 0;
    // For the part's interface_cast: the action is the only interface it adds.
    void* actionCast(QAccessible::InterfaceType type) {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
};

// Runs announce(widget) after the toolkit's own events for the change in hand
// have gone out, so that what it announces is what a screen reader reads
// last; not at all when no screen reader listens or the widget has gone.
template <typename Widget, typename Announce>
void announceAfterToolkit(Widget& widget, Announce announce) {
    if (!QAccessible::isActive()) {
        return;
    }
    QMetaObject::invokeMethod(
        &widget,
        [target = QPointer<Widget>(&widget), announce] {
            if (target) {
                announce(*target);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace accessibility
