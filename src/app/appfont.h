#pragma once

#include <QFont>

// Tahoma at a pixel size, the window's font. Where the system lacks Tahoma,
// the metric-compatible copies that Wine ships are registered on first use;
// failing those, a sans-serif font stands in. Needs a QGuiApplication.
QFont tahomaFont(int pixelSize = 13, bool bold = false);
