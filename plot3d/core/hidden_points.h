#pragma once
// The hidden-point tests of the 3D window, one per surface kind: whether a surface lies between
// a point and the observer. The point they are given has already been moved one short step
// toward the observer (document/core/visibility.h, HiddenTestPoint), so a point on a surface is
// not hidden by that surface itself.
//
// Surfaces that are graphs of a function (explicit z = f(x, y), implicit F(x, y, z) = 0,
// cylindrical z = f(r, t)) are tested by a sign walk: the sight line from the point to the
// observer is clipped to the surface's domain (the x-y rectangle, or the disc r <= r max) and to
// the z slab of the item's box, and walked in N equal steps (the window's sight-line steps);
// a change of sign of "point minus surface" on the way means the surface is crossed. A sign of 0
// (the formula fails there, or the point lies within 1e-16 of the surface) never makes a change.
//
// Surfaces known by their mesh only are tested patch by patch: a patch hides the point when the
// observer and the point lie on opposite sides of each of the three triangles of the patch (up
// to the plane tolerance) and the point's projection lies inside the projected patch (winding
// rule) and not on its outline: a mesh line's sample lies on the outline of the patches it
// bounds, and is not hidden by them however steeply they turn from the observer. A plane uses
// its four corners as one patch. Parametric surfaces (303, 306, 307, 316) hide anything only
// while the window's "avoid parametrics" option is on.
//
// The plane tolerance compares a product of two distances, a squared length: it is scaled by the
// square of the scene's size relative to the default box 0..2, so that a scene and a copy of it
// scaled by any factor hide the same points. Patches with a grid point that failed to evaluate
// take no part.
//
// A sight line that is vertical within 1e-16 (the observer straight above or below the point)
// is walked whole from the point to the observer when the point lies over the domain.
//
// Formulas are run as flat evaluation programs. Inside a scene (BeginScene .. EndScene) the
// programs and the patch planes of each item are made once and kept; outside one every test
// makes its own, so nothing is kept that an edit of the items could leave stale.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/vectors.h"
#include "document/core/inventory.h"
#include "document/core/projection.h"

namespace marlith {

class EvalProgram;
class FormulaEngine;
class SurfaceBounds;

// The Manhattan size of the default view box 0..2, against which the plane tolerance is scaled.
inline constexpr Real kReferenceSceneSize = 6;
// The tolerance of the sign tests and of the sight line's lift.
inline constexpr Real kHiddenTolerance = 1e-16L;
// How near a projected patch's outline a point counts as on it, per unit of the projected
// coordinates' size (far above the rounding of a projection, far below a pixel).
inline constexpr Real kOutlineTolerance = 1e-12L;

struct HiddenPointSettings {
    // Steps of the sign walk (the window's sight-line steps, at least 1; fewer hide nothing).
    int SightSteps = 12;
    // The plane tolerance of the patch test at the default scene size (the setting x 0.001).
    Real PlaneTolerance = 0.1L;
    // "Avoid parametrics": parametric surfaces hide points.
    bool HideByParametrics = false;
};

// Nonzero winding number of the closed polygon around p (points on an edge may go either way).
bool PointInPolygonWinding(const Vec2* polygon, int count, const Vec2& p);
// p lies within `within` of an edge of the closed polygon.
bool PointOnPolygonOutline(const Vec2* polygon, int count, const Vec2& p, Real within);

// The part of the sight line from q to the observer above the item's x-y rectangle (the box's
// x and y ranges for implicit surfaces, the parameter ranges otherwise): b on q's side, a on the
// observer's. False when it misses the rectangle. `force` is the clip's force flag.
bool ClipSightLine(const PlotItem& item, const Vec3& observer, const Vec3& q, Vec3& a, Vec3& b, bool force);
// The same above the disc of radius r max (the first range's upper bound) about the z axis;
// false when the line misses or only touches the circle.
bool ClipSightLineToDisc(const PlotItem& item, const Vec3& observer, const Vec3& q, Vec3& a, Vec3& b);
// The part of [b, a] between the z bounds of the item's box; d = a - b of the clipped ends.
// False when both ends lie below the slab or both above it.
bool ClipSegmentToItemZSlab(const PlotItem& item, Vec3& a, Vec3& b, Vec3& d);

class HiddenPointTests {
public:
    HiddenPointTests(FormulaEngine& engine, const Inventory& items, const ViewState3D& view);
    ~HiddenPointTests();
    HiddenPointTests(const HiddenPointTests&) = delete;
    HiddenPointTests& operator=(const HiddenPointTests&) = delete;

