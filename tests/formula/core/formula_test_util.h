#pragma once
// Helpers shared by the formula engine tests.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"

namespace marlith::test {

// Prefix form of a tree: "+(X,#2)"; constants show their real part (and imaginary part if any).
std::string TreeText(const ExprNode* n);

// An engine set up like a new window.
struct Engine {
    explicit Engine(bool complexWindow = false) : e(complexWindow) { e.SetupEngine(); }
    FormulaEngine e;
};

// Compiles a text that must compile and hands over its tree.
inline ExprTree CompileTree(FormulaEngine& e, const char* text) {
    EXPECT_EQ(0, e.Compile(text)) << text;
    return ExprTree(e.TakeCompileResult());
}

// Runs before a program's steps become machine code, for the duration of a scope.
class NativeAfter {
public:
    explicit NativeAfter(int runs) : saved_(EvalProgram::NativeAfter()) { EvalProgram::SetNativeAfter(runs); }
    ~NativeAfter() { EvalProgram::SetNativeAfter(saved_); }
    NativeAfter(const NativeAfter&) = delete;
    NativeAfter& operator=(const NativeAfter&) = delete;

private:
    int saved_;
};

inline constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();
inline constexpr Real kInf = std::numeric_limits<Real>::infinity();

// Two values alike to the last of their ten bytes.
inline bool SameBytes(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

// A value with all its digits.
inline std::string Show(Real x) {
    std::ostringstream o;
    o.precision(21);
    o << x;
    return o.str();
}

// Each value of both signs, with its neighbours one step away.
inline std::vector<Real> WithNeighbours(const std::vector<Real>& base) {
    std::vector<Real> v;
    for (const Real b : base) {
        for (const Real s : {b, -b}) {
            v.push_back(s);
            v.push_back(std::nextafter(s, kInf));
            v.push_back(std::nextafter(s, -kInf));
        }
    }
    return v;
}

// Random arguments with 64 random significant bits, their exponents spread evenly over
// [lowExp, highExp], both signs.
inline std::vector<Real> Sweep(std::size_t n, int lowExp, int highExp, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> exponent(lowExp, highExp);
    std::vector<Real> v(n);
    for (Real& x : v) {
        const std::uint64_t bits = random() | (std::uint64_t(1) << 63);
        x = std::ldexp(static_cast<Real>(bits), exponent(random) - 64);
        if (random() & 1) x = -x;
    }
    return v;
}

// The first `most` points where a row's values and flags differ from the tree evaluator's ("" when none).
inline std::string RowAgainstTree(FormulaEngine& e, ExprNode* tree, const std::vector<Real>& xs,
                                  const std::vector<Real>& out, const std::vector<std::uint8_t>& flags,
                                  int most = 5) {
    std::string report;
    int shown = 0;
    for (std::size_t i = 0; i < xs.size() && shown < most; ++i) {
        Real want = 0;
        const bool ok = e.EvaluateAt(tree, ParamIndexX, xs[i], want);
        const bool got = (flags[i] & EvalProgram::RowDefined) != 0;
        if (ok != got || (ok && !SameBytes(want, out[i]))) {
            report += " x=" + Show(xs[i]) + ": tree " + (ok ? Show(want) : "undefined") + ", code " +
                      (got ? Show(out[i]) : "undefined") + "\n";
            ++shown;
        }
    }
    return report;
}

// The first few differences between the machine code (rows of `chunk` points, single runs for 1)
// and the tree evaluator over xs ("" when none).
inline std::string CompareWithTree(FormulaEngine& e, const char* text, const std::vector<Real>& xs,
                                   std::size_t chunk) {
    ExprTree tree = CompileTree(e, text);
    ExprTree copy(ExprClone(tree.get()));
    EvalProgram code(copy.get());
    if (!code.IsFlat()) return " not flat";
    std::vector<Real> out(xs.size(), -7);
    std::vector<std::uint8_t> flags(xs.size(), 0);
    {
        NativeAfter way(0);
        for (std::size_t at = 0; at < xs.size(); at += chunk) {
            const std::size_t count = std::min(chunk, xs.size() - at);
            if (count == 1) {
                flags[at] = code.RunAt(e, ParamIndexX, xs[at], out[at]) ? EvalProgram::RowDefined : 0;
            } else {
                code.RunRow(e, ParamIndexX, xs.data() + at, count, out.data() + at, flags.data() + at);
            }
        }
    }
    if (EvalProgram::NativeAvailable() && !code.RunsNative()) return " no machine code";
    return RowAgainstTree(e, tree.get(), xs, out, flags);
}

// The first node whose branch memory differs between two copies of one tree ("" when none).
inline std::string MemoryDifference(const ExprNode* a, const ExprNode* b, const std::string& path = "root") {
    if (!a || !b) return a == b ? "" : path + ": one tree has no node";
    if (a->aux != b->aux || a->mark != b->mark) {
        return path + ": aux/mark " + std::to_string(a->aux) + "/" + std::to_string(a->mark) + " vs " +
               std::to_string(b->aux) + "/" + std::to_string(b->mark);
    }
    const ExprNode* const as[] = {a->left, a->right, a->third, a->fourth};
    const ExprNode* const bs[] = {b->left, b->right, b->third, b->fourth};
    const char* const links[] = {"L", "R", "T", "F"};
    for (int k = 0; k < 4; ++k) {
        const std::string d = MemoryDifference(as[k], bs[k], path + links[k]);
        if (!d.empty()) return d;
    }
    return "";
}

// One formula in two windows (a = 2.5 and b = -1.5 in both): its tree compiled in the first,
// and a copy of the tree laid out as a program for the second.
struct TreeAndCode {
    explicit TreeAndCode(const char* text) {
        for (Engine* w : {&treeWindow, &codeWindow}) {
            w->e.SetParam('A' - '@', 2.5L);
            w->e.SetParam('B' - '@', -1.5L);
        }
        tree = CompileTree(treeWindow.e, text);
        copy.reset(ExprClone(tree.get()));
        code.Build(copy.get());
    }

    Engine treeWindow, codeWindow;
    ExprTree tree, copy;
    EvalProgram code;
};

}  // namespace marlith::test
