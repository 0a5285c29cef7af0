#pragma once

#include <functional>

namespace marlith {

class TPlotQWin;

// A window the 3D window owns (the level plotter, the stereogram) takes the owner's screen
// measures and generator, and is placed square, four fifths of two thirds of the screen high, at
// a spot near the owner's top left that the generator picks.
void PlaceOwnedWindow(TPlotQWin& w, std::function<int()>& random, const TPlotQWin& owner,
                      const std::function<int()>& ownerRandom);

}  // namespace marlith
