#pragma once
// The export path: how an export surface gathers the points of a curve drawn point by point
// (DrawingSurface::BeginCurve .. EndCurve) and writes it whole, as one polyline per unbroken run.
//
// Begin with the curve's style and room; Add each point; MarkBreak where the pen lifts; End
// writes the runs with the style (width at least 1) to the surface and closes the path. The
// arrays are allocated once, at Begin; Add allocates nothing, except when a full path goes on in
// a new piece. A new Begin drops a path still open.

#include <cstdint>
#include <vector>

#include "base/geometry.h"
#include "base/types.h"
#include "base/vectors.h"
#include "canvas/core/drawing_surface.h"

namespace marlith {

class ExportPath {
public:
    // Opens a path of room for run.points + 1 points (run.points cut to -1 .. kMaxExportPathPoints - 1).
    void Begin(const LineStyle& style, const CurveRun& run);
    // Appends a point. A full path drops it and returns false; or, when the run restarts, writes
    // its runs to `out` and goes on in a new piece from its last point (when the pen is down).
    bool Add(DrawingSurface& out, Vec2 world, TPoint pixel);
    // The pen lifts after the last point.
    void MarkBreak();
    // Writes the runs to `out` and closes the path.
    void End(DrawingSurface& out);

    bool IsOpen() const { return open_; }
    int Capacity() const { return capacity_; }
    // Index of the last point stored; -1 when the path is empty or closed.
    int Last() const { return last_; }

private:
    void Open(int capacity);
    void Write(DrawingSurface& out);
    void Close();

    bool open_ = false;
    LineStyle style_;
    int restart_ = 0;
    std::vector<Vec2> world_;
    std::vector<TPoint> pixels_;
    std::vector<std::uint8_t> breaks_;
    int capacity_ = -1;
    int last_ = -1;
};

}  // namespace marlith
