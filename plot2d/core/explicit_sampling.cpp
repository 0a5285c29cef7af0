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

std::int32_t BudgetedSteps(std::int32_t steps, int width, int members) {
    const std::int64_t share = kCurveSampleBudget / std::max(1, members);
    const std::int64_t least = std::min<std::int64_t>(steps, std::int64_t(std::max(width, 0)) + 1);
    return std::int32_t(std::min<std::int64_t>(steps, std::max(share, least)));
}

}  // namespace marlith
