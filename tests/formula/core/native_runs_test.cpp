// Single runs of machine code against the tree evaluator: the code commits a run's branch memory
// itself and reports its jumps with the outcome, divides by a constant where the dividend stands,
// and gives the sampled value's register to other values once no later step reads it. Every run
// must still give the tree's value (to the last bit), success, jump report and branch memory,
// sampled one point at a time, in rows, and with every letter read from the parameters.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "formula/core/eval_program.h"
#include "formula/core/params.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;

namespace native_runs {

using namespace marlith::test;

// An 80-bit value from its sign and exponent word and its significand (unnormals too).
Real FromBits(std::uint16_t top, std::uint64_t significand) {
    Real v = 0;
    std::memcpy(&v, &significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &top, 2);
    return v;
}

// Points that go back and forth across roots, pieces and signs (so remembered pieces change and
// jumps are reported), the roots themselves (products of factors that are both 0), and the edges:
// signed zeros, tiny, huge and beyond-range values, infinities and NaN; the sizes where rows stop
// taking a value for ordinary by its exponent alone (2^-996, 2^40), the ones between them and the
// range's own ends, and values whose significand lacks its leading bit.
std::vector<Real> Points() {
    std::vector<Real> v = {0,     -0.0L,  1,      -1,     2,      -2,      3,     4,       0.5L,   -0.5L,
                           1e-300L, -1e-300L, 1e-4000L, 1e300L, -1e300L, 1e4000L, kInf, -kInf, kNaN, 1099511627776.0L,
                           1e-12L, 7.25L, -3.75L,
                           0x1p-996L, -std::nextafter(0x1p-996L, 0.0L), 1.2e-300L, -0x1p40L,
                           std::nextafter(0x1p40L, 0.0L), -std::nextafter(0x1p40L, kInf),
                           FromBits(0x3fff, 0x4000000000000000u), FromBits(0x8000 | 0x4003, 0x6000000000000000u),
                           FromBits(0, 0x8000000000000001u), 2.5L, 1e-301L, -2e13L, 2e13L};
    for (int i = 0; i < 30; ++i) v.push_back(-4.6L + 0.317L * i);
    for (int i = 29; i >= 0; --i) v.push_back(-4.6L + 0.317L * i + 0.011L);
    return v;
}

struct SampledCase {
    const char* text;
    const char* what;
};

// Polynomials and rationals as the searches run them; quotients by constants of both signs,
// above and below the size whose sign changes are jumps; products of factors that can both be 0;
// pieces; and derivatives whose sampled value is read only by their first steps.
const SampledCase kSampled[] = {
    {"(xx-1)(xx-4)(xx-9)(xx-16)/1000", "the degree-8 polynomial"},
    {"derx(1,(xx-1)(xx-4)(xx-9)(xx-16)/1000)", "its derivative (the sampled register reused)"},
    {"derx(1,(xx-1)(xx-2)(xx-3)(xx-4)(xx-5)/7)", "a longer derivative"},
    {"(x-1)(x-1)(x+2)-(x-2)(x-2)", "factors both 0 at a root"},
    {"(x-1)*(1-x)*(x-4)", "factors of opposite signs, both 0"},
    {"x/1000-(x-1)/(-3)+xx/0.5", "quotients by constants"},
    {"(xx-2)/0.0001+(x-1)/(-0.0005)", "quotients by constants whose sign changes are jumps"},
    {"x*x*x/1e-310+1", "a constant divisor beyond the ordinary sizes"},
    {"1/x-x*1e287", "guards left out for ordinary sampled values only"},
    {"(1/(x-1))/4", "a quotient of a quotient"},
    {"joinx(xx-1|0.5,x/7)+floor(3x)/4", "pieces and rounding"},
    {"ifpos(x-1|xx/3,(x+2)/(-8))", "a sign selection"},
    {"(x+1)(x+2)(x+3)(x+4)(x+5)(x+6)/(-9)+(x+6)/5+(x+5)(x+4)", "many values alive, the sampled one read late"},
    {"tan(x)/3+x/2", "a step that calls out"},
};

// One formula in two windows: the tree evaluated in one, its program run in the other.
struct TreeAndCode : test::TreeAndCode {
    using test::TreeAndCode::TreeAndCode;
    // What differs after a point was given to both ("" when nothing).
    std::string Differences(bool okTree, bool okCode, Real vTree, Real vCode, bool jumpCode) {
        std::string d;
        if (okTree != okCode) d += " result " + std::to_string(okTree) + " vs " + std::to_string(okCode);
        if (!SameBytes(vTree, vCode)) d += " value " + Show(vTree) + " vs " + Show(vCode);
        if (treeWindow.e.JumpSeen != jumpCode) d += " jump " + std::to_string(treeWindow.e.JumpSeen);
        const std::string m = MemoryDifference(tree.get(), copy.get());
        if (!m.empty()) d += " " + m;
        return d;
    }
};

TEST(NativeRuns, SampledRunsGiveTheTreesValuesJumpsAndBranchMemory) {
    NativeAfter way(0);
    const std::vector<Real> xs = Points();
    for (const SampledCase& c : kSampled) {
        TreeAndCode p(c.text);
        ASSERT_TRUE(p.code.IsFlat()) << c.text;
        std::string report;
        for (const Real x : xs) {
            p.treeWindow.e.JumpSeen = false;
            p.codeWindow.e.JumpSeen = false;
            Real vt = 0, vc = 0;
            const bool okt = p.treeWindow.e.EvaluateAt(p.tree.get(), ParamIndexX, x, vt);
            const bool okc = p.code.RunAt(p.codeWindow.e, ParamIndexX, x, vc);
            std::string d = p.Differences(okt, okc, vt, vc, p.codeWindow.e.JumpSeen);
            const Real param = p.codeWindow.e.Params.values[ParamIndexX].re;
            if (!SameBytes(param, x)) d += " the parameter holds " + Show(param);
            if (!d.empty() && report.size() < 800) report += " x=" + Show(x) + ":" + d + "\n";
        }
        EXPECT_EQ("", report) << c.text << " (" << c.what << ")";
        if (EvalProgram::NativeAvailable()) {
            EXPECT_TRUE(p.code.RunsNative()) << c.text;
        }
    }
}

// Jumps are reported only where they are watched, and the branch memory is kept all the same.
TEST(NativeRuns, UnwatchedJumpsLeaveJumpSeenAloneAndKeepTheBranchMemory) {
    NativeAfter way(0);
    for (const char* text : {"(xx-2)/0.0001", "joinx(xx-1|0.5,x/7)", "floor(3x)*2"}) {
        TreeAndCode p(text);
        p.treeWindow.e.WatchJumps = false;
        p.codeWindow.e.WatchJumps = false;
        std::string report;
        for (const Real x : Points()) {
            p.treeWindow.e.JumpSeen = false;
            p.codeWindow.e.JumpSeen = false;
            Real vt = 0, vc = 0;
            const bool okt = p.treeWindow.e.EvaluateAt(p.tree.get(), ParamIndexX, x, vt);
            const bool okc = p.code.RunAt(p.codeWindow.e, ParamIndexX, x, vc);
            const std::string d = p.Differences(okt, okc, vt, vc, p.codeWindow.e.JumpSeen);
            if (!d.empty() && report.size() < 400) report += " x=" + Show(x) + ":" + d + "\n";
        }
        EXPECT_EQ("", report) << text;
    }
}

// A row through the code: each point's value, success and jump as the tree gives them one after
// another, in rows that start anywhere, and the branch memory after each row.
TEST(NativeRuns, RowsGiveTheTreesValuesAndJumps) {
    NativeAfter way(0);
    const std::vector<Real> xs = Points();
    for (const SampledCase& c : kSampled) {
        for (const std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(3), xs.size()}) {
            TreeAndCode p(c.text);
            std::vector<Real> out(xs.size(), -7);
            std::vector<std::uint8_t> flags(xs.size(), 0xff);
            std::string report;
            for (std::size_t at = 0; at < xs.size() && report.empty(); at += chunk) {
                const std::size_t count = std::min(chunk, xs.size() - at);
                p.code.RunRow(p.codeWindow.e, ParamIndexX, xs.data() + at, count, out.data() + at, flags.data() + at);
                for (std::size_t i = at; i < at + count && report.empty(); ++i) {
                    p.treeWindow.e.JumpSeen = false;
                    Real v = 0;
                    const bool ok = p.treeWindow.e.EvaluateAt(p.tree.get(), ParamIndexX, xs[i], v);
                    if (ok != ((flags[i] & EvalProgram::RowDefined) != 0)) report += " result";
                    if (p.treeWindow.e.JumpSeen != ((flags[i] & EvalProgram::RowJumped) != 0)) report += " jump";
                    if (!SameBytes(v, out[i])) report += " value " + Show(v) + " vs " + Show(out[i]);
                    if (!report.empty()) report = " x=" + Show(xs[i]) + ":" + report;
                }
                if (report.empty()) report = MemoryDifference(p.tree.get(), p.copy.get());
                // The parameter holds the row's last value, as after a run at each point.
                const Real last = p.codeWindow.e.Params.values[ParamIndexX].re;
                if (report.empty() && !SameBytes(last, xs[at + count - 1])) report = " parameter " + Show(last);
            }
            EXPECT_EQ("", report) << c.text << " rows of " << chunk;
        }
    }
}

