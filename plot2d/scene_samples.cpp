// The budget of samples of a 2D scene: see scene_samples.h.

#include "plot2d/scene_samples.h"

#include <utility>
#include <vector>

#include "document/core/item_kinds.h"
#include "document/plot_win.h"
#include "plot2d/core/explicit_sampling.h"
#include "plot2d/explicit_curve.h"
#include "plot2d/integral_curve.h"
#include "plot2d/polar_parametric.h"
#include "plot2d/roulette.h"

namespace marlith {

std::int64_t SceneStepLevel(const TPlotWin& w, bool rangeWindow) {
    // One request per shown curve of the five sampled kinds, while other kinds ask for nothing;
    // StepLevel turns the requests into the level under kSceneSampleBudget.
    std::vector<SampleRequest> requests;
    for (int n = 0; n <= w.LastIndex(); ++n) {
        const PlotItem& item = w.Item(n);
        if (!item.Shown || (rangeWindow && item.MapExcluded)) continue;
        switch (item.Type) {
            case kItemExplicit: requests.push_back(ExplicitSampleRequest(w, n, rangeWindow)); break;
            case kItemPolar:
            case kItemParametric: requests.push_back(CurveSampleRequest(w, n)); break;
            case kItemIntegral: requests.push_back(IntegralCurveSampleRequest(w, n)); break;
            case kItemRoulette: requests.push_back(RouletteSampleRequest(w, n)); break;
            default: break;
        }
    }
    return StepLevel(std::move(requests), kSceneSampleBudget);
}

std::int64_t DrawingStepLevel(const TPlotWin& w, const ExplicitDrawOptions& options) {
    // A positive level in the options is reused as is, so a scene works it out once; zero or below
    // means this drawer computes the scene's level itself.
    return options.stepLevel > 0 ? options.stepLevel : SceneStepLevel(w, options.rangeWindow);
}

}  // namespace marlith
