#pragma once
// The nested Simpson rule written out step by step, the reference of the double integral tests.

#include <cstdint>

#include "document/core/numeric_integrals.h"
#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"

namespace marlith::test {

// The nested rule step by step as written out: every sample the whole integrand, the outer
// variable set before each inner pass. The double integrals must give exactly this, bit for bit,
// however they organise the work. outerSteps: the sum of that many outer steps only (what a stop
// after them keeps).
inline int PlainNestedSimpson(FormulaEngine& e, ExprNode* f, int inner, int outer, const SimpsonGrid& g, Real& out,
                              std::int32_t outerSteps = -1) {
    EvalProgram p(f);
    const auto simpson = [&](const SimpsonRange& r, auto&& at, Real& value, std::int32_t steps) {
        const Real h = (r.To - r.From) / r.Count;
        Real x0 = r.From, f0 = 0, sum = 0;
        if (!at(x0, f0)) return false;
        for (std::int32_t i = 1; i <= steps; ++i) {
            const Real xm = x0 + h * Real(0.5), x1 = i == r.Count ? r.To : x0 + h;
            Real fm = 0, f1 = 0;
            if (!at(xm, fm) || !at(x1, f1)) return false;
            sum += f0 + 4 * fm + f1;
            x0 = x1;
            f0 = f1;
        }
        value = sum * h / 6;
        return true;
    };
    const auto innerPass = [&](Real w, Real& value) {
        e.SetParam(outer, w);
        return simpson(g.Inner, [&](Real x, Real& v) { return p.RunAt(e, inner, x, v); }, value, g.Inner.Count);
    };
    return simpson(g.Outer, innerPass, out, outerSteps < 0 ? g.Outer.Count : outerSteps) ? 0 : kIntegralUndefined;
}

}  // namespace marlith::test
