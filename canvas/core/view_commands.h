#pragma once
// Arithmetic of the view commands: zoom by the zoom factor, pan by a fraction of the view,
// validation of the zoom factor and pan percentage typed by the user, and the plain decimal
// text-to-number conversion of the canvas layer.

#include <string>
#include <string_view>

#include "canvas/core/world_view.h"

namespace marlith {

// The arguments of the view change a zoom or pan leads to: in corners mode SetViewExtents
// (centre, both half extents, corners on), in centre mode SetViewCentreWidth (centre, half-width).
struct ViewChange {
    Real centreX = 0;
    Real centreY = 0;
    Real halfWidth = 5;
    Real halfHeight = 5;
    bool corners = false;
};

// New half extents = current ones times the zoom factor (out) or divided by it (in), kept
// within the view limits.
ViewChange ZoomChange(const WorldView& v, bool out);
// New centre = centre + 2 * (fx * half-width, fy * half-height).
ViewChange PanChange(const WorldView& v, Real fx, Real fy);

// Error codes of the canvas layer (message 400 + code).
enum : int { kCodeOk = 0, kCodePositiveValue = 14, kCodeOutOfRange = 17 };

// Plain decimal conversion: leading white space, sign, digits, point, exponent; stops at the
// first character that does not fit; 0 when nothing fits. Locale-independent (the decimal
// point is always "."). Returns 0, or 17 "fuera de límites" when the number is beyond the
// 80-bit range (the value is then left 0).
int DecimalTextToNumber(std::string_view text, Real& out);

// Checks a zoom factor entered by the user: 14 below 1e-16, 17 above the largest factor.
int CheckZoomFactor(Real f);
// Checks a pan percentage: 14 below 1e-16, 17 above 1e6 %.
int CheckPanPercentage(Real percent);

// printf-style formatting of one long double with a width and a precision ("%*.*Lf",
// "%*.*Lg"), always with "." as the decimal point.
std::string FormatReal(const char* format, int width, int precision, Real value);

// Fixed-point text with `decimals` decimals in a field of `width` characters (right-aligned).
std::string FormatFixed(Real value, int width, int decimals);

}  // namespace marlith
