#include "app/officepager.h"

#include "app/theme.h"
#include "app/windowgeometry.h"

#include <QPainter>

namespace {

constexpr QMargins kPageMargins = windowgeometry::kPageMargins;
constexpr QSize kDesignSize = windowgeometry::kPageArea.size();

}  // namespace

OfficePage::OfficePage(QWidget* parent) : QWidget(parent) {}

QString OfficePage::caption() const {
    return m_caption;
}

void OfficePage::setCaption(const QString& caption) {
    m_caption = caption;
    // A screen reader names the page by it, saying which page the focus entered.
    setAccessibleName(caption);
}

bool OfficePage::tabVisible() const {
    return m_tabVisible;
}

void OfficePage::setTabVisible(bool visible) {
    m_tabVisible = visible;
}

void OfficePage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    theme::paintFace(painter, rect(), {theme::kPageTop, theme::kPageBottom},
                     {theme::kPageBottom, theme::kPageBottom}, theme::kPageBorder);
}

OfficePager::OfficePager(QWidget* parent) : QWidget(parent) {}

void OfficePager::addPage(OfficePage* page) {
    if (page == nullptr || m_pages.contains(page)) {
        return;
    }
    page->setParent(this);
    page->setGeometry(pageRect());
    m_pages.append(page);
    m_lastFocus.append(nullptr);
    if (m_active < 0) {
        m_active = 0;
    }
    showOnlyActive();
}

int OfficePager::count() const {
    return static_cast<int>(m_pages.size());
}

OfficePage* OfficePager::page(int index) const {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    return m_pages.at(index);
}

int OfficePager::activePageIndex() const {
    return m_active;
}

void OfficePager::setActivePageIndex(int index) {
    if (index < 0 || index >= count()) {
        return;
    }
    m_active = index;
    showOnlyActive();
}

QRect OfficePager::pageRect() const {
    return rect().marginsRemoved(kPageMargins);
}

QSize OfficePager::sizeHint() const {
    return kDesignSize;
}

void OfficePager::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), theme::kPagerBackground);
}

void OfficePager::resizeEvent(QResizeEvent* event) {
    const QRect area = pageRect();
    for (OfficePage* page : std::as_const(m_pages)) {
        if (page != nullptr) {
            page->setGeometry(area);
        }
    }
    QWidget::resizeEvent(event);
}

void OfficePager::showOnlyActive() {
    // The window's focus widget, not the application's: it is kept while the
    // window is inactive too.
    QWidget* focus = window()->focusWidget();
    for (int i = 0; i < count(); ++i) {
        OfficePage* p = m_pages.at(i);
        if (i != m_active && p != nullptr && p->isAncestorOf(focus)) {
            m_lastFocus[i] = focus;
        }
    }
    // Show before hiding, so the focus leaving a hidden page has somewhere to go.
    OfficePage* active = page(m_active);
    if (active != nullptr) {
        active->show();
    }
    for (int i = 0; i < count(); ++i) {
        if (i != m_active && m_pages.at(i) != nullptr) {
            m_pages.at(i)->hide();
        }
    }
    QWidget* back = m_lastFocus.value(m_active);
    m_lastFocus[m_active] = nullptr;
    if (active != nullptr && back != nullptr && active->isAncestorOf(back) && back->isVisible() &&
        back->isEnabled()) {
        back->setFocus(Qt::OtherFocusReason);
    }
}
