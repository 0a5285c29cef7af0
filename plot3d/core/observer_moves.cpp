/*
 * Moves the observer of a 3D view and computes the small values the window and its dialogs need.
 * Every observer move goes through ObserverOffset and SetObserverOffset, which keep the plain and
 * cubic observers in step. The other functions are independent helpers for spin, slider animation,
 * field grids, drop-line codes and sight-line picking.
 */
#include "plot3d/core/observer_moves.h"

#include <algorithm>
#include <cmath>

#include "base/geometry.h"
#include "plot3d/core/view_geometry.h"
#include "formula/core/constants.h"

namespace marlith {

namespace {

constexpr Real kUpDownFraction = 0.025L;
constexpr Real kVerticalLimit = 1e-16L;
constexpr Real kInfiniteFactor = 1000;
constexpr Real kIsometricFactor = 8000;
constexpr int kCodeTooClose = 115;
constexpr int kCodeTooFar = 118;

Real BoxSize(const ViewState3D& v) { return Vec3ManhattanDistance(v.ViewBoxMin, v.ViewBoxMax); }

}  // namespace

Vec3 ObserverOffset(const ViewState3D& v) {
    if (v.CubicView) return v.CubicObserver;
    return {v.Observer.x - v.ViewBoxCentre.x, v.Observer.y - v.ViewBoxCentre.y, v.Observer.z - v.ViewBoxCentre.z};
}

void SetObserverOffset(ViewState3D& v, const Vec3& offset) {
    if (v.CubicView) {
        v.CubicObserver = offset;
        Vec3 o = offset;
        DenormalizeFromViewBox(v, o);
        v.Observer = o;
    } else {
        v.Observer = {v.ViewBoxCentre.x + offset.x, v.ViewBoxCentre.y + offset.y, v.ViewBoxCentre.z + offset.z};
        Vec3 c = v.Observer;
        NormalizeToViewBox(v, c);
        v.CubicObserver = c;
    }
}

void RotateAboutZ(ViewState3D& v, Real angle, bool left) {
    const Real ca = std::cos(angle);
    Real sa = std::sin(angle);
    // Negating the sine turns the observer by -angle, which is clockwise seen from above.
    if (left) sa = -sa;
    const Vec3 V = ObserverOffset(v);
    SetObserverOffset(v, {ca * V.x - sa * V.y, sa * V.x + ca * V.y, V.z});
}

bool RotateUpDown(ViewState3D& v, bool up) {
    Vec3 V = ObserverOffset(v);
    const Real h = std::sqrt(V.x * V.x + V.y * V.y);
    // Directly above or below the centre the horizontal distance is zero and the elevation is
    // undefined, so nothing moves.
    if (h < kVerticalLimit) return false;
    const Real phi = std::atan(V.z / h);
    Real next = phi;
    // phi is the elevation above the horizontal plane. Moving up from above the horizon adds 2.5%
    // of the gap to pi/2, so the pole is never reached; from the horizon or below it adds a fixed
    // 0.025 pi/2. h is kept, and z is rebuilt from tan.
    if (up)
        next = phi > 0 ? phi + kUpDownFraction * (HalfPi - phi) : phi + kUpDownFraction * HalfPi;
    else
        next = phi < 0 ? phi - kUpDownFraction * (HalfPi + phi) : phi - kUpDownFraction * HalfPi;
    V.z = h * std::tan(next);
    SetObserverOffset(v, V);
    return true;
}

void ScaleObserverDistance(ViewState3D& v, Real f) {
    const Vec3& c = v.ViewBoxCentre;
    v.Observer = {c.x + f * (v.Observer.x - c.x), c.y + f * (v.Observer.y - c.y), c.z + f * (v.Observer.z - c.z)};
    // The cubic observer is derived after the clamp, so it matches the observer as it is finally
    // stored.
    ClampObserverDistance(v);
    Vec3 cubic = v.Observer;
    NormalizeToViewBox(v, cubic);
    v.CubicObserver = cubic;
}

Real InfiniteDistanceFactor(const ViewState3D& v) { return kInfiniteFactor * BoxSize(v); }

Vec3 IsometricObserver(const ViewState3D& v) {
    const Real s = kIsometricFactor * BoxSize(v);
    return {s, s, s};
}

Vec3 SphericalOfObserver(const Vec3& o, bool degrees) {
    const Real rho = std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z);
    Real theta = VectorAngle(o.x, o.y);
    Real phi = 0;
    if (rho < kVerticalLimit)
        phi = o.z > 0 ? 0 : 2 * HalfPi;
    else
        phi = std::acos(o.z / rho);
    if (degrees) {
        const Real toDegrees = 180 * (1 / (2 * HalfPi));
        theta *= toDegrees;
        phi *= toDegrees;
    }
    return {rho, theta, phi};
}

