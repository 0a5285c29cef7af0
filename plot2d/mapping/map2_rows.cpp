// Grid lines mapped in rows: see map2_rows.h.

#include "plot2d/mapping/map2_rows.h"

#include <vector>

#include "document/core/map_programs.h"
#include "document/core/plot_item.h"
#include "document/plot_win.h"
#include "formula/core/eval_program.h"
#include "formula/core/expr_node.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"

namespace marlith {

namespace {

// Trees of a parametric item: x and y.
constexpr std::size_t kXTree = 0, kYTree = 1;

bool rowsEnabled = true;
std::int64_t rowsMapped = 0;

// Whether every letter the tree reads is x or y.
bool ReadsOnlyXY(const ExprNode* node) {
    if (!node) return true;
    if (IsLetterCode(node->op)) {
        const int letter = node->op - OpLetterAt;
        if (letter != ParamIndexX && letter != ParamIndexY) return false;
    }
    return ReadsOnlyXY(node->left) && ReadsOnlyXY(node->right) && ReadsOnlyXY(node->third) &&
           ReadsOnlyXY(node->fourth);
}

// The variable a coordinate tree consisting of one node reads (a parameter, or an extra value
// numbered on from the parameters), else -1.
int SoleLetter(const ExprNode* tree) {
    if (!tree || tree->left || tree->right || tree->third || tree->fourth) return -1;
    if (IsLetterCode(tree->op)) return tree->op - OpLetterAt;
    if (tree->op >= OpExtraComplexFirst && tree->op <= OpExtraComplexLast)
        return ParamCount + (tree->op - OpExtraComplexFirst);
    return -1;
}

// Buffers of the rows, kept from line to line.
struct RowBuffers {
    std::vector<Real> xs, us, xs2, vs;
    std::vector<std::size_t> at, at2;
    std::vector<std::uint8_t> fu, fv;
};

}  // namespace

std::optional<GridRowMapping> GridRowMappingFor(TPlotWin& w, const PlotItem& line, int letter) {
    FormulaEngine& e = w.engine;
    if (!rowsEnabled || e.ComplexWindow || e.ComplexEval || w.view.logAxes > 0 || !w.pointTransform.UsesPointTransform)
        return std::nullopt;
    const int active = w.doc.activeMapItem;
    if (active < 0 || active > w.LastIndex()) return std::nullopt;
    PlotItem& map = w.Item(active);
    MapProgramScope* programs = MapProgramScope::Find(e, map);
    if (!programs || !programs->u.Tree() || !programs->v.Tree() || !programs->u.IsFlat() || !programs->v.IsFlat())
        return std::nullopt;
    if (!ReadsOnlyXY(programs->u.Tree()) || !ReadsOnlyXY(programs->v.Tree())) return std::nullopt;
    const int x = SoleLetter(line.Trees[kXTree].get()), y = SoleLetter(line.Trees[kYTree].get());
    const auto fixedLetter = [letter](int other) {
        return other >= 0 && other != ParamIndexX && other != ParamIndexY && other != letter;
    };
    if (x == letter && fixedLetter(y)) return GridRowMapping{programs, ParamIndexX};
    if (y == letter && fixedLetter(x)) {
        // A y holding an imaginary part is read through the tree evaluator point by point; a row
        // over y would clear it.
        if (e.Params.values[ParamIndexY].im != 0) return std::nullopt;
        return GridRowMapping{programs, ParamIndexY};
    }
    return std::nullopt;
}

void MapGridRow(FormulaEngine& e, const GridRowMapping& m, Vec2* points, std::uint8_t* good, std::size_t count) {
    thread_local RowBuffers b;
    const bool overX = m.running == ParamIndexX;
    b.xs.clear();
    b.at.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (!good[i]) continue;
        b.xs.push_back(overX ? points[i].x : points[i].y);
        b.at.push_back(i);
    }
    const std::size_t n = b.xs.size();
    if (n == 0) return;
    ++rowsMapped;
    // The fixed coordinate as the point-by-point mapping leaves it: its real part set (x made
    // real by the run of U at each point).
    const Real fixed = overX ? points[b.at[0]].y : points[b.at[0]].x;
    Complex& x = e.Params.values[ParamIndexX];
    if (overX) {
        e.Params.values[ParamIndexY].re = fixed;
    } else {
        x.re = fixed;
        x.im = 0;
    }
    b.us.resize(n);
    b.fu.resize(n);
    m.programs->u.RunRow(e, m.running, b.xs.data(), n, b.us.data(), b.fu.data());
    // V runs only where U succeeded, as MapPoint runs it.
    b.xs2.clear();
    b.at2.clear();
    for (std::size_t k = 0; k < n; ++k) {
        if (!(b.fu[k] & EvalProgram::RowDefined)) continue;
        b.xs2.push_back(b.xs[k]);
        b.at2.push_back(k);
    }
    const std::size_t n2 = b.xs2.size();
    b.vs.resize(n2);
    b.fv.resize(n2);
    if (n2 > 0) m.programs->v.RunRow(e, m.running, b.xs2.data(), n2, b.vs.data(), b.fv.data());
    for (std::size_t k = 0; k < n; ++k) good[b.at[k]] = 0;
    for (std::size_t k = 0; k < n2; ++k) {
        if (!(b.fv[k] & EvalProgram::RowDefined)) continue;
        const std::size_t i = b.at[b.at2[k]];
        points[i] = Vec2(b.us[b.at2[k]], b.vs[k]);
        good[i] = 1;
    }
    // The running parameter and the jump report as after the last point: U ran there, and V
    // too when U succeeded.
    const bool lastU = (b.fu[n - 1] & EvalProgram::RowDefined) != 0;
    Complex& running = e.Params.values[std::size_t(m.running)];
    running.re = b.xs[n - 1];
    running.im = 0;
    e.JumpSeen = (b.fu[n - 1] & EvalProgram::RowJumped) != 0 ||
                 (lastU && (b.fv[n2 - 1] & EvalProgram::RowJumped) != 0);
}

void SetGridRowsEnabled(bool on) { rowsEnabled = on; }

std::int64_t GridRowsMapped() { return rowsMapped; }

}  // namespace marlith
