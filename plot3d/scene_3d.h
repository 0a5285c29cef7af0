#pragma once
// The 3D scene: what a 3D window draws of its items point by point with hidden parts removed,
// on the window's current drawing surface (the device context, or the running export).
//
// Layers, back to front: the painted surfaces (plot3d/core/painted_surfaces.h), every item in
// inventory order (DrawItem: mesh lines of slow surfaces, space curves, segments, solutions,
// sequences, level and intersection curves, intrinsic curves, points), then the axes and the
// view box. Every sample is tested with the window's IsPointVisible (in the view box and not
// hidden behind a surface, plot3d/core/hidden_points.h).
//
// Mesh lines and curves: a segment is drawn only between two consecutive visible samples in
// view; on a surface that takes curves whole (the exports) each unbroken run is one path. EPS
// gets the comments "begin one slice" before each mesh line, "begin curve", "draw axis" and
// "begin view box".
//
// Keys: one poll per mesh line, per family member of a curve and per step of a stepwise
// segment (none while the window animates). S, or an accelerator key (whose command then runs
// after the drawing), stops the scene: the remaining items are left out and the axes and box are
// still drawn. Any key stops a curve family.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/vectors.h"
#include "canvas/osb_wing.h"
#include "document/core/loop_control.h"
#include "document/core/projection.h"

namespace marlith {

class DrawingSurface;
class SurfaceSampler;
class TPlotRWin;
struct PlotItem;
template <class Drawer>
class ItemDrawerTable;

// Display options of the 3D scene.
struct Scene3DOptions {
    std::uint8_t BoxShown = 1;        // "&Caja"
    std::uint8_t BoxCoordinates = 1;  // "C&oords": the coordinates of two box corners
    std::uint8_t HideSegments = 1;    // "&Ocultar segmentos": segments, axes and back box edges
                                      // are drawn in steps with hidden parts left out
};

// Steps of axes and box edges drawn with hidden parts removed; of a dashed box.
inline constexpr int kAxisBoxSteps = 100;
inline constexpr int kDashedBoxSteps = 12;
// Steps of a segment in a window with explicit, cylindrical or implicit surfaces.
inline constexpr int kHiddenSegmentSteps = 150;
// Derived kind of a Frenet indicatrix of a space curve.
inline constexpr std::int16_t kFrenetIndicatrixKind = 190;

// AxisMax = 1.3 x the box maximum, AxisMin = 1.3 x its minimum; a component of AxisMax below
// 0.001 becomes 1 and one of AxisMin above 0.001 becomes -1.
void AxisLengthsFromBox(const Vec3& boxMin, const Vec3& boxMax, Vec3& axisMin, Vec3& axisMax);

// The corners whose coordinates the box shows: a on the bottom face, b on the top face, chosen
// by the observer's sector.
void BoxLabelCorners(const ViewState3D& v, Vec3& a, Vec3& b);
// "(x,y,z)", each coordinate with width 4 and 2 decimals.
std::string BoxCornerLabel(const Vec3& p);

// The twelve edges of the view box in drawing order (from the minimum corner along x, y and z,
// from the maximum corner along x, y and z, then the other six); an edge is direct when one of
// its two faces faces the observer (the observer lies outside the box on that face's side).
struct BoxEdge {
    Vec3 from, to;
    bool direct = false;
};
std::array<BoxEdge, 12> ViewBoxEdges(const ViewState3D& v);

// The example of a new intrinsic curve for a random number r (taken modulo 100): the value of
// the parameter Q and the upper end of the arc length.
struct IntrinsicExample {
    Real q = 0;
    Real sMax = 0;
};
IntrinsicExample IntrinsicExampleFor(int r);

// One drawing of the scene (or of part of it) on the pass its caller opened.
class TScene3D {
public:
    TScene3D(TPlotRWin& w, TOsbWing::TSurfacePass& pass, const Scene3DOptions& options);
    TScene3D(const TScene3D&) = delete;
    TScene3D& operator=(const TScene3D&) = delete;

