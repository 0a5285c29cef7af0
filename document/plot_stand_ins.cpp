// Stand-ins for operations of the item-compilation and item-description layer that the painting
// and label code calls through one function each; they go when that layer lands.

#include "document/plot0_win.h"

namespace marlith {

namespace {

bool TreeValue(TPlotWin& w, ExprNode* tree, Real& out) {
    if (!tree || !w.Evaluate(tree)) return false;
    out = tree->value.re;
    return true;
}

}  // namespace

void TPlotWin::ReevaluateItemExpressions(int n) {
    PlotItem& item = Item(n);
    Inventory& inv = Items();
    if (IsParametricItem(item) && !item.Opt57) {
        if (!TreeValue(*this, inv.RangeFromTrees[std::size_t(n)].get(), item.RangeFrom.re)) item.RangeFrom.re = 0;
        if (!TreeValue(*this, inv.RangeToTrees[std::size_t(n)].get(), item.RangeTo.re)) item.RangeTo.re = 1;
    }
    if ((item.Type == kItemParametric || item.Type == kItemSpaceCurve) && item.Opt58)
        if (!TreeValue(*this, inv.ArrowTrees[std::size_t(n)].get(), item.Values[9])) item.Values[9] = item.RangeFrom.re;
}

std::string TPlot0Win::ItemDescription(int n) {
    const PlotItem& item = Item(n);
    const std::array<std::string, kItemTextCount>& t = item.Texts;
    std::string line;
    switch (item.Type) {
        case kItemExplicit: line = "y = " + t[0]; break;
        case kItemPolar: line = "r = " + t[0]; break;
        case kItemParametric: line = "(x" + listSeparator + "y) = (" + t[0] + listSeparator + t[1] + ")"; break;
        default: line = t[0]; break;
    }
    if (line.size() > kItemDescriptionLimit) line.resize(kItemDescriptionLimit);
    return line;
}

}  // namespace marlith
