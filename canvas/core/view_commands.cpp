/*
 * Computes the views produced by zoom and pan commands and checks their parameters. It also holds
 * the number parsing and printing the dialogs use, independent of the process locale. ZoomChange
 * and PanChange only return a ViewChange built from the WorldView and leave applying it to the
 * caller; both clamp the extents or centre they produce. DecimalTextToNumber rebuilds a strict
 * numeric string before handing it to from_chars, and FormatReal replaces the locale's decimal
 * point with '.'.
 */
#include "canvas/core/view_commands.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <vector>

namespace marlith {

ViewChange ZoomChange(const WorldView& v, bool out) {
    const Real f = ClampZoomFactor(v.zoomFactor);
    // Zooming out multiplies the half extents by f, and zooming in divides them: with f = 2 and
    // halfWidth 5, out gives 10 and in gives 2.5.
    const Real k = out ? f : 1 / f;
    ViewChange c;
    c.centreX = v.centreX;
    c.centreY = v.centreY;
    c.halfWidth = ClampHalfExtent(v.halfWidth * k, v.centreX);
    c.halfHeight = ClampHalfExtent(v.halfHeight * k, v.centreY);
    c.corners = v.viewMode == kViewCorners;
    return c;
}

ViewChange PanChange(const WorldView& v, Real fx, Real fy) {
    ViewChange c;
    // fx is a fraction of the full width: fx = 0.1 with halfWidth 5 moves the centre by 1.
    c.centreX = ClampCentre(v.centreX + 2 * fx * v.halfWidth);
    c.centreY = ClampCentre(v.centreY + 2 * fy * v.halfHeight);
    c.halfWidth = v.halfWidth;
    c.halfHeight = v.halfHeight;
    c.corners = v.viewMode == kViewCorners;
    return c;
}

int DecimalTextToNumber(std::string_view text, Real& out) {
    out = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::string s;
    // A '+' sign is dropped because from_chars does not accept it.
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') s += '-';
        ++i;
    }
    bool digits = false;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
        s += text[i++];
        digits = true;
    }
    if (i < n && text[i] == '.') {
        // ".5" becomes "0.5"; for example, "  -.5e-3xyz" is rebuilt as "-0.5e-3", and the trailing
        // text is ignored.
        if (!digits) s.push_back('0');
        s += text[i++];
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            s += text[i++];
            digits = true;
        }
    }
    if (!digits) return kCodeOk;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string e = "e";
        if (j < n && (text[j] == '+' || text[j] == '-')) e += text[j++];
        bool expDigits = false;
        while (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) {
            e += text[j++];
            expDigits = true;
        }
        // An exponent marker with no digits, as in "1e", is dropped and the number reads as 1.
        if (expDigits) s += e;
    }
    Real v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow (a negative exponent) reads as zero; overflow is out of range.
        const auto epos = s.find('e');
        if (epos != std::string::npos && epos + 1 < s.size() && s[epos + 1] == '-') return kCodeOk;
        return kCodeOutOfRange;
    }
    // Any other parse error leaves the 0 set on entry and reports success.
    if (r.ec != std::errc()) return kCodeOk;
    out = v;
    return kCodeOk;
}

int CheckZoomFactor(Real f) {
    // The negated test also rejects NaN.
    if (!(f >= kMinZoomFactor)) return kCodePositiveValue;
    if (f > kMaxZoomFactor) return kCodeOutOfRange;
    return kCodeOk;
}

int CheckPanPercentage(Real percent) {
    if (!(percent >= 1e-16L)) return kCodePositiveValue;
    if (percent > 1e6L) return kCodeOutOfRange;
    return kCodeOk;
}

std::string FormatReal(const char* format, int width, int precision, Real value) {
    // The first call only measures the output; the format must take an int width, an int precision
    // and a long double, in that order.
    const int n = std::snprintf(nullptr, 0, format, width, precision, value);
    if (n <= 0) return {};
    std::vector<char> buf(std::size_t(n) + 1);
    std::snprintf(buf.data(), buf.size(), format, width, precision, value);
    // Numbers always show a decimal point, whatever the process locale says.
    const char* point = std::localeconv()->decimal_point;
    const std::string_view p = point && point[0] ? std::string_view(point) : std::string_view(".");
    const std::string_view text(buf.data(), std::size_t(n));
    std::string s;
    s.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // The locale's point may span several bytes; each occurrence of it becomes '.'.
        if (p != "." && text.substr(at, p.size()) == p) {
            s.push_back('.');
            at += p.size();
        } else {
            s.push_back(text[at++]);
        }
    }
    return s;
}

std::string FormatFixed(Real value, int width, int decimals) {
    if (decimals < 0) decimals = 0;
    return FormatReal("%*.*Lf", width, decimals, value);
}

}  // namespace marlith
