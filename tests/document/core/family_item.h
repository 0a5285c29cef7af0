#pragma once
// An item made a family over the letter A (by default): members from `from` to `to` in `steps`
// steps (negative: an animated family, each member shown a while).

#include "document/core/plot_item.h"

namespace marlith::test {

inline void MakeFamily(PlotItem& item, Real from, Real to, int steps, int letter = 1) {
    item.IsFamily = 1;
    item.FamilyLetter = decltype(item.FamilyLetter)(letter);
    item.FamilyFrom = from;
    item.FamilyTo = to;
    item.FamilySteps = decltype(item.FamilySteps)(steps);
}

}  // namespace marlith::test
