#pragma once

// Samples the colour a widget paints at a point, for tests of drawn widgets.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace trekkomat::testing {

// How far two colours are apart: the largest difference of one channel.
inline int channelDistance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

// Why the pixel of `widget` at `offset` from `anchor` is not `expected`
// within `tolerance`, or an empty text when it is. A negative offset counts
// back from the anchor's right or bottom edge.
inline QString pixelMismatch(QWidget& widget, const QRect& anchor, QPoint offset,
                             const QColor& expected, int tolerance) {
    const int x = offset.x() < 0 ? anchor.right() + 1 + offset.x() : anchor.left() + offset.x();
    const int y = offset.y() < 0 ? anchor.bottom() + 1 + offset.y() : anchor.top() + offset.y();
    const QImage image = widget.grab().toImage();
    if (!image.rect().contains(x, y)) {
        return QStringLiteral("(%1, %2) lies outside the widget").arg(x).arg(y);
    }
    const QColor actual = image.pixelColor(x, y);
    if (channelDistance(actual, expected) <= tolerance) {
        return {};
    }
    return QStringLiteral("at (%1, %2): %3, expected %4 within %5")
        .arg(x)
        .arg(y)
        .arg(actual.name(), expected.name())
        .arg(tolerance);
}

}  // namespace trekkomat::testing
