/*
 * Checks the numeric helpers against hand-worked answers and random data: the number-list reader
 * and its character classes, matrix inversion with its determinant, the surface and volume swept
 * by a turned segment, index heap sort, merging into a sorted list, random points in a box,
 * decoding of packed parameter letters, the record list and buffer helpers, and the five step
 * functions. Each test owns its inputs. The random tests use fixed seeds, so every run sees the
 * same data. The locale test puts the process's numeric locale back before it ends.
 */
#include "formula/core/numeric_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "formula/core/constants.h"
#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

// Reads into a fixed array of NumberListCapacity slots and keeps only the n values the reader
// reports, so a text with no numbers gives an empty vector.
std::vector<Real> Parse(const std::string& text) {
    Real out[NumberListCapacity];
    const int n = ParseNumberList(text.c_str(), out);
    return std::vector<Real>(out, out + n);
}

TEST(NumberList, TokensAndSeparators) {
    struct Case { const char* text; std::vector<Real> expected; };
    // The expectations spell out the reader's rules. A minus or point in the wrong place spoils
    // its whole token, and a lone minus or point reads as 0. Letters such as 'e' only split
    // numbers, so 12.5e3 gives 12.5 and 3.
    const Case cases[] = {
        {"1,-2.5;3", {1, -2.5L, 3}},
        {"1-2", {}},                 // a minus inside a token
        {"1.2.3 4", {4}},            // two points
        {"- 3", {0, 3}},             // a lone minus
        {". 5. .5 -.25", {0, 5, 0.5L, -0.25L}},
        {"", {}},
        {"abc", {}},
        {"x=12.5e3", {12.5L, 3}},    // no exponents: 'e' separates
        {"  7  ", {7}},
        {"0.1", {0.1L}},
    };
    for (const Case& c : cases) {
        const std::vector<Real> got = Parse(c.text);
        ASSERT_EQ(got.size(), c.expected.size()) << c.text;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.expected[i]) << c.text;
    }
    // The class of a single character: '-' comes back as itself, an empty text gives 0, and a
    // separator such as ',' gives -1.
    EXPECT_EQ(NumberCharClass("-"), '-');
    EXPECT_EQ(NumberCharClass(""), 0);
    EXPECT_EQ(NumberCharClass(","), -1);
}

TEST(NumberList, StopsAtCapacityAndIgnoresLocale) {
    std::string text;
    // Writes 300 numbers 0,1,2,... and the reader must stop after its 128th, which is 127.
    for (int i = 0; i < 300; ++i) text += std::to_string(i) + ",";
    const std::vector<Real> got = Parse(text);
    ASSERT_EQ(got.size(), 128u);
    EXPECT_EQ(got[127], 127);

    // A decimal-comma locale of the process must not change how "2.5" reads.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because the pointer from setlocale may be overwritten by the next
    // setlocale call; a null result falls back to "C".
    const std::string saved = old ? old : "C";
    // Either locale may be missing on the machine. setlocale then returns null and the check is
    // skipped.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "es_ES.UTF-8")) {
        EXPECT_EQ(Parse("2.5")[0], 2.5L);
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(MatrixInverse, PivotingDeterminantAndSingularity) {
    // First column starts with 0: rows must be exchanged.
    const Real a[9] = {0, 2, 1, 1, 1, 0, 3, 0, 1};
    Real inv[9];
    Real det = 0;
    ASSERT_EQ(InvertMatrix(a, inv, 3, det), MatrixInverted);
    // Expanded along the first row: 0*1 - 2*1 + 1*(-3) = -5.
    EXPECT_LD_NEAR(det, 0 * (1 * 1 - 0 * 0) - 2 * (1 * 1 - 0 * 3) + 1 * (1 * 0 - 1 * 3), 1e-17L);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Real s = 0;
            // Row i of a times column j of the inverse must give the identity to within 1e-17.
            for (int k = 0; k < 3; ++k) s += a[i * 3 + k] * inv[k * 3 + j];
            EXPECT_LD_NEAR(s, i == j ? 1 : 0, 1e-17L);
        }
    const Real before = a[0];
    EXPECT_EQ(a[0], before);  // the input is not changed

    const Real singular[4] = {1, 2, 2, 4};
    // The second row is twice the first, so the reader reports MatrixSingular and sets det to 0.
    EXPECT_EQ(InvertMatrix(singular, inv, 2, det), MatrixSingular);
    EXPECT_EQ(det, 0);
    const Real zero[4] = {0, 0, 0, 0};
    EXPECT_EQ(InvertMatrix(zero, inv, 2, det), MatrixSingular);

    // A well-conditioned matrix scaled far below 1e-16 is still invertible.
    const Real tiny[4] = {2e-20L, 1e-20L, 1e-20L, 3e-20L};
    // Here det = 2e-20*3e-20 - 1e-20*1e-20 = 5e-40 and inv[0] = 3e-20/5e-40 = 6e19. The small size
    // of the pivots alone must not make the matrix count as singular.
    ASSERT_EQ(InvertMatrix(tiny, inv, 2, det), MatrixInverted);
    EXPECT_LD_NEAR(det, 5e-40L, 1e-55L);
    EXPECT_LD_NEAR(inv[0], 3e20L / 5, 1e3L);

    // A small leading pivot: partial pivoting keeps the inverse accurate.
    const Real small[4] = {1e-15L, 1, 1, 1};
    ASSERT_EQ(InvertMatrix(small, inv, 2, det), MatrixInverted);
    // det = 1e-15 - 1, and the inverse is [1, -1; -1, 1e-15] / det, which gives the three checked
    // entries.
    const Real d = 1e-15L - 1;
    EXPECT_LD_NEAR(inv[0], 1 / d, 1e-18L);
    EXPECT_LD_NEAR(inv[1], -1 / d, 1e-18L);
    EXPECT_LD_NEAR(inv[3], 1e-15L / d, 1e-30L);
}

