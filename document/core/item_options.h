#pragma once
// Named readers of the option byte Opt58, which stands for something else on each kind of item
// (the record keeps one byte for all of them):
// - plane curves (201, 202, 206, 207, 225): drawn as dots;
// - parametric and space curves (203, 304): the curve ends in an arrow at the parameter of text 5;
// - segments and points of a plane window (205, 209, and their end points): typed in polar form;
// - surfaces: drawn the slow way, not among the fast painted surfaces (plot3d reads it);
// - implicit curves and surfaces: always set.

#include "document/core/plot_item.h"

namespace marlith {

inline bool DrawnAsDots(const PlotItem& item) { return item.Opt58 != 0; }
inline bool HasArrowParameter(const PlotItem& item) {
    return (item.Type == kItemParametric || item.Type == kItemSpaceCurve) && item.Opt58 != 0;
}
inline bool TypedInPolarForm(const PlotItem& item) { return item.Opt58 != 0; }
inline bool DrawnSlowly(const PlotItem& item) { return item.Opt58 != 0; }

}  // namespace marlith
