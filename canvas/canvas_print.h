#pragma once
// A graph window's picture on a printer page: the window's fonts and line widths are set for the
// printer's resolution, then the background, the axes and grids, the window's scene and the
// overlays are drawn inside the drawing area that the printout gave the window.

#include <functional>

#include "canvas/osb_wing.h"

namespace marlith {

// Draws the picture of `win` on the printer page `dc`, in one pass on it. `scene`, when given,
// draws the window's own items on that pass between the background layer (grids and axes) and the overlays (tick labels and
// axis names). The fonts and the line width are back to the screen's afterwards. True: the page
// may go on.
bool PrintGraphPicture(TOsbWing& win, TDC& dc, const std::function<void(TOsbWing::TSurfacePass&)>& scene = {});

}  // namespace marlith