    // The whole scene; 0, the stop key, or kPatchBuffersRefused.
    int DrawScene();
    // Item n by its type; 0 or the key that stopped it.
    int DrawItem(int n);

    // The mesh lines of one direction of surface n (1: the second parameter fixed, 2: the first)
    // over its family; 83 when stopped.
    int DrawSurfaceMeshLines(int n, int direction);
    // One mesh line at the fixed value v with S + 1 samples; the caller has selected the pen
    // (`style` replaces the item's own for the export paths). Each sample is followed by a key:
    // S ends the line there. The last key polled.
    int DrawSurfaceMeshLine(int n, int direction, int samples, Real v, const LineStyle* style = nullptr);

    // A space curve or a segment over its family; 0 or the key that stopped it.
    int DrawCurveItem(int n);
    // One member, polled after each sample: S ends it there. The last key polled.
    int DrawCurve(int n);
    // A segment of space: directly (one straight segment, clipped to the view), or in `steps`
    // steps, leaving out what is outside the view box (boxTest) and what is hidden (with
    // HideSegments); each visible run one straight segment. The last key polled.
    int DrawSegment3D(const Vec3& a, const Vec3& b, const LineStyle& pen, bool direct, bool boxTest, int steps);
    // A filled arrowhead of world length h with its tip at P, pointing along V as projected.
    void DrawVector3D(const Vec3& p, const Vec3& v, Real h, const LineStyle& pen);

    // The axes with their names and arrowheads, then the view box with its corner labels.
    int DrawAxesAndBox();
    int DrawAxis(const Vec3& from, const Vec3& to, const LineStyle& pen, int steps, int k);
    int DrawViewBox(int steps, const LineStyle& pen);

    // Intrinsic curve n over its family, the parameters saved and restored.
    int DrawIntrinsicCurve(int n);

    DrawingSurface& Surface() { return s_; }
    // No key is taken from here on: the overlays drawn over the scene do not stop.
    void IgnoreKeys() { loop_ = LoopControl(); }

private:
    // The drawers of the space kinds, registered beside the kind table (one per kind).
    using KindDrawer = int (TScene3D::*)(int n);
    static const ItemDrawerTable<KindDrawer>& KindDrawers();
    int DrawPointItem(int n);
    int DrawSurfaceItem(int n);
    int DrawSolutionItem(int n);
    int DrawSequenceItem(int n);
    int DrawCrossingItem(int n);

    int Poll();
    LineStyle ItemStyle(const PlotItem& item) const;
    void SelectStyle(const LineStyle& style);
    TPoint Pixel(const Vec2& p) const;
    // The segment pa-pb on the surface (already clipped).
    void Segment(const Vec2& pa, const Vec2& pb, const LineStyle& pen);
    // The family loop of curves and intrinsic curves around `member`.
    template <class Member>
    int FamilyLoop(const PlotItem& item, Member member);
    // The arrowhead length of item n's arrow size in world units.
    Real ArrowLength(const PlotItem& item) const;
    void DrawBoxLabels();
    // The samples of one line or curve as a curve of the surface: the visible samples in view
    // joined, the curve broken at the others.
    void BeginRun(int samples, const LineStyle& style, const char* comment);
    void RunSample(bool ok, const Vec3& p);
    // DrawSurfaceMeshLine with the item's sampler and a buffer kept over the lines.
    int DrawSurfaceMeshLine(int n, int direction, int samples, Real v, const LineStyle* style,
                            SurfaceSampler& points, std::vector<Real>& ts);

    TPlotRWin& w_;
    const Scene3DOptions& options_;
    TOsbWing::TSurfacePass& pass_;
    DrawingSurface& s_;
    LoopControl loop_;
    // The box's corner labels: texts, anchors and pixel corners.
    struct BoxLabel {
        std::string text;
        Vec2 anchor;
        TPoint corner;
        bool shown = false;
    };
    BoxLabel labels_[2];
};

}  // namespace marlith
