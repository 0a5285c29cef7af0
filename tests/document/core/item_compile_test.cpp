// Item compilation: the trees each kind gets, found by evaluating them, with the periodic
// extension, planes, tubes, surfaces of revolution, evolutes, composed trees, range and arrow
// expressions, start-value lists and what the builders free (the suite also runs under ASan).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "tests/document/core/compile_fixture.h"
#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

using test::At;

// Tolerance for the long double comparisons of compiled trees against closed forms.
constexpr Real kTol = 1e-12L;

class ItemCompile : public test::CompileFixture {};

// ---- roles of the trees, kind by kind ----

struct Role {
    // Index into the item's Trees array.
    int slot;
    // The expected value at the point; null: the slot must be empty.
    std::function<Real(const At&)> value;
};
// One kind of item: its type, the texts placed in Texts[0], Texts[1] and so on, an optional setup
// run before compiling to set option flags, and the expected tree of each listed slot.
struct KindCase {
    const char* name;
    int type;
    std::vector<std::string> texts;
    std::function<void(PlotItem&)> setup;
    std::vector<Role> roles;
};

// Squares a value; used for the squared implicit surface of revolution.
Real Sq(Real v) { return v * v; }

// For every kind, an item is added, given its texts and flags and compiled. Each listed slot is
// then evaluated at one point and compared with a closed form, or must be empty when no value is
// given.
TEST_F(ItemCompile, EveryKindGetsTheTreesOfItsRoles) {
    using std::cos;
    using std::sin;
    const std::vector<KindCase> cases = {
        {"explicit xsin(x)", 201, {"", "xsin(x)"}, nullptr,
         {{0, [](const At& p) { return p.x; }},
          {1, [](const At& p) { return p.x * sin(p.x); }},
          {2, nullptr},
          {4, [](const At&) { return Real(1); }},
          {5, [](const At& p) { return sin(p.x) + p.x * cos(p.x); }},
          {6, [](const At& p) { return 2 * cos(p.x) - p.x * sin(p.x); }},
          // the signed curvature y''/(1 + y'^2)^(3/2)
          {3, [](const At& p) {
               // d1 is y' and d2 is y'' of y = x sin x.
               const Real d1 = sin(p.x) + p.x * cos(p.x), d2 = 2 * cos(p.x) - p.x * sin(p.x);
               return d2 / std::pow(1 + d1 * d1, Real(1.5));
           }}}},
        {"polar r = 1 + t", 202, {"", "", "1+t"}, nullptr,
         {{0, [](const At& p) { return (1 + p.t) * cos(p.t); }},
          {1, [](const At& p) { return (1 + p.t) * sin(p.t); }},
          {2, [](const At& p) { return 1 + p.t; }},
          {4, [](const At& p) { return cos(p.t) - (1 + p.t) * sin(p.t); }},
          {5, [](const At& p) { return sin(p.t) + (1 + p.t) * cos(p.t); }},
          {6, [](const At&) { return Real(1); }},
          {3, [](const At& p) {  // (r^2 + 2r'^2 - r r'')/(r^2 + r'^2)^(3/2), r' = 1, r'' = 0
               // With r = 1 + t, r' = 1 and r'' = 0, so the numerator is r^2 + 2 and the
               // denominator's base is r^2 + 1.
               const Real r = 1 + p.t;
               return (r * r + 2) / std::pow(r * r + 1, Real(1.5));
           }}}},
        {"parametric (t^2, t^3)", 203, {"t^2", "t^3"}, nullptr,
         {{0, [](const At& p) { return p.t * p.t; }},
          {1, [](const At& p) { return p.t * p.t * p.t; }},
          {2, [](const At& p) { return std::pow(p.t, Real(4)) + std::pow(p.t, Real(6)); }},
          {4, [](const At& p) { return 2 * p.t; }},
          {5, [](const At& p) { return 3 * p.t * p.t; }},
          {6, [](const At& p) { return 4 * std::pow(p.t, Real(3)) + 6 * std::pow(p.t, Real(5)); }},
          {3, [](const At& p) { return 6 * p.t * p.t / std::pow(4 * p.t * p.t + 9 * std::pow(p.t, Real(4)), Real(1.5)); }}}},
        {"parametric in polar form", 203, {"2", "t"}, [](PlotItem& it) { it.Opt60 = 1; },
         {{0, [](const At& p) { return 2 * cos(p.t); }},
          {1, [](const At& p) { return 2 * sin(p.t); }},
          {2, [](const At&) { return Real(4); }}}},
        {"implicit with a restriction", 204, {"", "", "x^2+y^2-1", "x", "x^2+y^2=1"},
         [](PlotItem& it) { it.HasCondition = 1; },
         {{0, nullptr},
          {1, nullptr},
          {2, [](const At& p) { return p.x * p.x + p.y * p.y - 1; }},
          {3, [](const At& p) { return p.x; }},
          {4, [](const At& p) { return 2 * p.x; }},
          {5, [](const At& p) { return 2 * p.y; }},
          {6, nullptr}}},
        {"segment", 205, {"1", "2", "3", "6"}, nullptr,
         {{0, [](const At&) { return Real(1); }},
          {3, [](const At&) { return Real(6); }},
          {4, nullptr},
          {5, [](const At&) { return Real(2); }},
          {6, [](const At& p) { return 2 + 2 * (p.x - 1); }}}},
        {"line", 208, {"1", "2", "3"}, nullptr,
         {{2, [](const At&) { return Real(3); }},
          {3, nullptr},
          {5, [](const At&) { return Real(-0.5); }},
          {6, [](const At& p) { return (3 - p.x) / 2; }}}},
        {"point", 209, {"1", "2"}, nullptr,
         {{0, [](const At&) { return Real(1); }}, {1, [](const At&) { return Real(2); }}, {2, nullptr}, {4, nullptr}}},
        {"complex point", 209, {"1+2i", "2"}, [](PlotItem& it) { it.Opt55 = 1; },
         {{0, [](const At&) { return Real(1); }}, {1, nullptr}}},
        {"dx/dt, dy/dt with a stop", 210, {"y", "-x", "", "t-1"}, [](PlotItem& it) { it.HasCondition = 1; },
         {{0, [](const At& p) { return p.y; }},
          {1, [](const At& p) { return -p.x; }},
          {2, [](const At&) { return Real(0); }},
          {3, [](const At& p) { return p.t - 1; }},
          {4, nullptr},
          {6, nullptr}}},
        {"dy/dx", 211, {"", "", "x*y"}, nullptr,
         {{0, nullptr}, {2, [](const At& p) { return p.x * p.y; }}, {3, nullptr}}},
        {"recursion", 212, {"x/2", "y+1"}, nullptr,
         {{0, [](const At& p) { return p.x / 2; }}, {1, [](const At& p) { return p.y + 1; }}, {2, nullptr}}},
        {"series", 218, {"2", "x/3"}, nullptr,
         {{0, [](const At&) { return Real(2); }}, {1, [](const At& p) { return p.x / 3; }}, {2, nullptr}}},
        {"explicit surface", 301, {"", "", "x*y"}, nullptr,
         {{2, [](const At& p) { return p.x * p.y; }},
          {3, [](const At& p) { return p.x * p.y - p.z; }},
          {4, [](const At& p) { return p.y; }},
          {5, [](const At& p) { return p.x; }},
          {6, [](const At&) { return Real(-1); }}}},
        {"cylindrical surface", 302, {"", "", "r*t"}, nullptr,
         {{2, [](const At& p) { return p.r * p.t; }},
          {4, [](const At& p) { return p.t; }},
          {5, [](const At& p) { return p.r; }},
          {6, nullptr}}},
        {"parametric surface", 303, {"t", "u", "t*u"}, nullptr,
         {{0, [](const At& p) { return p.t; }}, {2, [](const At& p) { return p.t * p.u; }}, {4, nullptr}}},
        {"space curve", 304, {"cos(t)", "sin(t)", "t"}, nullptr,
         {{0, [](const At& p) { return cos(p.t); }},
          {2, [](const At& p) { return p.t; }},
          {4, [](const At& p) { return -sin(p.t); }},
          {5, [](const At& p) { return cos(p.t); }},
          {6, [](const At&) { return Real(1); }}}},
        {"implicit surface", 305, {"", "", "", "x^2+y^2+z^2-1", "x^2+y^2+z^2=1"}, nullptr,
         {{3, [](const At& p) { return p.x * p.x + p.y * p.y + p.z * p.z - 1; }},
          {4, [](const At& p) { return 2 * p.x; }},
          {5, [](const At& p) { return 2 * p.y; }},
          {6, [](const At& p) { return 2 * p.z; }}}},
        {"space segment", 308, {"1", "2", "3", "4", "", "5", "6"}, nullptr,
         {{0, [](const At& p) { return (1 - p.t) * 1 + p.t * 4; }},
          {1, [](const At& p) { return (1 - p.t) * 2 + p.t * 5; }},
          {2, [](const At& p) { return (1 - p.t) * 3 + p.t * 6; }},
          {3, nullptr},
          {4, nullptr}}},
        {"space point", 309, {"1", "2", "3"}, nullptr,
         {{2, [](const At&) { return Real(3); }}, {3, nullptr}, {4, nullptr}}},
        {"system in space", 310, {"y", "z", "x"}, nullptr,
         {{0, [](const At& p) { return p.y; }}, {2, [](const At& p) { return p.x; }}, {3, nullptr}}},
        {"recursion in space", 312, {"x+1", "y", "z*2"}, nullptr, {{2, [](const At& p) { return 2 * p.z; }}}},
        {"spherical surface", 316, {"t", "u", "1"}, nullptr, {{1, [](const At& p) { return p.u; }}}},
        {"complex mapping", 401, {"z^2"}, nullptr,
         {{0, [](const At& p) { return p.z * p.z; }}, {4, [](const At& p) { return 2 * p.z; }}, {5, nullptr}}},
        {"plane mapping", 402, {"x*y", "x+2y"}, nullptr,
         {{0, [](const At& p) { return p.x * p.y; }},
          {3, [](const At& p) { return p.y; }},
          {4, [](const At& p) { return p.x; }},
          {5, [](const At&) { return Real(1); }},
          {6, [](const At&) { return Real(2); }}}},
        {"mapping of space", 403, {"x", "y", "z+x"}, nullptr, {{2, [](const At& p) { return p.z + p.x; }}}},
    };
    // One point with distinct coordinates serves every kind, so a tree that reads the wrong
    // variable gives a different value.
    const At p{0.7L, -0.4L, 1.3L, 0.6L, 0.9L, 1.1L};
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlotItem& it = Add(c.type);
        for (std::size_t k = 0; k < c.texts.size(); ++k) it.Texts[k] = c.texts[k];
        // Setup runs after the texts are in place and before compiling, so flags such as
        // HasCondition or Opt60 shape what the compiler builds.
        if (c.setup) c.setup(it);
        Compile(Last());
        for (const Role& r : c.roles) {
            SCOPED_TRACE("tree " + std::to_string(r.slot));
            const ExprNode* tree = it.Trees[std::size_t(r.slot)].get();
            if (!r.value) {
                // A kind that must not fill this slot is expected to leave it empty.
                EXPECT_EQ(tree, nullptr);
                continue;
            }
            ASSERT_NE(tree, nullptr);
            EXPECT_LD_NEAR(Value(tree, p), r.value(p), kTol);
        }
    }
}

