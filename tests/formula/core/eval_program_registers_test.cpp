// Machine code of programs with more values alive at once than the FPU stack has registers: the
// code holds what fits there and sends the rest to their slots, and still gives the steps' values,
// branch memory and jumps bit for bit, one point at a time and in rows.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "formula/core/eval_program.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;

namespace deep_programs {

using namespace marlith::test;

// Ordinary points, points where guarded products and quotients leave the code (0, the roots of
// the factors, tiny and huge values, NaN) and points beyond the range the first copy assumes.
std::vector<Real> Points() {
    std::vector<Real> v = {-1e4000L, -1e300L, -1e10L, -4, -3, -2.5L, -2, -1, -0.5L, -1e-10L, -1e-300L, -0.0L,
                           0,        1e-4000L, 1e-300L, 1e-10L, 0.25L, 1, 1.5L, 2, 3, 3.75L, 4, 7.5L, 1e12L,
                           1e300L,   std::numeric_limits<Real>::quiet_NaN(), std::numeric_limits<Real>::infinity()};
    for (int i = 0; i < 40; ++i) v.push_back(-4.9L + 0.2437L * i);
    // and back, so that the remembered signs of quotients change
    for (int i = 39; i >= 0; --i) v.push_back(-4.9L + 0.2437L * i + 0.01L);
    return v;
}

// One formula laid out twice: its steps alone, and as machine code from the first run.
struct StepsAndCode : test::TreeAndCode {
    explicit StepsAndCode(const char* text) : test::TreeAndCode(text) { steps.Build(tree.get()); }
    // The first difference of a single run at x ("" when none).
    std::string Run(Real x) {
        treeWindow.e.JumpSeen = false;
        codeWindow.e.JumpSeen = false;
        Real vs = 0, vc = 0;
        bool oks = false, okc = false;
        {
            NativeAfter way(-1);
            oks = steps.RunAt(treeWindow.e, ParamIndexX, x, vs);
        }
        {
            NativeAfter way(0);
            okc = code.RunAt(codeWindow.e, ParamIndexX, x, vc);
        }
        std::string d;
        if (oks != okc) d += " result " + std::to_string(oks) + " vs " + std::to_string(okc);
        if (!SameBytes(vs, vc)) d += " value " + Show(vs) + " vs " + Show(vc);
        if (treeWindow.e.JumpSeen != codeWindow.e.JumpSeen) d += " jump";
        if (!MemoryDifference(tree.get(), copy.get()).empty()) d += " branch memory";
        return d;
    }

