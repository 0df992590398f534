#include "app/theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace theme {

namespace {

void fillHalf(QPainter& painter, const QRectF& half, const Gradient& gradient) {
    if (gradient.from == gradient.to) {
        painter.fillRect(half, gradient.from);
        return;
    }
    QLinearGradient fill(half.topLeft(), half.bottomLeft());
    fill.setColorAt(0, gradient.from);
    fill.setColorAt(1, gradient.to);
    painter.fillRect(half, fill);
}

}  // namespace

void paintFace(QPainter& painter, const QRect& rect, const Gradient& upper, const Gradient& lower,
               const QColor& border, qreal radius) {
    if (rect.isEmpty()) {
        return;
    }
    painter.save();
    const QRectF area(rect);
    // The halves split on a whole row so that the lower colour starts crisply.
    const int splitRow = rect.top() + rect.height() / 2;
    const qreal split = splitRow;
    const QRectF upperHalf(area.left(), area.top(), area.width(), split - area.top());
    const QRectF lowerHalf(area.left(), split, area.width(), area.bottom() - split);

    // Pixel centres sit on half coordinates: a 1-px cosmetic line through them
    // covers exactly one row or column.
    const QRectF outline = area.adjusted(0.5, 0.5, -0.5, -0.5);
    if (radius > 0) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath shape;
        shape.addRoundedRect(area, radius + 0.5, radius + 0.5);
        painter.setClipPath(shape, Qt::IntersectClip);
    } else {
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    fillHalf(painter, upperHalf, upper);
    fillHalf(painter, lowerHalf, lower);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(border, 1));
    if (radius > 0) {
        painter.drawRoundedRect(outline, radius, radius);
    } else {
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

void paintFace(QPainter& painter, const QRect& rect, const ButtonLook& look, qreal radius) {
    paintFace(painter, rect, look.upper, look.lower, look.border, radius);
}

// Shades `area`, the visible part of a band whose real pixel rows are
// [top, bottom). The gradient's ends sit on the centres of the band's first
// and last pixel rows, so those rows show the two colours exactly.
void fillVertical(QPainter& painter, const QRect& area, std::int64_t top, std::int64_t bottom,
                  const Gradient& colours) {
    if (area.isEmpty()) {
        return;
    }
    if (bottom - top < 2) {
        painter.fillRect(area, colours.from);
        return;
    }
    QLinearGradient gradient(0, static_cast<qreal>(top) + 0.5, 0, static_cast<qreal>(bottom) - 0.5);
    gradient.setColorAt(0, colours.from);
    gradient.setColorAt(1, colours.to);
    painter.fillRect(area, gradient);
}

}  // namespace theme
