#pragma once
// An implicit curve typed as "lhs = rhs" appended to a plot window's inventory as the entry
// dialog leaves it: the function rhs - (lhs) as text 2, the equation as text 4, compiled.

#include <string>

#include "document/plot_win.h"
#include "formula/core/tokens.h"

namespace marlith::test {

// The index of the new item.
inline int AddImplicitCurve(TPlotWin& w, const std::string& equation, std::int16_t colour = 7) {
    std::string function;
    EquationToExpression(function, equation);
    Inventory& inv = w.Items();
    const int n = ++inv.LastIndex;
    PlotItem& item = w.Item(n);
    InitPlotItem(item, kItemImplicit, colour, 50);
    item.Texts[2] = function;
    item.Texts[4] = equation;
    w.CompileItem(n);
    return n;
}

}  // namespace marlith::test