// Programs that read several letters from the parameters and sample none (the components of a
// trajectory's field, the right side of an n-th order equation with its derivative table): Run
// against Evaluate with the letters and the table walked through ordinary values and the edges, a
// complex letter among them.
TEST(NativeRuns, RunsOfSeveralLettersGiveTheTreesValues) {
    NativeAfter way(0);
    const char* const texts[] = {"10(y-x)", "x(28-z)-y", "xy-8z/3", "x-xxx/3-y", "(x-y)(y-z)/(-0.0002)+floor(z)",
                                 "joinx(x|y,z/3)", "-xdot(0)", "xdot(0)*x-xdot(2)/y+z*xdot(1)-xdot(3)"};
    const std::vector<Real> values = Points();
    for (const char* text : texts) {
        TreeAndCode p(text);
        ASSERT_TRUE(p.code.IsFlat()) << text;
        std::string report;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const Real x = values[i], y = values[(i * 7 + 3) % values.size()], z = values[(i * 11 + 5) % values.size()];
            for (test::Engine* w : {&p.treeWindow, &p.codeWindow}) {
                w->e.SetParam(ParamIndexX, x);
                w->e.SetParam(ParamIndexY, y);
                w->e.SetParam(ParamIndexZ, z);
                for (std::size_t k = 0; k < 3; ++k) w->e.XdotValues[k] = values[(i * 5 + k * 13) % values.size()];
                w->e.XdotCount = static_cast<std::int16_t>(2 + i % 2);  // xdot(3) in use every other run
                // now and then a letter with an imaginary part: the run goes back to the tree
                if (i % 17 == 16) w->e.Params.values[ParamIndexY] = Complex(y, 0.5L);
                w->e.JumpSeen = false;
            }
            const bool okt = p.treeWindow.e.Evaluate(p.tree.get());
            Real vc = 0;
            const bool okc = p.code.Run(p.codeWindow.e, vc);
            std::string d = p.Differences(okt, okc, p.tree->value.re, p.copy->value.re, p.codeWindow.e.JumpSeen);
            if (okc && !SameBytes(vc, p.copy->value.re)) d += " value given " + Show(vc);
            if (!d.empty() && report.size() < 800) {
                report += " x,y,z=" + Show(x) + "," + Show(y) + "," + Show(z) + ":" + d + "\n";
            }
        }
        EXPECT_EQ("", report) << text;
        if (EvalProgram::NativeAvailable()) {
            EXPECT_TRUE(p.code.RunsNative()) << text;
        }
    }
}

