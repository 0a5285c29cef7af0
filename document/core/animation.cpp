/*
 * Holds the stateless step arithmetic of the animations. Steps are computed once per run by
 * ContinuousSteps or SlideSteps and then applied frame by frame through StepGroup.
 * StepWithinBounds may flip a step's sign, so the caller must keep the same steps array from frame
 * to frame. The steppers and the real-time clock keep their own small state between calls.
 */
#include "document/core/animation.h"

#include <cmath>

namespace marlith {

// For example, 0 or -5 becomes 100, so the result can always be used as a divisor.
std::int32_t EffectiveUnits(std::int32_t units) { return units < 1 ? kDefaultSliderUnits : units; }

std::int32_t EffectivePageSteps(std::int32_t pageSteps) { return pageSteps < 1 ? kDefaultPageSteps : pageSteps; }

AnimatedGroup CollectAnimatedLetters(const LetterFlags& simultaneous, int letter) {
    AnimatedGroup g;
    // An out-of-range letter gives first 0 and last -1, so loops over first..last run zero times.
    if (letter < 0 || letter >= kAnimatedLetterCount) return g;
    const bool together = simultaneous[std::size_t(letter)] != 0;
    // first starts past every index so the minimum can be taken. The letter itself always moves,
    // so first and last always get set. Example: letter 3 whose own flag is set, with flags on 1,
    // 3 and 5, gives first 1 and last 5; if letter 3's flag is clear, only 3 moves.
    g.first = kAnimatedLetterCount;
    for (int i = 0; i < kAnimatedLetterCount; ++i) {
        const bool moves = i == letter || (together && simultaneous[std::size_t(i)] != 0);
        g.flags[std::size_t(i)] = moves ? 1 : 0;
        if (!moves) continue;
        if (i < g.first) g.first = i;
        g.last = i;
    }
    return g;
}

LetterSteps ContinuousSteps(const ParamTable& params, Real speed, std::int32_t units, Real timeStep) {
    LetterSteps steps{};
    const Real divisor = Real(EffectiveUnits(units));
    // The loop starts at 1, leaving '@' to timeStep. Example: range 0..10, speed 1 and 100 units
    // give 0.1 per frame; an empty range gives 1/100.
    for (int i = 1; i < ParamCount; ++i) {
        const std::size_t k = std::size_t(i);
        Real s = (params.upper[k].re - params.lower[k].re) * speed / divisor;
        if (!(s >= kSmallestStep)) s = 1 / divisor;  // none, a negative range or not a number
        steps[k] = s;
    }
    steps[0] = timeStep;
    return steps;
}

Real StepWithinBounds(Real value, Real& step, Real lower, Real upper, bool reverse) {
    // With reverse, the move is undone and the step negated. Example: value 9.95, step 0.1 and
    // upper bound 10 stay at 9.95 with step -0.1. Without reverse the value jumps exactly to the
    // other bound.
    Real v = value + step;
    if (v > upper) {
        if (reverse) {
            v -= step;
            step = -step;
        } else {
            v = lower;
        }
    }
    if (v < lower) {
        if (reverse) {
            v -= step;
            step = -step;
        } else {
            v = upper;
        }
    }
    return v;
}

void StepGroup(ParamTable& params, const AnimatedGroup& group, LetterSteps& steps, bool reverse) {
    for (int g = group.first; g <= group.last; ++g) {
        if (!group.Has(g)) continue;
        const std::size_t k = std::size_t(g);
        Real& value = params.values[k].re;
        // '@' has no bounds, so it is only incremented.
        if (g == 0)
            value += steps[k];
        else
            value = StepWithinBounds(value, steps[k], params.lower[k].re, params.upper[k].re, reverse);
    }
}

void IntegerStepper::Next(int steps, bool reverse) {
    // Example with steps 4: from n 4 going up, reverse gives 3 going down; without reverse it
    // wraps to 0.
    n += up ? 1 : -1;
    if (n > steps) {
        if (reverse) {
            n = steps - 1;
            up = !up;
        } else {
            n = 0;
        }
    }
    if (n < 0) {
        if (reverse) {
            n = 1;
            up = !up;
        } else {
            n = steps;
        }
    }
    // A span of one step or none: reversing there must stay within 0..steps.
    if (n > steps) n = steps;
    if (n < 0) n = 0;
}

void SlideStepper::Next(int last, bool reverse) {
    if (last <= 0) {  // a single slide: nothing to move to
        k = 0;
        return;
    }
    // Example with last 3: from k 3 going forward, reverse gives 2 going backward; without reverse
    // it wraps to 0.
    k += direction;
    if (k < 0) {
        if (reverse) {
            k = 1;
            direction = 1;
        } else {
            k = last;
        }
    }
    if (k > last) {
        if (reverse) {
            k = last - 1;
            direction = -1;
        } else {
            k = 0;
        }
    }
}

LetterSteps SlideSteps(const ParamTable& params, const AnimatedGroup& group, int intervals) {
    LetterSteps steps{};
    // With no intervals every step stays 0. Unlike ContinuousSteps, '@' gets a bounded step here
    // when it is in the group. Example: range 0..1 with 4 intervals gives 0.25.
    if (intervals < 1) return steps;
    const Real n = Real(intervals);
    for (int g = group.first; g <= group.last; ++g) {
        if (!group.Has(g)) continue;
        const std::size_t k = std::size_t(g);
        Real s = (params.upper[k].re - params.lower[k].re) / n;
        if (!(s >= kSmallestStep)) s = 1 / n;
        steps[k] = s;
    }
    return steps;
}

void RealTimeClock::Tick(std::int32_t now, Real& at, Real& step) {
    // A start later than now means midnight has passed, so one day is taken off start. Example:
    // start 8639900 and now 100 give start -100 and elapsed 200 hundredths, which is 2 seconds.
    if (start > now && start > 0) start -= kHundredthsPerDay;
    const std::int64_t elapsed = std::int64_t(now) - std::int64_t(start);
    const Real d = std::fabs(at - startValue);
    // The step is rescaled by the elapsed seconds over the distance '@' has actually moved. It is
    // skipped while '@' has not moved, to avoid dividing by zero.
    if (d > kSmallestStep) step = Real(elapsed) * 0.01L * step / d;
    at = startValue + Real(elapsed) * 0.01L;
}

}  // namespace marlith
