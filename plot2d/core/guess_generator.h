#pragma once
// The hidden functions of the guess-my-equation window: for a chosen family, small random
// integers written as a formula text, the horizontal and vertical asymptotes, and the view that
// shows the interesting part of the graph. Every draw comes from the random source the caller
// gives, in the order of the steps of each maker.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/vectors.h"

namespace marlith::guess {

// The fifteen family flags of the window, in this order.
enum Family {
    kAbsoluteValues = 0,
    kPolynomial = 1,
    kRational = 2,
    kQuadratic = 3,
    kSine = 4,
    kCosine = 5,
    kTangent = 6,
    kSecant = 7,
    kCosecant = 8,
    kCotangent = 9,
    kExponential = 10,
    kLogarithm = 11,
    kLogarithmMirrored = 12,
    kLogarithmAbsolute = 13,
    kPower = 14,
};
constexpr int kFamilyCount = 15;
constexpr int kMinDegree = 1;
constexpr int kMaxDegree = 8;
// Attempts at a polynomial or rational fit before the fixed fallback.
constexpr int kFitAttempts = 101;

using RandomSource = std::function<int()>;

// A view in centre form: the half-height follows the drawing area's shape with equal scales.
struct GuessView {
    Real centreX = 0, centreY = 0, halfWidth = 1, halfHeight = 1;
    Real Left() const { return centreX - halfWidth; }
    Real Right() const { return centreX + halfWidth; }
    Real Bottom() const { return centreY - halfHeight; }
    Real Top() const { return centreY + halfHeight; }
};

struct GuessRequest {
    int family = kQuadratic;
    bool absoluteValues = false;
    int degreeMin = 2, degreeMax = 2;
    // The drawing area in pixels.
    int width = 500, height = 400;
    // The view before the maker (kept when a fit fails).
    GuessView view;
};

struct GuessFunction {
    std::string text;
    std::vector<Real> horizontal;  // y = v
    std::vector<Real> vertical;    // x = v, increasing
    GuessView view;
    bool success = true;  // the exponential maker reports failure when y(0) is out of view
    bool fallback = false;
};

// The view of centre (cx, cy) and half-width w on the area, widened until its half-height is at
// least minHalfHeight (0: none).
GuessView ViewFor(Real cx, Real cy, Real halfWidth, Real minHalfHeight, int width, int height);

// One function of the family.
GuessFunction MakeGuessFunction(const GuessRequest& request, const RandomSource& r);

// A family chosen as the window does: r() mod 14 + 1 until its flag is on (-1 when none is on).
int ChooseFamily(const std::array<bool, kFamilyCount>& flags, const RandomSource& r);

// ---- the pieces of the polynomial and rational makers (exposed for the tests) ----
// Multiplicities of x = -4..4 (index x + 4); negative values are poles.
using Multiplicities = std::array<int, 9>;
struct PolynomialFit {
    bool ok = false;
    std::int64_t k = 1, d = 1;  // the coefficient k / d
    Real ymin = -2, ymax = 2;
};
PolynomialFit FitPolynomial(const Multiplicities& m, int width, int height);
std::string FactorText(const Multiplicities& m, std::vector<Real>* poles);

}  // namespace marlith::guess
