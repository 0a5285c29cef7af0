/*
 * Computes the view-plane point under a screen position, the scene box with the observer range
 * that follows from it, and the 2D fit of the box's projection. ComputeSceneBox is the main path.
 * It gathers the item boxes, widens flat axes, derives the centre and sight step, clamps the
 * observer, then rescales and normalises the cubic observer. The steps run in that order because
 * each one reads what the step before it set.
 */
#include "plot3d/core/view_geometry.h"

#include <cmath>

#include "base/geometry.h"
#include "formula/core/constants.h"

namespace marlith {

Vec3 ScreenToViewPlane(const ViewState3D& v, Real x, Real y) {
    const Vec3& D = v.ViewVector;
    // Dividing by rR (ViewNorm times the square root of HorizontalSquared) scales both in-plane
    // directions to unit length.
    const Real rR = v.ViewNorm * std::sqrt(v.HorizontalSquared);
    const Real R = v.ViewNorm;
    const Vec3 c = v.CubicView ? Vec3() : v.ViewBoxCentre;
    return {c.x + (R * x * -D.y - D.z * y * D.x) / rR, c.y + (R * x * D.x - D.z * y * D.y) / rR,
            c.z + v.HorizontalSquared * y / rR};
}

Vec3 ObserverForBox(const ViewState3D& v) {
    const Vec3& lo = v.ViewBoxMin;
    const Vec3& hi = v.ViewBoxMax;
    const Vec3& c = v.ViewBoxCentre;
    // Example: the default box 0..2 with centre (1, 1, 1) gives (1 + 29, 1 + 39, 1 + 19) = (30,
    // 40, 20).
    return {c.x + 14.5L * (hi.x - lo.x), c.y + 19.5L * (hi.y - lo.y), c.z + 9.5L * (hi.z - lo.z)};
}

bool ClampObserverDistance(ViewState3D& v) {
    const Vec3 before = v.Observer;
    Vec3& o = v.Observer;
    int n = 0;
    while (IsTooFarFromBox(v, o) && n++ < kObserverScaleLimit) o = {o.x * 0.5L, o.y * 0.5L, o.z * 0.5L};
    n = 0;
    while (IsTooCloseToBox(v, o) && n++ < kObserverScaleLimit) o = {o.x * 2, o.y * 2, o.z * 2};
    // Still out of range after both loops, the observer is placed relative to the box instead.
    if (IsTooFarFromBox(v, o) || IsTooCloseToBox(v, o)) o = ObserverForBox(v);
    return o.x != before.x || o.y != before.y || o.z != before.z;
}

bool ComputeSceneBox(ViewState3D& v, const Inventory& items, const SceneAxes& axes, Real& sightStepLength) {
    const Vec3 oldMin = v.ViewBoxMin, oldMax = v.ViewBoxMax;
    // Starts inverted so that the first UpdateBox3 sets both corners.
    Vec3 lo(BigValue, BigValue, BigValue), hi(-BigValue, -BigValue, -BigValue);
    int shown = 0;
    for (int n = 0; n <= items.LastIndex; ++n) {
        const PlotItem& it = items.Items[std::size_t(n)];
        if (!it.Shown) continue;
        ++shown;
        UpdateBox3(lo, it.BoxMin, hi);
        UpdateBox3(lo, it.BoxMax, hi);
    }
    // With nothing shown, the axis tips alone give the box its extent; with locked lengths, the
    // box always reaches the tips.
    if (axes.LengthsLocked || shown == 0) {
        UpdateBox3(lo, Vec3(axes.Max.x, 0, 0), hi);
        UpdateBox3(lo, Vec3(0, axes.Max.y, 0), hi);
        UpdateBox3(lo, Vec3(0, 0, axes.Max.z), hi);
    }
    // Leaving early keeps the old box, centre, scale and observer, so nothing downstream is
    // recomputed.
    if (Vec3ManhattanDistance(lo, oldMin) < kSceneBoxMinExtent && Vec3ManhattanDistance(hi, oldMax) < kSceneBoxMinExtent)
        return false;
    v.ViewBoxMin = lo;
    v.ViewBoxMax = hi;
    WidenFlatSceneBox(v);
    // Read again because WidenFlatSceneBox may have raised the maximum; the minimum is left
    // unchanged.
    hi = v.ViewBoxMax;
    v.ViewBoxCentre = Vec3Midpoint(lo, hi);
    // Example: a box spanning 0..2 in both x and y gives 0.001 × (2 + 2) = 0.004.
    sightStepLength = kSightStepFactor * (std::fabs(hi.x - lo.x) + std::fabs(hi.y - lo.y));
    ClampObserverDistance(v);
    ComputeViewBoxScale(v);
    // Copied only after clamping and scaling, so the cubic observer is normalised from the final
    // observer.
    v.CubicObserver = v.Observer;
    NormalizeToViewBox(v, v.CubicObserver);
    return true;
}

void WidenFlatSceneBox(ViewState3D& v) {
    const Vec3& lo = v.ViewBoxMin;
    Vec3& hi = v.ViewBoxMax;
    // Written so that a maximum that is not a number is replaced too.
    if (!(hi.x >= lo.x + kSceneBoxMinExtent)) hi.x = lo.x + 1;
    if (!(hi.y >= lo.y + kSceneBoxMinExtent)) hi.y = lo.y + 1;
    if (!(hi.z >= lo.z + kSceneBoxMinExtent)) hi.z = lo.z + 1;
}

BoxFit ComputeBoxFit(ViewState3D& v, const Vec3& lo, const Vec3& hi) {
    ComputeViewConstants(v);
    Real xl = BigValue, xh = -BigValue, yl = BigValue, yh = -BigValue;
    for (int k = 0; k < 8; ++k) {
        // Bits 4, 2 and 1 of k pick lo or hi for x, y and z, so the eight values of k cover every
        // corner once.
        const Vec3 corner((k & 4) ? lo.x : hi.x, (k & 2) ? lo.y : hi.y, (k & 1) ? lo.z : hi.z);
        const Vec2 p = Project3D(v, corner);
        if (p.x < xl) xl = p.x;
        if (p.x > xh) xh = p.x;
        if (p.y < yl) yl = p.y;
        if (p.y > yh) yh = p.y;
    }
    // Example: projected x from -1 to 3 gives centre 1 and half width 0.55 × 4.01 = 2.2055.
    return {(xl + xh) / 2, (yl + yh) / 2, 0.55L * (xh + 0.01L - xl), 0.55L * (yh + 0.01L - yl)};
}

void FitCorners(const ViewState3D& v, const SceneAxes& axes, Vec3& lo, Vec3& hi) {
    lo = v.ViewBoxMin;
    hi = v.ViewBoxMax;
    // With the axes hidden, the scene box alone is fitted.
    if (!axes.Shown) return;
    UpdateBox3(lo, axes.Max, hi);
    UpdateBox3(lo, axes.Min, hi);
}

}  // namespace marlith
