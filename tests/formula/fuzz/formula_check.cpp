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

std::string Mismatch(const char* what, const char* how, Real x, bool ok, Real v, bool jump, bool pok, Real w,
                     bool pjump) {
    return std::string(what) + how + Show(x) + ": tree " + std::to_string(ok) + " " + Show(v) + " jump " +
           std::to_string(jump) + ", program " + std::to_string(pok) + " " + Show(w) + " jump " +
           std::to_string(pjump);
}

// A tree and a program of a copy of it run side by side, with the letters read from the
// parameters: x and y set at each point (Run), then y sampled with x set (RunAt of y).
std::string CompareLetters(FormulaEngine& e, ExprNode* tree, EvalProgram& program, const Real* xs,
                           std::size_t count, const char* what) {
    const Complex savedX = e.Params.values[ParamIndexX];
    const Complex savedY = e.Params.values[ParamIndexY];
    std::string d;
    for (int pass = 0; pass < 2 && d.empty(); ++pass) {
        for (std::size_t i = 0; i < count && d.empty(); ++i) {
            const Real x = xs[i];
            const Real y = xs[count - 1 - i];
            Real v = 0, w = 0;
            bool ok = false, pok = false;
            e.SetParam(ParamIndexX, x);
            e.JumpSeen = false;
            SeedRandom(100 + static_cast<std::uint32_t>(i));
            if (pass == 0) {
                e.SetParam(ParamIndexY, y);
                ok = e.Evaluate(tree);
                v = tree->value.re;
            } else {
                ok = e.EvaluateAt(tree, ParamIndexY, y, v);
            }
            const bool jump = e.JumpSeen;
            e.SetParam(ParamIndexX, x);
            e.JumpSeen = false;
            SeedRandom(100 + static_cast<std::uint32_t>(i));
            if (pass == 0) {
                e.SetParam(ParamIndexY, y);
                pok = program.Run(e, w);
            } else {
                pok = program.RunAt(e, ParamIndexY, y, w);
            }
            // Run gives the value where it succeeds only; RunAt always.
            if (ok != pok || jump != e.JumpSeen || (ok && std::memcmp(&v, &w, 10) != 0)) {
                d = Mismatch(what, pass == 0 ? " reading its letters at x=" : " sampled in y with x=", x, ok, v,
                             jump, pok, w, e.JumpSeen);
            }
        }
    }
    e.Params.values[ParamIndexX] = savedX;
    e.Params.values[ParamIndexY] = savedY;
    return d;
}

// The tree and a flat program of a copy of it, point by point.
std::string CompareWithProgramNow(FormulaEngine& e, ExprNode* tree, const char* what) {
    // A copy's integrals compute afresh: so does the tree's (its caches are those of the points
    // of a comparison before).
    ExprInvalidateIntegralCaches(tree);
    ExprTree copy(ExprClone(tree));
    EvalProgram program(copy.get());
    // A third copy runs the points as one row.
    ExprTree rowCopy(ExprClone(tree));
    EvalProgram rowProgram(rowCopy.get());
    // Two more copies before the tree remembers anything: a tree and a program that read every
    // letter from the parameters (as the trajectory steps and the rows of a surface run them).
    ExprTree letterTree(ExprClone(tree));
    ExprTree letterCopy(ExprClone(tree));
    EvalProgram letterProgram(letterCopy.get());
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
            return Mismatch(what, " at x=", x, ok, v, jump, pok, w, e.JumpSeen);
        }
        values[point] = v;
        wanted[point++] = static_cast<std::uint8_t>((ok ? EvalProgram::RowDefined : 0) |
                                                    (jump ? EvalProgram::RowJumped : 0));
    }
    if (std::string d = CompareLetters(e, letterTree.get(), letterProgram, xs, kPoints, what); !d.empty()) return d;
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
