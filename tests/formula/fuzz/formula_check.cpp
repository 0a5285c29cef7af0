#include "tests/formula/fuzz/formula_check.h"

#include <cstdint>
#include <cstring>
#include <sstream>

#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "base/random.h"

namespace marlith::fuzz {

namespace {

// One engine per kind of window for the whole run, as the fuzzer calls the check very often.
FormulaEngine& Engine(bool complexWindow) {
    static FormulaEngine* engines[2] = {};
    FormulaEngine*& e = engines[complexWindow ? 1 : 0];
    if (!e) {
        e = new FormulaEngine(complexWindow);
        e->UserFunctions.push_back({"x*x", "sq", 1});
        e->UserFunctions.push_back({"sq(x)+2y", "fxy", 2});
        e->UserFunctions.push_back({"x+y*z", "hhh", 3});
        e->UserFunctions.push_back({"rec(x)+1", "rec", 1});
        e->SetupEngine();
        e->ComplexEval = complexWindow;
    }
    return *e;
}

std::string Show(Real v) {
    std::ostringstream o;
    o.precision(21);
    o << v;
    return o.str();
}

// The tree and a flat program of a copy of it, point by point.
std::string CompareWithProgramNow(FormulaEngine& e, ExprNode* tree, const char* what) {
    ExprTree copy(ExprClone(tree));
    EvalProgram program(copy.get());
    // A third copy runs the points as one row.
    ExprTree rowCopy(ExprClone(tree));
    EvalProgram rowProgram(rowCopy.get());
    static const Real xs[] = {-2.5L, 0, 1, 3.75L, 0.5L, -1e-3L};
    constexpr std::size_t kPoints = sizeof xs / sizeof xs[0];
    Real values[kPoints];
    std::uint8_t wanted[kPoints];
    std::size_t point = 0;
    std::uint32_t seed = 1;
    for (Real x : xs) {
        Real v = 0, w = 0;
        ++seed;
        e.JumpSeen = false;
        SeedRandom(seed);
        const bool ok = e.EvaluateAt(tree, ParamIndexX, x, v);
        const bool jump = e.JumpSeen;
        e.JumpSeen = false;
        SeedRandom(seed);
        const bool pok = program.RunAt(e, ParamIndexX, x, w);
        if (ok != pok || jump != e.JumpSeen || std::memcmp(&v, &w, 10) != 0) {
            return std::string(what) + " at x=" + Show(x) + ": tree " + std::to_string(ok) + " " + Show(v) + " jump " +
                   std::to_string(jump) + ", program " + std::to_string(pok) + " " + Show(w) + " jump " +
                   std::to_string(e.JumpSeen);
        }
        values[point] = v;
        wanted[point++] = static_cast<std::uint8_t>((ok ? EvalProgram::RowDefined : 0) |
                                                    (jump ? EvalProgram::RowJumped : 0));
    }
    // (random draws are seeded per point above: a row of a formula with a tree part draws on)
    if (!rowProgram.IsFlat()) return "";
    Real out[kPoints];
    std::uint8_t flags[kPoints];
    rowProgram.RunRow(e, ParamIndexX, xs, kPoints, out, flags);
    for (std::size_t i = 0; i < kPoints; ++i) {
        if (flags[i] != wanted[i] || std::memcmp(&values[i], &out[i], 10) != 0) {
            return std::string(what) + " in a row at x=" + Show(xs[i]) + ": tree " + Show(values[i]) + " flags " +
                   std::to_string(wanted[i]) + ", row " + Show(out[i]) + " flags " + std::to_string(flags[i]);
        }
    }
    return "";
}

// The tree and a flat program of a copy of it, point by point; the program runs its steps, or
// (nativeAfter 0) machine code from the first point.
std::string CompareWithProgram(FormulaEngine& e, ExprNode* tree, const char* what, int nativeAfter) {
    const int savedAfter = EvalProgram::NativeAfter();
    EvalProgram::SetNativeAfter(nativeAfter);
    const std::string d = CompareWithProgramNow(e, tree, what);
    EvalProgram::SetNativeAfter(savedAfter);
    return d;
}

std::string Exercise(FormulaEngine& e, const std::string& text) {
    const int code = e.Compile(text);
    if (code != 0) return e.CompileResult ? "message " + std::to_string(code) + " left a tree" : "";
    ExprTree tree(e.TakeCompileResult());
    if (!tree) return "compiled to no tree";
    if (std::string diff = CompareWithProgram(e, tree.get(), "tree", -1); !diff.empty()) return diff;
    ExprNode* d = nullptr;
    e.DeriveAndOptimize(tree.get(), OpLetterX, d);
    ExprTree derivative(d);
    if (std::string diff = CompareWithProgram(e, derivative.get(), "derivative", -1); !diff.empty()) return diff;
    if (std::string diff = CompareWithProgram(e, tree.get(), "tree (machine code)", 0); !diff.empty()) return diff;
    return CompareWithProgram(e, derivative.get(), "derivative (machine code)", 0);
}

}  // namespace

std::string CheckFormulaText(const std::string& text) {
    for (bool complexWindow : {false, true}) {
        const std::string d = Exercise(Engine(complexWindow), text);
        if (!d.empty()) return std::string(complexWindow ? "complex window, " : "real window, ") + d;
    }
    return "";
}

}  // namespace marlith::fuzz
