/*
 * Implements the view-box normalisation, the view constants and the projections declared in the
 * header. Project3D reads only cached values: V, K1 and K2 from ComputeViewConstants, and the box
 * centre and scale. So ComputeViewConstants must run again after the observer, the cubic flag or
 * the box centre changes, and ComputeViewBoxScale after the corners change. Otherwise a projection
 * uses stale numbers. The constructor computes the constants once, so a fresh state projects
 * straight away.
 */
#include "document/core/projection.h"

#include <cmath>

namespace marlith {

namespace {

Real ScaleOf(Real low, Real high) {
    Real extent = high - low;
    // The negated test also catches a NaN extent, which becomes +kMinViewBoxExtent. A flat axis,
    // for example low 3 and high 3, gets the scale 1e12. A tiny reversed extent keeps its negative
    // sign.
    if (!(std::fabs(extent) >= kMinViewBoxExtent)) extent = extent < 0 ? -kMinViewBoxExtent : kMinViewBoxExtent;
    return 1 / extent;
}

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Real Manhattan(const Vec3& a, const Vec3& b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}

}  // namespace

// With the default observer (30, 40, 20) and centre (1, 1, 1), V is (29, 39, 19) and h is about
// 48.6, so no nudge happens.
ViewState3D::ViewState3D() { ComputeViewConstants(*this); }

void NormalizeToViewBox(const ViewState3D& v, Vec3& p) {
    p.x = (p.x - v.ViewBoxCentre.x) * v.ViewBoxScale.x;
    p.y = (p.y - v.ViewBoxCentre.y) * v.ViewBoxScale.y;
    p.z = (p.z - v.ViewBoxCentre.z) * v.ViewBoxScale.z;
}

void DenormalizeFromViewBox(const ViewState3D& v, Vec3& p) {
    p.x = p.x / v.ViewBoxScale.x + v.ViewBoxCentre.x;
    p.y = p.y / v.ViewBoxScale.y + v.ViewBoxCentre.y;
    p.z = p.z / v.ViewBoxScale.z + v.ViewBoxCentre.z;
}

void ComputeViewBoxScale(ViewState3D& v) {
    v.ViewBoxScale = {ScaleOf(v.ViewBoxMin.x, v.ViewBoxMax.x), ScaleOf(v.ViewBoxMin.y, v.ViewBoxMax.y),
                      ScaleOf(v.ViewBoxMin.z, v.ViewBoxMax.z)};
}

void ComputeViewConstants(ViewState3D& v) {
    // This is a reference, so the nudge below moves the state's own observer, not a copy.
    Vec3& observer = v.CubicView ? v.CubicObserver : v.Observer;
    // In normalised box coordinates the box centre is the origin, so the cubic V is measured from
    // (0, 0, 0).
    const Vec3 origin = v.CubicView ? Vec3() : v.ViewBoxCentre;
    Vec3 V = Sub(observer, origin);
    Real norm = std::sqrt(V.x * V.x + V.y * V.y + V.z * V.z);
    Real h = std::sqrt(V.x * V.x + V.y * V.y);
    // The negated tests also take NaN. For example, observer (1, 1, 20) and centre (1, 1, 1) give
    // V = (0, 0, 19) and h = 0. The step is 1.9e-5, so the observer becomes (1, 1 - 1.9e-5, 20)
    // with z unchanged. An observer exactly at the centre (norm 0) steps by 1e-6.
    if (!(h >= kObserverNudge * norm) || !(norm > 0)) {
        // On (or next to) the vertical through the centre: step off it toward -y.
        const Real step = kObserverNudge * (norm > 0 ? norm : 1);
        observer.x = origin.x;
        observer.y = origin.y - step;
        V = Sub(observer, origin);
        norm = std::sqrt(V.x * V.x + V.y * V.y + V.z * V.z);
        h = std::sqrt(V.x * V.x + V.y * V.y);
    }
    v.ViewVector = V;
    v.ViewNormSquared = norm * norm;
    v.ViewNorm = norm;
    v.HorizontalSquared = h * h;
    // These divisions rely on h being positive after the nudge.
    v.ViewScaleX = v.ViewNormSquared / h;
    v.ViewScaleY = norm / h;
    v.InverseNormTimesH = 1 / (norm * h);
    ComputeViewHorizontalAxis(v);
}

void ComputeViewHorizontalAxis(ViewState3D& v) {
    const Vec3& V = v.ViewVector;
    const Real h = std::sqrt(V.x * V.x + V.y * V.y);
    // A V that is still zero, as before any constants exist, would divide by zero here.
    if (!(h > 0)) {
        v.ViewHorizontalAxis = {1, 0, 0};
        return;
    }
    const Real inv = 1 / h;
    // For V = (29, 39, 19) this gives H = (-39, 29, 0) / 48.6, a horizontal unit vector
    // perpendicular to V.
    v.ViewHorizontalAxis = {-V.y * inv, V.x * inv, 0};
}

Vec2 Project3D(const ViewState3D& v, Vec3 p) {
    Vec3 d;
    if (v.CubicView) {
        NormalizeToViewBox(v, p);
        d = Sub(v.CubicObserver, p);
    } else {
        d = Sub(v.Observer, p);
    }
    const Vec3& V = v.ViewVector;
    const Real w = d.x * V.x + d.y * V.y + d.z * V.z;
    // A point on the plane through the observer perpendicular to V would divide by zero. The fixed
    // factor replaces 1/w there, and w's sign is dropped.
    const Real f = std::fabs(w) < kNearZero ? kOnObserverPlaneFactor : 1 / w;
    // For the box centre in the plain view, d equals V, so both numerators are zero and it lands
    // at (0, 0).
    return {(V.y * d.x - V.x * d.y) * v.ViewScaleX * f,
            (V.z * (V.x * d.x + V.y * d.y) - v.HorizontalSquared * d.z) * v.ViewScaleY * f};
}

// Only kProjectTZOrX looks at the dimension.
void ProjectForDrawing(const ViewState3D& v, int mode, int dimension, const Vec3& p, Real t, Vec2& out) {
    switch (mode) {
        case kProjectXY: out = {p.x, p.y}; break;
        case kProjectZX: out = {p.z, p.x}; break;
        case kProjectYZ: out = {p.y, p.z}; break;
        case kProjectPerspective: out = Project3D(v, p); break;
        case kProjectTX: out = {t, p.x}; break;
        case kProjectTY: out = {t, p.y}; break;
        case kProjectTZOrX: out = {t, dimension == 3 ? p.z : p.x}; break;
        case kProjectTZ: out = {t, p.z}; break;
        default: break;
    }
}

// p is taken by value, so normalising it leaves the caller's point alone.
bool IsTooCloseToBox(const ViewState3D& v, Vec3 p) {
    NormalizeToViewBox(v, p);
    return std::fabs(p.x) < 2 && std::fabs(p.y) < 2;
}

bool IsTooFarFromBox(const ViewState3D& v, const Vec3& p) {
    // For the default box (0,0,0)-(2,2,2) the box size is 6, so a point is too far beyond a
    // Manhattan distance of 60000 from the centre.
    return Manhattan(p, v.ViewBoxCentre) > 10000 * Manhattan(v.ViewBoxMax, v.ViewBoxMin);
}

}  // namespace marlith