TEST_F(ItemCompile, SpaceCurveDataNodeHoldsSecondDerivativesAndCurvature) {
    // The helix has r' = (-sin t, cos t, 1) and r'' = (-cos t, -sin t, 0). Its curvature is |r' x
    // r''| / |r'|^3 = sqrt 2 / (2 sqrt 2) = 0.5, which the fourth link must give.
    PlotItem& helix = Add(304, {"cos(t)", "sin(t)", "t"});
    PlotItem& tangent = Add(304, {"t", "1", "0"});
    // The derivation code marks this item as derived, and its data node then holds constant zeros
    // instead of computed values.
    tangent.Derivation = 76;
    Compile(0);
    Compile(1);
    const ExprNode* node = helix.Trees[3].get();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->op, kSpaceCurveDataCode);
    const At p{0, 0, 0, 0.8L};
    // The left, third and right links hold x'', y'' and z'', in that order of links.
    EXPECT_LD_NEAR(Value(node->left, p), -std::cos(0.8L), kTol);
    EXPECT_LD_NEAR(Value(node->third, p), -std::sin(0.8L), kTol);
    EXPECT_LD_NEAR(Value(node->right, p), 0, kTol);
    EXPECT_LD_NEAR(Value(node->fourth, p), 0.5L, kTol);  // the helix of radius 1 and pitch 2 pi
    // A Taylor approximation of a curve carries zeros.
    const ExprNode* zeros = tangent.Trees[3].get();
    ASSERT_NE(zeros, nullptr);
    for (const ExprNode* child : {zeros->left, zeros->third, zeros->right, zeros->fourth}) {
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->op, OpConst);
        EXPECT_EQ(child->value.re, 0);
    }
}