    HiddenPointSettings Settings;
    // Asked before every formula run of a walk (a walk can take as many runs as the sight line
    // has steps): true ends the walks of the scene, which then hide nothing until the next
    // BeginScene. Empty: never.
    std::function<bool()> StopAsked;

    // The inventory the item indices refer to (a window hands its own before each test, as the
    // inventory it shows can change).
    void SetItems(const Inventory& items) { items_ = &items; }

    // Keep programs and patch planes until EndScene (the items must not change in between).
    void BeginScene();
    void EndScene();
    bool InScene() const { return inScene_; }
    // StopAsked answered true in the scene under way.
    bool Stopped() const { return stopped_; }

    bool HiddenByExplicit(int n, const Vec3& q);
    bool HiddenByImplicit(int n, const Vec3& q);
    bool HiddenByCylindrical(int n, const Vec3& q);
    bool HiddenByParametric(int n, const Vec3& q);
    bool HiddenByPlane(int n, const Vec3& q);

    // -1, 0 or +1: P.z minus the surface's z, the implicit function at P, P.z minus the z of
    // sheet k of a cylindrical surface (the angle of P put into [t low + 2 pi k, t low + 2 pi k +
    // 2 pi)). The parameters X, Y, Z (or R, T) are left at P's values.
    int ExplicitSign(int n, const Vec3& p);
    int ImplicitSign(int n, const Vec3& p);
    int CylindricalSign(int n, const Vec3& p, int k);

    // The plane tolerance of the current scene (squared-length units).
    Real ScaledPlaneTolerance() const;

private:
    struct ItemCache;
    class CallScope;
    ItemCache& CacheOf(int n);
    EvalProgram& ProgramOf(int n, int slot);
    // The bounds of the item's tree in `slot`; null when it has none.
    const SurfaceBounds* BoundsOf(int n, int slot);
    const std::vector<Real>& PatchPlanesOf(int n);
    int SignOf(Real d) const;
    // The item's tree in `slot` with X, Y and Z set to p.
    bool RunAtPoint(int n, int slot, const Vec3& p, Real& out);
    bool SignWalk(int n, Vec3 a, Vec3 b, int sheets, int kind);
    // ClipSightLine for a graph item, the last answer kept for the same rectangle, point and
    // observer (to the bit).
    bool ClipForGraph(int n, const Vec3& q, Vec3& a, Vec3& b);
    struct SightClip {
        bool valid = false, ok = false;
        Real x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        Vec3 q, o, a, b;
    };
    SightClip lastClip_;
    // Per item: whether its last graph walk met a crossing, how many more walks go without the
    // bounds of the near stretch and of the rest of the line, and which stretches further on
    // (bit k: the k-th after the near one) the next walk goes through without bounds.
    struct WalkHistory {
        bool hidden = false;
        std::uint8_t nearEnd = 0, rest = 0;
        std::uint32_t stretches = 0;
    };
    std::vector<WalkHistory> history_;
    bool GraphWalk(int n, const Vec3& a, const Vec3& b, const Vec3& s, int steps, bool explicitZ);

    FormulaEngine& engine_;
    const Inventory* items_;
    const ViewState3D& view_;
    bool inScene_ = false;
    bool stopped_ = false;
    // StopAsked during a scene, remembered for the rest of it.
    bool Stop() {
        if (!stopped_ && inScene_ && StopAsked && StopAsked()) stopped_ = true;
        return stopped_;
    }
    int depth_ = 0;
    std::vector<std::unique_ptr<ItemCache>> cache_;
};

}  // namespace marlith
