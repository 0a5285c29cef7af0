// ln, e^x, tanh, arctan, erf and the operator ^ worked out by the machine code itself: over wide sweeps of
// arguments and at the edges of each routine's own cases (ln near 1, e^x near 0 and its limit,
// whole exponents, bases at and below 0, infinities, NaN, subnormals), rows and single runs of
// the code give the tree evaluator's values to the last bit, and are undefined where it is.

#include <gtest/gtest.h>

#include <fpu_control.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "formula/core/eval_program.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;

namespace library_routines {

using namespace marlith::test;

// The edges of the routines' cases, with their neighbours one step away.
std::vector<Real> Edges() {
    std::vector<Real> base = {0,
                              std::numeric_limits<Real>::denorm_min(),
                              std::numeric_limits<Real>::min(),
                              1e-4000L,
                              1e-300L,
                              0x1p-67L,  // e^x: below it 1 + x
                              0x1p-55L,  // tanh: below it x
                              1e-9L,
                              0.5L,
                              0.71L,  // ln: abs(x - 1) against 0.29 (a double) on either side
                              0.71000000000000000000002L,
                              1 - 0.28999999999999998002L,
                              1 + 0.28999999999999998002L,
                              1 + 0.29000000000000003553L,  // and the next double
                              1 - 0.29000000000000003553L,
                              1.29L,
                              1,
                              2,
                              2.5L,
                              3,
                              3 + 1e-10L,  // whole for ^ (within 1e-9)
                              3 + 2e-9L,
                              7.25L,
                              23,  // tanh: from it on 1
                              0.01L,  // erf: the first cell's end, a cell's middle, the last cell
                              0.995L,
                              6.4L,
                              6.409999L,  // and the bound, past which it is 1
                              6.41L,
                              709.5L,
                              4999.999L,
                              5000,  // e^x: the limit
                              5000.001L,
                              2147483646.5L,
                              2147483647.0L,  // ^: past it no exponent is whole
                              2147483648.0L,
                              1e12L,
                              1e300L,
                              1e4000L,
                              std::numeric_limits<Real>::max(),
                              kInf};
    std::vector<Real> v = test::WithNeighbours(base);
    v.push_back(kNaN);
    // Pseudo-denormals (exponent 0, the leading bit set), which the FPU takes as the normal
    // numbers of their value: the routines give them in the canonical encoding.
    for (const std::uint64_t significand : {0x8000000000000000u, 0x8000000000000001u, 0xc000000000000000u}) {
        for (const std::uint16_t sign : {std::uint16_t(0), std::uint16_t(0x8000)}) {
            Real x = 0;
            std::memcpy(&x, &significand, 8);
            std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &sign, 2);
            v.push_back(x);
        }
    }
    for (int k = -40; k <= 40; ++k) v.push_back(k * 0.125L);
    return v;
}

struct Window {
    Window() {
        w.e.SetParam('A' - '@', 2.5L);
        w.e.SetParam('N' - '@', 3);
    }
    test::Engine w;
};

struct RoutineCase {
    const char* text;
    int lowExp, highExp;  // where the sweep's arguments lie
};

// ln in both of its ways (near 1 and away from it), e^x near 0, through its range and past its
// limit, arctan, tanh in its four ways (tiny, below 1, below 23, beyond), erf within its table
// and beyond (alone, and beside values the code keeps on the FPU stack), and ^ with a constant base, a letter base (e^x with e the letter), a base that is
// the sampled value, a non-whole constant exponent, and exponents that are sometimes whole.
const std::vector<RoutineCase> kRoutines = {
    {"ln(x)", -16400, 16383},   {"ln(x)", -3, 1},          {"exp(x)", -80, 13},   {"exp(x)", -4, 3},
    {"arctan(x)", -16400, 16383}, {"2^x", -70, 13},        {"e^x", -70, 13},      {"a^x", -8, 4},
    {"x^a", -20, 20},           {"x^2.75", -30, 30},       {"x^x", -6, 5},        {"a^(x/64)", -8, 14},
    {"x^n", -12, 12},           {"ln(1+x^2)+arctan(2x)+exp(-x/4)", -6, 6},
    {"tanh(x)", -70, 6},        {"tanh(x)", -3, 5},        {"tanh(2x)*exp(x)", -8, 4},
    {"erf(x)", -16400, 4},      {"erf(x)", -8, 3},         {"erf(x)*erf(x/a)+erf(2x)^2", -4, 3},
};

