#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace accessibility {

// A part of a widget that draws it itself, without an object of its own: a
// tab, a caption button, a heading, a cell. It holds its widget weakly, so
// one that outlives the widget reports itself invalid.
template <typename Owner>
class DrawnPart : public QAccessibleInterface {
public:
    explicit DrawnPart(Owner* owner) : m_owner(owner) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_owner ? m_owner->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return m_owner ? QAccessible::queryAccessibleInterface(m_owner) : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<Owner> m_owner;
};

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

}  // namespace accessibility
