/*
 * Pure functions that give the dependent windows of a plot window their axis letters, titles,
 * first views, first screen places and per-step world segments. A phase plane p always uses
 * coordinate axes 2p mod 3 and (2p + 1) mod 3. So plane 0 gives (x, y), plane 1 gives (z, x) and
 * plane 2 gives (y, z). PhaseLetter and InPlane both use this same mapping. Time windows are
 * picked by kind, and the kind equal to the dimension stands for all coordinates.
 */
#include "analysis/core/dependent_windows.h"

#include <algorithm>

#include "base/codepage.h"
#include "base/text_helpers.h"
#include "document/core/projection.h"

namespace marlith {

namespace {

// The time axis of a time window's first view.
constexpr Real kTimeHalfRange = 11.5L;
// A phase window's half extents per unit of the box's extent.
constexpr Real kPhaseHalfExtent = 0.54L;
// The cascade of the windows' first places, per window.
constexpr int kCascadeStep = 20;

// The coordinate letter of a phase plane's axis (0 horizontal, 1 vertical).
char PhaseLetter(int plane, int axis) { return char('x' + (2 * plane + axis) % 3); }

// Axis 0 is x, axis 1 is y, and any other value is z.
Real Coordinate(const Vec3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// The plane coordinates of a point in phase plane `plane`.
Vec2 InPlane(int plane, const Vec3& p) {
    // For example, plane 1 takes axes 2 and 0, so a point (1, 2, 3) becomes (3, 1).
    return {Coordinate(p, (2 * plane) % 3), Coordinate(p, (2 * plane + 1) % 3)};
}

}  // namespace

int PhaseProjectionMode(int plane) {
    static constexpr int modes[kPhasePlanes] = {kProjectXY, kProjectZX, kProjectYZ};
    // An out-of-range plane is clamped, so plane 5 gets plane 2's mode and -1 gets plane 0's.
    return modes[std::clamp(plane, 0, kPhasePlanes - 1)];
}

std::array<std::string, 2> TimeAxisNames(int kind, int dimension) {
    if (IsAllCoordinatesWindow(kind, dimension)) return {"t", ""};
    // The vertical letter is 'x' + kind, so kind 1 gives "y".
    return {"t", std::string(1, char('x' + kind))};
}

std::array<std::string, 2> PhaseAxisNames(int plane) {
    return {std::string(1, PhaseLetter(plane, 0)), std::string(1, PhaseLetter(plane, 1))};
}

std::string TimeWindowTitle(int kind, int dimension, const std::string& documentName,
                            const std::string& timeWindowText, const std::string& windowSuffix) {
    // For example, kind 0 in a plane window gives "tx" followed by the suffix.
    const std::string head =
        IsAllCoordinatesWindow(kind, dimension) ? timeWindowText : "t" + TimeAxisNames(kind, dimension)[1] + windowSuffix;
    return head + " [" + NameAsWin1252(FileNamePart(documentName, false)) + "]";
}

std::string PhaseWindowTitle(int plane, const std::string& documentName, const std::string& windowSuffix) {
    const std::array<std::string, 2> letters = PhaseAxisNames(plane);
    return letters[0] + letters[1] + windowSuffix + " [" + NameAsWin1252(FileNamePart(documentName, false)) +
           "]";
}

ViewBox2D TimeWindowView(int kind, int dimension, const ViewBox2D& parentView, const Vec3& boxMin,
                         const Vec3& boxMax) {
    Real low = 0, high = 0;
    // In space the vertical range comes from the view box. In the plane it comes from the parent
    // view.
    if (dimension == 3) {
        if (IsAllCoordinatesWindow(kind, dimension)) {
            low = std::min({boxMin.x, boxMin.y, boxMin.z});
            high = std::max({boxMax.x, boxMax.y, boxMax.z});
        } else {
            low = Coordinate(boxMin, kind);
            high = Coordinate(boxMax, kind);
        }
    } else if (IsAllCoordinatesWindow(kind, dimension)) {
        low = std::min(parentView.xLow, parentView.yLow);
        high = std::max(parentView.xHigh, parentView.yHigh);
    } else {
        // In the plane, kind 0 takes the x range and every other kind that does not show all
        // coordinates takes the y range.
        low = kind == 0 ? parentView.xLow : parentView.yLow;
        high = kind == 0 ? parentView.xHigh : parentView.yHigh;
    }
    return {-kTimeHalfRange, kTimeHalfRange, low, high};
}

CentreView PhaseWindowView(int plane, const Vec3& boxMin, const Vec3& boxMax, const Vec3& boxCentre) {
    const Vec3 extent(boxMax.x - boxMin.x, boxMax.y - boxMin.y, boxMax.z - boxMin.z);
    const Vec2 half = InPlane(plane, extent);
    // For example, plane 0 with a box from 0 to 10 in x and y has its centre at the box centre and
    // half extents of 5.4 each.
    return {InPlane(plane, boxCentre), {kPhaseHalfExtent * half.x, kPhaseHalfExtent * half.y}};
}

WindowPlace TimeWindowPlace(int kind, int screenWidth, int screenHeight) {
    const int step = kCascadeStep * (kind + 1);
    // On a 1400 x 700 screen, kind 0 gets step 20 and is placed at (220, 220) with size 800 x 200.
    return {screenWidth / 7 + step, 2 * screenHeight / 7 + step, 4 * screenWidth / 7, 2 * screenHeight / 7};
}

WindowPlace PhaseWindowPlace(int plane, int screenWidth, int screenHeight) {
    const int step = kCascadeStep * (plane + 1);
    // With H = 700: 2H/3 = 466, 4 * 466 = 1864, and 1864 / 5 = 372 pixels.
    const int side = 4 * (2 * screenHeight / 3) / 5;
    return {screenWidth / 7 + step, 2 * screenHeight / 7 + step, side, side};
}

StepSegments TimeStepSegments(int mode, int dimension, Real t0, Real t1, const Vec3& p0, const Vec3& p1) {
    StepSegments s;
    // The all-coordinates mode is 11 in the plane and 12 in space.
    const bool all = mode == dimension + kFirstTimeProjection;
    auto add = [&](int axis) {
        s.from[std::size_t(s.count)] = {t0, Coordinate(p0, axis)};
        s.to[std::size_t(s.count)] = {t1, Coordinate(p1, axis)};
        ++s.count;
    };
    if (mode == kProjectTX || all) add(0);
    if (mode == kProjectTY || all) add(1);
    // In space every mode above kProjectTY adds z. Mode 12 in space therefore fills all three
    // slots, while mode 11 in the plane fills two.
    if (dimension == 3 && mode > kProjectTY) add(2);
    return s;
}

StepSegments PhaseStepSegments(int plane, const Vec3& p0, const Vec3& p1) {
    StepSegments s;
    s.from[0] = InPlane(plane, p0);
    s.to[0] = InPlane(plane, p1);
    // A phase step always leaves exactly one segment.
    s.count = 1;
    return s;
}

}  // namespace marlith
