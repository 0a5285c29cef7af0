// Sine, cosine and tangent sampled by the machine code: at ordinary arguments, at the edges of the
// argument limit and of the quarter-turn reduction, at huge values, at both zeros, subnormals,
// infinities and NaN, rows and single runs give the tree evaluator's values to the last bit and
// are undefined exactly where it is, alone and inside products and quotients.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "formula/core/constants.h"
#include "formula/core/eval_program.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;

namespace trig_routines {

using namespace marlith::test;


// Each edge with its neighbours one step away, of both signs, then NaN and a few multiples of
// pi/4 (where the reduction's quadrant changes).
std::vector<Real> Edges() {
    const std::vector<Real> base = {0,
                                    std::numeric_limits<Real>::denorm_min(),
                                    std::numeric_limits<Real>::min(),
                                    1e-300L,
                                    0x1p-33L,
                                    0.5L,
                                    0.75L,  // from it on the argument is reduced first
                                    1,
                                    1.5707963267948966192L,
                                    3.1415926535897932385L,
                                    7,
                                    1e6L,
                                    5e8L,  // times 1e10: the limit
                                    16777216.0L,  // past it the library reduces alone
                                    1e12L,
                                    0x1p62L,
                                    TrigArgLimit,  // past it no value
                                    1e19L,
                                    1e300L,
                                    1e4000L,
                                    std::numeric_limits<Real>::max(),
                                    kInf};
    std::vector<Real> v = test::WithNeighbours(base);
    v.push_back(kNaN);
    v.push_back(-kNaN);
    for (int k = -24; k <= 24; ++k) v.push_back(k * 0.78539816339744830962L);
    return v;
}

struct TrigCase {
    const char* text;
    int lowExp, highExp;  // where the sweep's arguments lie
};

// Alone; of a scaled argument (the limit met at an ordinary x, 5e8); of an argument whose range the
// code knows (a sine of a sine: no limit test needed); in products that can meet 0 and infinity;
// sine and cosine of one argument (one reduction for both); tangent and the sinc quotient.
const std::vector<TrigCase> kCases = {
    {"sin(x)", -20, 70},         {"cos(x)", -20, 70},        {"tan(x)", -20, 70},
    {"sin(x)", -3, 5},           {"cos(x)", -3, 5},          {"tan(x)", -3, 5},
    {"sin(10000000000*x)", -40, 40}, {"tan(10000000000*x)", -40, 40}, {"cos(x/3)", -5, 66},
    {"sin(sin(x))", -6, 64},
    {"cos(2*cos(x)+1)", -6, 64}, {"x*sin(x)", -16400, 16383}, {"x^2*cos(x)*sin(2x)", -30, 70},
    {"sin(x)+cos(x)", -6, 64},   {"sin(x)/x", -30, 64},      {"tan(x)*cos(x)", -6, 64},
};

TEST(TrigRoutinesInCode, RowsGiveTheTreesValuesOverSweepsAndEdges) {
    test::Engine w;
    std::uint64_t seed = 11;
    for (const TrigCase& c : kCases) {
        std::vector<Real> xs = Edges();
        const std::vector<Real> sweep = Sweep(40000, c.lowExp, c.highExp, seed++);
        xs.insert(xs.end(), sweep.begin(), sweep.end());
        EXPECT_EQ("", test::CompareWithTree(w.e, c.text, xs, 4096)) << c.text;
    }
}

TEST(TrigRoutinesInCode, SingleRunsAndShortRowsGiveTheTreesValuesAtTheEdges) {
    test::Engine w;
    const std::vector<Real> xs = Edges();
    for (const TrigCase& c : kCases) {
        for (const std::size_t chunk : {std::size_t(1), std::size_t(5)}) {
            EXPECT_EQ("", test::CompareWithTree(w.e, c.text, xs, chunk)) << c.text << " rows of " << chunk;
        }
    }
}

}  // namespace trig_routines
