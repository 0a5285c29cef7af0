#pragma once
// A drawing surface for the tests of the 2D item drawers that keeps what it is given exactly:
// the polylines of the curves (when it gathers them, as the exports do) or the segments drawn
// leg by leg, the dots, the marks, the arrowheads, the brushes and the hatch dots.

#include <cstddef>
#include <utility>
#include <vector>

#include "tests/canvas/core/recording_surface.h"

namespace marlith::test {

class Recorder : public RecordingSurface {
public:
    explicit Recorder(bool whole) { gathersCurves = whole; }
    struct Mark {
        Vec2 point;
        int radius;
        int colour;
    };
    std::vector<std::vector<Vec2>> polylines;
    std::vector<std::pair<Vec2, Vec2>> segments;
    std::vector<TPoint> dots;
    std::vector<Mark> marks;
    std::vector<SurfaceArrowhead> heads;
    std::vector<SurfaceBrush> brushes;
    std::vector<TPoint> hatchDots;
    std::vector<Vec2> hatchWorld;

    void Polyline(const Vec2* p, const TPoint*, int n, const LineStyle&) override { polylines.emplace_back(p, p + n); }
    void Segment(const Vec2& a, const Vec2& b, TPoint, TPoint, const LineStyle&, SegmentRole) override {
        segments.emplace_back(a, b);
    }
    void Dot(const Vec2&, TPoint pixel, int, const LineStyle&) override { dots.push_back(pixel); }
    void Marker(const Vec2& p, TPoint, int, int r, const LineStyle& s) override { marks.push_back({p, r, s.ColourIndex}); }
    void Arrowhead(const SurfaceArrowhead& h, const LineStyle&) override { heads.push_back(h); }
    void SelectBrush(const SurfaceBrush& b) override { brushes.push_back(b); }
    void HatchDot(const Vec2& p, TPoint pixel, int, const LineStyle&) override {
        hatchDots.push_back(pixel);
        hatchWorld.push_back(p);
    }

    std::size_t Points() const {
        std::size_t n = 0;
        for (const auto& p : polylines) n += p.size();
        return n;
    }
};

}  // namespace marlith::test