    EvalProgram steps;
};

struct DeepCase {
    std::string text;
    // The values the code holds on the FPU stack at least; where not 0, it sends others to their
    // slots as well.
    int held;
};

// Shared factors read again long after they were made (more of them than registers), products of
// many factors and their derivatives (the product rule keeps partial products alive), quotients
// and rounding among them (steps that need more of the stack for themselves), pieces, a step that
// calls out in the middle, and a second letter.
const std::vector<DeepCase> kWritten = {
    {"(x+1)(x+2)(x+3)(x+4)(x+5)(x+6)(x+7)(x+8)(x+9)-(x+9)/(x+8)-(x+7)/(x+6)+(x+5)(x+4)-(x+3)+(x+2)-(x+1)", 3},
    {"derx(1,(xx-1)(xx-4)(xx-9)(xx-16)/1000)", 4},
    {"derx(2,(x-1)(x-2)(x-3)(x-4)(x-5)(x-6)(x-7))", 0},
    {"(x-1)/(x+1)+(x-2)/(x+2)+(x-3)/(x+3)+(x-4)/(x+4)+(x-1)(x-2)(x-3)(x-4)/((x+1)(x+2)(x+3)(x+4))", 3},
    {"floor(x+1)*(x+2)*ceil(x+3)*(x+4)*(x+5)*(x+6)*(x+7)+(x+7)*floor(x+1)-(x+6)*(x+5)+(x+4)/(x+2)-ceil(x+3)", 2},
    {"(x^3+1)*(x^5-2)*(x^7+3)*(x^2-4)*(x^4+5)+(x^3+1)/(x^5-2)+(x^7+3)-(x^2-4)*(x^4+5)", 3},
    {"joinx((x+1)(x+2)|0,(x+2)(x+3)|1,(x+1)(x+3))*(x+1)*(x+2)*(x+3)+abs((x+1)(x+2)(x+3))", 3},
    {"(a*x+1)(b*x+2)(a*x+3)(b*x+4)(a*x+5)(b*x+6)+(a*x+1)+(b*x+2)-(a*x+3)*(b*x+4)+(a*x+5)/(b*x+6)", 3},
    {"(x+1)(x+2)(x+3)*sin(x)+(x+1)*(x+2)-(x+3)*cos(x)+sqrt(abs(x+1))", 0},
};

// Products of k shared factors read again in reverse, for every pressure from what fits the
// registers to well beyond them.
std::vector<DeepCase> Cases() {
    std::vector<DeepCase> all = kWritten;
    for (int k = 2; k <= 11; ++k) {
        std::string product, sum;
        for (int i = 1; i <= k; ++i) {
            product += "(x+" + std::to_string(i) + ")";
            sum = "-(x+" + std::to_string(i) + ")/(x+" + std::to_string(i + 1) + ")" + sum;
        }
        all.push_back({product + sum + "+(x+1)", 0});
        // one quotient of values at hand among them, its dividend negative at some points
        std::string later;
        for (int i = 2; i <= k; ++i) later += "+(x-" + std::to_string(i) + ")";
        std::string factors;
        for (int i = 1; i <= k; ++i) factors += "(x-" + std::to_string(i) + ")";
        all.push_back({factors + "/(x-1)" + later, 0});
    }
    return all;
}

TEST(NativeRegisters, ProgramsWithMoreLiveValuesThanRegistersGiveTheStepsValues) {
    const std::vector<Real> xs = Points();
    for (const DeepCase& c : Cases()) {
        StepsAndCode p(c.text.c_str());
        ASSERT_TRUE(p.steps.IsFlat()) << c.text;
        std::string report;
        for (const Real x : xs) {
            const std::string d = p.Run(x);
            if (!d.empty() && report.size() < 600) report += " x=" + Show(x) + ":" + d + "\n";
        }
        EXPECT_EQ("", report) << c.text;
        if (!EvalProgram::NativeAvailable()) continue;
        ASSERT_TRUE(p.code.RunsNative()) << c.text;
        const EvalProgram::NativeRegisters r = p.code.RegistersOfNative();
        if (c.held > 0) {
            EXPECT_GE(r.held, c.held) << c.text;
            EXPECT_GT(r.spilled, 0) << c.text;
        }
    }
}

// A row run through the code gives what single runs of the steps give, and leaves the same
// branch memory, in rows that start anywhere.
TEST(NativeRegisters, RowsOfProgramsWithManyLiveValuesGiveTheStepsValues) {
    const std::vector<Real> xs = Points();
    for (const DeepCase& c : Cases()) {
        for (const std::size_t chunk : {std::size_t(1), std::size_t(5), xs.size()}) {
            StepsAndCode p(c.text.c_str());
            std::vector<Real> out(xs.size(), -7);
            std::vector<std::uint8_t> flags(xs.size(), 0xff);
            std::string d;
            for (std::size_t at = 0; at < xs.size() && d.empty(); at += chunk) {
                const std::size_t count = std::min(chunk, xs.size() - at);
                {
                    NativeAfter way(0);
                    p.code.RunRow(p.codeWindow.e, ParamIndexX, xs.data() + at, count, out.data() + at,
                                  flags.data() + at);
                }
                NativeAfter way(-1);
                for (std::size_t i = at; i < at + count && d.empty(); ++i) {
                    p.treeWindow.e.JumpSeen = false;
                    Real v = 0;
                    const bool ok = p.steps.RunAt(p.treeWindow.e, ParamIndexX, xs[i], v);
                    const auto want = static_cast<std::uint8_t>((ok ? EvalProgram::RowDefined : 0) |
                                                                (p.treeWindow.e.JumpSeen ? EvalProgram::RowJumped : 0));
                    if (flags[i] != want) d += " flags " + std::to_string(want) + " vs " + std::to_string(flags[i]);
                    if (!SameBytes(v, out[i])) d += " value " + Show(v) + " vs " + Show(out[i]);
                    if (!d.empty()) d = " x=" + Show(xs[i]) + ":" + d;
                }
                if (d.empty() && !MemoryDifference(p.tree.get(), p.copy.get()).empty()) {
                    d = " branch memory after a row";
                }
            }
            EXPECT_EQ("", d) << c.text << " rows of " << chunk;
        }
    }
}

}  // namespace deep_programs
