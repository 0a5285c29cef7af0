#pragma once
// A drawing surface that records what the curve primitives hand it, with the points of each
// drawing, as one line of text each (for exact comparisons), and takes curves whole or step by
// step as a test chooses.

#include <sstream>
#include <string>
#include <vector>

#include "tests/canvas/core/recording_surface.h"

namespace marlith::test {

class CurveRecorder : public RecordingSurface {
public:
    explicit CurveRecorder(bool takesCurvesWhole = false) { gathersCurves = takesCurvesWhole; }

    // "segment (x,y)-(x,y)", "polyline <colour>/<width> (x,y) (x,y) ...", "dot (px,py) r",
    // "head tip (x,y) dir (x,y) length l left (x,y) right (x,y) filled|open", world points with
    // six significant digits, pixels as integers.
    std::vector<std::string> drawn;

    void Segment(const Vec2& a, const Vec2& b, TPoint, TPoint, const LineStyle&, SegmentRole) override {
        drawn.push_back("segment " + P(a) + "-" + P(b));
    }
    void Polyline(const Vec2* points, const TPoint*, int count, const LineStyle& style) override {
        std::string line = "polyline " + std::to_string(style.ColourIndex) + "/" + std::to_string(style.Width);
        for (int i = 0; i < count; ++i) line += " " + P(points[i]);
        drawn.push_back(line);
    }
    void Dot(const Vec2&, TPoint pixel, int radius, const LineStyle& style) override {
        drawn.push_back("dot (" + std::to_string(pixel.x) + "," + std::to_string(pixel.y) + ") " +
                        std::to_string(radius) + " colour " + std::to_string(style.ColourIndex));
    }
    void Arrowhead(const SurfaceArrowhead& h, const LineStyle&) override {
        std::ostringstream o;
        o.precision(6);
        o << "head tip " << P(h.tip) << " dir " << P(h.direction) << " length " << double(h.length) << " left "
          << P(h.left) << " right " << P(h.right) << (h.filled ? " filled" : " open");
        drawn.push_back(o.str());
    }

    static std::string P(const Vec2& p) {
        std::ostringstream o;
        o.precision(6);
        o << "(" << double(p.x) << "," << double(p.y) << ")";
        return o.str();
    }
};

}  // namespace marlith::test
