#pragma once

#include <QAccessibleWidget>

#include <QHash>

class CaptionBar;

namespace accessibility {

// The caption bar as a screen reader meets it: a panel holding a page tab
// list with one page tab per tab (the active one selected), and the help and
// close buttons as push buttons. None of these is a widget of its own, so
// the bar makes their objects when first asked for and keeps them.
class AccessibleCaptionBar : public QAccessibleWidget {
public:
    explicit AccessibleCaptionBar(CaptionBar* bar);
    ~AccessibleCaptionBar() override;
    AccessibleCaptionBar(const AccessibleCaptionBar&) = delete;
    AccessibleCaptionBar& operator=(const AccessibleCaptionBar&) = delete;

    CaptionBar* bar() const;
    QAccessibleInterface* tabList() const;
    QAccessibleInterface* tab(int index) const;  // nullptr when out of range

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    // The bar's own children first, then one part per tab.
    enum Part { TabList, HelpButton, CloseButton, FirstTab };
    QAccessibleInterface* part(int which) const;

    mutable QHash<int, QAccessible::Id> m_parts;
};

// What the bar tells a screen reader: another tab became active (the one
// that was, `previous`, lost its selection), and, once the bar has the
// focus, that the active tab holds it.
void announceActiveTab(CaptionBar& bar, int previous);
void announceCaptionBarFocus(CaptionBar& bar);

}  // namespace accessibility
