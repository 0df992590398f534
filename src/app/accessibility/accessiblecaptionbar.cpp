#include "app/accessibility/accessiblecaptionbar.h"

#include "app/accessibility/drawnparts.h"
#include "app/captionbar.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace accessibility {

namespace {

AccessibleCaptionBar* barInterface(CaptionBar* bar) {
    return bar == nullptr
               ? nullptr
               : dynamic_cast<AccessibleCaptionBar*>(QAccessible::queryAccessibleInterface(bar));
}

QRect toGlobal(const CaptionBar* bar, const QRect& rect) {
    return rect.isEmpty() ? QRect() : QRect(bar->mapToGlobal(rect.topLeft()), rect.size());
}

class BarPart : public DrawnPart<CaptionBar> {
public:
    using DrawnPart::DrawnPart;

    bool isValid() const override { return m_owner != nullptr; }
};

// One tab: pressing it makes it the active tab, as a click does.
class CaptionTab : public BarPart, public PressAction {
public:
    CaptionTab(CaptionBar* bar, int index) : BarPart(bar), m_index(index) {}

    int index() const { return m_index; }

    QAccessibleInterface* parent() const override {
        const AccessibleCaptionBar* owner = barInterface(m_owner);
        return owner != nullptr ? owner->tabList() : nullptr;
    }
    QString text(QAccessible::Text type) const override {
        return type == QAccessible::Name && m_owner ? m_owner->tabText(m_index) : QString();
    }
    QRect rect() const override {
        return m_owner ? toGlobal(m_owner, m_owner->tabRect(m_index)) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!m_owner) {
            state.invalid = true;
            return state;
        }
        const bool active = m_owner->activeTab() == m_index;
        state.selectable = true;
        state.selected = active;
        state.focusable = true;
        state.focused = active && m_owner->hasFocus();
        state.invisible = !m_owner->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override { return actionCast(type); }

    void press() override {
        if (m_owner) {
            m_owner->selectTabByUser(m_index);
        }
    }

private:
    int m_index;
};

class CaptionTabList : public BarPart {
public:
    using BarPart::BarPart;

