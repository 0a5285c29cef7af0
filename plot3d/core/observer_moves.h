#pragma once
// How the 3D window's view commands move the observer, what the observer dialog shows of it, and
// the small computations of the spin, the slider animation, the direction field's grid, the
// drop lines of points and the picking of a point on the sight line. Pure computation on the
// view state (document/core/projection.h); the window adds the redraws.

#include <array>
#include <cstdint>
#include <vector>

#include "base/vectors.h"
#include "document/core/projection.h"

namespace marlith {

// ---- observer moves ----

// The observer relative to the centre: the cubic observer in the cubic view, else Observer minus
// the box centre.
Vec3 ObserverOffset(const ViewState3D& v);
// Stores an offset back: in the cubic view the cubic observer (and the observer denormalised),
// otherwise the observer (centre + offset) and the cubic observer normalised.
void SetObserverOffset(ViewState3D& v, const Vec3& offset);

// The observer turned about the vertical through the box centre by `angle` (negated for left).
void RotateAboutZ(ViewState3D& v, Real angle, bool left);
// The observer raised (or lowered) by 2.5 % of the elevation left to the pole, or by 0.025 pi/2
// toward the horizon; false, and nothing changed, on the vertical through the centre.
bool RotateUpDown(ViewState3D& v, bool up);
// Observer = centre + f (Observer - centre); then the distance clamp and the cubic observer.
void ScaleObserverDistance(ViewState3D& v, Real f);
// The factor of "In&finito": 1000 times the Manhattan size of the box.
Real InfiniteDistanceFactor(const ViewState3D& v);
// The isometric observer (s, s, s), s = 8000 times the Manhattan size of the box.
Vec3 IsometricObserver(const ViewState3D& v);

// ---- the observer dialog ----

// (rho, theta, phi) of a point about the origin: theta in (-pi, pi], phi from the z axis (0
// above and pi below for a point at the origin); in degrees when asked.
Vec3 SphericalOfObserver(const Vec3& o, bool degrees);
// Whether an observer typed in the dialog is refused: 115 too close to the box, 118 too far,
// else 0.
int ObserverPlacementCode(const ViewState3D& v, const Vec3& o);

// ---- spin and slider animation ----

// The keys of the playback loops.
inline constexpr int kSpinKeyReverse = ' ';
inline constexpr int kSpinKeySlower = 'L';
inline constexpr int kSpinKeyFaster = 'R';
inline constexpr int kSpinDelayStep = 5;
// The playback delay after one key: L adds 5, R takes 5 away while it is above 5.
int SpinDelayAfterKey(int delay, int key);
// The next frame of a looping playback of `count` frames in direction +1 or -1.
int NextSpinFrame(int frame, int direction, int count);

// One step of a slider animation over positions 0..m: the next position and direction (cyclic
// runs wrap, back-and-forth runs turn without repeating the bound).
struct SliderStep {
    int position = 0;
    int direction = 1;
};
SliderStep NextSliderPosition(SliderStep s, int m, bool backAndForth);
// The position of value v between lo and hi on a slider of m units (rounded half away from 0).
int SliderPositionOf(Real lo, Real v, Real hi, int m);

// ---- direction field ----

// The grid of a direction field in a box with n divisions: each axis stepped by its own extent
// / n, (n + 1)^3 points from the minimum corner; none for n below 1.
std::vector<Vec3> FieldGridPoints(const Vec3& lo, const Vec3& hi, int n);

// ---- point drop lines ----

// The six base-4 digits of a drop-line code, least significant first.
std::array<int, 6> DropLineDigits(int code);
// The samples of an angle arc: the angle limited to 2 pi, 120 |a| / (2 pi) rounded, plus 2.
int ArcSampleCount(Real angle, Real& limited);

// ---- picking ----

// Which component of the sight direction gives the line parameters of points on the sight line:
// the one of largest magnitude (0 x, 1 y, 2 z).
int SightComponent(const Vec3& d);
// The parameter s of point a on the line o + s d along that component.
Real SightParameter(const Vec3& a, const Vec3& o, const Vec3& d);

}  // namespace marlith
