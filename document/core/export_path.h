#pragma once
// The export path: the points of one curve gathered while it is drawn step by step, written
// whole when the curve ends, as one polyline per unbroken run. Surfaces that take curves whole
// (the exports, DrawingSurface::TakesCurvesWhole) get the curve this way; on the others (the
// device, which draws each step as it comes) the path stays closed and every call does nothing,
// so drawers call it unconditionally.
//
// A drawer of a curve: Begin with the number of samples before the first one; per sample, after
// drawing its step, Add; where the curve breaks (a sample fails, leaves the view or jumps),
// MarkBreak; after the last sample, End with the curve's style. One path is open at a time per
// window. The arrays are allocated once, at Begin; Add never allocates.

#include <cstdint>
#include <vector>

#include "base/geometry.h"
#include "base/types.h"
#include "base/vectors.h"

namespace marlith {

class DrawingSurface;

// The most points one path holds (a larger request is cut to it: the points beyond are missing
// from the export, as when any path is full).
inline constexpr int kMaxExportPathPoints = 1 << 20;

class ExportPath {
public:
    // Opens a path of room for n + 1 points on the surface when it takes curves whole; otherwise
    // closes any open one. A path still open is dropped.
    void Begin(DrawingSurface& surface, int n);
    // Appends a point: true outside an open path; false when the path is full (the point is
    // dropped).
    bool Add(Vec2 world, TPoint pixel);
    // The pen lifts after the last point.
    void MarkBreak();
    // Writes the runs with the style (width at least 1) and closes the path.
    void End(const LineStyle& style);

    bool IsOpen() const { return surface_ != nullptr; }
    int Capacity() const { return capacity_; }
    // Index of the last point stored; -1 when the path is empty or closed.
    int Last() const { return last_; }

private:
    void Close();

    DrawingSurface* surface_ = nullptr;
    std::vector<Vec2> world_;
    std::vector<TPoint> pixels_;
    std::vector<std::uint8_t> breaks_;
    int capacity_ = -1;
    int last_ = -1;
};

}  // namespace marlith
