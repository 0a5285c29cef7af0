#pragma once
// The layout of the windows that follow a plot window's solutions: the time windows (each
// solution against its time) and the phase windows (the solutions of a space window projected on
// a coordinate plane). Their axis letters, titles, first view and first place on the screen, and
// the world segments of one live step. Pure computation: the windows themselves are in
// analysis/time_windows.h.

#include <array>
#include <string>

#include "base/vectors.h"
#include "canvas/core/world_view.h"

namespace marlith {

// Kinds of time window: 0 x(t), 1 y(t), 2 z(t) in space (x and y together in the plane), 3 all
// three in space. Phase planes: 0 xy, 1 zx, 2 yz.
constexpr int kTimeWindowKinds = 4;
constexpr int kPhasePlanes = 3;
// The projection modes of the time windows start here (9 x(t) .. 12 all in space).
constexpr int kFirstTimeProjection = 9;

// The window that shows every coordinate against t: kind 2 of a plane window, 3 of a space window.
constexpr bool IsAllCoordinatesWindow(int kind, int dimension) { return kind == dimension; }
// The projection mode of time window `kind`, and of phase plane `plane` (3 xy, 5 zx, 6 yz).
constexpr int TimeProjectionMode(int kind) { return kFirstTimeProjection + kind; }
int PhaseProjectionMode(int plane);

// The letters of the horizontal and the vertical axis: "t" and the window's coordinate (nothing in
// the all-coordinates window); in a phase window 'x' + 2p mod 3 and 'x' + (2p + 1) mod 3.
std::array<std::string, 2> TimeAxisNames(int kind, int dimension);
std::array<std::string, 2> PhaseAxisNames(int plane);

// The title of a time window: "ventana tiempo" (the all-coordinates window) or "t" + its vertical
// letter + "-ventana"; of a phase window its two letters + "-ventana"; each followed by " [", the
// document name of the plot window (`documentName`, without its folder) and "]".
// `timeWindowText` and `windowSuffix` are the string table's texts.
std::string TimeWindowTitle(int kind, int dimension, const std::string& documentName,
                            const std::string& timeWindowText, const std::string& windowSuffix);
std::string PhaseWindowTitle(int plane, const std::string& documentName, const std::string& windowSuffix);

// The first view of a time window: t from -11.5 to 11.5; vertically the plot window's range of
// the coordinate (its view in the plane, its view box in space) or, in the all-coordinates
// window, the smallest of the minima to the largest of the maxima.
ViewBox2D TimeWindowView(int kind, int dimension, const ViewBox2D& parentView, const Vec3& boxMin,
                         const Vec3& boxMax);

// The view of a phase window in centre mode: the box centre in the plane's coordinates and half
// extents of 0.54 times the box's extents (the whole box with 4 % to spare on each side).
struct CentreView {
    Vec2 centre;
    Vec2 halfExtents;
};
CentreView PhaseWindowView(int plane, const Vec3& boxMin, const Vec3& boxMax, const Vec3& boxCentre);

// The first place of time window `kind` and phase window `plane` on a screen of `screen`
// pixels (integer division): a cascade from (W/7, 2H/7); time windows 4W/7 x 2H/7, phase windows
// square with a side of 4/5 of the default window size 2H/3.
struct WindowPlace {
    int left = 0, top = 0, width = 0, height = 0;
};
WindowPlace TimeWindowPlace(int kind, int screenWidth, int screenHeight);
WindowPlace PhaseWindowPlace(int plane, int screenWidth, int screenHeight);

// The world segments that one step of a solution, from (t0, p0) to (t1, p1), leaves in the
// window: in a time window of projection `mode` x, y or z (or all of them) against t; in a phase
// window the points in the plane's coordinates. `count` of them are used.
struct StepSegments {
    std::array<Vec2, 3> from;
    std::array<Vec2, 3> to;
    int count = 0;
};
StepSegments TimeStepSegments(int mode, int dimension, Real t0, Real t1, const Vec3& p0, const Vec3& p1);
StepSegments PhaseStepSegments(int plane, const Vec3& p0, const Vec3& p1);

}  // namespace marlith
