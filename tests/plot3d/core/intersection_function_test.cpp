// The intersection of two surfaces as the zero set of one implicit function: the trees checked
// by evaluating them.

#include <gtest/gtest.h>

#include <cmath>

#include "document/core/derived_items.h"
#include "plot3d/core/intersection_function.h"
#include "plot3d/core/item_geometry.h"
#include "tests/document/core/compile_fixture.h"

namespace marlith {
namespace {

constexpr Real kEps = 1e-13L;

class IntersectionFunction : public test::CompileFixture {
public:
    int Surface(int type, std::initializer_list<std::string> texts, Real t0 = -2, Real t1 = 2, Real u0 = -2,
                Real u1 = 2) {
        PlotItem& it = Add(type, texts);
        it.RangeFrom = Complex(t0, u0);
        it.RangeTo = Complex(t1, u1);
        if (type == kItemPlane) it.Texts[5] = "2.0";
        ItemCompileSettings s;
        s.dimension = 3;
        Compile(Last(), s);
        if (type == kItemImplicitSurface) {
            it.BoxMin = Vec3(-2.1L, -2.1L, -2.1L);
            it.BoxMax = Vec3(2.1L, 2.1L, 2.1L);
            it.Flag54 = 0;
        } else {
            SampleSurfaceMesh(engine, it);
        }
        return Last();
    }
    int Intersection(int first, int second, int kind) {
        PlotItem& it = Add(kItemIntersection);
        it.Parent = std::int16_t(first);
        it.Parent2 = std::int16_t(second);
        it.Derivation = std::int16_t(kind);
        EXPECT_TRUE(BuildIntersectionFunction(engine, inventory, Last(), false, kEps));
        return Last();
    }
    const ExprNode* Tree(int n, int slot) { return inventory.Items[std::size_t(n)].Trees[std::size_t(slot)].get(); }
};

TEST_F(IntersectionFunction, TwoExplicitSurfacesMeetOnACircle) {
    const int a = Surface(kItemExplicitSurface, {"", "", "xx+yy"});
    const int b = Surface(kItemExplicitSurface, {"", "", "2"});
    const int n = Intersection(a, b, 143);
    const PlotItem& it = inventory.Items[std::size_t(n)];
    EXPECT_EQ(0, it.Count34);
    // G = x^2 + y^2 - 2, H = 2 in the z slot.
    for (const auto& [x, y] : {std::pair<Real, Real>{1, 1}, {0.5L, -2}, {-3, 0.25L}})
        EXPECT_NEAR(double(x * x + y * y - 2), double(Value(Tree(n, 3), {x, y})), 1e-15);
    EXPECT_EQ(2, Value(Tree(n, 2), {0.3L, 0.7L}));
    // The tangent N1 x N2 = (2x, 2y, -1) x (0, 0, -1) = (-2y, 2x, 0): along the circle.
    EXPECT_NEAR(-2.0, double(Value(Tree(n, 4), {0, 1})), 1e-15);
    EXPECT_NEAR(2.0, double(Value(Tree(n, 5), {1, 0})), 1e-15);
    EXPECT_NEAR(0.0, double(Value(Tree(n, 6), {1, 1})), 1e-15);
    // The box is the overlap: the plane z = 2 lies at the paraboloid's heights.
    EXPECT_NEAR(2.0, double(it.BoxMin.z), 1e-4);
    EXPECT_NEAR(2.0, double(it.BoxMax.z), 1e-4);
    EXPECT_FALSE(IntersectionBoxEmpty(it));
}

TEST_F(IntersectionFunction, ASphereAndTheHorizontalPlane) {
    const int s = Surface(kItemImplicitSurface, {"", "", "", "xx+yy+zz-4"});
    const int p = Surface(kItemPlane, {"0", "0", "1", "0,0,0"});
    const int n = Intersection(s, p, 146);
    const PlotItem& it = inventory.Items[std::size_t(n)];
    EXPECT_EQ(0, it.Count34);  // solved for z: drawn on z levels
    EXPECT_NEAR(0.0, double(Value(Tree(n, 3), {2, 0})), 1e-14);
    EXPECT_NEAR(-3.0, double(Value(Tree(n, 3), {1, 0})), 1e-14);
    EXPECT_NEAR(0.0, double(Value(Tree(n, 2), {1.5L, -0.5L})), 1e-14);  // H = 0
    // The stored normal is vertical.
    EXPECT_NEAR(0.0, double(it.Values[kIntersectionSecondNormal]), 1e-15);
    EXPECT_NEAR(1.0, std::fabs(double(it.Values[kIntersectionSecondNormal + 2])), 1e-15);
}

TEST_F(IntersectionFunction, AVerticalPlaneIsSolvedForX) {
    const int s = Surface(kItemImplicitSurface, {"", "", "", "xx+yy+zz-4"});
    const int p = Surface(kItemPlane, {"1", "0", "0", "1,0,0"});
    const int n = Intersection(s, p, 146);
    const PlotItem& it = inventory.Items[std::size_t(n)];
    EXPECT_EQ(-2, it.Count34);  // x eliminated: the curve in the (y, z) plane
    // G(y, z) = 1 + y^2 + z^2 - 4 in the variables Y and Z.
    EXPECT_NEAR(0.0, double(Value(Tree(n, 3), {7, std::sqrt(3.0L), 0})), 1e-14);
    EXPECT_NEAR(-1.0, double(Value(Tree(n, 3), {7, 1, 1})), 1e-14);
    EXPECT_EQ(1, Value(Tree(n, 0), {5, 5, 5}));  // H = 1 in the x slot
}

TEST_F(IntersectionFunction, AParametricSurfaceAndAPlaneMeetInTheParameterRectangle) {
    const int p = Surface(kItemPlane, {"0", "0", "1", "0,0,0.5"});
    const int s = Surface(kItemParametricSurface, {"sin(u)cos(t)", "sin(u)sin(t)", "cos(u)"}, 0, 2 * Pi, 0, Pi);
    const int n = Intersection(p, s, 154);
    const PlotItem& it = inventory.Items[std::size_t(n)];
    EXPECT_EQ(0, it.Count34);
    EXPECT_EQ(it.RangeTo.im, inventory.Items[std::size_t(s)].RangeTo.im);
    // The sphere cuts z = 0.5 at u = pi/3 for every t: G(t, u) vanishes there; X is t, Y is u.
    const Real u = Pi / 3;
    for (const Real t : {0.0L, 1.0L, 4.0L}) EXPECT_NEAR(0.0, double(Value(Tree(n, 3), {t, u})), 1e-14) << double(t);
    EXPECT_GT(std::fabs(Value(Tree(n, 3), {1, 0.2L})), 0.1L);
    // dG/dX vanishes (G does not depend on t), dG/dY = sin(u) up to the normal's sign.
    EXPECT_NEAR(0.0, double(Value(Tree(n, 4), {1, u})), 1e-14);
    EXPECT_NEAR(std::sin(double(u)), std::fabs(double(Value(Tree(n, 5), {1, u}))), 1e-14);
    EXPECT_EQ(0, Value(Tree(n, 6), {1, u}));
    // The coordinate trees are the surface's own (copies).
    EXPECT_NE(Tree(n, 0), Tree(s, 0));
    EXPECT_NEAR(std::cos(1.0), double(Value(Tree(n, 2), {0, 0, 0, 0, 1})), 1e-15);
}

TEST_F(IntersectionFunction, APlanePairIsRebuiltFromItsStoredNormals) {
    const int a = Surface(kItemPlane, {"1", "0", "1", "0,0,0"});
    const int b = Surface(kItemPlane, {"0", "1", "1", "0,0,1"});
    const int n = Intersection(a, b, 147);
    PlotItem& it = inventory.Items[std::size_t(n)];
    auto sample = [&] {
        std::vector<Real> v;
        for (const Real x : {-1.0L, 0.5L, 2.0L})
            for (const Real y : {-1.0L, 0.0L, 3.0L}) v.push_back(Value(Tree(n, 3), {x, y}));
        return v;
    };
    const std::vector<Real> before = sample();
    // What a document reader meets: the stored normals, and grids that are not the planes' (here
    // taken away) - the rebuild must not look at them.
    for (const int p : {a, b}) inventory.Items[std::size_t(p)].Points.assign(1, Vec3(9, 9, 9));
    ASSERT_TRUE(BuildIntersectionFunction(engine, inventory, n, true, kEps));
    EXPECT_EQ(before, sample());
    EXPECT_EQ(0, it.Count34);
    // Without the stored normals the rebuild from the broken grid differs.
    ASSERT_TRUE(BuildIntersectionFunction(engine, inventory, n, false, kEps));
    EXPECT_NE(before, sample());
}

TEST_F(IntersectionFunction, BoxesThatDoNotMeetLeaveAnEmptyOverlap) {
    const int a = Surface(kItemExplicitSurface, {"", "", "xx+yy"}, -1, 1, -1, 1);
    const int b = Surface(kItemExplicitSurface, {"", "", "xx+yy+10"}, -1, 1, -1, 1);
    const int n = Intersection(a, b, 143);
    EXPECT_TRUE(IntersectionBoxEmpty(inventory.Items[std::size_t(n)]));
}

TEST_F(IntersectionFunction, KindsOfPairsAndTheirOrder) {
    struct Case {
        int a, b, kind;
    };
    for (const Case c : {Case{301, 301, 143}, {301, 303, 152}, {305, 301, 144}, {301, 305, 144}, {305, 303, 153},
                         {315, 301, 145}, {303, 315, 154}, {305, 315, 146}, {315, 315, 147}, {303, 303, 0},
                         {305, 305, 0}})
        EXPECT_EQ(c.kind, IntersectionKindOfTypes(c.a, c.b)) << c.a << " " << c.b;
    // Other kinds make no pair, even where their codes add up to those of one.
    for (const Case c : {Case{302, 302, 0}, {301, 307, 0}, {302, 306, 0}, {201, 401, 0}, {304, 302, 0}})
        EXPECT_EQ(c.kind, IntersectionKindOfTypes(c.a, c.b)) << c.a << " " << c.b;
    const int e = Surface(kItemExplicitSurface, {"", "", "xx"});
    const int i = Surface(kItemImplicitSurface, {"", "", "", "xx+yy+zz-4"});
    const int p = Surface(kItemPlane, {"0", "0", "1", "0,0,0"});
    const int s = Surface(kItemParametricSurface, {"t", "u", "0"});
    struct Order {
        int first, second, wantFirst, wantSecond;
    };
    for (const Order o : {Order{e, i, i, e}, {i, e, i, e}, {e, p, p, e}, {p, e, p, e}, {s, p, p, s}, {e, s, e, s}}) {
        int a = o.first, b = o.second;
        OrderIntersectionParents(inventory, a, b);
        EXPECT_EQ(o.wantFirst, a);
        EXPECT_EQ(o.wantSecond, b);
    }
}

}  // namespace
}  // namespace marlith
