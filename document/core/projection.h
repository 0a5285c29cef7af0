#pragma once
// How a point with three coordinates and a time becomes a plane world point of a plot window:
// the normalisation to the window's view box, the perspective projection seen from the observer,
// the choice of a coordinate pair by the window's projection mode, and the observer's distance
// tests.
//
// The perspective projection is a central projection from the observer onto the plane through
// the box centre perpendicular to V (the direction from the box centre to the observer), at unit
// scale in that plane: the box centre projects to (0, 0), H = (-Vy, Vx, 0) / h is the screen's x
// direction. In the cubic view the same happens in normalised box coordinates, so the box is
// seen as a cube whatever its proportions.
//
// The view constants divide by h, the length of V's horizontal part, so an observer on the
// vertical through the box centre has no projection: ComputeViewConstants nudges such an
// observer off that line (by a millionth of its distance, toward -y, so that x still runs to
// the right) before it computes them.

#include <cstdint>

#include "base/vectors.h"

namespace marlith {

// Projection modes: how ProjectForDrawing turns (p, t) into a plane point.
enum ProjectionModeCode : std::int16_t {
    kProjectXY = 3,
    kProjectZX = 5,
    kProjectYZ = 6,
    kProjectPerspective = 7,
    kProjectTX = 9,
    kProjectTY = 10,
    kProjectTZOrX = 11,  // (t, z) in a window of dimension 3, (t, x) otherwise
    kProjectTZ = 12,
};

// The smallest extent a view-box axis is given (a flat box would divide by zero).
inline constexpr Real kMinViewBoxExtent = 1e-12L;
// An observer whose horizontal distance from the box centre is below this fraction of its
// distance is moved off the vertical by that fraction.
inline constexpr Real kObserverNudge = 1e-6L;
// Below this |d . V| a point lies on the observer's plane and gets the factor 1e16.
inline constexpr Real kNearZero = 1e-16L;
inline constexpr Real kOnObserverPlaneFactor = 1e16L;

// The 3D view state of a plot window: the view box and the observer (set by the 3D window), and
// the view constants derived from them.
struct ViewState3D {
    Vec3 ViewBoxMin{0, 0, 0};
    Vec3 ViewBoxMax{2, 2, 2};
    Vec3 ViewBoxCentre{1, 1, 1};
    Vec3 ViewBoxScale{0.5L, 0.5L, 0.5L};  // per axis 1 / (max - min)
    Vec3 Observer{30, 40, 20};
    std::uint8_t CubicView = 0;
    Vec3 CubicObserver{14.5L, 19.5L, 9.5L};  // the observer in normalised box coordinates
    // ---- the view constants (ComputeViewConstants) ----
    Vec3 ViewVector;         // V
    Real ViewScaleX = 0;     // K1 = |V|^2 / h
    Real ViewScaleY = 0;     // K2 = |V| / h
    Real ViewNormSquared = 0;
    Real ViewNorm = 0;
    Real HorizontalSquared = 0;  // h^2
    Real InverseNormTimesH = 0;  // 1 / (|V| h)
    Vec3 ViewHorizontalAxis;     // H

    ViewState3D();
};

// p := ((px - mx) sx, (py - my) sy, (pz - mz) sz) with m the centre and s the scale.
void NormalizeToViewBox(const ViewState3D& v, Vec3& p);
void DenormalizeFromViewBox(const ViewState3D& v, Vec3& p);
// ViewBoxScale from the corners; an extent below kMinViewBoxExtent counts as that (its sign
// kept). The centre is not changed.
void ComputeViewBoxScale(ViewState3D& v);
// V from the observer (or the cubic observer), nudging it off the vertical through the box
// centre when needed (see the header comment), then K1, K2, |V|^2, |V|, h^2 and 1/(|V| h), and
// ComputeViewHorizontalAxis.
void ComputeViewConstants(ViewState3D& v);
// H := (-Vy, Vx, 0) / h; (1, 0, 0) while h is 0 (constants not yet computed).
void ComputeViewHorizontalAxis(ViewState3D& v);

// The perspective projection of p (one dot product, two products, one division).
Vec2 Project3D(const ViewState3D& v, Vec3 p);
// The plane point of p at time t by the projection mode; modes outside the table leave `out` as
// it was.
void ProjectForDrawing(const ViewState3D& v, int mode, int dimension, const Vec3& p, Real t, Vec2& out);

// After normalisation, |x| and |y| both below 2: the observer stands inside the vertical prism
// around the box, however high above or below it (z does not count). Doubling does not end this
// for an observer on the vertical through a box centred near that axis: callers that double
// bound their loop.
bool IsTooCloseToBox(const ViewState3D& v, Vec3 p);
// The Manhattan distance from p to the box centre exceeds 10000 times the box's own Manhattan
// size.
bool IsTooFarFromBox(const ViewState3D& v, const Vec3& p);

}  // namespace marlith