TEST_F(ItemCompile, PolynomialIsAHornerTemplateOverTheNineExtraReals) {
    // A type 213 item is built from engine.ExtraReals[0..8] rather than from its texts, which is
    // why Texts[1] is ignored.
    PlotItem& poly = Add(213);
    poly.Texts[1] = "ignored";
    Compile(0);
    ASSERT_TRUE(IsPolynomialItem(poly));
    const Real c[9] = {1, -2, 0.5L, 3, 0, -1, 0.25L, 2, -0.5L};
    for (int k = 0; k < 9; ++k) engine.ExtraReals[std::size_t(k)] = c[k];
    for (Real x : {-1.5L, 0.0L, 0.3L, 2.0L}) {
        Real expected = 0;
        // Horner from the top coefficient gives c0 + c1 x + ... + c8 x^8; at x = 0 the expected
        // value is c[0] = 1.
        for (int k = 8; k >= 0; --k) expected = expected * x + c[k];
        EXPECT_LD_NEAR(Value(poly.Trees[1].get(), At{x}), expected, 1e-14L);
        Real slope = 0;
        // The derivative uses k c[k] for k = 8..1; at x = 0 it is c[1] = -2.
        for (int k = 8; k >= 1; --k) slope = slope * x + k * c[k];
        EXPECT_LD_NEAR(Value(poly.Trees[5].get(), At{x}), slope, 1e-13L);
    }
}

TEST_F(ItemCompile, IntrinsicCurvesSplitTheirListsAndKeepWhatFails) {
    // Text 4 holds one part: T1 compiles, the missing second part leaves T2 empty.
    PlotItem& plane = Add(225, {"1+s", "", "", "", "2", "3,4"});
    // Text 0 "1+s" becomes T0, text 4 "2" gives only T1, and text 5 "3,4" gives T3 and T4.
    Compile(0);
    EXPECT_LD_NEAR(Value(plane.Trees[0].get(), At{}), 1, kTol);
    ASSERT_NE(plane.Trees[1], nullptr);
    EXPECT_LD_NEAR(Value(plane.Trees[1].get(), At{}), 2, kTol);
    EXPECT_EQ(plane.Trees[2], nullptr);
    EXPECT_LD_NEAR(Value(plane.Trees[3].get(), At{}), 3, kTol);
    EXPECT_LD_NEAR(Value(plane.Trees[4].get(), At{}), 4, kTol);

    // In space, T2 is a triple of triples: texts 4, 5 and 6 in its left, right and third links.
    PlotItem& space = Add(325, {"1", "0.5", "", "", "1,0,0", "0,1,0", "0,0,7"});
    // Each of texts 4..6 is a three-part list that becomes an inner triple, so
    // triple->third->third is the last part of text 6, which is 7.
    Compile(1);
    const ExprNode* triple = space.Trees[2].get();
    ASSERT_NE(triple, nullptr);
    EXPECT_EQ(triple->op, OpTriple);
    ASSERT_TRUE(triple->left && triple->right && triple->third);
    EXPECT_LD_NEAR(Value(triple->left->left, At{}), 1, kTol);
    EXPECT_LD_NEAR(Value(triple->right->right, At{}), 1, kTol);
    EXPECT_LD_NEAR(Value(triple->third->third, At{}), 7, kTol);
    EXPECT_LD_NEAR(Value(space.Trees[1].get(), At{}), 0.5L, kTol);
}

TEST_F(ItemCompile, CompileListStopsAtTheFirstPartThatFails) {
    // Slot a starts with a tree holding 9, which the first list replaces.
    ExprTree a(ExprNumber(9)), b, c;
    ExprTree* const slots[] = {&a, &b, &c};
    ItemCompiler compiler = Compiler();
    // CompileList returns 0 when every requested part compiles, and each part lands in the slot of
    // its position.
    EXPECT_EQ(compiler.CompileList("1,2,3", 3, slots), 0);
    EXPECT_LD_NEAR(Value(c.get(), At{}), 3, kTol);
    // The failing second part returns its parser error. Slot a keeps the 1 just compiled, while
    // the failing slot b and the later slot c are left empty.
    EXPECT_EQ(compiler.CompileList("1,(,3", 3, slots), ErrMissingParen);
    EXPECT_LD_NEAR(Value(a.get(), At{}), 1, kTol);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(c, nullptr);
    // Asking for two parts when only one is present compiles the first, leaves b empty and reports
    // ErrNothingToDo.
    EXPECT_EQ(compiler.CompileList("5", 2, slots), ErrNothingToDo);
    EXPECT_LD_NEAR(Value(a.get(), At{}), 5, kTol);
    EXPECT_EQ(b, nullptr);
}

// ---- the periodic extension ----

TEST_F(ItemCompile, PeriodicExplicitCurveRepeatsItsInterval) {
    // With Opt57 set, text 6 "0;2" gives a period of 2: x = 5 wraps to 1, so f = 1, and x = -0.5
    // wraps to 1.5, so f = 2.25.
    PlotItem& it = Add(201, {"", "x^2", "", "", "", "", "0;2"});
    it.Opt57 = 1;
    Compile(0);
    ASSERT_NE(it.Trees[1], nullptr);
    EXPECT_EQ(it.Trees[1]->op, OpPeriodic);
    EXPECT_LD_NEAR(Value(it.Trees[1].get(), At{5}), 1, kTol);  // f(1)
    EXPECT_LD_NEAR(Value(it.Trees[1].get(), At{-0.5L}), 2.25L, kTol);
    // Its derivative repeats too.
    EXPECT_LD_NEAR(Value(it.Trees[5].get(), At{5}), 2, kTol);

    // An interval of zero width: every evaluation fails.
    it.Texts[6] = "1;1";
    // Recompiling the same item replaces its trees with the new interval's.
    Compile(0);
    Real v = 0;
    for (Real x : {0.0L, 1.0L, 5.0L}) EXPECT_FALSE(Eval(it.Trees[1].get(), At{x}, v));
}

