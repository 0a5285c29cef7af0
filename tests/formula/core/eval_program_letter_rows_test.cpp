// Rows of programs that read several letters, sampled along one of them (the inner variable of a
// double integral, x or y of a surface) against the tree evaluator point by point: the values,
// the successes and, after the row, every letter the formula reads, with the other letters
// ordinary, at the edges of the ordinary range, not numbers or complex.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "formula/core/eval_program.h"
#include "tests/formula/core/formula_test_util.h"

namespace marlith::letter_rows_test {
namespace {

// Builds by clang run Simpson rows step by step (RunSimpsonRow has no machine code under it).
#if defined(__clang__)
constexpr bool kSimpsonRowsNative = false;
#else
constexpr bool kSimpsonRowsNative = true;
#endif

using marlith::test::Engine;
using marlith::test::NativeAfter;

constexpr int kR = 'R' - '@', kX = 'X' - '@', kY = 'Y' - '@', kZ = 'Z' - '@', kA = 'A' - '@';
constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();
constexpr Real kTwo40 = 1099511627776.0L;

bool SameBytes(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

std::string Show(Real x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.21Lg", x);
    return buffer;
}

struct RowCase {
    const char* text;
    std::vector<int> letters;  // the letters it reads
};

TEST(EvalProgramLetterRows, ARowAlongOneLetterGivesWhatRunsAtEachPointGive) {
    NativeAfter way(0);
    const RowCase cases[] = {
        {"r*(r*r*z+1)", {kR, kZ}},         // the polar integrand with its outer part set aside
        {"x*x-y*y*3", {kX, kY}},
        {"sqrt(x)*y-x/y", {kX, kY}},       // fails part-way along a row (negative x, y = 0)
        {"(x-y)*z*x+z*z*z", {kX, kY, kZ}},
        {"sin(x)*y+exp(y)", {kX, kY}},     // code that calls out
    };
    // The other letters: ordinary, zero of both signs, beyond the ordinary range on either side
    // (far enough for a product with the sampled value to leave the numbers), not a number,
    // complex, and real with an imaginary part of -0.
    const Complex others[] = {Complex(0.75L),          Complex(-2.5L),  Complex(0.0L), Complex(-0.0L),
                              Complex(9.9e-301L),     Complex(1e-300L), Complex(kTwo40),
                              Complex(-kTwo40 * (1 + 1e-18L)), Complex(3e300L), Complex(1e4931L),
                              Complex(-1e-4935L), Complex(kNaN),
                              Complex(0.5L, 0.25L),   Complex(2, -0.0L)};
    // (and the sizes where a row stops taking a value for ordinary by its exponent alone, with
    // the ones between them and the range's own ends, and an unnormal)
    Real unnormal = 0;
    const unsigned char unnormalBytes[10] = {0, 0, 0, 0, 0, 0, 0, 0x40, 0xff, 0x3f};
    std::memcpy(&unnormal, unnormalBytes, 10);
    const std::vector<Real> xs = {0.5L,  -1.25L, 0.0L,   -0.0L, 1e-301L, kTwo40, 3e300L, kNaN,
                                  7.5L,  -3,     1e-10L, 2,     -kTwo40 * (1 + 1e-18L), 0.3L,
                                  0x1p-996L, -std::nextafter(0x1p-996L, 0.0L), 1.2e-300L,
                                  std::nextafter(kTwo40, 0.0L), unnormal, -0.75L};
    std::string report;
    for (const RowCase& c : cases) {
        std::vector<int> sampledLetters = c.letters;
        sampledLetters.push_back(kA);  // a letter the formula does not read
        for (const int n : sampledLetters)
        for (const Complex& other : others)
        for (const std::size_t chunk : {xs.size(), std::size_t(3)}) {
            Engine pw, tw;
            ExprTree t = marlith::test::CompileTree(pw.e, c.text);
            ExprTree tree(ExprClone(t.get()));
            EvalProgram p(t.get());
            for (Engine* en : {&pw, &tw}) {
                for (const int l : c.letters) en->e.Params.values[std::size_t(l)] = other;
                en->e.Params.values[std::size_t(n)] = Complex(41.5L, 1);  // stale, complex
            }
            // Two rows: the first makes the code, the second starts in it.
            for (int pass = 0; pass < 2; ++pass) {
                std::vector<Real> out(xs.size(), -7);
                std::vector<std::uint8_t> flags(xs.size(), 0xff);
                for (std::size_t at = 0; at < xs.size(); at += chunk) {
                    const std::size_t count = std::min(chunk, xs.size() - at);
                    p.RunRow(pw.e, n, xs.data() + at, count, out.data() + at, flags.data() + at);
                }
                std::string d;
                for (std::size_t i = 0; i < xs.size(); ++i) {
                    Real v = 0;
                    const bool ok = tw.e.EvaluateAt(tree.get(), n, xs[i], v);
                    if ((flags[i] & EvalProgram::RowDefined) != (ok ? EvalProgram::RowDefined : 0)) {
                        d += " defined at x=" + Show(xs[i]) + ";";
                    } else if (ok && !SameBytes(v, out[i])) {
                        d += " at x=" + Show(xs[i]) + ": " + Show(v) + " vs " + Show(out[i]) + ";";
                    }
                }
                for (const int l : sampledLetters) {
                    const Complex& mine = pw.e.Params.values[std::size_t(l)];
                    const Complex& theirs = tw.e.Params.values[std::size_t(l)];
                    if (!SameBytes(mine.re, theirs.re) || !SameBytes(mine.im, theirs.im))
                        d += " letter " + std::string(1, char('@' + l)) + " " + Show(mine.re) + "+" + Show(mine.im) +
                             "i vs " + Show(theirs.re) + "+" + Show(theirs.im) + "i;";
                }
                if (!d.empty())
                    report += std::string(c.text) + " along " + char('@' + n) + ", others " + Show(other.re) + "+" +
                              Show(other.im) + "i, rows of " + std::to_string(chunk) + ", pass " +
                              std::to_string(pass) + ":" + d + "\n";
            }
            if (EvalProgram::NativeAvailable()) {
                EXPECT_TRUE(p.RunsNative()) << c.text;
            }
        }
    }
    EXPECT_EQ("", report);
}

// Simpson steps summed inside the machine code against the same steps summed in C++ from the
// program's runs one point at a time: the sum, the last sample and node, and the sampled letter
// bit for bit; where a sample has no value or must be decided by the steps (ln of a negative
// number, a value beyond the code's range), the row is refused and the state left as it was.
// With `first` the row takes its first sample (f0 at x) as well.
TEST(EvalProgramLetterRows, SimpsonRowsSumWhatTheStepsSum) {
    NativeAfter way(0);
    const struct {
        const char* text;
        int n;
        Real x, h, end;
        int steps, endStep;
        bool runs;  // whether the code takes the whole row
        bool first = false;
    } cases[] = {
        {"r*(r*r*z+1)", kR, 0, 0.02L, 2, 64, -1, true},           // sampled with z set aside
        {"r*(r*r*z+1)", kR, 1.28L, 0.02L, 2, 36, 35, true},       // the row that ends the range
        {"x*x*x-3*x", kX, 0.25L, 0.125L, 2.25L, 16, 15, true},   // the sampled letter alone
        {"sqrt(x)*y", kX, 0.5L, 0.25L, 8, 20, -1, true},
        {"sqrt(x)*y", kX, 0.5L, -0.25L, -8, 20, -1, false},        // the root of a negative number
        {"sqrt(1.3-x)*y", kX, 0, 0.025L, 2, 64, -1, false},        // from x = 1.3 on
        {"x*x*y+sqrt(x)", kX, 0.5L, 0.25L, 8, 20, -1, false},      // no room left on the FPU stack
        {"y/(x-1)", kX, 0.5L, 0.125L, 1.5L, 8, 7, false},          // a quotient by 0
        {"x*x*z", kX, 1e150L, 1e150L, 0, 4, -1, false},           // beyond the code's range
        // The first sample at 0: products of exactly 0 (+0, and -0 by y < 0), as the steps give them.
        {"r*(r*r*z+1)", kR, 0, 0.02L, 2, 64, -1, true, true},
        {"r*(r*r*y+1)", kR, 0, 0.02L, 2, 64, -1, true, true},
        {"x*x*y", kX, 0, 0.125L, 1, 8, 7, true, true},
        {"x*x*x-3*x", kX, 0, 0.125L, 1, 8, 7, true, true},
        {"r*(r*r*y+1)", kR, 1.28L, 0.02L, 2, 36, 35, true, true},  // an ordinary first sample
        // Through 0 inside the row (the nodes not all ordinary: every sample checked).
        {"r*(r*r*y+1)", kR, -1, 0.125L, 1, 16, 15, true},
        {"r*(r*r*y+1)", kR, -1, 0.125L, 1, 16, 15, true, true},
        // A failing first sample, and a failing last one (at the end of the range).
        {"ln(x)*y", kX, 0, 0.125L, 1, 8, 7, false, true},
        {"ln(2-x)*y", kX, 0, 0.125L, 2, 16, 15, false, true},
        {"ln(2-x)*y", kX, 0, 0.125L, 2, 16, 15, false},
    };
    for (const auto& c : cases) {
        Engine w, steps;
        for (Engine* en : {&w, &steps}) {
            en->e.SetParam(kZ, 0.75L);
            en->e.SetParam(kY, -1.5L);
        }
        ExprTree t = marlith::test::CompileTree(w.e, c.text);
        EvalProgram p(t.get()), q(t.get());
        Real ignored = 0;
        for (int k = 0; k < 4; ++k) p.RunAt(w.e, c.n, c.x + k, ignored);  // the code made
        Real f0 = 0;
        const bool firstDefined = q.RunAt(steps.e, c.n, c.x, f0);
        ASSERT_TRUE(firstDefined || (c.first && !c.runs)) << c.text;
        // The steps' sum, written as the integrals write it.
        Real x = c.x, sum = 0.5L, left = f0;
        bool defined = firstDefined;
        for (int j = 0; j < c.steps && defined; ++j) {
            const Real xm = x + c.h * Real(0.5), x1 = j == c.endStep ? c.end : x + c.h;
            Real fm = 0, f1 = 0;
            defined = q.RunAt(steps.e, c.n, xm, fm) && q.RunAt(steps.e, c.n, x1, f1);
            sum += left + 4 * fm + f1;
            left = f1;
            x = x1;
        }
        EvalProgram::SimpsonRowState row{c.x, c.h, c.end, 0.5L, c.first ? Real(123) : f0};
        const EvalProgram::SimpsonRowState before = row;
        const Real letterBefore = w.e.GetParam(c.n);
        const bool ran = p.RunSimpsonRow(w.e, c.n, row, std::size_t(c.steps), c.endStep, c.first);
        EXPECT_EQ(c.runs && EvalProgram::NativeAvailable() && kSimpsonRowsNative, ran) << c.text;
        if (ran) {
            ASSERT_TRUE(defined) << c.text;
            EXPECT_TRUE(SameBytes(sum, row.sum)) << c.text << ": " << Show(sum) << " vs " << Show(row.sum);
            EXPECT_TRUE(SameBytes(left, row.f0)) << c.text;
            EXPECT_TRUE(SameBytes(x, row.x)) << c.text;
            EXPECT_TRUE(SameBytes(x, w.e.GetParam(c.n))) << c.text;
            EXPECT_EQ(0, w.e.Params.values[std::size_t(c.n)].im) << c.text;
        } else {
            const std::pair<Real, Real> kept[] = {{before.x, row.x}, {before.sum, row.sum}, {before.f0, row.f0}};
            for (const auto& [a, b] : kept) EXPECT_TRUE(SameBytes(a, b)) << c.text;
            EXPECT_TRUE(SameBytes(letterBefore, w.e.GetParam(c.n))) << c.text;
        }
    }
}

}  // namespace
}  // namespace marlith::letter_rows_test
