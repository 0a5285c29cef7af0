#pragma once
// Items with their trees compiled straight through the formula engine, for the tests of the
// integrals and the intrinsic curves: each helper fills the tree slots the kind uses, with the
// derivative trees the integrals read.

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "document/core/plot_item.h"
#include "formula/core/formula_engine.h"
#include "formula/core/token_codes.h"
#include "tests/formula/core/formula_test_util.h"

namespace marlith::test {

inline ExprNode* Compiled(FormulaEngine& e, const std::string& text) {
    EXPECT_EQ(0, e.Compile(text)) << text;
    return e.TakeCompileResult();
}

inline ExprTree Derivative(FormulaEngine& e, const ExprNode* tree, int letter) {
    ExprNode* d = nullptr;
    EXPECT_TRUE(e.DeriveAndOptimize(tree, letter, d));
    return ExprTree(d);
}

// An item of the type with trees compiled from the texts into slots 0, 1, ... (an empty text
// leaves its slot empty).
inline PlotItem ItemWithTrees(FormulaEngine& e, int type, std::initializer_list<const char*> texts) {
    PlotItem item;
    InitPlotItem(item, type, 1, 50);
    std::size_t k = 0;
    for (const char* t : texts) {
        if (*t) item.Trees[k].reset(Compiled(e, t));
        ++k;
    }
    return item;
}

// y = f(x) (201): trees 0 X, 1 f, 4 the constant 1, 5 f'.
inline PlotItem ExplicitCurve(FormulaEngine& e, const char* f) {
    PlotItem item = ItemWithTrees(e, kItemExplicit, {"x", f});
    item.Trees[4].reset(ExprNumber(1));
    item.Trees[5] = Derivative(e, item.Trees[1].get(), OpLetterX);
    return item;
}

// A plane (203) or space (304) curve in T with its derivative trees 4, 5 (and 6).
inline PlotItem ParametricCurve(FormulaEngine& e, const char* x, const char* y, const char* z = nullptr) {
    PlotItem item = z ? ItemWithTrees(e, kItemSpaceCurve, {x, y, z}) : ItemWithTrees(e, kItemParametric, {x, y});
    for (std::size_t k = 0; k < (z ? 3u : 2u); ++k)
        item.Trees[4 + k] = Derivative(e, item.Trees[k].get(), OpLetterT);
    return item;
}

// z = f(x, y) (301) or z = f(r, t) (302): tree 2 f, trees 4 and 5 its partial derivatives.
inline PlotItem GraphSurface(FormulaEngine& e, int type, const char* f) {
    PlotItem item = ItemWithTrees(e, type, {"", "", f});
    const bool polar = type == kItemCylindrical;
    item.Trees[4] = Derivative(e, item.Trees[2].get(), polar ? OpLetterR : OpLetterX);
    item.Trees[5] = Derivative(e, item.Trees[2].get(), polar ? OpLetterT : OpLetterY);
    return item;
}

// A triple node (code 223) of three compiled texts.
inline ExprNode* Triple(FormulaEngine& e, const char* x, const char* y, const char* z) {
    ExprNode* n = ExprLeaf(OpTriple);
    n->left = Compiled(e, x);
    n->right = Compiled(e, y);
    n->third = Compiled(e, z);
    return n;
}

}  // namespace marlith::test
