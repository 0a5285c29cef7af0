#pragma once
// The geometry of a 3D window's view beyond the projection itself (document/core/projection.h
// holds the view box, the observer, the view constants and Project3D): the inverse of the
// projection on the view plane, the scene box as the union of the visible items' boxes, the
// bounds that keep the observer neither too near the box nor too far from it, and the 2D view
// that shows the projected box.
//
// The observer is scaled about the origin to bring it into range (halved while too far, doubled
// while too close). Both loops are bounded: an observer that a stored document or settings file
// puts where scaling cannot help (at the origin, or with the box far from the origin) is put
// back where a new window has it relative to its box (ObserverForBox).

#include <cstdint>

#include "base/vectors.h"
#include "document/core/inventory.h"
#include "document/core/projection.h"

namespace marlith {

// The smallest extent ComputeSceneBox leaves a box axis; a thinner axis gets one unit.
inline constexpr Real kSceneBoxMinExtent = 1e-13L;
// The most halvings and doublings of the observer in one ClampObserverDistance.
inline constexpr int kObserverScaleLimit = 200;
// The first step of a sight line's hidden-point test per unit of the box's x and y extents.
inline constexpr Real kSightStepFactor = 0.001L;

// The axes as the scene box sees them: their positive tips, the lengths locked by the user, and
// whether they are shown (FitWindowToBox takes both tips then).
struct SceneAxes {
    Vec3 Max{2, 2, 2};
    Vec3 Min{0, 0, 0};
    bool LengthsLocked = false;
    bool Shown = false;
};

// The point Q = centre + x H + y U of the view plane (through the box centre, perpendicular to
// the view direction) that projects to (x, y); in the cubic view in normalised coordinates.
Vec3 ScreenToViewPlane(const ViewState3D& v, Real x, Real y);

// The observer a box is seen from when nothing else says so: the box centre plus the box
// extents times (14.5, 19.5, 9.5), as the default observer (30, 40, 20) sees the default box
// 0..2.
Vec3 ObserverForBox(const ViewState3D& v);

// Halves the observer while it is too far from the box (IsTooFarFromBox), then doubles it while
// it is too close (IsTooCloseToBox), each at most kObserverScaleLimit times; an observer still
// out of range then becomes ObserverForBox. True when the observer changed.
bool ClampObserverDistance(ViewState3D& v);

// The scene box from the boxes of the visible items (and, with no visible item or the axis
// lengths locked, the three positive axis tips). False, and nothing else touched, when neither
// corner moved by 1e-13 (Manhattan distance). Otherwise a thin axis gets one unit, the centre,
// `sightStepLength`, the observer's range (ClampObserverDistance), the scale and the cubic
// observer follow, and true.
bool ComputeSceneBox(ViewState3D& v, const Inventory& items, const SceneAxes& axes, Real& sightStepLength);

// Every axis of the view box thinner than kSceneBoxMinExtent gets one unit (maximum = minimum +
// 1): for the box ComputeSceneBox finds and for one read from a file alike.
void WidenFlatSceneBox(ViewState3D& v);

// The 2D view in which the projected box fills the window with a margin: the projection of
// the eight corners of [lo, hi] (view constants computed first), half extents 0.55 x (extent
// + 0.01), centred on the projected extremes.
struct BoxFit {
    Real CentreX = 0;
    Real CentreY = 0;
    Real HalfWidth = 0;
    Real HalfHeight = 0;
};
BoxFit ComputeBoxFit(ViewState3D& v, const Vec3& lo, const Vec3& hi);
// The corners FitWindowToBox fits: the scene box, widened by both axis tips when the axes are
// shown.
void FitCorners(const ViewState3D& v, const SceneAxes& axes, Vec3& lo, Vec3& hi);

}  // namespace marlith
