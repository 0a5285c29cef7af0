#pragma once
// A window's worth of compilation state for the tests of item compilation, the usage map and
// the descriptions: a formula engine, an inventory, a usage map, and helpers that add items and
// evaluate trees at a point through flat evaluation programs.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "base/random.h"
#include "document/core/inventory.h"
#include "document/core/item_compile.h"
#include "document/core/usage_map.h"
#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"

namespace marlith::test {

// Values of the variables at which a tree is evaluated.
struct At {
    Real x = 0, y = 0, z = 0, t = 0, u = 0, r = 0;
};

class CompileFixture : public ::testing::Test {
public:
    CompileFixture() : usage(1000, 0) {
        engine.SetupEngine();
        SeedRandom(20240611);
    }

    // Appends an item of the type with texts 0..6 (empty strings for the ones not given).
    PlotItem& Add(int type, std::initializer_list<std::string> texts = {}) {
        EXPECT_TRUE(inventory.HasRoom());
        const int n = ++inventory.LastIndex;
        PlotItem& it = inventory.Items[std::size_t(n)];
        InitPlotItem(it, type, 3, 50);
        int k = 0;
        for (const std::string& t : texts) it.Texts[std::size_t(k++)] = t;
        return it;
    }
    int Last() const { return inventory.LastIndex; }

    ItemCompiler Compiler(ItemCompileSettings s = {}) {
        if (!s.formatValue) s.formatValue = [](Real v) { return FormatLongDouble(v, 0, 2); };
        return ItemCompiler(engine, inventory, usage, std::move(s));
    }
    void Compile(int n, ItemCompileSettings s = {}) { Compiler(std::move(s)).CompileItem(n); }

    // The tree's value at the point, through a flat program (which evaluates the tree itself
    // where it has no flat form); false when it does not evaluate.
    bool Eval(const ExprNode* tree, const At& p, Real& out) {
        if (!tree) return false;
        auto& v = engine.Params.values;
        v[ParamIndexX] = Complex(p.x);
        v[ParamIndexY] = Complex(p.y);
        v[ParamIndexZ] = Complex(p.z);
        v[ParamIndexT] = Complex(p.t);
        v[OpLetterU - OpLetterAt] = Complex(p.u);
        v[OpLetterR - OpLetterAt] = Complex(p.r);
        EvalProgram program(const_cast<ExprNode*>(tree));
        const bool ok = program.Run(engine);
        out = tree->value.re;
        return ok;
    }
    Real Value(const ExprNode* tree, const At& p) {
        Real v = 0;
        EXPECT_TRUE(Eval(tree, p, v));
        return v;
    }
    // Sampling one variable across a tree, as the drawers do.
    Real ValueAtT(const ExprNode* tree, Real t) {
        EvalProgram program(const_cast<ExprNode*>(tree));
        Real v = 0;
        EXPECT_TRUE(program.RunAt(engine, ParamIndexT, t, v));
        return v;
    }
    void SetLetter(char letter, Real v) { engine.Params.values[std::size_t(letter - '@')] = Complex(v); }

    FormulaEngine engine;
    // Room enough that no test resizes it (references to items stay valid).
    Inventory inventory{199};
    UsageBytes usage;
};

}  // namespace marlith::test
