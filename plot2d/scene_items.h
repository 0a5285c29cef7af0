#pragma once
// The order in which a 2D scene draws its items and the frame around the drawing of one item:
// every item but the points in inventory order, then the points (209, 215), so that points lie
// over every curve; S stops the whole scene. The 2D window's scene and item dispatch call these
// with its drawers.

#include <functional>

namespace marlith {

class TPlotWin;

// Draws item after item through `drawEquation` (item index -> key) in scene order and stops as
// soon as one returns S (83; an accelerator reads as S, its command runs after the scene). The
// last key, or 0 when stopped by S or when there is no item.
int DrawSceneItems(TPlotWin& w, const std::function<int(int)>& drawEquation);

// One item drawn by `drawer` with the parameter values saved before and restored after it.
// Points are drawn whatever their visible flag and their drawer's result is the result; any
// other hidden item is skipped (0). When another item's drawer returns 0, one key is taken (none
// while the window animates) as the result.
int DrawItemFramed(TPlotWin& w, int n, const std::function<int()>& drawer);

}  // namespace marlith
