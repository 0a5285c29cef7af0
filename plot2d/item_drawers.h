#pragma once
// The one place where a 2D window finds the drawer of an item kind (a table of drawers per kind
// beside the kind table, document/core/item_kinds.h): the item dispatch of the 2D
// scene (TPlotCWin::DrawItem) asks here for the routine that draws an item of a given type, and
// for the routine that draws the line y = x under the web diagrams. Every 2D drawer is a free
// function on the window, the drawing pass the dispatch opened (plot2d/plane_pass.h) and the
// item index that returns the key that stopped it (83 for S) or 0; the frame around it
// (visibility, saved parameters, the extra key poll) is the dispatch's. The solution and
// level-curve drawers of the analysis layer draw on the same pass.

namespace marlith {

class TPlotWin;
class TPlanePass;

using ItemDrawer = int (*)(TPlotWin& w, TPlanePass& pass, int n);
using SceneStepDrawer = void (*)(TPlotWin& w, TPlanePass& pass);

// The drawer of item type `type` on a pass, or null for a type drawing nothing here.
ItemDrawer Plot2DItemDrawer(int type);

// The line y = x drawn when some explicit item shows its web diagram.
SceneStepDrawer Plot2DWebDiagonalDrawer();

}  // namespace marlith
