/*
 * Pixel and world-coordinate helpers for text labels, with no state of their own. The rotated-box
 * edges from EdgesOfLabelBox feed the hit test, the degree and escapement conversions serve the
 * label dialog, and LayoutEquationLabels computes the layout that EquationLabelPlace reads for
 * each label. Frame-anchored positions are kept relative to the view centre, so the WorldView
 * supplies the centre, corners, half extents and pixel scale used here.
 */
#include "canvas/core/label_geometry.h"

#include <algorithm>
#include <cmath>

namespace marlith {

namespace {

constexpr Real kRadiansPerTenth = 0.00174533L;
constexpr Real kMeasuredHeightFloor = 1e-13L;

}  // namespace

LabelEdges EdgesOfLabelBox(int width, int height, int escapement) {
    const Real a = escapement * kRadiansPerTenth;
    const Real c = std::cos(a), s = std::sin(a);
    LabelEdges e;
    // u is negated in y because pixel y grows downwards, so a counter-clockwise turn lifts the
    // text edge: at escapement 900, u = (0, -width) and v = (height, 0).
    e.u = {RoundToPixel(width * c), RoundToPixel(-width * s)};
    e.v = {RoundToPixel(height * s), RoundToPixel(height * c)};
    return e;
}

bool LabelBoxHit(TPoint offset, int width, int height, int escapement) {
    if (escapement == 0)
        return offset.x > 0 && offset.x < width && offset.y > 0 && offset.y < height;
    const LabelEdges e = EdgesOfLabelBox(width, height, escapement);
    // 64-bit products: sizes and offsets are pixel counts, their squares can pass 2^31.
    const auto dot = [](TPoint a, TPoint b) {
        return std::int64_t(a.x) * b.x + std::int64_t(a.y) * b.y;
    };
    // Projects the offset on each edge; the point is inside when both projections lie strictly
    // between 0 and the squared edge length. For width 100, height 20 at escapement 900, the
    // offset (10, -50) gives 5000 < 10000 and 200 < 400, which is a hit.
    const std::int64_t ou = dot(offset, e.u), ov = dot(offset, e.v);
    return ou > 0 && ou < dot(e.u, e.u) && ov > 0 && ov < dot(e.v, e.v);
}

bool DropInsideArea(TPoint topLeft, int areaWidth, int areaHeight) {
    return topLeft.x >= 0 && topLeft.x <= areaWidth && topLeft.y >= 0 && topLeft.y <= areaHeight;
}

int EscapementFromDegrees(Real degrees) {
    if (!std::isfinite(degrees)) return 0;
    // The remainder of whole turns first, so that any typed number gives a representable angle.
    const Real tenths = std::fmod(degrees * 10, Real(kFullTurnTenths));
    // fmod keeps the input's sign, and the cast truncates towards zero, so 12.34 degrees gives
    // 123. A finite angle whose tenfold overflows becomes infinite; its fmod is NaN, which is
    // caught here as 0.
    return std::isfinite(tenths) ? static_cast<int>(tenths) : 0;
}

int DegreesFromEscapement(int escapement) { return RoundToPixel(escapement * 0.1L); }

std::string ReplaceHyphens(const std::string& text, long code) {
    if (code <= 0 || code >= 256) return text;
    std::string out = text;
    std::replace(out.begin(), out.end(), '-', static_cast<char>(static_cast<unsigned char>(code)));
    return out;
}

void ToggleLabelList(LabelList& list) {
    if (list.empty()) return;
    // The new flag is decided once from the first label, so a mixed list ends uniform instead of
    // each label flipping.
    const std::uint8_t shown = list.front().inUse ? 0 : 1;
    for (auto& l : list) l.inUse = shown;
}

int BringFrameLabelsIntoView(LabelList& list, const WorldView& view) {
    int moved = 0;
    for (auto& l : list) {
        if (l.anchor != kAnchorFrame) continue;
        const Vec2 corner(l.x + view.centreX, l.y + view.centreY);
        if (IsInView(view, corner)) continue;
        // The count only advances for labels that are moved, so labels already in view leave no
        // gaps. With xLow -10, yHigh 5 and half extents 10 and 5, the first moved label goes to
        // (-9, 4.5) and the second to (-9, 4).
        ++moved;
        const Real x = view.corners.xLow + 0.1L * view.halfWidth;
        const Real y = view.corners.yHigh - moved * 0.1L * view.halfHeight;
        l.x = x - view.centreX;
        l.y = y - view.centreY;
    }
    return moved;
}

EquationLayout LayoutEquationLabels(int count, Real measuredHeight, const WorldView& view) {
    EquationLayout lay;
    lay.rowHeight = measuredHeight < kMeasuredHeightFloor ? 0.1L * view.halfHeight : measuredHeight;
    const Real usableHeight = 2 * view.halfHeight - 6 * view.unitsPerPixelY;
    int rows = lay.rowHeight > 0 ? RoundToPixel(usableHeight / lay.rowHeight) : 1;
    lay.rowsPerColumn = std::max(rows, 1);
    const int n = std::max(count, 0);
    // Ceiling of n / rowsPerColumn in 64 bits, at least 1. With halfHeight 5, 0.01 y units per
    // pixel and rowHeight 1, the usable height of 9.94 rounds to 10 rows, and 25 labels take 3
    // columns.
    lay.columns = static_cast<int>(std::max<std::int64_t>(1, (std::int64_t(n) + lay.rowsPerColumn - 1) / lay.rowsPerColumn));
    lay.columnWidth = (2 * view.halfWidth - 6 * view.unitsPerPixelX) / lay.columns;
    return lay;
}

Vec2 EquationLabelPlace(const EquationLayout& layout, const WorldView& view, int column, int row) {
    return Vec2(view.corners.xLow + 3 * view.unitsPerPixelX + column * layout.columnWidth,
                view.corners.yHigh - row * layout.rowHeight - 3 * view.unitsPerPixelY);
}

}  // namespace marlith