TEST_F(ItemCompile, PeriodicCurveWhoseFunctionDoesNotCompileStaysEmpty) {
    // The function text "(" does not compile, so neither the periodic tree nor slot 3 is built.
    PlotItem& it = Add(201, {"", "(", "", "", "", "", "0;2"});
    it.Opt57 = 1;
    Compile(0);
    EXPECT_EQ(it.Trees[1], nullptr);
    EXPECT_EQ(it.Trees[3], nullptr);
    // A bound that does not compile leaves no period: every evaluation fails.
    it.Texts[1] = "x";
    it.Texts[6] = "0;(";
    Compile(0);
    Real v = 0;
    EXPECT_FALSE(Eval(it.Trees[1].get(), At{1}, v));
}

// ---- planes ----

TEST_F(ItemCompile, PlaneSpansItsSideWithTheFallbackForAVerticalNormal) {
    // The plane point at (T, U) is point + T u + U v, and h is half the side. When the normal is
    // along z, H = sqrt(a^2 + b^2) is 0, so the formulas would divide by zero and the fixed
    // vectors are used instead.
    struct Case {
        std::string normal;
        Vec3 u, v;  // the spanning vectors for a side of 4 (h = 2)
    } cases[] = {
        {"0,0,1", {2, 0, 0}, {0, 2, 0}},    // the fallbacks
        {"1,0,0", {0, 0, 2}, {0, -2, 0}},   // the general formulas
        {"0,3,4", {2, 0, 0}, {0, 0, 0}},    // u from the formula; v = h (b, -a, 0)/H
    };
    // For (0, 3, 4): N = 5, H = 3, u = 2 (0, -12, 9)/15, v = 2 (3, 0, 0)/3.
    cases[2].u = Vec3(0, -1.6L, 1.2L);
    cases[2].v = Vec3(2, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.normal);
        // The trailing comma lets SplitCommaList cut the normal into three texts, one per axis.
        const std::array<std::string, 6> parts = SplitCommaList(c.normal + ",", 3);
        PlotItem& plane = Add(315, {parts[0], parts[1], parts[2], "1,2,3", "", "4"});
        Compile(Last());
        const ExprNode* const xyz[] = {plane.Trees[0].get(), plane.Trees[1].get(), plane.Trees[2].get()};
        const Real point[] = {1, 2, 3};
        const Real u[] = {c.u.x, c.u.y, c.u.z}, v[] = {c.v.x, c.v.y, c.v.z};
        for (int k = 0; k < 3; ++k) {
            ASSERT_NE(xyz[k], nullptr);
            // T = 1 adds u and U = 1 adds v. Trees 4..6 hold the plane's point itself.
            EXPECT_LD_NEAR(Value(xyz[k], At{0, 0, 0, 0, 0}), point[k], kTol);
            EXPECT_LD_NEAR(Value(xyz[k], At{0, 0, 0, 1, 0}), point[k] + u[k], kTol);
            EXPECT_LD_NEAR(Value(xyz[k], At{0, 0, 0, 0, 1}), point[k] + v[k], kTol);
            EXPECT_LD_NEAR(Value(plane.Trees[std::size_t(4 + k)].get(), At{}), point[k], kTol);
        }
    }
    // A tangent plane keeps what its builder gives it: nothing is compiled from its texts.
    PlotItem& tangent = Add(315, {"1", "1", "1", "0,0,0", "", "1"});
    tangent.Derivation = 77;
    Compile(Last());
    EXPECT_EQ(tangent.Trees[0], nullptr);
    EXPECT_EQ(tangent.Trees[4], nullptr);
}

// ---- tubes ----

// The tube point at (t, u) lies at the radius from the curve point at t, in the plane normal to
// the curve there.
void ExpectTube(test::CompileFixture& f, const PlotItem& tube, std::function<Vec3(Real)> curve,
                std::function<Vec3(Real)> velocity, Real radius) {
    // The tube is checked by geometry rather than by formula: each offset from the curve point
    // must have the radius as its length and be orthogonal to the curve's velocity.
    for (Real t : {0.1L, 0.45L, 0.9L})
        for (Real u : {0.0L, 1.0L, 2.5L, 4.0L}) {
            const At p{0, 0, 0, t, u};
            Real q[3];
            for (int k = 0; k < 3; ++k) ASSERT_TRUE(f.Eval(tube.Trees[std::size_t(k)].get(), p, q[k]));
            const Vec3 c = curve(t), d = velocity(t);
            const Vec3 off(q[0] - c.x, q[1] - c.y, q[2] - c.z);
            EXPECT_LD_NEAR(std::sqrt(Vec3Dot(off, off)), radius, 1e-12L);
            EXPECT_LD_NEAR(Vec3Dot(off, d), 0, 1e-12L);
        }
}

TEST_F(ItemCompile, TubeAroundALineAndAroundAHelix) {
    PlotItem& line = Add(306, {"t", "2t", "3t", "0.5"});
    PlotItem& helix = Add(306, {"cos(t)", "sin(t)", "t/2", "0.25"});
    int busy = 0;
    ItemCompileSettings s;
    // Turning busy on adds 1 and turning it off subtracts 10, so a total of -9 means exactly one
    // on and one off.
    s.busy = [&busy](bool on) { busy += on ? 1 : -10; };
    Compiler(s).CompileItem(0);
    EXPECT_EQ(busy, -9);  // the title showed the busy text and was restored
    Compile(1);
    ExpectTube(*this, line, [](Real t) { return Vec3(t, 2 * t, 3 * t); }, [](Real) { return Vec3(1, 2, 3); }, 0.5L);
    ExpectTube(
        *this, helix, [](Real t) { return Vec3(std::cos(t), std::sin(t), t / 2); },
        [](Real t) { return Vec3(-std::sin(t), std::cos(t), 0.5L); }, 0.25L);
    // A tube leaves slot 4 empty.
    EXPECT_EQ(line.Trees[4], nullptr);

    // A radius that does not compile leaves no tube.
    PlotItem& broken = Add(306, {"t", "t", "t", "("});
    Compile(2);
    EXPECT_EQ(broken.Trees[0], nullptr);
}

// ---- surfaces of revolution ----

