#pragma once

#include <QAccessibleWidget>

class OfficePage;
class StatusStrip;

namespace accessibility {

// A page of the page area: a panel named by its caption, so that a screen
// reader says which page the focus entered.
class AccessiblePage : public QAccessibleWidget {
public:
    explicit AccessiblePage(OfficePage* page);
    QString text(QAccessible::Text type) const override;
};

// The status strip: a status bar whose name is the panel's text.
class AccessibleStatusStrip : public QAccessibleWidget {
public:
    explicit AccessibleStatusStrip(StatusStrip* strip);
    QString text(QAccessible::Text type) const override;
};

// For widgets whose accessible name follows a text of their own.
void announceNameChanged(QWidget& widget);

}  // namespace accessibility