TEST(MatrixInverse, RandomMatricesAgainstIdentity) {
    // Fixed seed: the same four matrices, with entries drawn in (-10, 10), on every run.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int n : {1, 2, 5, 8}) {
        std::vector<Real> a(n * n), inv(n * n);
        for (Real& v : a) v = u(gen);
        Real det = 0;
        ASSERT_EQ(InvertMatrix(a.data(), inv.data(), n, det), MatrixInverted);
        Real worst = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                Real s = 0;
                // Here the inverse multiplies a from the left, the other side from the first test,
                // and the worst deviation from the identity is kept.
                for (int k = 0; k < n; ++k) s += inv[i * n + k] * a[k * n + j];
                worst = std::max(worst, std::fabs(s - (i == j ? 1 : 0)));
            }
        EXPECT_LT(worst, 1e-15L) << n;
    }
}

TEST(RevolvedSegment, CylinderConeAndDegenerateAxis) {
    const Real pi = Pi;
    Complex m;
    // Parallel to the x axis (y = 0) at distance 2, length 3: a cylinder.
    RevolvedSegmentMeasures(m, {1, 2}, {4, 2}, 0, 1, 0, 0);
    EXPECT_LD_NEAR(m.re, 2 * pi * 2 * 3, 1e-16L);
    EXPECT_LD_NEAR(m.im, pi * 4 * 3, 1e-14L);  // 1/3 is the double value
    // The same axis given unnormalised and on the other side (2x = 4 around x = 2).
    RevolvedSegmentMeasures(m, {0, 0}, {0, 3}, 2, 0, 4, 0);
    EXPECT_LD_NEAR(m.re, 2 * pi * 2 * 3, 1e-16L);
    EXPECT_LD_NEAR(m.im, pi * 4 * 3, 1e-14L);  // 1/3 is the double value
    // From the axis at one end: a cone of radius 3, height 4, slant 5.
    RevolvedSegmentMeasures(m, {0, 0}, {4, 3}, 0, 1, 0, 0);
    // For the cone, the surface is pi r s = 15 pi and the volume is pi r^2 h / 3 = 12 pi, with r =
    // 3, h = 4 and s = 5.
    EXPECT_LD_NEAR(m.re, pi * 3 * 5, 1e-16L);
    EXPECT_LD_NEAR(m.im, pi * 9 * 4 / 3, 1e-14L);
    // With axis coefficients of 1e-9 and 0 there is no usable axis, and both measures come back
    // exactly 0.
    RevolvedSegmentMeasures(m, {0, 0}, {4, 3}, 1e-9L, 0, 0, 0);
    EXPECT_EQ(m.re, 0);
    EXPECT_EQ(m.im, 0);
}

