// Letters that machine code reads from the parameters, at and around the edges of the sizes it
// takes as ordinary: the code's value, success, jump report and branch memory are the tree's.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "formula/core/eval_program.h"
#include "formula/core/params.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;
using namespace marlith::test;

// Letters the code reads from the parameters, at and around the edges of the sizes it takes as
// ordinary, both signs, and an encoding the FPU refuses (an integer bit of 0): the code's value,
// success and branch memory are the tree's.
TEST(NativeLetterEdges, LettersAtTheEdgesOfTheOrdinaryRangeGiveTheTreesValues) {
    NativeAfter way(0);
    std::vector<Real> edges =
        WithNeighbours({1099511627776.0L, 549755813888.0L, 1e-300L, std::ldexp(Real(1), -996),
                        std::ldexp(Real(1), -997), 1.5e-300L, 0.75L, 1.9L * 1099511627776.0L});
    Real refused = 1;
    std::uint64_t mantissa = 0x4000000000000000u;  // exponent of 1, integer bit clear
    std::memcpy(&refused, &mantissa, sizeof mantissa);
    edges.push_back(refused);
    // (x^24 1e10 stays below 1e300 for every x of the ordinary sizes, but not beyond them)
    for (const char* text : {"x*y/(-0.0002)+1", "xy-8z/3", "(x-y)/(z-2)", "x^24*1e10+y-z"}) {
        TreeAndCode p(text);
        ASSERT_TRUE(p.code.IsFlat()) << text;
        std::string report;
        for (std::size_t i = 0; i < edges.size() * 3; ++i) {
            const Real x = edges[i % edges.size()], y = edges[(i * 5 + 1) % edges.size()],
                       z = edges[(i * 7 + 2) % edges.size()];
            for (Engine* w : {&p.treeWindow, &p.codeWindow}) {
                Real xyz[] = {x, y, z};
                int k = 0;
                for (const int n : {ParamIndexX, ParamIndexY, ParamIndexZ}) {
                    w->e.Params.values[std::size_t(n)] = Complex(0, 0);
                    std::memcpy(&w->e.Params.values[std::size_t(n)].re, &xyz[k++], 10);
                }
                w->e.JumpSeen = false;
            }
            const bool okt = p.treeWindow.e.Evaluate(p.tree.get());
            Real vc = 0;
            const bool okc = p.code.Run(p.codeWindow.e, vc);
            Real vt = p.tree->value.re;
            if (!okt) vt = 0;
            if (!okc) vc = 0;
            std::string d;
            if (okt != okc) d += " result";
            if (!SameBytes(vt, vc)) d += " value " + Show(vt) + " vs " + Show(vc);
            if (p.treeWindow.e.JumpSeen != p.codeWindow.e.JumpSeen) d += " jump";
            const std::string m = MemoryDifference(p.tree.get(), p.copy.get());
            if (!m.empty()) d += " " + m;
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