TEST_F(ItemCompile, SurfacesOfRevolutionMatchTheirClosedForms) {
    struct Case {
        const char* name;
        int profile;
        std::vector<std::string> texts;
        // Values[0..2] hold the axis coefficients a, b and c.
        Real a, b, c;  // the axis a x + b y = c as typed
        std::function<Vec3(Real, Real)> closed;
    };
    const std::vector<Case> cases = {
        // y = x^2 + 1 turned about the x-axis (y = 0): (t, f cos u, f sin u).
        {"graph about the x-axis", 201, {"", "x^2+1"}, 0, 1, 0,
         [](Real t, Real u) {
             const Real f = t * t + 1;
             return Vec3(t, f * std::cos(u), f * std::sin(u));
         }},
        // The circle (2 + cos t, sin t) about the y-axis typed as 2x = 0: a torus.
        {"torus about the y-axis", 203, {"2+cos(t)", "sin(t)"}, 2, 0, 0,
         [](Real t, Real u) {
             const Real x = 2 + std::cos(t);
             return Vec3(x * std::cos(u), std::sin(t), x * std::sin(u));
         }},
        // r = 1 about the x-axis: the unit sphere.
        {"polar profile", 202, {"", "", "1"}, 0, 1, 0,
         [](Real t, Real u) { return Vec3(std::cos(t), std::sin(t) * std::cos(u), std::sin(t) * std::sin(u)); }},
        // The segment from (1, 1) to (3, 2) about the line y = 1/2 typed as 0x + 2y = 1.
        {"segment profile", 205, {"1", "1", "3", "2"}, 0, 2, 1,
         [](Real t, Real u) {
             const Real x = 1 + 2 * t, y = 1 + t, d = y - 0.5L;
             return Vec3(x, 0.5L + d * std::cos(u), d * std::sin(u));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotItem& it = Add(307);
        // SubKind selects the profile kind and is set before AllocPlotItemBuffers, the order every
        // revolution test here follows.
        it.SubKind = std::int16_t(c.profile);
        AllocPlotItemBuffers(it);
        for (std::size_t k = 0; k < c.texts.size(); ++k) it.Texts[k] = c.texts[k];
        it.Values[0] = c.a;
        it.Values[1] = c.b;
        it.Values[2] = c.c;
        Compile(Last());
        for (Real t : {0.2L, 0.7L})
            for (Real u : {0.0L, 1.3L, 4.0L}) {
                const Vec3 q = c.closed(t, u);
                // T runs along the profile and U is the angle of rotation.
                const At p{0, 0, 0, t, u};
                EXPECT_LD_NEAR(Value(it.Trees[0].get(), p), q.x, 1e-12L);
                EXPECT_LD_NEAR(Value(it.Trees[1].get(), p), q.y, 1e-12L);
                EXPECT_LD_NEAR(Value(it.Trees[2].get(), p), q.z, 1e-12L);
            }
    }
}

// The profile's polar form, not the surface's grid flag, decides how a segment profile reads.
TEST_F(ItemCompile, RevolutionProfilesFollowTheirPolarFlagNotTheGrid) {
    // The segment runs from (1, 0) to (1, pi/2). Read as polar, the end at T = 1 is (cos pi/2, sin
    // pi/2) = (0, 1); read as Cartesian, it is (1, pi/2).
    for (bool polar : {false, true}) {
        SCOPED_TRACE(polar);
        PlotItem& it = Add(307);
        it.SubKind = 205;
        AllocPlotItemBuffers(it);
        it.Texts = {"1", "0", "1", "pi/2", "", "", ""};
        it.Values[1] = 1;  // about the x-axis: at angle 0 a point of the surface is the profile's
        it.ProfilePolar = polar;
        // Opt60 is set against the polar flag, so a result that followed the grid flag would fail.
        it.Opt60 = !polar;
        Compile(Last());
        const At end{0, 0, 0, 1, 0};
        EXPECT_LD_NEAR(Value(it.Trees[0].get(), end), polar ? 0 : 1, 1e-12L);
        EXPECT_LD_NEAR(Value(it.Trees[1].get(), end), polar ? 1 : Pi / 2, 1e-12L);
    }
}

TEST_F(ItemCompile, RevolutionRangesComeFromLettersOrConstants) {
    // y = x turned about the x-axis; the profile runs over [B, 2] and the angle over [0, A].
    PlotItem& it = Add(307, {"", "x"});
    it.SubKind = 201;
    AllocPlotItemBuffers(it);
    it.Texts[1] = "x";
    it.Values[1] = 1;
    // Opt56 makes the range ends come from Values[3], Values[4], Values[7] and Values[9], with
    // letters and constants chosen as the existing comments say.
    it.Opt56 = 1;
    it.Values[3] = 2;   // first end B, second end the constant r7
    it.Values[7] = 2;
    it.Values[4] = 100;  // first end the constant r9, second end A
    it.Values[9] = 0;
    SetLetter('A', 3);
    SetLetter('B', 1);
    // The profile runs over [B, 2] = [1, 2] and the angle over [0, A] = [0, 3]; halfway, T = 0.5
    // maps to 1.5 and U = 0.5 maps to 1.5.
    Compile(0);
    // At T = 0.5 the profile parameter is 1.5, at U = 0.5 the angle is 1.5.
    const At p{0, 0, 0, 0.5L, 0.5L};
    EXPECT_LD_NEAR(Value(it.Trees[0].get(), p), 1.5L, kTol);
    EXPECT_LD_NEAR(Value(it.Trees[1].get(), p), 1.5L * std::cos(1.5L), kTol);
    EXPECT_LD_NEAR(Value(it.Trees[2].get(), p), 1.5L * std::sin(1.5L), kTol);
    // Letters A and B, at indices 1 and 2, count as used because the ranges read them.
    MarkItemUsage(engine, inventory, 0, usage);
    EXPECT_TRUE(IsLetterUsed(usage, 1));
    EXPECT_TRUE(IsLetterUsed(usage, 2));
}

TEST_F(ItemCompile, SteppedRevolutionUsesTheStepNodesAndWidensItsMesh) {
    for (int code : {2, 12}) {
        SCOPED_TRACE(code);
        PlotItem& it = Add(307, {"", "x+1"});
        it.SubKind = 201;
        AllocPlotItemBuffers(it);
        it.Texts[1] = "x+1";
        it.Values[1] = 1;
        it.ToolState = std::int16_t(code);
        it.MeshT = 4;
        Compile(Last());
        // Code 2 gives 0 + 8 - 1 = 7, and code 12 gives 2 + 8 - 1 = 9.
        EXPECT_EQ(it.MeshT, 2 * (code / 10) + 2 * 4 - 1);
        const auto holds = [&](int op) {
            return ExprContainsOpLR(it.Trees[0].get(), op) || ExprContainsOpLR(it.Trees[1].get(), op) ||
                   ExprContainsOpLR(it.Trees[2].get(), op);
        };
        // The step operator's code is 500 + ToolState. The extra step operators OpStepC and
        // OpStepE appear only for codes above 3.
        EXPECT_TRUE(holds(500 + code));
        EXPECT_EQ(holds(OpStepC), code > 3);
        EXPECT_EQ(holds(OpStepE), code > 3);
        EXPECT_FALSE(holds(OpLetterT));  // every T went into a step
    }
}

TEST_F(ItemCompile, ImplicitProfileTurnsIntoAnImplicitSurface) {
    // The unit circle about the y-axis (x = 0): the unit sphere, (x^2 + y^2 + z^2 - 1)^2.
    PlotItem& it = Add(307);
    it.SubKind = 204;
    AllocPlotItemBuffers(it);
    it.Texts[3] = "x^2+y^2-1";
    // Values[0] = 1 with the other coefficients at 0 is the axis 1x = 0, the y-axis.
    it.Values[0] = 1;
    Compile(0);
    EXPECT_TRUE(IsImplicitSurfaceItem(it));
    for (const At& p : {At{0.3L, 0.4L, 0.5L}, At{1, 1, 1}, At{0.2L, 1, 0.1L}, At{-2, 0.5L, 0.1L}}) {
        const Real r2 = p.x * p.x + p.y * p.y + p.z * p.z;
        EXPECT_LD_NEAR(Value(it.Trees[3].get(), p), Sq(r2 - 1), 1e-12L);
        // The z-derivative of (r2 - 1)^2 is 2(r2 - 1) * 2z = 4z(r2 - 1).
        EXPECT_LD_NEAR(Value(it.Trees[6].get(), p), 4 * p.z * (r2 - 1), 1e-11L);
    }
    // Its sight tree follows the line e27 + T e30, e28 + T e31, e29 + T e32.
    const ExprNode* sight = inventory.SightTrees[0].get();
    ASSERT_NE(sight, nullptr);
    // The start (e27, e28, e29) is the origin and the direction (e30, e31, e32) is (1, 0, 0).
    engine.ExtraComplex = {Complex(0), Complex(0), Complex(0), Complex(1), Complex(0), Complex(0)};
    Real v = 0;
    ASSERT_TRUE(Eval(sight, At{0, 0, 0, 2}, v));  // the point (2, 0, 0)
    // At T = 2 the point is (2, 0, 0), and (4 - 1)^2 = 9.
    EXPECT_LD_NEAR(v, 9, 1e-12L);
}

// ---- the derivative trees switched off ----

TEST_F(ItemCompile, SkipDerivativesKeepsWhatTheSlotsHeld) {
    ItemCompileSettings skip;
    // With skipDerivatives, the derivative slots 4..6 keep the 41, 42 and 43 placed in them.
    skip.skipDerivatives = true;
    for (int type : {201, 203, 304, 301}) {
        SCOPED_TRACE(type);
        PlotItem& it = Add(type, {"t", "t*t", "t"});
        // The explicit kind reads text 1 as a function of x, so it is given x^3.
        it.Texts[1] = type == 201 ? "x^3" : "t*t";
        it.Trees[4].reset(ExprNumber(41));
        it.Trees[5].reset(ExprNumber(42));
        it.Trees[6].reset(ExprNumber(43));
        Compile(Last(), skip);
        EXPECT_EQ(it.Trees[4]->value.re, 41);
        EXPECT_EQ(it.Trees[5]->value.re, 42);
        EXPECT_EQ(it.Trees[6]->value.re, 43);
        if (type != 304 && type != 301) {
            // Only the space curve (304) and the explicit surface (301) are left out of the
            // empty-curvature check.
            EXPECT_EQ(it.Trees[3], nullptr);  // no curvature
        }
    }
}

// ---- n-th order equations ----

TEST_F(ItemCompile, OrderNEquationCompilesItsRightSideAndMarksNothing) {
    // Only text 2 is compiled, into Trees[2]. Although texts refer to A, B and C, no letter is
    // marked in usage.
    PlotItem& it = Add(220, {"B", "C", "xdot(0)+A"});
    it.Trees[0].reset(ExprNumber(1));
    Compile(0);
    ASSERT_NE(it.Trees[2], nullptr);
    EXPECT_EQ(it.Trees[0]->value.re, 1);  // untouched
    EXPECT_EQ(it.Trees[1], nullptr);
    for (std::uint8_t b : usage) EXPECT_EQ(b, 0);
}

// ---- segments, lines, evolutes, composed trees ----

TEST_F(ItemCompile, SegmentEndsAndTheLineThroughThem) {
    PlotItem& plain = Add(205, {"1", "1", "3", "5"});
    PlotItem& polar = Add(205, {"2", "0", "2", "pi/2"});
    // Opt58 reads the ends as (r, angle), so (2, 0) stays (2, 0) and (2, pi/2) becomes (0, 2).
    polar.Opt58 = 1;
    Compile(0);
    Compile(1);
    ItemCompiler c = Compiler();
    Vec2 a, b;
    // EvaluateSegmentEnds returns 0 when both ends evaluate, and 1 when an end fails, as with 1/0.
    ASSERT_EQ(c.EvaluateSegmentEnds(0, a, b), 0);
    EXPECT_LD_NEAR(b.y, 5, kTol);
    ASSERT_EQ(c.EvaluateSegmentEnds(1, a, b), 0);
    EXPECT_LD_NEAR(a.x, 2, kTol);
    // The tighter tolerance covers 2 cos(pi/2), which is not exactly 0 in long double.
    EXPECT_LD_NEAR(b.x, 0, 1e-15L);
    EXPECT_LD_NEAR(b.y, 2, kTol);
    // The typed polar segment's line goes through its Cartesian ends (2, 0) and (0, 2).
    EXPECT_LD_NEAR(Value(polar.Trees[6].get(), At{1}), 1, 1e-12L);
    EXPECT_LD_NEAR(Value(polar.Trees[5].get(), At{1}), -1, 1e-12L);
    // The plain segment from (1, 1) to (3, 5) has slope 2, so at x = 2 the line gives 1 + 2 = 3.
    EXPECT_LD_NEAR(Value(plain.Trees[6].get(), At{2}), 3, kTol);
    // An end that does not evaluate.
    plain.Texts[2] = "1/0";
    Compile(0);
    EXPECT_EQ(c.EvaluateSegmentEnds(0, a, b), 1);
}

TEST_F(ItemCompile, EvoluteOfAParabolaAndOfACircle) {
    // y = x^2/2: the evolute is (-t^3, 1 + 3t^2/2).
    Add(201, {"", "x^2/2"});
    PlotItem& e1 = Add(203);
    e1.Derivation = kDerivedEvolute;
    e1.Parent = 0;
    // The circle of radius 2: its evolute is its centre.
    Add(203, {"2cos(t)", "2sin(t)"});
    PlotItem& e2 = Add(203);
    e2.Derivation = kDerivedEvolute;
    e2.Parent = 2;
    // The parents are compiled first because BuildEvoluteTrees builds from the trees of each
    // item's Parent.
    Compile(0);
    Compile(2);
    ItemCompiler c = Compiler();
    c.BuildEvoluteTrees(1);
    c.BuildEvoluteTrees(3);
    for (Real t : {-0.5L, 0.4L, 1.2L}) {
        EXPECT_LD_NEAR(ValueAtT(e1.Trees[0].get(), t), -t * t * t, 1e-12L);
        EXPECT_LD_NEAR(ValueAtT(e1.Trees[1].get(), t), 1 + 1.5L * t * t, 1e-12L);
        EXPECT_LD_NEAR(ValueAtT(e2.Trees[0].get(), t), 0, 1e-12L);
        EXPECT_LD_NEAR(ValueAtT(e2.Trees[1].get(), t), 0, 1e-12L);
    }
}

TEST_F(ItemCompile, ComposeTreesMakesPointPlusTimesDirection) {
    PlotItem& it = Add(304);
    for (int k = 0; k < 3; ++k) {
        it.Trees[std::size_t(k)].reset(ExprNumber(k + 1));       // a direction
        it.Trees[std::size_t(4 + k)].reset(ExprNumber(10 * k));  // a point
    }
    // ComposeTrees makes slot k the point plus T times the direction, moves the direction into
    // slot 4 + k and puts a zero constant in slot 3. At T = 2, slot k gives 10k + 2(k + 1).
    Compiler().ComposeTrees(0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_LD_NEAR(ValueAtT(it.Trees[std::size_t(k)].get(), 2), 10 * k + 2 * (k + 1), kTol);
        EXPECT_EQ(it.Trees[std::size_t(4 + k)]->value.re, k + 1);
    }
    ASSERT_NE(it.Trees[3], nullptr);
    EXPECT_EQ(it.Trees[3]->value.re, 0);
}

TEST_F(ItemCompile, PlaneThroughSampledPointsSolvedForEachAxis) {
    struct Case {
        Vec3 p0, p1, p2;  // points 0, MeshU + 1 and 1
        int mode;
        Real valueAt;     // the solved tree at X = 1, Y = 1
    } cases[] = {
        {{0, 0, 1}, {0, 1, 2}, {1, 0, 1}, 3, 2},     // z = 1 + y
        {{0, 2, 0}, {0, 2, 1}, {1, 3, 0}, 2, 3},     // y = 2 + x
        {{4, 0, 0}, {4, 1, 0}, {4, 0, 1}, 1, 4},     // x = 4
        {{1, 1, 1}, {1, 1, 1}, {2, 2, 2}, -6, 0},    // no plane
    };
    for (const Case& c : cases) {
        PlotItem& it = Add(303);
        // With MeshU = 3, point MeshU + 1 is Points[4].
        it.MeshU = 3;
        it.Points[0] = c.p0;
        it.Points[4] = c.p1;
        it.Points[1] = c.p2;
        // On entry mode 1 asks for a solved form. On return it names the solved axis (1 for x, 2
        // for y, 3 for z), or is -6 when two of the points coincide and no plane exists.
        int mode = 1;
        ExprTree solved = Compiler().BuildPlaneImplicitTree(Last(), mode);
        EXPECT_EQ(mode, c.mode);
        EXPECT_LD_NEAR(Value(solved.get(), At{1, 1}), c.valueAt, kTol);
    }
    // Unsolved: the implicit form vanishes on the plane z = 1 + y.
    int mode = 0;
    // Mode 0 asks for the implicit form of item 0's plane, z = 1 + y: (5, 2, 3) lies on it and (5,
    // 2, 4) is one unit off.
    ExprTree implicit = Compiler().BuildPlaneImplicitTree(0, mode);
    EXPECT_EQ(mode, 0);
    EXPECT_LD_NEAR(Value(implicit.get(), At{5, 2, 3}), 0, kTol);
    EXPECT_GT(std::fabs(Value(implicit.get(), At{5, 2, 4})), 0.1L);
}

// ---- ranges and arrows ----

TEST_F(ItemCompile, RangeAndArrowExpressionsFollowTheirTrees) {
    SetLetter('A', 3);
    // With A = 3, text 6 "-A;2A" gives the range -3..6 and text 5 "A/2" gives Values[9] = 1.5.
    PlotItem& curve = Add(203, {"t", "t", "", "", "", "A/2", "-A;2A"});
    curve.Opt58 = 1;
    PlotItem& broken = Add(203, {"t", "t", "", "", "", "(", "(;1/0"});
    broken.Opt58 = 1;
    // RangeFrom starts at 7 to show that a failing text overwrites it with the fallback 0.
    broken.RangeFrom = Complex(7);
    Compile(0);
    Compile(1);
    EXPECT_EQ(curve.RangeFrom.re, -3);
    EXPECT_EQ(curve.RangeTo.re, 6);
    EXPECT_EQ(curve.Values[9], 1.5L);
    // What does not evaluate falls back to 0, 1 and the start of the range.
    EXPECT_EQ(broken.RangeFrom.re, 0);
    EXPECT_EQ(broken.RangeTo.re, 1);
    EXPECT_EQ(broken.Values[9], 0);
    // A 3D window reads the range from text 4.
    ItemCompileSettings space;
    space.dimension = 3;
    // In 3D the range comes from text 4, so "1;A" ends at A = 3.
    PlotItem& sc = Add(304, {"t", "t", "t", "", "1;A"});
    Compile(2, space);
    EXPECT_EQ(sc.RangeTo.re, 3);
    // The first two items of a mapping window keep their ranges.
    ItemCompileSettings keep;
    keep.keepsFirstTwoRanges = true;
    curve.RangeTo = Complex(100);
    // Item 0 is one of the first two, so its preset RangeTo of 100 survives recompiling.
    Compile(0, keep);
    EXPECT_EQ(curve.RangeTo.re, 100);
}

TEST_F(ItemCompile, TransformedGraphsSpanTheView) {
    Add(201, {"", "x^2"});
    struct Case {
        int derivation;
        Real from, to;
        std::string text;
    } cases[] = {{103, -4, 6, "-4.00;6.00"}, {105, 6, -4, "6.00;-4.00"}, {110, -4, 6, "-4.00;6.00"}, {102, 0, 1, "0;1"}};
    ItemCompileSettings s;
    s.viewXLow = -4;
    s.viewXHigh = 6;
    for (const Case& c : cases) {
        PlotItem& it = Add(203, {"t", "t^2", "", "", "", "", "0;1"});
        it.Derivation = std::int16_t(c.derivation);
        it.Parent = 0;
        Compile(Last(), s);
        EXPECT_EQ(it.RangeFrom.re, c.from);
        EXPECT_EQ(it.RangeTo.re, c.to);
        EXPECT_EQ(it.Texts[6], c.text);
    }
}

TEST_F(ItemCompile, SmallOperationsOnTheTrees) {
    Add(201, {"", "joinx(x+1|0,1-x)"});
    Compile(0);
    Add(201, {"", "x"});
    Compile(1);
    ItemCompiler c = Compiler();
    // Only item 0's tree contains joinx.
    EXPECT_TRUE(c.ItemUsesJoin(0));
    EXPECT_FALSE(c.ItemUsesJoin(1));
    // Every X becomes a leaf of Y in all seven trees.
    c.ReplaceOpInItemTrees(1, OpLetterX, OpLetterY);
    // After the swap, item 1's tree reads Y, giving 5 at (x = 2, y = 5).
    EXPECT_LD_NEAR(Value(inventory.Items[1].Trees[1].get(), At{2, 5}), 5, kTol);
    EXPECT_LD_NEAR(Value(inventory.Items[1].Trees[0].get(), At{2, 5}), 5, kTol);
    // Complex evaluation is switched on only in a complex-plane window, and only by its kinds.
    Add(212, {"z^2"});
    Add(401, {"z^2"});
    engine.ComplexEval = false;
    // Item 2 is the recursion (212) and item 3 the complex mapping (401). Outside a complex
    // window, noting item 2 leaves the flag off.
    c.NoteComplexItem(2);
    EXPECT_FALSE(engine.ComplexEval);
    engine.ComplexWindow = true;
    // Item 1 is an explicit curve, so even in a complex window it does not switch complex
    // evaluation on.
    c.NoteComplexItem(1);
    EXPECT_FALSE(engine.ComplexEval);
    c.NoteComplexItem(3);
    EXPECT_TRUE(engine.ComplexEval);
    // Both engine flags are put back to false.
    engine.ComplexEval = false;
    engine.ComplexWindow = false;
}

// ---- start records ----

TEST_F(ItemCompile, ValueListIsAChainOfAdditionsWithoutTheFailingParts) {
    SetLetter('A', 2);
    SetLetter('B', 5);
    // With A = 2 and B = 5, the sum is 0 + 2 + 15 + 0 = 17. The failing "(" is dropped, and the
    // "7" after the last ';' adds nothing.
    ExprTree list = Compiler().CompileValueList("A;(;B*3;7");  // "7" follows the last ';'
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->op, OpAdd);
    ASSERT_NE(list->right, nullptr);
    EXPECT_EQ(list->right->op, OpConst);  // the outermost node adds 0
    EXPECT_LD_NEAR(Value(list.get(), At{}), 17, kTol);
    // Innermost: 0 + A.
    const ExprNode* inner = list->left->left;
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->left->op, OpConst);
    EXPECT_EQ(inner->right->op, 'A');
    ExprTree empty = Compiler().CompileValueList("");
    // An empty list still yields a tree, and it evaluates to 0.
    EXPECT_LD_NEAR(Value(empty.get(), At{}), 0, kTol);
}