// The right side of an n-th order equation reads the derivative table in the machine code itself:
// code that calls nothing, which keeps the values read again in registers (code that calls out for
// a step keeps none there).
TEST(NativeRuns, RightSidesReadingTheDerivativeTableCallNothing) {
    if (!EvalProgram::NativeAvailable()) GTEST_SKIP() << "no machine code on this build";
    NativeAfter way(0);
    for (const char* text : {"(x+1)*xdot(0)-xdot(2)/(x+1)", "xdot(0)*x-xdot(2)/y+z*xdot(1)-xdot(3)"}) {
        TreeAndCode p(text);
        p.codeWindow.e.XdotValues = {1.5L, -2.25L, 1e-3L, 7};
        p.codeWindow.e.SetParam(ParamIndexX, 0.5L);
        p.codeWindow.e.SetParam(ParamIndexY, 2);
        p.codeWindow.e.SetParam(ParamIndexZ, -3);
        p.codeWindow.e.XdotCount = 3;
        Real v = 0;
        ASSERT_TRUE(p.code.Run(p.codeWindow.e, v)) << text;
        ASSERT_TRUE(p.code.RunsNative()) << text;
        EXPECT_GT(p.code.RegistersOfNative().held, 0) << text;
    }
}

// Products of exactly 0: the code keeps +0, and -0 where a factor is known not to be tiny; of two
// factors below e^-5000 the value is +0 whatever their signs.
TEST(NativeRuns, ProductsOfZeroGiveTheTreesSignedZeros) {
    NativeAfter way(0);
    const struct {
        const char* text;
        Real x, y, z;
    } cases[] = {
        {"x*y+z", 0, -2, 0.5L},           {"x*y+z", -0.0L, 2, 0.5L},
        {"x*y+z", -0.0L, 1e-4000L, 0.5L}, {"x*y+z", 0, -1e-4000L, 0.5L},
        {"x*y*z", 0, 3, -1e-4000L},       {"x*y*z", 0, 3, -2},
        {"x*x*y", 0, -2, 1},              {"x*x*y", -1e-4000L, -2, 1},
        {"(x*y)*(z*z)", -0.0L, 2, -1e-4000L}, {"x*(x*x*y+1)", 0, -0.75L, 1},
        {"3*x*y", 0, -1e-4000L, 1},       {"x*y/(z+1)", -0.0L, 5, 0},
    };
    for (const auto& c : cases) {
        TreeAndCode p(c.text);
        for (test::Engine* w : {&p.treeWindow, &p.codeWindow}) {
            w->e.SetParam(ParamIndexX, c.x);
            w->e.SetParam(ParamIndexY, c.y);
            w->e.SetParam(ParamIndexZ, c.z);
        }
        const bool okt = p.treeWindow.e.Evaluate(p.tree.get());
        Real vc = 0, va = 0;
        const bool okc = p.code.Run(p.codeWindow.e, vc);
        EXPECT_EQ("", p.Differences(okt, okc, p.tree->value.re, p.copy->value.re, p.codeWindow.e.JumpSeen)) << c.text;
        EXPECT_TRUE(okc && SameBytes(vc, p.tree->value.re)) << c.text << " " << Show(vc);
        // sampled along x, the other letters set
        EXPECT_TRUE(p.code.RunAt(p.codeWindow.e, ParamIndexX, c.x, va) && SameBytes(va, p.tree->value.re))
            << c.text << " at x: " << Show(va);
    }
}

}  // namespace native_runs
