// A row of programs run in one call of machine code against the same programs run one by one:
// the count that succeeded, every value, the root nodes, the branch memory and the jump reports
// must be alike to the last bit, at points that reach poles, zeros, huge products and NaN, and
// with a letter that now and then holds a complex value. Letters at the edges of the range the
// code assumes ordinary are checked against the tree evaluator as well.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/core/eval_program.h"
#include "formula/core/field_code.h"
#include "formula/core/params.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;
using namespace marlith::test;

namespace {

// Points that go through poles and zeros of the fields below, to sizes where products leave the
// ordinary range, and to the values that no code takes.
std::vector<Real> FieldPoints() {
    std::vector<Real> v = {1, 2, 0, -0.0L, 1, 3, -1, 1e-300L, 1e300L, -1e300L, 1e-4000L, kInf, -kInf, kNaN,
                           0.5L, 1099511627776.0L, 7.25L, -3.75L, 1e150L, -1e160L};
    for (int i = 0; i < 40; ++i) v.push_back(-4.6L + 0.23L * i);
    return v;
}

// The same programs in two windows: one row runs in one call, the other program by program.
struct TwoRows {
    explicit TwoRows(const std::vector<const char*>& texts) {
        for (const char* text : texts) {
            trees[0].push_back(CompileTree(windows[0].e, text));
            trees[1].emplace_back(ExprClone(trees[0].back().get()));
        }
        for (int w = 0; w < 2; ++w) {
            programs[w].resize(texts.size());
            for (std::size_t k = 0; k < texts.size(); ++k) {
                programs[w][k].Build(trees[w][k].get());
                rows[w].push_back(&programs[w][k]);
            }
        }
    }
    Engine windows[2];
    std::vector<ExprTree> trees[2];
    std::vector<EvalProgram> programs[2];
    std::vector<EvalProgram*> rows[2];
    FieldCode code;
};

}  // namespace

TEST(FieldCode, OneCallGivesWhatTheProgramsGiveOneByOne) {
    const std::vector<std::vector<const char*>> fields = {
        {"10(y-x)", "x(28-z)-y", "xy-8z/3"},
        {"y", "(1-x^2)y-x"},
        {"y*1", "(1-x^2)y-x"},
        {"1/(x-1)", "y/(x-z)", "xyz*1e300"},
        {"x*y*y", "joinx(x|y,z/3)", "(x-y)(y-z)/(-0.0002)"},
        {"x/(y-2)"},
        {"ifpos(x-1|y/3,(z+2)/(-8))", "floor(3x)/4-y", "x*1e-300*y"},
        {"x+y", "tan(x)/3+y", "z"},  // a program that calls out: run one by one
    };
    const std::vector<Real> points = FieldPoints();
    for (const auto& texts : fields) {
        SCOPED_TRACE(texts[0]);
        for (const int after : {0, -1}) {
            NativeAfter way(after);
            TwoRows r(texts);
            std::string report;
            bool inUse = false;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const Real x = points[i], y = points[(i * 7 + 3) % points.size()],
                           z = points[(i * 11 + 5) % points.size()];
                std::size_t done[2];
                Real values[2][FieldCode::kMaxPrograms] = {{-7, -7, -7}, {-7, -7, -7}};
                for (int w = 0; w < 2; ++w) {
                    FormulaEngine& e = r.windows[w].e;
                    e.SetParam(ParamIndexX, x);
                    e.SetParam(ParamIndexY, y);
                    e.SetParam(ParamIndexZ, z);
                    // now and then a letter with an imaginary part: the runs go back to the tree
                    if (i % 13 == 12) e.Params.values[ParamIndexY] = Complex(y, 0.5L);
                    e.WatchJumps = i % 5 != 4;
                    e.JumpSeen = false;
                }
                done[0] = r.code.Run(r.windows[0].e, r.rows[0].data(), texts.size(), values[0]);
                inUse = inUse || r.code.InUse();
                done[1] = texts.size();
                for (std::size_t k = 0; k < texts.size(); ++k) {
                    if (!r.programs[1][k].Run(r.windows[1].e, values[1][k])) {
                        done[1] = k;
                        break;
                    }
                }
                std::string d;
                if (done[0] != done[1]) d += " succeeded " + std::to_string(done[0]) + " vs " + std::to_string(done[1]);
                for (std::size_t k = 0; k < texts.size(); ++k) {
                    if (k < done[1] && !SameBytes(values[0][k], values[1][k])) {
                        d += " value " + std::to_string(k) + " " + Show(values[0][k]) + " vs " + Show(values[1][k]);
                    }
                    const Complex& a = r.trees[0][k]->value;
                    const Complex& b = r.trees[1][k]->value;
                    if (!SameBytes(a.re, b.re) || !SameBytes(a.im, b.im)) {
                        d += " root " + std::to_string(k) + " " + Show(a.re) + " vs " + Show(b.re);
                    }
                    const std::string m = MemoryDifference(r.trees[0][k].get(), r.trees[1][k].get());
                    if (!m.empty()) d += " memory " + std::to_string(k) + " " + m;
                }
                if (r.windows[0].e.JumpSeen != r.windows[1].e.JumpSeen) d += " jump seen";
                if (!d.empty() && report.size() < 800) {
                    report += " x,y,z=" + Show(x) + "," + Show(y) + "," + Show(z) + ":" + d + "\n";
                }
            }
            EXPECT_EQ("", report) << "native after " << after;
            // One call is made only where every program has code that calls nothing (a letter
            // alone has no program, a tangent calls out).
            bool codeEverywhere = EvalProgram::NativeAvailable() && after >= 0;
            for (const EvalProgram& p : r.programs[0]) codeEverywhere = codeEverywhere && p.IsFlat();
            const bool callsOut = texts.size() == 3 && std::string(texts[1]).find("tan") != std::string::npos;
            EXPECT_EQ(codeEverywhere && !callsOut, inUse) << "native after " << after;
        }
    }
}

// Letters the code reads from the parameters, at and around the edges of the sizes it takes as
// ordinary, both signs, and an encoding the FPU refuses (an integer bit of 0): the code's value,
// success and branch memory are the tree's.
TEST(FieldCode, LettersAtTheEdgesOfTheOrdinaryRangeGiveTheTreesValues) {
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
