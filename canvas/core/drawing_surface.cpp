// The curves of a drawing surface as a device strokes them: see drawing_surface.h. The stroke
// state is the surface's own, so one curve is open at a time on a surface: a drawer that draws
// several ends each before it begins the next.

#include "canvas/core/drawing_surface.h"

namespace marlith {

void DrawingSurface::BeginCurve(const LineStyle& style, const CurveRun& run) {
    stroke_ = Stroke{};
    stroke_.style = style;
    stroke_.strokes = run.strokes;
}

void DrawingSurface::CurveTo(const Vec2& world, TPoint pixel, bool inArea) {
    TPoint from;
    if (PenStepTo(pixel, inArea, from)) Segment(stroke_.last, world, from, pixel, stroke_.style);
    stroke_.last = world;
}

void DrawingSurface::BreakCurve() { stroke_.down = false; }

void DrawingSurface::EndCurve() { stroke_.down = false; }

void DrawingSurface::CurveLeg(const Vec2& a, const Vec2& b, TPoint pa, TPoint pb, const LineStyle& style) {
    Segment(a, b, pa, pb, style);
}

}  // namespace marlith
