#pragma once
// Platform-internal bridges between the drawing objects and Qt. Only code in platform/ includes
// this header.

#include <QColor>
#include <QFont>
#include <QString>
#include <string_view>

#include "platform/gdi/gdi_objects.h"
#include "base/types.h"

namespace marlith {

inline QColor ToQColor(TColor c) { return QColor(c.Red(), c.Green(), c.Blue()); }
inline TColor FromQColor(const QColor& c) { return TColor(c.red(), c.green(), c.blue()); }
inline TColor FromQRgb(unsigned rgb) { return TColor(int((rgb >> 16) & 255), int((rgb >> 8) & 255), int(rgb & 255)); }

// The Qt font for a logical font: the installed family standing in for the face, pixel sizes
// (cell height for positive heights, character height for negative ones), weight, italic,
// underline, strike-out, width as a stretch.
QFont ToQFont(const TFont& font);

// A text of the font's code page (Windows-1252, or the Symbol code page for Symbol fonts).
QString TextForFont(const TFont& font, std::string_view bytes);

// Windows-1252 bytes to a QString and back ('?' for characters outside the code page).
QString QStringFrom1252(std::string_view bytes);
std::string QStringTo1252(const QString& text);

}  // namespace marlith