TEST_F(ItemCompile, FormulaStartedRecordCompilesItsTextsAndMarksThem) {
    InitialPoint r;
    InitInitialPoint(r, 1210, -1, -1, -1, 0, 0, 1);
    AllocInitialPointTexts(r);
    *r.Texts[0] = "C";
    *r.Texts[1] = "(";
    *r.Texts[3] = "D+1";
    r.Trees[1].reset(ExprNumber(3));  // replaced
    // Each non-empty text is compiled into the slot of the same index. The failing "(" leaves its
    // slot empty, replacing the 3 held before.
    Compiler().CompileInitialPoint(r);
    EXPECT_NE(r.Trees[0], nullptr);
    EXPECT_EQ(r.Trees[1], nullptr);
    EXPECT_EQ(r.Trees[2], nullptr);  // empty text
    EXPECT_NE(r.Trees[3], nullptr);
    // Letters C and D, at indices 3 and 4, are marked as used.
    EXPECT_TRUE(IsLetterUsed(usage, 3));
    EXPECT_TRUE(IsLetterUsed(usage, 4));
}

// ---- every builder frees what it replaces: compiling again and again leaks nothing under ASan
// and gives the same values ----

TEST_F(ItemCompile, RecompilingReplacesEveryTree) {
    const struct {
        int type;
        std::vector<std::string> texts;
    } kinds[] = {
        {201, {"", "xsin(x)", "", "", "", "", "0;1"}}, {202, {"", "", "t"}}, {203, {"t", "t^2", "", "", "", "t", "0;1"}},
        {204, {"", "", "x-y", "x"}}, {205, {"0", "0", "1", "1"}}, {208, {"1", "1", "1"}}, {210, {"x", "y", "", "x"}},
        {225, {"1", "", "", "", "1,2", "3,4"}}, {301, {"", "", "x"}}, {304, {"t", "t", "t", "", "0;1", "t"}},
        {305, {"", "", "", "x+y+z"}}, {306, {"t", "0", "0", "1"}}, {315, {"0", "0", "1", "0,0,0", "", "1"}},
        {325, {"1", "1", "", "", "1,0,0", "0,1,0", "0,0,1"}}, {402, {"x", "y"}},
    };
    for (const auto& k : kinds) {
        PlotItem& it = Add(k.type);
        for (std::size_t i = 0; i < k.texts.size(); ++i) it.Texts[i] = k.texts[i];
        // The condition, Opt58 and RangeLocked flags are set so the builders of condition, range
        // and arrow trees run too.
        it.HasCondition = 1;
        it.Opt58 = 1;
        it.RangeLocked = 1;
    }
    // The second and third rounds replace every tree built in the round before.
    for (int round = 0; round < 3; ++round)
        for (int n = 0; n <= Last(); ++n) Compile(n);
    EXPECT_NE(inventory.RangeFromTrees[0], nullptr);
    // Item 9 is the space curve with an arrow text, and item 8 is the explicit surface, which gets
    // a sight tree.
    EXPECT_NE(inventory.ArrowTrees[9], nullptr);
    EXPECT_NE(inventory.SightTrees[8], nullptr);
}

}  // namespace
}  // namespace marlith