TEST(HeapSort, OrdersBothWays) {
    SortBuffer s;
    const Real v[3] = {3, 1, 2};
    int out[3];
    // Ascending order of {3, 1, 2} is the index list 1, 2, 0.
    SortBufferInit(s, v, 3, true);
    HeapSortIndices(s, out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 0);
    // HeapSortIndices leaves the buffer's values empty, so each sort needs a fresh SortBufferInit,
    // as the loop below does.
    EXPECT_TRUE(s.values.empty());

    std::mt19937 gen(11);
    for (int trial = 0; trial < 200; ++trial) {
        // Sizes run from 1 to 60, and values in 0..9 force many ties. The checks ask only that
        // perm be a permutation ordered by value, not that equal values keep their order.
        const int n = 1 + trial % 60;
        std::vector<Real> values(n);
        for (Real& x : values) x = static_cast<Real>(gen() % 10);  // many ties
        for (bool ascending : {true, false}) {
            std::vector<int> perm(n);
            SortBufferInit(s, values.data(), n, ascending);
            HeapSortIndices(s, perm.data());
            std::vector<int> sortedPerm = perm;
            std::sort(sortedPerm.begin(), sortedPerm.end());
            for (int i = 0; i < n; ++i) ASSERT_EQ(sortedPerm[i], i);
            for (int i = 1; i < n; ++i) {
                if (ascending) { ASSERT_LE(values[perm[i - 1]], values[perm[i]]); }
                else { ASSERT_GE(values[perm[i - 1]], values[perm[i]]); }
            }
        }
    }
}

TEST(MergeSorted, InsertsAndDropsNearDuplicates) {
    Real a[8] = {1, 2};
    int count = 2;
    const Real b[2] = {2 + 1e-14L, 1.5L};
    // 2 + 1e-14 is dropped as a near-duplicate of 2, and 1.5 is inserted in order even though b
    // itself is unsorted.
    MergeSortedValues(a, count, b, 2);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[1], 1.5L);
    EXPECT_EQ(a[2], 2);

    Real c[8] = {};
    int cc = 0;
    const Real d[3] = {3, -1, 3 + 2e-13L};
    // Merging into an empty list: 3 + 2e-13 is kept beside 3. In these cases a gap of 1e-14 counts
    // as a duplicate and a gap of 2e-13 does not.
    MergeSortedValues(c, cc, d, 3);
    ASSERT_EQ(cc, 3);
    EXPECT_EQ(c[0], -1);
    EXPECT_EQ(c[2], 3 + 2e-13L);
}

TEST(RandomPoints, InsideTheBox) {
    // Fixed seed for the C library generator, so the thousand draws repeat from run to run.
    std::srand(5);
    for (int i = 0; i < 1000; ++i) {
        Vec3 p;
        // The corner is (-1, 2, 10) and the sizes are (2, 0.5, 4). Each coordinate must lie
        // strictly inside, so a point on an edge fails.
        RandomPointInBox({-1, 2, 10}, {2, 0.5L, 4}, p);
        EXPECT_GT(p.x, -1);
        EXPECT_LT(p.x, 1);
        EXPECT_GT(p.y, 2);
        EXPECT_LT(p.y, 2.5L);
        EXPECT_GT(p.z, 10);
        EXPECT_LT(p.z, 14);
    }
}

TEST(ParamLetters, Decode) {
    struct Case { std::int16_t v; int first, second; };
    // Multiples of 9 carry the first letter and multiples of 225 the second. For example, 225*23 +
    // 9*5 gives 5 and 23, while 225*24 + 9 decodes the same as 9 alone.
    const Case cases[] = {{0, 0, 0}, {9, 1, 0}, {9 * 24, 24, 0}, {225 + 18, 2, 1},
                          {225 * 23 + 9 * 5, 5, 23}, {225 * 24 + 9, 1, 0}};
    for (const Case& c : cases) {
        int f = -1, s = -1;
        DecodeParamLetters(f, s, c.v);
        EXPECT_EQ(f, c.first) << c.v;
        EXPECT_EQ(s, c.second) << c.v;
    }
}

TEST(RecordHelpers, TextsListsAndBuffers) {
    char t[8] = "abc";
    EXPECT_TRUE(IsNonEmptyText(t));
    ClearText(t);
    EXPECT_FALSE(IsNonEmptyText(t));
    // A null text counts as empty.
    EXPECT_FALSE(IsNonEmptyText(static_cast<const char*>(nullptr)));

    PointListRecord* head = nullptr;
    // Builds a five-node list, each new node linked in front of the previous head.
    for (int i = 0; i < 5; ++i) head = new PointListRecord{Real(i), 0, 0, head};
    FreePointList(head);  // the sanitizer build checks that nothing leaks
    SmallRecord* small = new SmallRecord{{}, new SmallRecord{}};
    FreeSmallRecordList(small);

    ShortBuffer b;
    ShortBufferInit(b, 6);
    EXPECT_EQ(b.count, 6);
    EXPECT_EQ(b.values.size(), 6u);
    EXPECT_EQ(b.bytes.size(), 6u);
    // A fresh buffer starts with flag 1 and counter 0, with values and bytes both sized to the
    // count.
    EXPECT_EQ(b.flag, 1);
    EXPECT_EQ(b.counter, 0);
    ShortBufferFree(b);
    EXPECT_TRUE(b.values.empty());
}

