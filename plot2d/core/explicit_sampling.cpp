#include "plot2d/core/explicit_sampling.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/text_helpers.h"

namespace marlith {

std::int32_t ExplicitStepCount(int density, int width, bool toInterval, Real a, Real b, Real halfWidth) {
    if (density == 0 || width < 0) return 0;
    const std::int64_t columns = std::int64_t(width) + 1;
    std::int64_t n = density > 0 ? std::int64_t(density) * columns : columns / std::llabs(density);
    if (toInterval) {
        if (!(halfWidth > 0) || !std::isfinite(halfWidth)) return 0;
        const Real scaled = (b - a) * 0.5L * Real(n) / halfWidth;
        n = std::isnan(scaled) ? 1 : RoundToInt(scaled);
    }
    if (n < 1) n = 1;
    if (n > kMaxExplicitSteps) n = kMaxExplicitSteps;
    return std::int32_t(n);
}

std::int64_t StepLevel(std::vector<SampleRequest> requests, std::int64_t budget) {
    std::int64_t members = 0;
    std::int64_t asked = 0;
    for (SampleRequest& r : requests) {
        r.steps = std::max<std::int64_t>(r.steps, 0);
        r.members = std::max<std::int64_t>(r.members, 0);
        members += r.members;
        // Saturated: a sum past the budget is known to be past it.
        if (r.steps > 0 && r.members > 0)
            asked = r.steps > (kNoStepLevel - asked) / r.members ? kNoStepLevel : asked + r.steps * r.members;
    }
    if (asked <= budget) return kNoStepLevel;
    // From the smallest request up: each one that fits under an even share of what is left takes
    // all it asked; the first that does not sets the level for itself and every larger one.
    std::sort(requests.begin(), requests.end(),
              [](const SampleRequest& x, const SampleRequest& y) { return x.steps < y.steps; });
    std::int64_t left = budget;
    for (const SampleRequest& r : requests) {
        if (r.members == 0) continue;
        const std::int64_t share = left / members;
        if (r.steps > share) return std::max<std::int64_t>(share, 1);
        left -= r.steps * r.members;
        members -= r.members;
    }
    return kNoStepLevel;
}

std::int32_t BudgetedSteps(std::int32_t steps, int width, std::int64_t level) {
    const std::int64_t least = std::min<std::int64_t>(steps, std::int64_t(std::max(width, 0)) + 1);
    return std::int32_t(std::min<std::int64_t>(steps, std::max(level, least)));
}

}  // namespace marlith
