#pragma once
// How finely one drawing of a 2D scene samples its curves. Every shown explicit, polar,
// parametric, integral and roulette curve asks for the steps its density gives; together they
// are held to one budget of samples, kSceneSampleBudget (plot2d/core/explicit_sampling.h): a
// scene that asks for no more than the budget is drawn as asked, a denser one at the level the
// budget sets (curves asking for less keep what they asked, the others share the rest evenly,
// each member keeping at least a step per pixel column). The level depends on the scene alone
// (its items, its view and its drawing area), so a curve drawn by itself onto the scene (a new
// item) takes the steps it takes in a drawing of the whole scene, and the screen, the printer,
// every export and every frame of an animation draw the same curves.

#include <cstdint>

namespace marlith {

class TPlotWin;
struct ExplicitDrawOptions;

// The level of the scene of w; in the range window of a mapping pair (`rangeWindow`) the items
// excluded from it ask for nothing.
std::int64_t SceneStepLevel(const TPlotWin& w, bool rangeWindow);

// The level a drawer holds its curve to: the options' (a scene drawing in progress worked it out
// once for all its items), else the window's scene's.
std::int64_t DrawingStepLevel(const TPlotWin& w, const ExplicitDrawOptions& options);

}  // namespace marlith
