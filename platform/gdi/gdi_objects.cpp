/*
 * Translates Windows font faces to installed Liberation families and back, stored line-type codes
 * to TLineType, and logical fonts to QFont, and decodes text bytes as Windows-1252 or Symbol
 * depending on the font. Face comparisons go through lower(), so they ignore case and trailing
 * blanks. ToQFont resolves the family through FamilyName and then sets size, weight, style and
 * stretch in that order.
 */
#include "platform/gdi/gdi_objects.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/codepage.h"
#include "platform/gdi/gdi_qt.h"

namespace marlith {

// Code 0 and every unknown code fall through to Solid.
TLineType LineTypeFromCode(int code) {
    switch (code) {
        case 1: return TLineType::Dot;
        case 2: return TLineType::Dash;
        case 3: return TLineType::DashDot;
        case 4: return TLineType::DashDotDot;
        case -1: return TLineType::None;
        default: return TLineType::Solid;
    }
}

namespace {

std::string lower(std::string s) {
    // The cast to unsigned char keeps bytes above 127 valid for std::tolower; leading blanks are
    // kept.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    // trailing blanks do not count
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

std::string InstalledFamilyFor(const std::string& windowsFace) {
    // An empty face maps to Liberation Sans, and an unknown face comes back exactly as given, not
    // lowercased.
    const std::string f = lower(windowsFace);
    if (f.empty() || f == "arial" || f == "helvetica" || f == "ms sans serif" || f == "system" ||
        f == "ms shell dlg" || f == "ms shell dlg 2" || f == "tahoma" || f == "verdana" || f == "microsoft sans serif")
        return "Liberation Sans";
    if (f == "courier new" || f == "courier" || f == "fixedsys" || f == "terminal" || f == "lucida console" ||
        f == "consolas")
        return "Liberation Mono";
    if (f == "times new roman" || f == "times" || f == "tms rmn" || f == "ms serif" || f == "georgia")
        return "Liberation Serif";
    if (f == "symbol") return "Liberation Serif";  // has the Greek letters; signs fall back per glyph
    if (f == "arial narrow") return "Liberation Sans Narrow";
    return windowsFace;
}

// Only the four Liberation families map back, so "Symbol", which maps to Liberation Serif, returns
// as "Times New Roman".
std::string WindowsFaceFor(const std::string& installedFamily) {
    const std::string f = lower(installedFamily);
    if (f == "liberation mono") return "Courier New";
    if (f == "liberation serif") return "Times New Roman";
    if (f == "liberation sans") return "Arial";
    if (f == "liberation sans narrow") return "Arial Narrow";
    return installedFamily;
}

TFont::TFont() {
    lf_.faceName = "Arial";
    lf_.height = -13;
}

TFont::TFont(const std::string& face, int height, int weight, bool italic) {
    lf_.faceName = face;
    lf_.height = height;
    lf_.weight = weight;
    lf_.italic = italic;
}

bool TFont::IsSymbol() const {
    return lf_.charSet == kSymbolCharset || lower(lf_.faceName) == "symbol";
}

std::string TFont::FamilyName() const { return InstalledFamilyFor(lf_.faceName); }

QFont ToQFont(const TFont& font) {
    const TLogFont& lf = font.LogFont();
    QFont q(QString::fromStdString(font.FamilyName()));
    const std::string fam = font.FamilyName();
    if (fam == "Liberation Mono") q.setStyleHint(QFont::TypeWriter);
    else if (fam == "Liberation Serif") q.setStyleHint(QFont::Serif);
    else if (fam == "Liberation Sans") q.setStyleHint(QFont::SansSerif);
    // Heights beyond any screen or page (a damaged record, say) are cut to a sane range.
    int h = lf.height == 0 ? -16 : std::clamp(lf.height, -4096, 4096);
    // A zero height becomes -16, a 16-pixel character height.
    if (h < 0) {
        q.setPixelSize(std::max(1, -h));
    } else {
        // A positive height is the whole cell (ascent + descent): find the size that fills it.
        q.setPixelSize(std::max(1, h));
        // One proportional correction, not an iteration: for h = 20 and a measured height of 23,
        // the size becomes lround(20 * 20 / 23) = 17.
        QFontMetricsF m(q);
        // No correction is made when the metrics are degenerate or already within half a pixel.
        if (m.height() > 0.5 && std::abs(m.height() - h) >= 0.5)
            q.setPixelSize(std::max(1, int(std::lround(double(h) * h / m.height()))));
    }
    int w = lf.weight <= 0 ? kFwNormal : std::clamp(lf.weight, 100, 900);
    q.setWeight(QFont::Weight(w));
    q.setItalic(lf.italic);
    q.setUnderline(lf.underline);
    q.setStrikeOut(lf.strikeOut);
    // Measured after weight and italic are set, so the average width reflects them; width 6 over
    // an average of 8 gives a stretch of 75.
    if (lf.width > 0 && lf.width <= 4096) {
        QFontMetricsF m(q);
        double avg = m.averageCharWidth();
        if (avg > 0.5) q.setStretch(std::clamp(int(std::lround(100.0 * lf.width / avg)), 1, 4000));
    }
    return q;
}

QString TextForFont(const TFont& font, std::string_view bytes) {
    // Symbol fonts decode the bytes through the Symbol table instead of Windows-1252.
    std::u16string u = font.IsSymbol() ? SymbolToUtf16(bytes) : Win1252ToUtf16(bytes);
    return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

QString QStringFrom1252(std::string_view bytes) {
    std::u16string u = Win1252ToUtf16(bytes);
    return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

std::string QStringTo1252(const QString& text) {
    // Encodes the QString's UTF-16 code units, sized by text.size().
    return Utf16ToWin1252(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
}

}  // namespace marlith