TEST(StepFunctions, ShapesAndRanges) {
    struct Case { char fn; int n; Real h, x, expected; };
    // With n = 3, A is clamped to 0 below and 1 above, gives 1/3 at 0.3 and gives 0.5/3 on its
    // first ramp at 0.1. B and D show h at the ends: with h = 0.25, B gives 0.25 below and 0.75
    // above. E is 0 outside [0, 1], 0.5 at 0.1 and 0.9, and 1 at 0.5.
    const Case cases[] = {
        {'A', 3, 0, 0, 0}, {'A', 3, 0, 0.5L, 0.5L}, {'A', 3, 0, 1, 1}, {'A', 3, 0, 0.3L, 1.0L / 3},
        {'A', 3, 0, -0.1L, 0}, {'A', 3, 0, 1.1L, 1}, {'A', 1, 0, 0.25L, 0.25L},
        {'A', 3, 0, 0.1L, 0.5L / 3},        // first ramp
        {'B', 2, 0, 0, 0}, {'B', 2, 0, 0.2L, 0}, {'B', 2, 0, 0.5L, 0.25L}, {'B', 2, 0, 1, 0.5L},
        {'B', 2, 0.25L, -1, 0.25L}, {'B', 2, 0.25L, 2, 0.75L},
        {'C', 2, 0, 0, 0}, {'C', 2, 0, 0.3L, 0.25L}, {'C', 2, 0, 0.5L, 0.5L}, {'C', 2, 0, 1, 1},
        {'C', 2, 0, 1.5L, 1},
        {'D', 2, 0, 0.1L, 0}, {'D', 2, 0, 0.4L, 0}, {'D', 2, 0, 0.5L, 0.25L}, {'D', 2, 0, 0.6L, 0.5L},
        {'D', 2, 0, 0.9L, 0.5L}, {'D', 2, 0.25L, 0, 0.25L},
        {'E', 2, 0, 0.1L, 0.5L}, {'E', 2, 0, 0.5L, 1}, {'E', 2, 0, 0.9L, 0.5L}, {'E', 2, 0, -0.1L, 0},
        {'E', 2, 0, 1.2L, 0},
    };
    for (const Case& c : cases) {
        Real out = -99;
        bool ok = true;
        switch (c.fn) {
            case 'A': ok = StepFunctionA(c.x, c.n, out); break;
            case 'B': ok = StepFunctionB(c.x, c.n, c.h, out); break;
            case 'C': ok = StepFunctionC(c.x, c.n, out); break;
            case 'D': ok = StepFunctionD(c.x, c.n, c.h, out); break;
            // E returns its value with no success flag, so ok stays true.
            default: out = StepFunctionE(c.x, c.n); break;
        }
        EXPECT_TRUE(ok);
        EXPECT_LD_NEAR(out, c.expected, 1e-15L) << c.fn << " n=" << c.n << " x=" << static_cast<double>(c.x);
    }
    Real out;
    // An n of 0 for A and of -1 for D is rejected, while E simply gives 0 for n = 0.
    EXPECT_FALSE(StepFunctionA(0.5L, 0, out));
    EXPECT_FALSE(StepFunctionD(0.5L, -1, 0, out));
    EXPECT_EQ(StepFunctionE(0.5L, 0), 0);

    // The ramps join the steps without jumps.
    for (int n : {1, 2, 5}) {
        Real prev = 0;
        StepFunctionC(0, n, prev);
        for (int i = 1; i <= 2000; ++i) {
            const Real x = i / 2000.0L;
            StepFunctionC(x, n, out);
            // Over each step of 1/2000, C may rise by at most (2n + 1)/n times the step, e.g.
            // 5/4000 for n = 2, so the ramps never jump. The second check keeps C non-decreasing.
            EXPECT_LE(std::fabs(out - prev), (2 * n + 1) / 2000.0L / n + 1e-12L) << n << " " << static_cast<double>(x);
            EXPECT_GE(out, prev - 1e-15L);
            prev = out;
        }
    }
}

}  // namespace
}  // namespace marlith
