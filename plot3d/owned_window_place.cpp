/*
 * Copies the owner's screen measures and generator into the owned window before placing it, so the
 * placement draws from the owner's generator.
 */
#include "plot3d/owned_window_place.h"

#include "plot3d/plot3_win.h"

namespace marlith {

void PlaceOwnedWindow(TPlotQWin& w, std::function<int()>& random, const TPlotQWin& owner,
                      const std::function<int()>& ownerRandom) {
    w.screenWidth = owner.screenWidth;
    w.screenHeight = owner.screenHeight;
    w.twoThirdsHeight = owner.twoThirdsHeight;
    w.menuCaptionHeight = owner.menuCaptionHeight;
    random = ownerRandom;
    // A twoThirdsHeight of 600 gives a 480-pixel square side.
    const int side = 4 * owner.twoThirdsHeight / 5;
    w.PlaceWindow(random() % 80, owner.menuCaptionHeight + random() % 30, side, side, false);
}

}  // namespace marlith
