#include "app/statusstrip.h"

#include "app/theme.h"
#include "app/windowgeometry.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr QSize kDesignSize = windowgeometry::kStatusStrip.size();
constexpr int kPanelDesignWidth = 36;
constexpr int kPanelTextMargin = 4;
// The panel keeps 2 px from the strip's left, top and bottom edges, so its own
// border does not run into the strip's.
constexpr int kPanelInset = 2;

const theme::Gradient kPanelLower{theme::kStatusPanelLower, theme::kStatusPanelLower};

}  // namespace

StatusStrip::StatusStrip(QWidget* parent) : QWidget(parent) {}

QString StatusStrip::panelText() const {
    return m_panelText;
}

void StatusStrip::setPanelText(const QString& text) {
    m_panelText = text;
    update();
    setAccessibleName(text);
}

QRect StatusStrip::panelRect() const {
    const int textWidth = fontMetrics().horizontalAdvance(panelText());
    const int width = std::max(kPanelDesignWidth, textWidth + 2 * kPanelTextMargin);
    return {kPanelInset, kPanelInset, width, height() - 2 * kPanelInset};
}

QSize StatusStrip::sizeHint() const {
    return kDesignSize;
}

void StatusStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The strip's body carries the panel look too, so the panel stands out by
    // its border alone, as status bars of this style do.
    theme::paintFace(painter, rect(), theme::kStatusPanelUpper, kPanelLower, theme::kStatusBorder);
    const QRect panel = panelRect();
    theme::paintFace(painter, panel, theme::kStatusPanelUpper, kPanelLower,
                     theme::kStatusPanelBorder);
    painter.setPen(theme::kStatusText);
    painter.drawText(panel, Qt::AlignCenter | Qt::TextSingleLine, panelText());
}

void StatusStrip::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        update();
    }
    QWidget::changeEvent(event);
}
