#pragma once
// The arithmetic of the parameter animations of a plot window: which letters move together, the
// step of each letter per frame, the bounds at which a letter wraps round or turns back, the
// counting of the integer-step animation and of the slide show, and the clock of the real-time
// run of '@'. The loops themselves, which draw and show the frames, are the window's
// (document/plot_animation.cpp).
//
// Letters are indexed as in the parameter table: 0 '@', 1..26 A..Z. Only '@' and A..W (0..23)
// can be animated; the animations change only the real part of a value, except that the
// imaginary part of '@' keeps the real-time run's seconds per frame.

#include <array>
#include <cstdint>

#include "formula/core/params.h"

namespace marlith {

// Letters that can be animated: '@' and A..W.
constexpr int kAnimatedLetterCount = 24;
// The letter index of the all-letters parameter dialog.
constexpr int kAllLettersIndex = 24;
// Defaults that stand in for slider units and page steps below 1 (never a divisor).
constexpr std::int32_t kDefaultSliderUnits = 100;
constexpr std::int32_t kDefaultPageSteps = 10;
// A step smaller than this counts as none.
constexpr Real kSmallestStep = 1e-16L;
// The timer of the real-time run of '@' and its period.
constexpr int kRealTimeTimerId = 476;
constexpr int kRealTimeTimerPeriod = 50;
// One day in hundredths of a second: the time of day wraps round at midnight.
constexpr std::int32_t kHundredthsPerDay = 8640000;
// The step of '@' per frame before the clock was ever measured.
constexpr Real kUncalibratedTimeStep = 0.1L;
// The keys of the animation loops.
constexpr int kKeyStop = 'S';
constexpr int kKeyReverse = ' ';
constexpr int kKeyFaster = 'R';
constexpr int kKeySlower = 'L';
constexpr int kKeyPause = 'P';

using LetterFlags = std::array<std::uint8_t, kAnimatedLetterCount>;
using LetterSteps = std::array<Real, ParamCount>;

// The slider units or page steps of a letter as a divisor: below 1 the default stands in.
std::int32_t EffectiveUnits(std::int32_t units);
std::int32_t EffectivePageSteps(std::int32_t pageSteps);

// The letters that move with `letter` (0..23): the letter itself, and every letter whose
// simultaneous flag is set when the letter's own is; first and last flagged indexes.
struct AnimatedGroup {
    LetterFlags flags{};
    int first = 0;
    int last = -1;
    bool Has(int g) const { return g >= 0 && g < kAnimatedLetterCount && flags[std::size_t(g)] != 0; }
};
AnimatedGroup CollectAnimatedLetters(const LetterFlags& simultaneous, int letter);

// The continuous animation's steps: (upper - lower) * speed / units for every letter A..Z, or
// 1 / units when that is below the smallest step; '@' steps by `timeStep`. `units` is the slider
// units of the letter the run was started for (an effective divisor, at least 1).
LetterSteps ContinuousSteps(const ParamTable& params, Real speed, std::int32_t units, Real timeStep);

// One frame's move of letter g >= 1 from `value`: past the upper bound it turns back (reverse,
// negating `step`) or wraps to the lower bound; below the lower bound it turns back or wraps to
// the upper bound. Returns the new value.
Real StepWithinBounds(Real value, Real& step, Real lower, Real upper, bool reverse);

// Moves every letter of the group by one frame (step 7a of the continuous animation): '@' by its
// step without bounds, the others within their bounds.
void StepGroup(ParamTable& params, const AnimatedGroup& group, LetterSteps& steps, bool reverse);

// The integer-step animation: the next count of unit steps above the lower bound, 0..steps. Going
// past an end turns back (reverse) or wraps round to the other end.
struct IntegerStepper {
    int n = 0;
    bool up = true;
    void Next(int steps, bool reverse);
};

// The slide show: the index of the next slide to show, 0..last.
struct SlideStepper {
    int k = 0;
    int direction = 1;
    void Next(int last, bool reverse);
};

// The slide show's steps: (upper - lower) / intervals, or 1 / intervals below the smallest
// step, for every letter of the group; with no interval (a single slide) every step is 0.
LetterSteps SlideSteps(const ParamTable& params, const AnimatedGroup& group, int intervals);

// The real-time run's clock: '@' counts the seconds since the run began.
struct RealTimeClock {
    std::int32_t start = 0;  // time of day at the start, hundredths
    Real startValue = 0;     // '@' at the start
    // A timer tick at time of day `now`: the elapsed hundredths (across midnight), the new
    // seconds-per-frame estimate in `step` when '@' has moved, and '@' := start + elapsed.
    void Tick(std::int32_t now, Real& at, Real& step);
};

}  // namespace marlith