    QString text(QAccessible::Text) const override { return {}; }
    QRect rect() const override {
        if (!m_owner) {
            return {};
        }
        QRect tabs;
        for (int i = 0; i < m_owner->count(); ++i) {
            tabs |= m_owner->tabRect(i);
        }
        return toGlobal(m_owner, tabs);
    }
    QAccessible::Role role() const override { return QAccessible::PageTabList; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invalid = !m_owner;
        state.focusable = m_owner != nullptr;
        state.invisible = m_owner != nullptr && !m_owner->isVisible();
        return state;
    }
    int childCount() const override { return m_owner ? m_owner->count() : 0; }
    QAccessibleInterface* child(int index) const override {
        const AccessibleCaptionBar* owner = barInterface(m_owner);
        return owner != nullptr ? owner->tab(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* tab = dynamic_cast<const CaptionTab*>(child);
        return tab != nullptr && this->child(tab->index()) == child ? tab->index() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* tab = child(i);
            if (tab != nullptr && tab->rect().contains(x, y)) {
                return tab;
            }
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        return m_owner && m_owner->hasFocus() ? child(m_owner->activeTab()) : nullptr;
    }
};

// The help or the close button. They are the mouse's; the keyboard has F1
// and the window's own close keys. Pressing one through a screen reader is
// pressing the button.
class CaptionButton : public BarPart, public PressAction {
public:
    CaptionButton(CaptionBar* bar, bool help) : BarPart(bar), m_help(help) {}

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Name) {
            return m_help ? u"Help"_s : u"Close"_s;
        }
        if (type == QAccessible::Accelerator && m_help) {
            return QKeySequence(Qt::Key_F1).toString(QKeySequence::NativeText);
        }
        return {};
    }
    QRect rect() const override {
        if (!m_owner) {
            return {};
        }
        return toGlobal(m_owner, m_help ? m_owner->helpButtonRect() : m_owner->closeButtonRect());
    }
    QAccessible::Role role() const override { return QAccessible::PushButton; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invalid = !m_owner;
        state.invisible = m_owner != nullptr && !m_owner->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override { return actionCast(type); }

    void press() override {
        if (!m_owner) {
            return;
        }
        if (m_help) {
            Q_EMIT m_owner->helpClicked();
        } else {
            Q_EMIT m_owner->closeClicked();
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        return name == pressAction() && m_help ? QStringList{text(QAccessible::Accelerator)}
                                               : QStringList{};
    }

private:
    bool m_help;
};

}  // namespace

AccessibleCaptionBar::AccessibleCaptionBar(CaptionBar* bar)
    : QAccessibleWidget(bar, QAccessible::Pane) {}

AccessibleCaptionBar::~AccessibleCaptionBar() {
    for (const QAccessible::Id id : std::as_const(m_parts)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

CaptionBar* AccessibleCaptionBar::bar() const {
    return static_cast<CaptionBar*>(widget());
}

QAccessibleInterface* AccessibleCaptionBar::part(int which) const {
    if (const QAccessible::Id id = m_parts.value(which)) {
        return QAccessible::accessibleInterface(id);
    }
    QAccessibleInterface* made = nullptr;
    switch (which) {
        case TabList:
            made = new CaptionTabList(bar());
            break;
        case HelpButton:
        case CloseButton:
            made = new CaptionButton(bar(), which == HelpButton);
            break;
        default:
            made = new CaptionTab(bar(), which - FirstTab);
            break;
    }
    m_parts.insert(which, QAccessible::registerAccessibleInterface(made));
    return made;
}

QAccessibleInterface* AccessibleCaptionBar::tabList() const {
    return part(TabList);
}

QAccessibleInterface* AccessibleCaptionBar::tab(int index) const {
    return index >= 0 && index < bar()->count() ? part(FirstTab + index) : nullptr;
}

int AccessibleCaptionBar::childCount() const {
    return FirstTab;
}

QAccessibleInterface* AccessibleCaptionBar::child(int index) const {
    return index >= 0 && index < FirstTab ? part(index) : nullptr;
}

int AccessibleCaptionBar::indexOfChild(const QAccessibleInterface* child) const {
    for (int i = 0; i < FirstTab; ++i) {
        if (m_parts.contains(i) && QAccessible::accessibleInterface(m_parts.value(i)) == child) {
            return i;
        }
    }
    return -1;
}

QAccessibleInterface* AccessibleCaptionBar::childAt(int x, int y) const {
    for (int i = 0; i < FirstTab; ++i) {
        QAccessibleInterface* found = part(i);
        if (found->rect().contains(x, y)) {
            QAccessibleInterface* inner = found->childAt(x, y);
            return inner != nullptr ? inner : found;
        }
    }
    return nullptr;
}

QAccessibleInterface* AccessibleCaptionBar::focusChild() const {
    return bar()->hasFocus() ? tab(bar()->activeTab()) : nullptr;
}

void announceActiveTab(CaptionBar& bar, int previous) {
    if (!QAccessible::isActive()) {
        return;
    }
    const AccessibleCaptionBar* owner = barInterface(&bar);
    if (owner == nullptr) {
        return;
    }
    for (const int index : {previous, bar.activeTab()}) {
        if (QAccessibleInterface* tab = owner->tab(index)) {
            QAccessibleEvent selection(tab, QAccessible::Selection);
            QAccessible::updateAccessibility(&selection);
        }
    }
    if (bar.hasFocus()) {
        QAccessibleEvent focus(owner->tab(bar.activeTab()), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void announceCaptionBarFocus(CaptionBar& bar) {
    // After the toolkit's own focus event for the bar: the tab is read last.
    announceAfterToolkit(bar, [](CaptionBar& target) {
        const AccessibleCaptionBar* owner = barInterface(&target);
        if (owner == nullptr || !target.hasFocus()) {
            return;
        }
        QAccessibleEvent focus(owner->tab(target.activeTab()), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    });
}

}  // namespace accessibility