int ObserverPlacementCode(const ViewState3D& v, const Vec3& o) {
    if (IsTooCloseToBox(v, o)) return kCodeTooClose;
    if (IsTooFarFromBox(v, o)) return kCodeTooFar;
    return 0;
}

int SpinDelayAfterKey(int delay, int key) {
    if (key == kSpinKeySlower) return delay + kSpinDelayStep;
    // R stops at 5: a delay of 10 becomes 5, and a delay of 5 stays 5.
    if (key == kSpinKeyFaster && delay > kSpinDelayStep) return delay - kSpinDelayStep;
    return delay;
}

int NextSpinFrame(int frame, int direction, int count) {
    if (count <= 0) return 0;
    int next = frame + direction;
    if (next >= count) next = 0;
    if (next < 0) next = count - 1;
    return next;
}

SliderStep NextSliderPosition(SliderStep s, int m, bool backAndForth) {
    s.position += s.direction;
    if (s.position < 0) {
        if (backAndForth) {
            // Back and forth with m = 4: moving up from 4, position 5 becomes 3 with direction -1,
            // and moving down from 0, position -1 becomes 1. A cyclic run wraps 5 to 0 and -1 to
            // 4.
            s.position = m > 0 ? 1 : 0;
            s.direction = 1;
        } else {
            s.position = m;
        }
    } else if (s.position > m) {
        if (backAndForth) {
            s.position = m > 0 ? m - 1 : 0;
            s.direction = -1;
        } else {
            s.position = 0;
        }
    }
    return s;
}

int SliderPositionOf(Real lo, Real v, Real hi, int m) {
    // A zero width, a NaN width or an empty slider gives 0. Example: lo 0, hi 10, v 2.5, m 4 gives
    // b = 1 and position 1; values beyond either end clamp to 0 or m.
    if (!(std::fabs(hi - lo) > 0) || m <= 0) return 0;
    const Real b = (v - lo) * Real(m) / (hi - lo);
    if (!std::isfinite(b)) return 0;
    const long r = std::lround(b);
    return int(std::clamp<long>(r, 0, m));
}

std::vector<Vec3> FieldGridPoints(const Vec3& lo, const Vec3& hi, int n) {
    std::vector<Vec3> points;
    if (n < 1) return points;
    const Vec3 h{(hi.x - lo.x) / n, (hi.y - lo.y) / n, (hi.z - lo.z) / n};
    points.reserve(std::size_t(n + 1) * std::size_t(n + 1) * std::size_t(n + 1));
    // z varies fastest, then y, then x; n = 2 gives 27 points.
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            for (int k = 0; k <= n; ++k) points.push_back({lo.x + i * h.x, lo.y + j * h.y, lo.z + k * h.z});
    return points;
}

std::array<int, 6> DropLineDigits(int code) {
    std::array<int, 6> d{};
    unsigned c = unsigned(code < 0 ? 0 : code);
    for (int& digit : d) {
        // Code 27 = 1*16 + 2*4 + 3 gives the digits 3, 2, 1, 0, 0, 0. Only the lowest 12 bits are
        // read, and a negative code counts as 0.
        digit = int(c % 4);
        c /= 4;
    }
    return d;
}

int ArcSampleCount(Real angle, Real& limited) {
    limited = std::fabs(angle) > TwoPi ? TwoPi : angle;
    // An angle of pi gives 60 + 2 = 62 samples; 3 pi is limited to 2 pi and gives 122.
    return int(std::lround(120 * std::fabs(limited) / TwoPi)) + 2;
}

int SightComponent(const Vec3& d) {
    const Real ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    // Ties go to x, then y. Picking the largest component keeps SightParameter's divisor as far
    // from zero as the direction allows.
    if (ax >= ay && ax >= az) return 0;
    return ay >= az ? 1 : 2;
}

Real SightParameter(const Vec3& a, const Vec3& o, const Vec3& d) {
    switch (SightComponent(d)) {
        case 0: return (a.x - o.x) / d.x;
        case 1: return (a.y - o.y) / d.y;
        default: return (a.z - o.z) / d.z;
    }
}

}  // namespace marlith