TEST(LibraryRoutinesInCode, RowsGiveTheTreesValuesOverSweepsAndEdges) {
    Window win;
    std::uint64_t seed = 1;
    for (const RoutineCase& c : kRoutines) {
        std::vector<Real> xs = Edges();
        const std::vector<Real> sweep = Sweep(200000, c.lowExp, c.highExp, seed++);
        xs.insert(xs.end(), sweep.begin(), sweep.end());
        EXPECT_EQ("", test::CompareWithTree(win.w.e, c.text, xs, 4096)) << c.text;
    }
}

TEST(LibraryRoutinesInCode, SingleRunsAndShortRowsGiveTheTreesValuesAtTheEdges) {
    Window win;
    const std::vector<Real> xs = Edges();
    for (const RoutineCase& c : kRoutines) {
        for (const std::size_t chunk : {std::size_t(1), std::size_t(7)}) {
            EXPECT_EQ("", test::CompareWithTree(win.w.e, c.text, xs, chunk)) << c.text << " rows of " << chunk;
        }
    }
}

// The logarithm of a letter base is kept between runs: a new value of the letter (ordinary,
// 1, tiny, huge, 0, negative, infinite) is taken at the next run, and whole exponents (a letter
// n of either sign) raise by products as the steps do.
TEST(LibraryRoutinesInCode, NewValuesOfTheLettersAreTakenAtTheNextRow) {
    Window win;
    FormulaEngine& e = win.w.e;
    std::vector<Real> xs = Edges();
    const std::vector<Real> sweep = Sweep(2000, -6, 6, 99);
    xs.insert(xs.end(), sweep.begin(), sweep.end());
    for (const char* text : {"a^x", "a^(x+0.5)*a^n", "x^n+a^x"}) {
        ExprTree tree = test::CompileTree(e, text);
        ExprTree copy(ExprClone(tree.get()));
        EvalProgram code(copy.get());
        for (const Real a : {2.5L, 2.5L, 2.71828182845904523536L, 1.0L, 0.5L, 1e-310L, 1e300L, 0.0L, -2.0L, kInf, 3.0L}) {
            for (const Real n : {3.0L, -2.0L, 0.0L, 40.0L}) {
                e.SetParam('A' - '@', a);
                e.SetParam('N' - '@', n);
                std::vector<Real> out(xs.size(), -7);
                std::vector<std::uint8_t> flags(xs.size(), 0);
                {
                    NativeAfter way(0);
                    code.RunRow(e, ParamIndexX, xs.data(), xs.size(), out.data(), flags.data());
                }
                EXPECT_EQ("", test::RowAgainstTree(e, tree.get(), xs, out, flags))
                    << text << " a=" << Show(a) << " n=" << Show(n);
            }
        }
    }
}

// The code's routines are the library's only when the FPU rounds to nearest with the 64-bit
// significand. Under another rounding or a shorter significand (set by some other code in the
// process) the steps decide every run: single runs and rows still give the tree's values.
TEST(LibraryRoutinesInCode, UnderAnotherRoundingTheStepsDecide) {
    struct Mode {
        const char* what;
        fpu_control_t clear, set;  // bits of the control word
    };
    const Mode kModes[] = {
        {"rounding up", _FPU_RC_ZERO, _FPU_RC_UP},
        {"rounding toward zero", _FPU_RC_ZERO, _FPU_RC_ZERO},
        {"a 53-bit significand", _FPU_EXTENDED, _FPU_DOUBLE},
    };
    Window win;
    std::vector<Real> xs = Edges();
    const std::vector<Real> sweep = Sweep(20000, -8, 8, 7);
    xs.insert(xs.end(), sweep.begin(), sweep.end());
    for (const Mode& m : kModes) {
        for (const char* text : {"abs(x)*3+x/7", "ln(x)+exp(x/3)-x^a", "tanh(x)*erf(x)", "floor(3x)+1/(x-0.25)"}) {
            for (const std::size_t chunk : {std::size_t(1), std::size_t(64)}) {
                fpu_control_t saved;
                _FPU_GETCW(saved);
                const fpu_control_t changed = (saved & ~m.clear) | m.set;
                _FPU_SETCW(changed);
                const std::string differences = test::CompareWithTree(win.w.e, text, xs, chunk);
                _FPU_SETCW(saved);
                EXPECT_EQ("", differences) << text << " under " << m.what << ", rows of " << chunk;
            }
        }
    }
}

}  // namespace library_routines
