#pragma once
// Segments between two points given by formulas (item type 205, ends in rectangular or polar
// form) and lines ax + by = c (208) drawn on the window's current surface: clipped to the view,
// one straight world segment, with the drawn part recorded in the item for the calculus tools
// and the range window of a mapping pair. In a logarithmic-axes window, and in the range window,
// a straight segment of the plane is not straight on the screen: it is drawn as a polyline of
// 100 steps through the window's point transform.
//
// What the drawings record in the item (both kinds): the extent of the drawn (clipped) part in
// BoxMin and BoxMax (x and y) and whether it is vertical (Flag53); a line also its drawn ends
// (Values r12..r15: x1, y1, x2, y2) and that it was drawn (Flag54, never cleared here). A segment
// keeps its arrowhead length in Values r10 (kArrowLengthValue).

#include "base/geometry.h"
#include "base/vectors.h"
#include "plot2d/explicit_curve.h"

namespace marlith {

class DrawingSurface;
class TDC;
class TPlanePass;
class TPlotWin;

// Results of the segment drawer besides 0 (the scene takes them as keys other than S).
constexpr int kSegmentUndefined = 1;   // an end cannot be evaluated
constexpr int kSegmentOutOfView = 9;   // nothing of it lies in the clip rectangle

// Fields of a line's record.
constexpr std::size_t kLineDrawnEnds = 12;  // Values r12..r15

// Item n, a segment: 0 after drawing, kSegmentUndefined or kSegmentOutOfView (which end the
// drawing of the item, later family members included).
int DrawSegment(TPlotWin& w, TPlanePass& pass, int n);
int DrawSegmentOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options);
// Item n, a line: the last key taken (one per family member; kStopKey for S), or 0. A line with
// a = b = 0 is not drawn and records nothing.
int DrawLine(TPlotWin& w, TPlanePass& pass, int n);
int DrawLineOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options);
// The segment p1 p2 of the plane as a polyline of 100 equal steps, each point through the
// window's point transform; a point refused or out of view breaks it.
void DrawMappedSegment(TPlotWin& w, DrawingSurface& s, Vec2 p1, Vec2 p2, const LineStyle& style);

}  // namespace marlith
