// Web diagrams on the drawing surface: see web_diagram.h.

#include "plot2d/web_diagram.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "canvas/core/canvas_geometry.h"
#include "canvas/core/drawing_surface.h"
#include "document/plot0_win.h"
#include "plot2d/curve_drawing.h"

namespace marlith {

namespace {

constexpr std::size_t kWebArrowLength = 10;  // Values r10
constexpr Real kDiagonalInset = 0.1L;

// Where a pixel lies against the drawing area.
struct Side {
    bool left, right, above, below;
};

// The pixel of p (drawing-area offsets included) and its side, computed in reals so that far
// points neither overflow nor wrap.
Side SideOf(const TPlotWin& w, const DrawingArea& a, Vec2 p, Real& px, Real& py) {
    px = WorldToPixelXRaw(w.view, a, p.x);
    py = WorldToPixelYRaw(w.view, a, p.y);
    return {px < a.left, px > a.left + a.width, py < a.top, py > a.top + a.height};
}

int WebWidth(const DrawingArea& a) { return a.metafile ? std::max(1, int(std::lround(double(a.printScale)))) : 1; }

}  // namespace

void DrawWebDiagonal(TPlotWin& w, DrawingSurface& s) {
    if (w.NoWebDiagrams()) return;
    auto& colours = w.elementColours.index;
    if (colours[kWebDiagonalElement] == colours[0]) colours[kWebDiagonalElement] = 0;
    const DrawingArea area = w.Area();
    const LineStyle style = ColourLineStyle(w, colours[kWebDiagonalElement], std::int16_t(WebWidth(area)), LineSolid);
    const ViewBox2D& v = w.view.corners;
    Vec2 a(v.xLow, v.xLow), b(v.xHigh, v.xHigh);
    if (!ClipSegment(v.xLow, v.xHigh, v.yLow, v.yHigh, a, b, false)) return;
    a = Vec2(a.x + kDiagonalInset, a.y + kDiagonalInset);
    b = Vec2(b.x - kDiagonalInset, b.y - kDiagonalInset);
    // A view narrower than the inset has no room for the line.
    if (!(a.x < b.x)) return;
    s.Save();
    SelectStylePen(w, s, style);
    DrawWorldSegment(w, s, a, b, style);
    s.Restore();
}

bool DrawWebStep(TPlotWin& w, DrawingSurface& s, Vec2 from, Vec2 to, bool vertical, const LineStyle& pen,
                 int arrowPixels, Real arrowWorld) {
    const DrawingArea area = w.Area();
    Real fx, fy, tx, ty;
    const Side f = SideOf(w, area, from, fx, fy);
    const Side t = SideOf(w, area, to, tx, ty);
    if (vertical && (f.left || f.right || (f.above && t.above) || (f.below && t.below))) return false;
    if (!vertical && (f.above || f.below || (f.left && t.left) || (f.right && t.right))) return false;
    // Both ends clamped into the drawing area, and their world points onto the view's edges.
    const ViewBox2D& v = w.view.corners;
    auto clamp = [&](Vec2& p, Real& px, Real& py) {
        const Real right = area.left + area.width, bottom = area.top + area.height;
        px = std::clamp<Real>(px, area.left, right);
        py = std::clamp<Real>(py, area.top, bottom);
        p.x = std::clamp(p.x, v.xLow, v.xHigh);
        p.y = std::clamp(p.y, v.yLow, v.yHigh);
    };
    clamp(from, fx, fy);
    clamp(to, tx, ty);
    const TPoint pf(RoundToPixel(fx), RoundToPixel(fy)), pt(RoundToPixel(tx), RoundToPixel(ty));
    s.Segment(from, to, pf, pt, pen);
    const int length = std::abs(pt.x - pf.x) + std::abs(pt.y - pf.y);
    if (arrowPixels < 1 || length < 4 * arrowPixels) return true;
    // A chevron at the middle pointing the way the step goes: in pixels around the pixel
    // midpoint, and in world units (the item's stored arrow length, so that a picture made
    // while printing keeps the screen's size) around the world midpoint.
    const int a = arrowPixels;
    const Real sw = arrowWorld;
    const TPoint m((pf.x + pt.x) / 2, (pf.y + pt.y) / 2);
    const Vec2 mw((from.x + to.x) / 2, (from.y + to.y) / 2);
    TPoint wings[2];
    Vec2 worldWings[2];
    if (vertical) {
        const bool down = pt.y > pf.y;  // down the screen: the wings above
        const int y = down ? m.y - a : m.y + a;
        wings[0] = TPoint(m.x + a, y);
        wings[1] = TPoint(m.x - a, y);
        const Real wy = down ? mw.y + sw : mw.y - sw;
        worldWings[0] = Vec2(mw.x + sw, wy);
        worldWings[1] = Vec2(mw.x - sw, wy);
    } else {
        const bool left = pt.x < pf.x;  // to the left: the wings to the right
        const int x = left ? m.x + a : m.x - a;
        wings[0] = TPoint(x, m.y + a);
        wings[1] = TPoint(x, m.y - a);
        const Real wx = left ? mw.x + sw : mw.x - sw;
        worldWings[0] = Vec2(wx, mw.y + sw);
        worldWings[1] = Vec2(wx, mw.y - sw);
    }
    for (int k = 0; k < 2; ++k) s.Segment(mw, worldWings[k], m, wings[k], pen);
    return true;
}

int DrawWebDiagram(TPlot0Win& w, DrawingSurface& s, int n, LoopControl& loop) {
    PlotItem& item = w.Item(n);
    if (WebSteps(item) < 1) return 0;
    std::vector<Real> x;
    int key = 0;
    if (!w.IterateWeb(x, n, loop, key) || x.size() < 2) return key;
    const DrawingArea area = w.Area();
    const LineStyle style = ColourLineStyle(w, item.Colour2, std::int16_t(WebWidth(area)), LineSolid);
    const int arrow = item.Opt55 ? item.Count30 + 10 : 0;
    if (!area.printing && !area.metafile) item.Values[kWebArrowLength] = arrow * w.view.unitsPerPixelX;
    s.Save();
    SelectStylePen(w, s, style);
    Vec2 p(x[0], item.Opt56 ? 0 : x[0]);
    for (std::size_t k = 1; k < x.size(); ++k) {
        const Vec2 q(p.x, x[k]);
        DrawWebStep(w, s, p, q, true, style, arrow, item.Values[kWebArrowLength]);
        p = Vec2(x[k], x[k]);
        DrawWebStep(w, s, q, p, false, style, arrow, item.Values[kWebArrowLength]);
    }
    s.Restore();
    return key;
}

int DrawWebDiagram(TPlot0Win& w, DrawingSurface& s, int n) {
    LoopControl loop = w.DrawingLoop();
    return DrawWebDiagram(w, s, n, loop);
}

}  // namespace marlith
