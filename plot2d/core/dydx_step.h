#pragma once
// One step of a dy/dx = f(x, y) solution by Euler's method, the modified Euler method or the
// classical Runge-Kutta method, and the test of a point against the view.

#include <cmath>

#include "base/vectors.h"

namespace marlith {

struct ViewBox2D;

enum DyDxMethod : int { kDyDxEuler = 0, kDyDxModifiedEuler = 1, kDyDxRungeKutta = 2 };

// The results of DyDxStep.
constexpr int kDyDxStepTaken = 0;
constexpr int kDyDxStepFailed = 1;
// Slopes of opposite signs at the two ends of a step, one of them beyond this, mean a vertical
// asymptote in between.
constexpr double kAsymptoteSlope = 5;

// From p with step H (negative: to the left): Euler's point p + H (1, f(p)); the modified Euler
// method's mean of the slopes at both ends; Runge-Kutta's four slopes at x, x + H/2 (twice) and
// x + H weighted 1, 2, 2, 1. `slope(x, y, m)` gives f or false where it cannot be evaluated. With
// `stopBeforeAsymptote` a step whose first two slopes have opposite signs and one of them
// above 5 in size fails. kDyDxStepTaken with p moved, or kDyDxStepFailed.
template <class Slope>
int DyDxStep(Slope&& slope, int method, Vec2& p, Real H, bool stopBeforeAsymptote) {
    const Vec2 p0 = p;
    const bool rk = method == kDyDxRungeKutta;
    const Real h = rk ? H / 2 : H;
    Real k1 = 0, k2 = 0;
    if (!slope(p0.x, p0.y, k1)) return kDyDxStepFailed;
    p = Vec2(p0.x + h, p0.y + h * k1);
    if (!slope(p.x, p.y, k2)) return kDyDxStepFailed;
    if (stopBeforeAsymptote && k1 * k2 < 0 && (std::fabs(k1) > kAsymptoteSlope || std::fabs(k2) > kAsymptoteSlope))
        return kDyDxStepFailed;
    if (method == kDyDxModifiedEuler) {
        p = Vec2(p0.x + h, p0.y + h * (k1 + k2) / 2);
    } else if (rk) {
        Real k3 = 0, k4 = 0;
        if (!slope(p0.x + h, p0.y + h * k2, k3)) return kDyDxStepFailed;
        if (!slope(p0.x + 2 * h, p0.y + 2 * h * k3, k4)) return kDyDxStepFailed;
        p = Vec2(p0.x + 2 * h, p0.y + h * (k1 + 2 * k2 + 2 * k3 + k4) / 3);
    }
    return kDyDxStepTaken;
}

// Where p lies against the view (its border inside).
enum ViewClass : int { kInView = 0, kAboveOrBelowView = 1, kBesideView = 2 };
// kBesideView when x lies left or right of the view, else kAboveOrBelowView when y lies below
// or above it, else kInView.
int ClassifyAgainstView(const ViewBox2D& view, Vec2 p);

}  // namespace marlith
