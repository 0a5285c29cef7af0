// The subinterval scans of the zeros, extremes and intersection tools with their programs kept
// from one search to the next.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"
#include "plot2d/core/curve_searches.h"

namespace marlith {
namespace {

class CurveSearches : public ::testing::Test {
protected:
    void SetUp() override { e.SetupEngine(); }
    void TearDown() override { EvalProgram::SetNativeAfter(nativeAfter); }
    ExprTree Compile(const char* text) {
        EXPECT_EQ(0, e.Compile(text)) << text;
        return ExprTree(e.TakeCompileResult());
    }
    ExprTree Derive(ExprNode* f) {
        ExprNode* d = nullptr;
        e.DeriveAndOptimize(f, OpLetterX, d);
        return ExprTree(d);
    }
    static SubintervalScan Scan() {
        SubintervalScan s;
        s.start = -5;
        s.step = 10 * kScanStepFactor;
        s.tolerance = 10 * 1e-16L;
        s.crossingLimit = 5;
        s.touchingLimit = s.tolerance;
        return s;
    }
    static bool SameBits(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }
    FormulaEngine e;
    const int nativeAfter = EvalProgram::NativeAfter();
};

// One round of clicks: the roots and where the counter stood after each.
struct Round {
    std::vector<Real> roots;
    std::vector<int> counters;
};

TEST_F(CurveSearches, KeptProgramsFindWhatFreshOnesFindBitForBit) {
    const char* formulas[] = {"sin(10x)", "(xx-1)(xx-4)(xx-9)(xx-16)/1000", "xx-2", "xx", "1/x",
                              "abs(x-1)-0.5", "tan(x)", "int(x)-0.5"};
    // Machine code at the first run, after the usual count, and never.
    for (int after : {0, 32, -1}) {
        EvalProgram::SetNativeAfter(after);
        for (const char* text : formulas) {
            ExprTree f = Compile(text);
            ExprTree d = Derive(f.get());
            auto round = [&](SearchPrograms* kept) {
                Round r;
                std::int16_t counter = 0;
                for (int click = 0; click < 12; ++click) {
                    Real x = 0;
                    const bool found =
                        kept ? ScanSubintervals(e, f.get(), d.get(), ParamIndexX, Scan(), counter, x, *kept)
                             : ScanSubintervals(e, f.get(), d.get(), ParamIndexX, Scan(), counter, x);
                    r.roots.push_back(found ? x : -99);
                    r.counters.push_back(counter);
                }
                return r;
            };
            const Round fresh = round(nullptr);
            SearchPrograms programs;
            const Round kept = round(&programs);
            ASSERT_EQ(fresh.counters, kept.counters) << text << " after " << after;
            for (std::size_t k = 0; k < fresh.roots.size(); ++k)
                EXPECT_TRUE(SameBits(fresh.roots[k], kept.roots[k])) << text << " click " << k << " after " << after;
        }
    }
}

// The scans' bisection follows the engine's root finder (FormulaEngine::BisectRoot): the same
// root to the last bit, the same outcome, wherever the function is undefined, touches zero at an
// end, or stops at the halving limit or with a value too far from zero.
TEST_F(CurveSearches, ScansFindWhatTheEnginesRootFinderFindsBitForBit) {
    // The scan as written on the engine's root finder.
    auto reference = [&](ExprNode* f, ExprNode* d, const SubintervalScan& scan, std::int16_t& counter, Real& root) {
        bool found = false;
        for (int scanned = 0; scanned < kScanSubintervals && !found; ++scanned) {
            const Real lo = scan.start + Real(counter) * scan.step, hi = lo + scan.step;
            Real x = lo, v = 0;
            if (e.BisectRoot(f, ParamIndexX, lo, x, hi, scan.tolerance) == 0) {
                found = std::isinf(scan.crossingLimit) ||
                        (e.EvaluateAt(f, ParamIndexX, x, v) && std::fabs(v) < scan.crossingLimit);
            } else if (d && scan.touchingLimit >= 0 &&
                       e.BisectRoot(d, ParamIndexX, lo, x, hi, scan.tolerance) == 0) {
                found = e.EvaluateAt(f, ParamIndexX, x, v) && std::fabs(v) < scan.touchingLimit;
            }
            if (found) root = x;
            if (++counter >= kScanSubintervals) counter = 0;
        }
        return found;
    };
    struct Range {
        Real start, width, tolerance;
    };
    const Range ranges[] = {
        {-5, 10, 1e-15L},  // the tools' tolerance
        {0, 4, 0},         // only the halving limit stops
        {-3, 6, 0.01L},    // wide brackets: far from zero at the last midpoint
        {-1, 1, 1e-12L},   // an end exactly at zero
    };
    const char* formulas[] = {"xx-2", "sqrt(x)-0.5", "ln(x)", "1/x", "x", "tan(3x)", "xxx-x", "(x-0.3)^2"};
    for (int after : {0, -1}) {
        EvalProgram::SetNativeAfter(after);
        for (const char* text : formulas) {
            ExprTree f = Compile(text);
            ExprTree d = Derive(f.get());
            for (const Range& r : ranges) {
                SubintervalScan scan = Scan();
                scan.start = r.start;
                scan.step = r.width * kScanStepFactor;
                scan.tolerance = r.tolerance;
                SearchPrograms programs;
                std::int16_t counter = 0, expectedCounter = 0;
                for (int click = 0; click < 8; ++click) {
                    Real x = -99, expected = -99;
                    const bool found = reference(f.get(), d.get(), scan, expectedCounter, expected);
                    e.SetParam(ParamIndexX, 7);  // the scans leave the parameter as they found it
                    ASSERT_EQ(found, ScanSubintervals(e, f.get(), d.get(), ParamIndexX, scan, counter, x, programs))
                        << text << " from " << r.start << " click " << click;
                    EXPECT_EQ(expectedCounter, counter) << text << " from " << r.start;
                    if (found) {
                        EXPECT_TRUE(SameBits(expected, x)) << text << " from " << r.start << " click " << click;
                    }
                    EXPECT_EQ(7, e.GetParam(ParamIndexX)) << text;
                }
            }
        }
    }
}

TEST_F(CurveSearches, SearchesLayOutTheirProgramsOnceOverTheirClicks) {
    ExprTree f = Compile("xx-2");
    ExprTree d = Derive(f.get());
    SearchPrograms programs;
    std::int16_t counter = 0;
    Real x = 0;
    const std::int64_t before = EvalProgram::Layouts();
    for (int click = 0; click < 5; ++click)
        ASSERT_TRUE(ScanSubintervals(e, f.get(), d.get(), ParamIndexX, Scan(), counter, x, programs));
    EXPECT_EQ(2, EvalProgram::Layouts() - before);

    KeptProgram slope;
    ExtremeScanState state;
    const std::int64_t beforeExtremes = EvalProgram::Layouts();
    for (int click = 0; click < 5; ++click)
        ASSERT_TRUE(NextExtreme(e, f.get(), ParamIndexX, -5, 5, true, 1e-15L, state, x, slope));
    EXPECT_EQ(1, EvalProgram::Layouts() - beforeExtremes);
}

// A tree changed since its program was laid out, in the same memory, gets a new program: the
// next search finds the changed function's root.
TEST_F(CurveSearches, AKeptProgramFollowsItsTreeChangedInPlace) {
    struct Case {
        const char* what;
        std::function<void(ExprNode*)> change;
        Real root;
    };
    // The tree of x - 1: a subtraction of the constant 1 from the letter x.
    const Case cases[] = {
        {"constant", [](ExprNode* t) { t->right->value = Complex(2, 0); }, 2},
        {"operator", [](ExprNode* t) { t->op = OpAdd; }, -1},
        {"operand", [](ExprNode* t) {
             ExprFree(t->right);
             t->right = ExprNumber(3);
         }, 3},
    };
    for (const Case& c : cases) {
        ExprTree f = Compile("x-1");
        ASSERT_EQ(OpSub, f->op);
        ASSERT_EQ(OpConst, f->right->op);
        SearchPrograms programs;
        SubintervalScan scan = Scan();
        std::int16_t counter = 0;
        Real x = 0;
        ASSERT_TRUE(ScanSubintervals(e, f.get(), nullptr, ParamIndexX, scan, counter, x, programs)) << c.what;
        EXPECT_NEAR(1, x, 1e-15L) << c.what;
        c.change(f.get());
        counter = 0;
        ASSERT_TRUE(ScanSubintervals(e, f.get(), nullptr, ParamIndexX, scan, counter, x, programs)) << c.what;
        EXPECT_NEAR(c.root, x, 1e-15L) << c.what;
    }
}

// Each constant of a tree changed in place, wherever it hangs (the switch values of IFPOS and JOIN
// hang on their third links), and the kept program computes what a program laid out from the
// changed tree computes, bit for bit, at points where the change shows.
TEST_F(CurveSearches, AKeptProgramFollowsEachConstantOfItsTreeChangedInPlace) {
    const Real points[] = {-2.5L, -0.25L, 0.25L, 0.75L, 1.25L, 2.5L};
    for (const char* text : {"(xx-1)(xx-4)/1000", "ifpos(x-2|x-1,3x+4)", "joinx(x+1|0,1-x)"}) {
        ExprTree f = Compile(text);
        std::vector<ExprNode*> constants;
        const std::function<void(ExprNode*)> collect = [&](ExprNode* n) {
            if (!n) return;
            if (n->op == OpConst) constants.push_back(n);
            for (ExprNode* link : {n->left, n->right, n->third, n->fourth}) collect(link);
        };
        collect(f.get());
        ASSERT_GE(constants.size(), 3u) << text;
        KeptProgram kept;
        for (ExprNode* constant : constants) {
            std::vector<Real> before;
            for (const Real x : points) {
                Real v = 0;
                ASSERT_TRUE(kept.For(f.get()).RunAt(e, ParamIndexX, x, v)) << text;
                before.push_back(v);
            }
            constant->value.re += 0.5L;
            bool shows = false;
            for (std::size_t k = 0; k < std::size(points); ++k) {
                Real now = 0, fresh = 0;
                ASSERT_TRUE(kept.For(f.get()).RunAt(e, ParamIndexX, points[k], now)) << text;
                EvalProgram program(f.get());
                ASSERT_TRUE(program.RunAt(e, ParamIndexX, points[k], fresh)) << text;
                EXPECT_TRUE(SameBits(fresh, now)) << text << " at " << static_cast<double>(points[k]);
                shows = shows || !SameBits(before[k], now);
            }
            EXPECT_TRUE(shows) << text << ": a constant whose change shows nowhere";
        }
    }
}

// A tree built anew for each search: one of the same make is taken into the kept nodes (with the
// new tree's node values and branch memory), so that the search finds what it finds on the new
// tree; one of another make takes the kept one's place.
TEST_F(CurveSearches, AKeptTreeTakesInTreesOfItsMakeOnly) {
    for (const char* text : {"x*x-2+x/100", "int(x)-0.5+x/100", "abs(x-1)-0.5"}) {
        KeptTree kept;
        SearchPrograms programs;
        ExprTree source = Compile(text);
        std::int16_t counter = 0, freshCounter = 0;
        ExprNode* first = nullptr;
        for (int click = 0; click < 6; ++click) {
            // The source's branch memory changes between the clicks, as a drawing would change it.
            ExprNode* step = source->left ? source->left->left : nullptr;
            if (step && step->op == KwInt) step->aux = click % 3 - 1;
            ExprTree fresh(ExprClone(source.get()));
            Real expected = 0, x = 0;
            const bool found = ScanSubintervals(e, fresh.get(), nullptr, ParamIndexX, Scan(), freshCounter, expected);
            ExprNode* tree = kept.Take(ExprTree(ExprClone(source.get())));
            if (click == 0) first = tree;
            EXPECT_EQ(first, tree) << text << " click " << click;
            ASSERT_EQ(found, ScanSubintervals(e, tree, nullptr, ParamIndexX, Scan(), counter, x, programs)) << text;
            EXPECT_TRUE(SameBits(expected, x)) << text << " click " << click;
            EXPECT_EQ(freshCounter, counter) << text << " click " << click;
        }
        for (const char* other : {"x*x-2+x/200", "x*x-2-x/100", "x*x-2"}) {
            ExprTree tree = Compile(other);
            ExprNode* given = tree.get();
            EXPECT_EQ(given, kept.Take(std::move(tree))) << other;
        }
    }
}

}  // namespace
}  // namespace marlith
