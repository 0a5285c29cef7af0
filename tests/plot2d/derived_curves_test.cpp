// Derived curves and transformed copies of the 2D window: every accepted kind under every
// transformation against the image formulas, the edge cases of derivatives, integral curves,
// roulettes and evolutes, the room test of every add, the recompute after edits and parameter
// changes against chains built afresh, and the five tool dialogs through their commands.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "document/core/derived_items.h"
#include "document/derived_ops.h"
#include "document/inventory_dialog.h"
#include "document/plot_file_win.h"
#include "document/param_dialogs.h"
#include "formula/core/params.h"
#include "plot2d/core/plane_derived.h"
#include "plot2d/transform_dialogs.h"
#include "resources/core/resources.h"
#include "tests/document/inventory_selection.h"
#include "tests/plot2d/window_2d.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

// Checks the 2D window's derived and transformed items by building items, running the window's add
// functions and evaluating the compiled trees of parents and copies at chosen points. Results are
// compared with closed formulas, such as the point maps in Image or hand-worked derivatives. The
// fixture's window `w` and dialog `driver` are shared by every step of a test. Random chains are
// rebuilt from scratch after edits and compared with the edited chain. A saved file is read into a
// second window and compared item by item. The tool dialogs are driven through their commands,
// with scripted answers for their message boxes.
constexpr Real kPi = std::numbers::pi_v<Real>;
// Tolerance bound for long-double comparisons; most checks use 1e-9 or 1e-12 literals directly
// instead.
constexpr Real kTol = 1e-9L;

// Fixture that adds on Window2D the helpers used to build items, evaluate their trees and read the
// messages shown.
class Derived2D : public Window2D {
protected:
    // Adds an item of `type` over [a, b] with the four texts, then marks it shown, compiles it and
    // labels it, so its trees can be evaluated at once. It returns the new item's index, which is
    // always the window's LastIndex after the add.
    int Add(int type, const std::array<std::string, 4>& t, Real a = -5, Real b = 5) {
        EXPECT_TRUE(w.AddItem(type, a, b, t[0], t[1], t[2], t[3]));
        const int n = w.LastIndex();
        w.Item(n).Shown = 1;
        w.CompileItem(n);
        w.AddItemLabel();
        return n;
    }
    // Tree k of item n at X = x, Y = y, T = t; NaN when it does not evaluate.
    Real Eval(int n, int k, Real x, Real y = 0, Real t = 0) {
        // A tree slot that holds nothing gives NaN rather than failing, so callers can check trees
        // 0..3 of any kind alike.
        ExprNode* tree = w.Item(n).Trees[std::size_t(k)].get();
        if (!tree) return NAN;
        // X, Y and T are all set before each evaluation, so a value never leaks from an earlier
        // call into a tree that uses a letter the caller did not pass.
        w.engine.SetParam(ParamIndexX, x);
        w.engine.SetParam(ParamIndexY, y);
        w.engine.SetParam(ParamIndexT, t);
        return w.Evaluate(tree) ? tree->value.re : NAN;
    }
    // The point of curve n at parameter s (x for a graph).
    Vec2 Point(int n, Real s) {
        // A graph gives (s, tree 1 at X = s). Every other kind is read as x = tree 0 and y = tree
        // 1, both evaluated at T = s.
        if (w.Item(n).Type == kItemExplicit) return Vec2(s, Eval(n, 1, s));
        return Vec2(Eval(n, 0, 0, 0, s), Eval(n, 1, 0, 0, s));
    }
    // Collects the text of control 231 from each OKMBOX the driver has shown, in the order shown.
    // A box without that control gives an empty string, so the count of messages still matches.
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const TShownDialog& d : driver.Shown())
            if (d.name == "OKMBOX") out.push_back(d.texts.count(231) ? d.texts.at(231) : "");
        return out;
    }
    // Message texts live at resource ids 400 plus the code that the add functions return.
    static std::string Message(int code) { return res::LoadString(400 + code); }
};

// The images of the transformations of the table below, in numbers.
Vec2 Image(int kind, Vec2 p) {
    // For example, kind 104 reflects in x + 2y = 3, with n = 5. The origin goes to (2*1*3/5,
    // 2*2*3/5) = (1.2, 2.4), whose midpoint with the origin, (0.6, 1.2), lies on the line (0.6 +
    // 2.4 = 3).
    switch (kind) {
        case 101: return Vec2(p.x, -p.y);
        case 102: return Vec2(-p.x, p.y);
        case 103: return Vec2(p.y, p.x);
        case 104: {  // x + 2y = 3
            const Real a = 1, b = 2, c = 3, n = a * a + b * b;
            return Vec2(((b * b - a * a) * p.x - 2 * a * b * p.y + 2 * a * c) / n,
                        (-2 * a * b * p.x + (a * a - b * b) * p.y + 2 * b * c) / n);
        }
        // Half-turn: (0.5, -1) maps to (2 - 0.5, -2 + 1) = (1.5, -1).
        case 105: return Vec2(2 * 1 - p.x, 2 * -1 - p.y);  // about (1, -1)
        case 106: {  // pi/3 about (1, 2)
            const Real c = std::cos(kPi / 3), s = std::sin(kPi / 3);
            return Vec2(1 + (p.x - 1) * c - (p.y - 2) * s, 2 + (p.x - 1) * s + (p.y - 2) * c);
        }
        default: return Vec2(p.x + 1, p.y + 2);  // 110 by [1, 2]
    }
}

// One transformation of the table: its kind code and the three dialog texts passed to the add
// call.
struct Transformation {
    int kind;
    std::array<std::string, 3> texts;
};
// For 104 the texts give the line x + 2y = 3. For 105 they give the angle pi and the centre (1,
// -1), for 106 the angle pi/3 and the centre (1, 2), and for 110 the vector (1, 2). Each of these
// matches a case of Image.
const Transformation kTransformations[] = {
    {101, {"1.0", "2.0", "3.0"}}, {102, {"1.0", "2.0", "3.0"}}, {103, {"1.0", "2.0", "3.0"}},
    {104, {"1", "2", "3"}},       {105, {"pi", "1", "-1"}},     {106, {"pi/3", "1", "2"}},
    {110, {"1", "2", "3.0"}},
};

TEST_F(Derived2D, EveryAcceptedKindUnderEveryTransformationIsTheImageOfItsParent) {
    struct Kind {
        int type;
        std::array<std::string, 4> texts;
        Real a, b;
    };
    // Each parent kind, with its texts and parameter range. The polar text and the implicit
    // equation sit in the third text slot, and the other kinds fill the leading slots.
    const Kind kinds[] = {
        {201, {"", "x^2-x"}, -5, 5},
        {202, {"", "", "2+cos(t)"}, 0, 2 * kPi},
        {203, {"cos(t)", "2sin(t)"}, 0, 2 * kPi},
        {204, {"", "", "(x-2)^2+y^2/4-1"}, 0, 1},
        {205, {"0", "0", "2", "1"}, 0, 1},
        {208, {"1", "2", "3"}, 0, 1},
        {209, {"1", "2"}, 0, 1},
    };
    // Probe points for implicit equations: F(v) of the parent must equal F'(Image(v)) of the copy.
    const Vec2 probes[] = {Vec2(0.5L, -1), Vec2(2, 3), Vec2(-1.5L, 0.25L)};
    for (const Kind& k : kinds)
        for (const Transformation& t : kTransformations) {
            if (t.kind == 110 && k.type == 202) continue;  // not offered by the translation dialog
            SCOPED_TRACE("type " + std::to_string(k.type) + " kind " + std::to_string(t.kind));
            w.ClearDocument();
            const int p = Add(k.type, k.texts, k.a, k.b);
            // Kinds 105 and 106 go through the rotation path (first argument true), 101 to 104
            // through the reflection path, and 110 through AddTranslated.
            const int code = t.kind == 110 ? w.AddTranslated(p, t.texts, false)
                                           : w.AddTransformed(t.kind >= 105, p, t.kind, t.texts, false, false);
            ASSERT_EQ(0, code);
            // Without companions the copy is the only item added, so it sits right after its
            // parent.
            const int c = p + 1;
            ASSERT_EQ(c, w.LastIndex());
            EXPECT_EQ(t.kind, w.Item(c).Derivation);
            EXPECT_EQ(p, w.Item(c).Parent);
            EXPECT_EQ(1, w.Item(c).Count38);
            switch (k.type) {
                case 201:
                case 202:
                case 203:
                    for (Real s : {Real(-1), Real(0.3L), Real(1.7L)}) {
                        const Vec2 image = Image(t.kind, Point(p, s));
                        // A copy that stays a graph is checked as y(image.x) = image.y. Any other
                        // copy must be parametric and match the image point at the same parameter.
                        if (w.Item(c).Type == kItemExplicit) {
                            EXPECT_NEAR(double(image.y), double(Eval(c, 1, image.x)), 1e-9) << s;
                        } else {
                            EXPECT_EQ(kItemParametric, w.Item(c).Type);
                            const Vec2 q = Point(c, s);
                            EXPECT_NEAR(double(image.x), double(q.x), 1e-9) << s;
                            EXPECT_NEAR(double(image.y), double(q.y), 1e-9) << s;
                        }
                    }
                    break;
                case 204:
                    for (Vec2 v : probes) {
                        const Vec2 image = Image(t.kind, v);
                        EXPECT_NEAR(double(Eval(p, 2, v.x, v.y)), double(Eval(c, 2, image.x, image.y)), 1e-9);
                    }
                    break;
                case 205:
                case 209:
                    // Trees (0, 1) hold the first end and trees (2, 3) the second. Kind 205 checks
                    // both ends, and kind 209 only the first pair.
                    for (int end = 0; end < (k.type == 205 ? 2 : 1); ++end) {
                        const Vec2 v(Eval(p, 2 * end, 0), Eval(p, 2 * end + 1, 0));
                        const Vec2 image = Image(t.kind, v);
                        EXPECT_NEAR(double(image.x), double(Eval(c, 2 * end, 0)), 1e-9);
                        EXPECT_NEAR(double(image.y), double(Eval(c, 2 * end + 1, 0)), 1e-9);
                    }
                    break;
                case 208: {
                    // The copy is the line a x + b y = c. The nonzero normal keeps the check from
                    // passing on a degenerate 0 = 0.
                    const Real a = Eval(c, 0, 0), b = Eval(c, 1, 0), cc = Eval(c, 2, 0);
                    EXPECT_GT(double(a * a + b * b), 1e-6);
                    // Both points lie on x + 2y = 3 (0 + 3 = 3 and 3 + 0 = 3), so their images
                    // must satisfy the copy's equation.
                    for (Vec2 v : {Vec2(0, 1.5L), Vec2(3, 0)}) {
                        const Vec2 image = Image(t.kind, v);
                        EXPECT_NEAR(0.0, double(a * image.x + b * image.y - cc), 1e-9);
                    }
                    break;
                }
            }
        }
}

TEST_F(Derived2D, ReflectionsHalfTurnsAndTranslationsKeepOrChangeTheKindAsTheyMust) {
    const int f = Add(201, {"", "x^2"});
    // Kind 102 maps x to -x, so the copy of x^2 stays a graph, and at x = -2 it gives 4.
    ASSERT_EQ(0, w.AddTransformed(false, f, 102, {"", "", ""}, false, false));
    EXPECT_EQ(kItemExplicit, w.Item(f + 1).Type);
    EXPECT_NEAR(4.0, double(Eval(f + 1, 1, -2)), 1e-12);
    // Swapping x and y cannot stay a graph, so the copy becomes the parametric x = t^2, y = t. At
    // t = 1.5 that is (2.25, 1.5).
    ASSERT_EQ(0, w.AddTransformed(false, f, 103, {"", "", ""}, false, false));
    const int d = f + 2;
    EXPECT_EQ(kItemParametric, w.Item(d).Type);
    EXPECT_NEAR(2.25, double(Eval(d, 0, 0, 0, 1.5L)), 1e-12);  // x = t^2
    EXPECT_NEAR(1.5, double(Eval(d, 1, 0, 0, 1.5L)), 1e-12);   // y = t
    // The half-turn about (0, 0) of a graph over the locked range 0;2.
    const int g = Add(201, {"", "x+1"}, 0, 2);
    w.Item(g).RangeLocked = 1;
    w.Item(g).Texts[6] = "0;2";
    w.CompileItem(g);
    // The half-turn about the origin maps the locked range 0;2 to -2;0. Both the range text and
    // the numeric range are checked below.
    ASSERT_EQ(0, w.AddTransformed(true, g, 105, {"pi", "0.0", "0.0"}, false, false));
    const int h = w.LastIndex();
    EXPECT_EQ(kItemExplicit, w.Item(h).Type);
    std::string low, high;
    SplitRangeText(w.Item(h), 6, low, high);
    Real a = 0, b = 0;
    ASSERT_EQ(0, w.TextToNumber(low, a));
    ASSERT_EQ(0, w.TextToNumber(high, b));
    EXPECT_NEAR(-2.0, double(a), 1e-15);
    EXPECT_NEAR(0.0, double(b), 1e-15);
    EXPECT_NEAR(-2.0, double(w.Item(h).RangeFrom.re), 1e-15);
    EXPECT_NEAR(0.0, double(w.Item(h).RangeTo.re), 1e-15);
    // At x = 1.5 the copy gives -f(-1.5) = -(-1.5 + 1) = 0.5. The tree is evaluated even though
    // 1.5 lies outside the range.
    EXPECT_NEAR(-(-1.5 + 1), double(Eval(h, 1, 1.5L)), 1e-12);  // y = -f(-x)
}

// A polar curve's copy is a parametric curve in x and y: a stray Opt60 of the parent (which on a
// parametric curve means "(r, t)") stays behind, or the copy would be saved and revolved as polar.
TEST_F(Derived2D, ReflectedAndTurnedPolarCurvesAreCurvesInXAndY) {
    const int r = Add(202, {"", "", "1+t"}, 0, 2);
    // Any nonzero Opt60 on the parent must end up 0 on every copy below.
    w.Item(r).Opt60 = 1;  // as a file may hold it
    struct Case {
        bool rotation;
        int kind;
        std::array<std::string, 3> texts;
    };
    const Case cases[] = {{false, 101, {"", "", ""}}, {false, 102, {"", "", ""}}, {false, 103, {"", "", ""}},
                          {false, 104, {"1", "-1", "0"}}, {true, 105, {"pi", "0", "0"}},
                          {true, 106, {"pi/2", "0", "0"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(0, w.AddTransformed(c.rotation, r, c.kind, c.texts, false, false));
        const int copy = w.LastIndex();
        EXPECT_EQ(kItemParametric, w.Item(copy).Type);
        EXPECT_EQ(0, w.Item(copy).Opt60);
    }
}

TEST_F(Derived2D, LinesMirrorsCirclesAndFaultsOfTheTransformations) {
    // A line reflected in itself: the same line, its coefficients times -5.
    const int line = Add(208, {"1", "2", "3"});
    // Each coefficient of x + 2y = 3 comes back multiplied by the same -5, so the line is
    // unchanged.
    ASSERT_EQ(0, w.AddTransformed(false, line, 104, {"1", "2", "3"}, false, false));
    EXPECT_NEAR(-5.0, double(Eval(line + 1, 0, 0)), 1e-12);
    EXPECT_NEAR(-10.0, double(Eval(line + 1, 1, 0)), 1e-12);
    EXPECT_NEAR(-15.0, double(Eval(line + 1, 2, 0)), 1e-12);
    // The implicit circle about (2, 0) turned by pi/2 about the origin lies about (0, 2), like
    // its parametric twin.
    const int circle = Add(204, {"", "", "(x-2)^2+y^2-1"});
    // The centre (2, 0) turns to (0, 2). The equation is -1 at the centre and 0 at the circle
    // points (0, 3) and (1, 2).
    ASSERT_EQ(0, w.AddTransformed(true, circle, 106, {"pi/2", "0", "0"}, false, false));
    const int turned = w.LastIndex();
    EXPECT_NEAR(-1.0, double(Eval(turned, 2, 0, 2)), 1e-12);
    EXPECT_NEAR(0.0, double(Eval(turned, 2, 0, 3)), 1e-12);
    EXPECT_NEAR(0.0, double(Eval(turned, 2, 1, 2)), 1e-12);
    const int twin = Add(203, {"2+cos(t)", "sin(t)"}, 0, 2 * kPi);
    ASSERT_EQ(0, w.AddTransformed(true, twin, 106, {"pi/2", "0", "0"}, false, false));
    // At t = 0 the twin's point (3, 0) turns to (0, 3).
    const Vec2 q = Point(w.LastIndex(), 0);
    EXPECT_NEAR(0.0, double(q.x), 1e-12);
    EXPECT_NEAR(3.0, double(q.y), 1e-12);
    // x = 1 turned by pi/2 about (1, 1) is y = 1 (a point of the line is mapped too).
    const int vertical = Add(208, {"1", "0", "1"});
    ASSERT_EQ(0, w.AddTransformed(true, vertical, 106, {"pi/2", "1", "1"}, false, false));
    const int image = w.LastIndex();
    // a = 0 with c / b = 1 is the horizontal line y = 1.
    const Real a = Eval(image, 0, 0), b = Eval(image, 1, 0), c = Eval(image, 2, 0);
    EXPECT_NEAR(0.0, double(a), 1e-12);
    EXPECT_NEAR(1.0, double(c / b), 1e-12);
    // The half-turn of the same line about (1, 1) is the line itself.
    ASSERT_EQ(0, w.AddTransformed(true, vertical, 105, {"pi", "3", "1"}, false, false));
    // With the centre texts (3, 1), the half-turn maps x = 1 to x = 2*3 - 1 = 5, so c / a must be
    // 5.
    EXPECT_NEAR(5.0, double(Eval(w.LastIndex(), 2, 0) / Eval(w.LastIndex(), 0, 0)), 1e-12);
    // A vector with X or Y is refused with 6; a piecewise function turns only in the x-axis.
    EXPECT_EQ(6, w.AddTranslated(line, {"X", "1", ""}, false));
    const int pieces = Add(201, {"", "joinx(x+1|0,1-x)"});
    ASSERT_TRUE(w.ItemUsesJoin(pieces));
    EXPECT_EQ(101, w.AddTransformed(true, pieces, 106, {"1", "0", "0"}, false, false));
    EXPECT_EQ(101, w.AddTransformed(false, pieces, 102, {"", "", ""}, false, false));
    EXPECT_EQ(0, w.AddTransformed(false, pieces, 101, {"", "", ""}, false, false));
}

TEST_F(Derived2D, ASelectionGetsOneMirrorLineAndOneMarkerAfterItsLastCopy) {
    const int a = Add(201, {"", "x"});
    const int b = Add(203, {"t", "t^2"}, -1, 1);
    const int c = Add(209, {"1", "2"});
    // Three items are reflected in x - y = 0 with the mirror line and the marker requested. The
    // list passed ends with -1.
    w.TransformSelected({a, b, c, -1}, 104, "1", "-1", "0", true, true);
    // Three copies, then one mirror line (derivation 100) parented to the last copy, then one
    // marker (derivation 120): c + 5 in all.
    ASSERT_EQ(c + 5, w.LastIndex());
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(104, w.Item(c + k).Derivation);
    EXPECT_EQ(100, w.Item(c + 4).Derivation);
    EXPECT_EQ(kItemLine, w.Item(c + 4).Type);
    EXPECT_EQ(c + 3, w.Item(c + 4).Parent);
    EXPECT_EQ(120, w.Item(c + 5).Derivation);
    EXPECT_EQ(kItemTransformMarker, w.Item(c + 5).Type);
    EXPECT_EQ(1, w.Item(c + 5).Count38);
    // The marker's reference points are the images of the unit points.
    w.UpdateTransformMarkers();
    // Reflection in y = x takes the unit point (1, 0) to (0, 1), which is what r[1] is checked
    // against.
    const std::array<Vec2, 3>& r = w.Item(c + 3).ReferencePoints;
    EXPECT_NEAR(1.0, double(r[1].y), 1e-12);  // (1, 0) reflected in y = x
    EXPECT_NEAR(0.0, double(r[1].x), 1e-12);
    // Deleting the copy deletes its companions.
    DeleteItems(w, {c + 3});
    // The line and the marker go with the copy, so three items are removed and c + 2 is last
    // again.
    EXPECT_EQ(c + 2, w.LastIndex());
}

TEST_F(Derived2D, EveryAddAsksTheOneRoomTest) {
    const int f = Add(201, {"", "x^2"});
    // One place left: each add takes it.
    while (w.LastIndex() < w.MaxIndex() - 1) Add(209, {"0", "0"});
    struct Case {
        const char* what;
        std::function<int()> add;
    };
    // Each add is called twice. The first takes the last place and returns 0, even when companions
    // were asked for. The second finds no room and returns 4. Deleting the newest item frees the
    // place for the next case.
    const std::vector<Case> adds = {
        {"integral", [&] { return w.AddIntegralCurve(f, -1, "0"); }},
        {"roulette", [&] { return w.AddRoulette(f, true, 0, 0, 1, 1, 1); }},
        {"evolute", [&] { return w.AddEvolute(f); }},
        {"reflection", [&] { return w.AddTransformed(false, f, 101, {"", "", ""}, true, true); }},
        {"rotation", [&] { return w.AddTransformed(true, f, 106, {"1", "0", "0"}, false, true); }},
        {"translation", [&] { return w.AddTranslated(f, {"1", "1", ""}, true); }},
    };
    for (const Case& c : adds) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(0, c.add());
        // The companions are skipped when the copy took the last place.
        EXPECT_EQ(w.MaxIndex(), w.LastIndex());
        EXPECT_EQ(4, c.add());
        EXPECT_EQ(w.MaxIndex(), w.LastIndex());
        DeleteItems(w, {w.LastIndex()});
    }
    // The derivative shows the message itself and adds nothing.
    Add(209, {"0", "0"});
    // The derivative reports through a message box, not a return code, so the box is scripted and
    // its text is checked as message 4.
    driver.Expect("OKMBOX").Press(IDOK);
    w.AddDerivative(f);
    EXPECT_EQ(w.MaxIndex(), w.LastIndex());
    EXPECT_EQ(std::vector<std::string>{Message(4)}, Messages());
}

TEST_F(Derived2D, DerivativesFollowTheirParentsInOrder) {
    const int f = Add(201, {"", "x^3"});
    // Each derivative takes the order of its parent plus one: x^3, then 3x^2, then 6x. At x = 2
    // that gives 12.
    w.AddDerivative(f);
    w.AddDerivative(f + 1);
    ASSERT_EQ(f + 2, w.LastIndex());
    EXPECT_EQ(1, w.Item(f + 1).Order);
    EXPECT_EQ(2, w.Item(f + 2).Order);
    EXPECT_EQ(kDerivedDerivative, w.Item(f + 2).Derivation);
    EXPECT_NEAR(12.0, double(Eval(f + 2, 1, 2)), 1e-12);  // 6x
    w.Item(f).Texts[1] = "x^4";
    w.CompileItem(f);
    // Recomputing from f rebuilds the chain for x^4, so the second derivative 12x^2 at x = 2 is
    // 48.
    w.RecalcDerived(f);
    EXPECT_NEAR(48.0, double(Eval(f + 2, 1, 2)), 1e-12);  // 12x^2
    // Polar and parametric curves, and a derivative that cannot be taken.
    const int r = Add(202, {"", "", "t^2"}, 0, 1);
    w.AddDerivative(r);
    // The derivative of r = t^2 is held in tree 2, and at t = 1.5 it is 2t = 3.
    EXPECT_NEAR(3.0, double(Eval(w.LastIndex(), 2, 0, 0, 1.5L)), 1e-12);
    const int p = Add(203, {"t^2", "sin(t)"}, 0, 1);
    w.AddDerivative(p);
    // (t^2, sin t) gives (2t, cos t): at t = 0.5, x' = 1, and at t = 0, y' = 1.
    EXPECT_NEAR(1.0, double(Eval(w.LastIndex(), 0, 0, 0, 0.5L)), 1e-12);
    EXPECT_NEAR(1.0, double(Eval(w.LastIndex(), 1, 0, 0, 0)), 1e-12);
    const int last = w.LastIndex();
    const int zeta = Add(201, {"", "zeta(x)"});
    // This derivative cannot be taken, so only zeta itself was added and LastIndex stays at last +
    // 1.
    w.AddDerivative(zeta);
    EXPECT_EQ(last + 1, w.LastIndex());
}

TEST_F(Derived2D, TheInventorysDeriveButtonAddsTheDerivativeAndEditingTheCurveRebuildsIt) {
    const int f = Add(201, {"", "x^3"});
    w.InventoryChanged(true);
    ASSERT_TRUE(w.ProcessCommand(kCmShowInventory));
    auto* d = dynamic_cast<TFnListDlg*>(w.toolWindows.InventoryDialog);
    ASSERT_NE(nullptr, d);
    // Selects the first row of the list, so the Derive button acts on f.
    test::SelectRows(*d, {0});
    ASSERT_EQ(1, d->GetCount(kInventoryList));
    ASSERT_EQ(std::vector<int>{f}, d->SelectedItems());
    ASSERT_TRUE(d->IsItemEnabled(kInventoryDerive));
    d->PressButton(kInventoryDerive);
    ASSERT_EQ(f + 1, w.LastIndex());
    EXPECT_EQ(kDerivedDerivative, w.Item(f + 1).Derivation);
    // The derivative 3x^2 of x^3 at x = 2 is 12.
    EXPECT_NEAR(12.0, double(Eval(f + 1, 1, 2)), 1e-12);
    ASSERT_EQ(2, d->GetCount(kInventoryList));
    // The new row 1 must contain the window's description of the derivative.
    EXPECT_NE(std::string::npos, d->GetString(kInventoryList, 1).find(w.DescribeItem(f + 1, 1999)));
    // Its entry dialog's OK on the curve rebuilds the derivative.
    test::SelectRows(*d, {0});
    driver.Expect("EQUA201").SetText(212, "x^4").Press(IDOK);
    d->PressButton(kInventoryEdit);
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_EQ("x^4", w.Item(f).Texts[1]);
    // After the edit to x^4, the rebuilt derivative 4x^3 at x = 2 is 32.
    EXPECT_NEAR(32.0, double(Eval(f + 1, 1, 2)), 1e-12);
}

TEST_F(Derived2D, IntegralCurvesMergeRangesWithTheirEndMarks) {
    const int f = Add(201, {"", "2x"}, 0, 3);
    const int g = Add(201, {"", "1"}, 1, 5);
    for (int n : {f, g}) w.Item(n).RangeLocked = 1;
    // Distinct end marks on each parent show which parent each end of the merged range takes its
    // marks from.
    w.Item(f).Values[3] = 1, w.Item(f).Values[4] = 2, w.Item(f).Values[15] = 3, w.Item(f).Values[16] = 4;
    w.Item(g).Values[3] = -5, w.Item(g).Values[4] = -6, w.Item(g).Values[15] = -7, w.Item(g).Values[16] = -8;
    ASSERT_EQ(0, w.AddIntegralCurve(f, g, "1"));
    const int n = w.LastIndex();
    const PlotItem& it = w.Item(n);
    EXPECT_EQ(kItemIntegral, it.Type);
    // The locked ranges [0, 3] and [1, 5] overlap in [1, 3]. The low end and its marks (Values 3
    // and 15) come from g, and the high end and its marks (4 and 16) from f.
    EXPECT_EQ(1.0, double(it.RangeFrom.re));
    EXPECT_EQ(3.0, double(it.RangeTo.re));
    EXPECT_EQ(-5.0, double(it.Values[3]));
    EXPECT_EQ(-7.0, double(it.Values[15]));
    EXPECT_EQ(2.0, double(it.Values[4]));
    EXPECT_EQ(4.0, double(it.Values[16]));
    EXPECT_NEAR(3.0, double(Eval(n, 1, 2)), 1e-12);  // 2x - 1
    w.RecalcDerived(-1);
    // After a full recompute the range text is the overlap written with the window's number
    // format, "1;3".
    EXPECT_EQ(w.FormatValue(1) + ";" + w.FormatValue(3), w.Item(n).Texts[6]);
    // Disjoint ranges: the line y = 0 over the view.
    w.Item(g).RangeFrom = Complex(4, 0);
    ASSERT_EQ(0, w.AddIntegralCurve(f, g, "0"));
    EXPECT_EQ(0.0, double(Eval(w.LastIndex(), 1, 2)));
    // With no overlap, the curve spans the whole view width, centreX ± halfWidth, and is 0
    // everywhere.
    EXPECT_EQ(double(w.view.centreX - w.view.halfWidth), double(w.Item(w.LastIndex()).RangeFrom.re));
    EXPECT_EQ(double(w.view.centreX + w.view.halfWidth), double(w.Item(w.LastIndex()).RangeTo.re));
}

TEST_F(Derived2D, ABasePointLetterSetsItsParameterAndOpensItsSlider) {
    const int f = Add(201, {"", "x"});
    // Gives parameter 11 a value first, so the test can see that only its real part is replaced.
    w.SetParam(11, 7);
    const Complex before = w.engine.Params.values[11];
    // "2@K" stores the letter K as the base text, sets parameter 11 to 2 and opens its slider.
    // Tree 0 then follows the parameter, giving 2 now and 3 after it changes.
    ASSERT_EQ(0, w.AddIntegralCurve(f, -1, "2@K"));
    const int n = w.LastIndex();
    EXPECT_EQ("K", w.Item(n).Texts[0]);
    EXPECT_EQ(2.0, double(w.engine.Params.values[11].re));
    EXPECT_EQ(double(before.im), double(w.engine.Params.values[11].im));
    EXPECT_NE(nullptr, w.ParamDialog(11));
    EXPECT_NEAR(2.0, double(Eval(n, 0, 0)), 1e-15);
    w.SetParam(11, 3);
    EXPECT_NEAR(3.0, double(Eval(n, 0, 0)), 1e-15);
    // Another letter: "no entiendo", nothing added.
    EXPECT_EQ(1, w.AddIntegralCurve(f, -1, "2@X"));
    EXPECT_EQ(n, w.LastIndex());
    EXPECT_NE(0, w.AddIntegralCurve(f, -1, "2+"));
    EXPECT_EQ(n, w.LastIndex());
}

TEST_F(Derived2D, RoulettesAndEvolutesOfCurves) {
    const int f = Add(201, {"", "sin(x)"});
    // The roulette of a graph records the parent kind 201 in SubKind. Its tree 1 uses no X, so
    // evaluating it at X = 9 still gives sin of the parameter 0.5.
    ASSERT_EQ(0, w.AddRoulette(f, false, 0, 1, 6, 2, 3));
    const PlotItem& r = w.Item(w.LastIndex());
    EXPECT_EQ(kItemRoulette, r.Type);
    EXPECT_EQ(201, r.SubKind);
    EXPECT_EQ(0, r.Opt55);
    EXPECT_FALSE(ExprContainsOpLR(r.Trees[1].get(), OpLetterX));
    EXPECT_NEAR(double(std::sin(Real(0.5))), double(Eval(w.LastIndex(), 1, 9, 0, 0.5L)), 1e-15);
    // The six values the roulette stores from the arguments 0, 1, 6, 2, 3.
    const std::array<Real, 6> values{1, 2, 3, 0.5L, 1.5L, 0};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(double(values[k]), double(r.Values[k]));
    // The evolute of a circle is its centre.
    const int c = Add(203, {"1+2cos(t)", "-1+2sin(t)"}, 0, 2 * kPi);
    // A circle of radius 2 about (1, -1) has every centre of curvature at (1, -1), so the evolute
    // is that constant point.
    ASSERT_EQ(0, w.AddEvolute(c));
    for (Real t : {Real(0.2L), Real(2), Real(4.5L)}) {
        const Vec2 p = Point(w.LastIndex(), t);
        EXPECT_NEAR(1.0, double(p.x), 1e-12);
        EXPECT_NEAR(-1.0, double(p.y), 1e-12);
    }
}

// ---- random chains against chains built afresh ----

struct Step {
    int op;      // 0 derivative, 1..4 reflections, 5, 6 turns, 7 translation, 8 evolute, 9 integral
    int parent;  // position in the chain
};

// The steps applied from `base` on: the index of each new item per step (companions are off).
std::vector<int> Build(TTest2DWin& w, int base, const std::vector<Step>& steps) {
    std::vector<int> made{base};
    for (const Step& s : steps) {
        const int p = made[std::size_t(s.parent)];
        const int before = w.LastIndex();
        switch (s.op) {
            case 0: w.AddDerivative(p); break;
            case 1:
            case 2:
            case 3:
            // Ops 1 to 4 are kinds 101 to 104. For 104 the texts give the line x + A y = 2, so the
            // copies depend on parameter A.
            case 4: w.AddTransformed(false, p, 100 + s.op, {"1", "A", "2"}, false, false); break;
            case 5: w.AddTransformed(true, p, 105, {"pi", "A", "1"}, false, false); break;
            // Turns by A/2 about (1, 0); the half-turn before uses the centre (A, 1), and the
            // translation after uses the vector (A, -1).
            case 6: w.AddTransformed(true, p, 106, {"A/2", "1", "0"}, false, false); break;
            case 7: w.AddTranslated(p, {"A", "-1", ""}, false); break;
            case 8: w.AddEvolute(p); break;
            default: w.AddIntegralCurve(p, -1, "A"); break;
        }
        made.push_back(w.LastIndex() > before ? w.LastIndex() : -1);
    }
    return made;
}

TEST_F(Derived2D, RandomChainsAfterEditsEqualTheSameChainsBuiltAfresh) {
    // Seeds 1 to 6 alternate between a graph (odd) and a parametric curve (even), and each seed
    // makes six random steps.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        w.ClearDocument();
        std::mt19937 random(seed);
        // Parameter 1 is the letter A used in the texts. It is 1.5 for the first build and -0.75
        // for the fresh one.
        w.SetParam(1, 1.5L);
        const bool graph = seed % 2 == 1;
        const std::array<std::string, 4> first = graph ? std::array<std::string, 4>{"", "A x^2+sin(x)"}
                                                       : std::array<std::string, 4>{"A cos(t)", "sin(t)+A", "", ""};
        const std::array<std::string, 4> edited = graph ? std::array<std::string, 4>{"", "x^3/A-x"}
                                                        : std::array<std::string, 4>{"cos(t)+A", "A sin(2t)", "", ""};
        const int type = graph ? 201 : 203;
        const int base = Add(type, first, graph ? -5 : 0, graph ? 5 : 6);
        std::vector<Step> steps;
        for (int k = 0; k < 6; ++k) {
            int op = int(random() % 10);
            // Evolutes and integral curves need a graph or a curve as parent; keep the chain of curves.
            if (op == 9 && !graph) op = 7;
            // The parent is the base or any earlier step, so chains branch as well as nest.
            steps.push_back({op, int(random() % (steps.size() + 1))});
        }
        // Only steps on existing curves count.
        std::vector<int> made = Build(w, base, steps);
        // Edit the first curve and change the parameter, then recompute.
        w.Item(base).Texts[0] = edited[0];
        w.Item(base).Texts[1] = edited[1];
        w.CompileItem(base);
        w.SetParam(1, -0.75L);
        // Edits and the new A reach every item of the first chain only through this recompute. The
        // fresh chain below is built directly under A = -0.75, and the two must agree.
        w.RecalcDerived(base);
        const int fresh = Add(type, edited, graph ? -5 : 0, graph ? 5 : 6);
        std::vector<int> again = Build(w, fresh, steps);
        ASSERT_EQ(made.size(), again.size());
        for (std::size_t k = 1; k < made.size(); ++k) {
            // A step that added nothing in one chain must add nothing in the other.
            ASSERT_EQ(made[k] < 0, again[k] < 0) << k;
            if (made[k] < 0) continue;
            const PlotItem& a = w.Item(made[k]);
            const PlotItem& b = w.Item(again[k]);
            ASSERT_EQ(b.Type, a.Type) << k;
            for (int tree = 0; tree <= 2; ++tree)
                for (Real s : {Real(-0.7L), Real(0.4L), Real(1.3L)}) {
                    const Real u = Eval(made[k], tree, s, s / 2, s), v = Eval(again[k], tree, s, s / 2, s);
                    // A tree missing or not evaluable in both items counts as equal. A NaN on one
                    // side only fails the check.
                    if (std::isnan(double(u)) && std::isnan(double(v))) continue;
                    EXPECT_NEAR(double(v), double(u), 1e-9) << "step " << k << " tree " << tree;
                }
        }
    }
}

TEST_F(Derived2D, DerivedAndTransformedItemsComeBackFromTheirFile) {
    w.SetParam(1, 0.5L);
    const int f = Add(201, {"", "A x^2-1"}, -1, 2);
    w.Item(f).RangeLocked = 1;
    w.Item(f).Texts[6] = "-1;2";
    w.CompileItem(f);
    const int c = Add(203, {"2cos(t)", "sin(t)"}, 0, 2 * kPi);
    w.Item(c).Texts[6] = "0;2pi";
    w.CompileItem(c);
    w.AddDerivative(f);
    // Reflections with mirror lines and markers, a half-turn, a rotation with a marker and a
    // translation. Several of them use A, so the saved file must keep their texts and links.
    w.TransformSelected({f, c}, 104, "1", "A", "2", true, true);
    w.TransformSelected({f}, 105, "pi", "1", "0", false, false);
    w.TransformSelected({c}, 106, "A", "1", "2", false, true);
    w.TransformSelected({f}, 110, "A", "1", "", false, false);
    ASSERT_EQ(0, w.AddIntegralCurve(f, -1, "1@K"));
    ASSERT_EQ(0, w.AddRoulette(c, true, 0, 1, 6, 0.5L, 1));
    ASSERT_EQ(0, w.AddEvolute(c));
    const int last = w.LastIndex();
    test::TempDir dir;
    const std::string path = dir.file("derivadas.kx2");
    // Save As is answered by the scripted file dialog with the path in the temp folder.
    driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
    test::ShownWindow<TTest2DWin> other;
    TTest2DWin& v = other.w;
    TParsedPlotFile parsed;
    // A second window parses and installs the saved file. It must hold the same number of items,
    // in the same order, as the first window.
    ASSERT_EQ(0, ParsePlotFile(v, path, parsed));
    ASSERT_EQ(0, InstallPlotDocument(v, v, std::move(parsed)));
    ASSERT_EQ(last, v.LastIndex());
    auto eval = [](TTest2DWin& x, int n, int k, Real s) -> Real {
        ExprNode* tree = x.Item(n).Trees[std::size_t(k)].get();
        if (!tree) return NAN;
        x.engine.SetParam(ParamIndexX, s);
        // Y is set to s / 3 so that implicit trees depend on both coordinates.
        x.engine.SetParam(ParamIndexY, s / 3);
        x.engine.SetParam(ParamIndexT, s);
        return x.Evaluate(tree) ? tree->value.re : NAN;
    };
    for (int n = 0; n <= last; ++n) {
        SCOPED_TRACE("item " + std::to_string(n));
        EXPECT_EQ(w.Item(n).Type, v.Item(n).Type);
        EXPECT_EQ(w.Item(n).Derivation, v.Item(n).Derivation);
        EXPECT_EQ(double(w.Item(n).RangeFrom.re), double(v.Item(n).RangeFrom.re));
        EXPECT_EQ(double(w.Item(n).RangeTo.re), double(v.Item(n).RangeTo.re));
        for (int k = 0; k <= 3; ++k)
            for (Real s : {Real(-0.6L), Real(0.9L)}) {
                const Real a = eval(w, n, k, s), b = eval(v, n, k, s);
                if (std::isnan(double(a)) && std::isnan(double(b))) continue;
                EXPECT_NEAR(double(a), double(b), 1e-12) << "tree " << k;
            }
        const auto pw = w.TransformPair(n), pv = v.TransformPair(n);
        // Each item must have, or lack, a transform pair in both windows alike.
        EXPECT_EQ(pw[0] != nullptr, pv[0] != nullptr);
    }
}

// ---- the dialogs ----

template <class D>
D& Tool(TTest2DWin& w, int command, TDlg* TransformToolDialogs::*field) {
    // The command opens the dialog, or brings back the open one, and the pointer to member reads
    // it from the window's transformation tools.
    w.ProcessCommand(command);
    TDlg* d = w.transformTools.*field;
    EXPECT_NE(nullptr, d);
    return *dynamic_cast<D*>(d);
}

void Pick(TComboDlg& d, int n) {
    // Selects item n in the first combo and sends the selection-changed notice the dialog would
    // get from a user. An item not listed fails the test.
    const int position = d.FirstListPosition(n);
    ASSERT_GE(position, 0) << "item " << n << " is not listed";
    d.SetSelIndex(kFirstEntryCombo, position);
    d.EvControlNotify(kFirstEntryCombo, TNotify::SelectionChanged);
}

TEST_F(Derived2D, TheReflectionDialogOpensOnceReflectsAndDeletesItsOwnNewestItem) {
    const int f = Add(201, {"", "x^2"});
    TReflDlg& d = Tool<TReflDlg>(w, kCmReflect, &TransformToolDialogs::ReflectDlg);
    TDlg* first = w.transformTools.ReflectDlg;
    // A second reflect command must reuse the open dialog, not make another.
    w.ProcessCommand(kCmReflect);
    EXPECT_EQ(first, w.transformTools.ReflectDlg);
    EXPECT_EQ("1.0", d.GetItemText(211));
    EXPECT_EQ(1, d.GetCheck(251));
    EXPECT_FALSE(d.IsItemVisible(272));
    // Button 98 deletes the dialog's newest item. It starts greyed because the dialog has added
    // nothing yet.
    EXPECT_FALSE(d.IsItemEnabled(98));
    // "ax + by = c" shows the marker box, "x = y" hides it, and it keeps its state.
    d.SetCheck(254, 1);
    d.PressButton(254);
    EXPECT_TRUE(d.IsItemVisible(272));
    d.SetCheck(272, 1);
    d.SetCheck(253, 1);
    d.PressButton(253);
    EXPECT_FALSE(d.IsItemVisible(272));
    EXPECT_EQ(103, d.SelectedKind());
    d.SetCheck(254, 1);
    d.PressButton(254);
    EXPECT_TRUE(d.IsItemVisible(272));
    EXPECT_EQ(1, d.GetCheck(272));
    // With boxes 271 and 272 checked, OK (91) adds the copy, the mirror line and the marker.
    d.SetCheck(271, 1);
    Pick(d, f);
    d.PressButton(91);
    ASSERT_EQ(f + 3, w.LastIndex());  // copy, mirror line, marker
    EXPECT_EQ(104, w.Item(f + 1).Derivation);
    EXPECT_EQ("1.0", w.Item(f + 1).Texts[0]);
    EXPECT_TRUE(d.IsItemEnabled(98));
    // Each press of 98 removes one item, newest first, and the button stays enabled while the
    // dialog still has items of its own at the top.
    d.PressButton(98);  // the marker
    EXPECT_EQ(f + 2, w.LastIndex());
    EXPECT_TRUE(d.IsItemEnabled(98));
    d.PressButton(98);  // the mirror line
    d.PressButton(98);  // the copy
    EXPECT_EQ(f, w.LastIndex());
    EXPECT_FALSE(d.IsItemEnabled(98));
    // With none of its own items left, the press adds and removes nothing.
    d.PressButton(98);
    EXPECT_EQ(f, w.LastIndex());
    EXPECT_TRUE(driver.Unexpected().empty());
}

TEST_F(Derived2D, TheRotationAndTranslationDialogsWorkOnTheChosenItemOrItsGroup) {
    const int a = Add(203, {"t", "t"}, 0, 1);
    const int b = Add(209, {"1", "0"});
    const int c = Add(208, {"1", "1", "1"});
    // a and c share group 1, so the dialog acts on both of them and leaves b alone.
    w.Items().ItemGroup[std::size_t(a)] = 1;
    w.Items().ItemGroup[std::size_t(c)] = 1;
    TRotaDlg& r = Tool<TRotaDlg>(w, kCmRotate, &TransformToolDialogs::RotateDlg);
    EXPECT_EQ("pi/3", r.GetItemText(211));
    EXPECT_EQ(1, r.GetCheck(251));
    r.SetItemText(211, "1.234");
    Pick(r, a);
    // The first radio (251) gives a half-turn: the copies get kind 105 and the text "pi", not the
    // typed 1.234.
    r.PressButton(91);
    ASSERT_EQ(c + 2, w.LastIndex());
    EXPECT_EQ(a, w.Item(c + 1).Parent);
    EXPECT_EQ(c, w.Item(c + 2).Parent);
    EXPECT_EQ("pi", w.Item(c + 1).Texts[0]);
    EXPECT_EQ(105, w.Item(c + 2).Derivation);
    EXPECT_TRUE(r.IsItemEnabled(98));
    // The translation dialog of a plane window: no "c =", its own caption; its "borrar" is
    // greyed while the newest item is another dialog's or typed.
    TTranDlg& t = Tool<TTranDlg>(w, kCmTranslate, &TransformToolDialogs::TranslateDlg);
    EXPECT_FALSE(t.IsItemVisible(213));
    EXPECT_FALSE(t.IsItemVisible(233));
    EXPECT_EQ(res::LoadString(376), t.GetCaption());
    EXPECT_FALSE(t.IsItemEnabled(98));
    // b is not in a group, so only b is translated. Its first number, 1, comes out as 2.
    Pick(t, b);
    t.PressButton(91);
    EXPECT_EQ(110, w.Item(w.LastIndex()).Derivation);
    EXPECT_NEAR(2.0, double(Eval(w.LastIndex(), 0, 0)), 1e-15);
    EXPECT_TRUE(t.IsItemEnabled(98));
    Add(201, {"", "x"});
    // A typed item is now the newest, so after the refresh the delete button must be greyed.
    t.RefreshEntries();
    EXPECT_FALSE(t.IsItemEnabled(98));
    // A vector with X is refused with its message.
    driver.Expect("OKMBOX").Press(IDOK);
    const int last = w.LastIndex();
    Pick(t, b);
    // A vector with x is refused with message 6, and nothing is added.
    t.SetItemText(211, "x");
    t.PressButton(91);
    EXPECT_EQ(last, w.LastIndex());
    EXPECT_EQ(std::vector<std::string>{Message(6)}, Messages());
}

TEST_F(Derived2D, TheRouletteAndEvoluteDialogsCheckTheirNumbersAndAdd) {
    const int f = Add(203, {"3cos(t)", "3sin(t)"}, 0, 2 * kPi);
    TRoulDlg& r = Tool<TRoulDlg>(w, kCmRoulette, &TransformToolDialogs::RoulDlg);
    EXPECT_EQ("2pi", r.GetItemText(213));
    EXPECT_EQ(1, r.GetCheck(251));
    struct Case {
        const char *min, *start, *max, *radius;
        int code;
    };
    // A zero radius, a start outside [0, 2pi] and equal ends each give 6. An unreadable radius
    // must give some nonzero code.
    const Case cases[] = {
        {"0", "0", "2pi", "0", 6}, {"0", "-1", "2pi", "1", 6}, {"0", "7", "2pi", "1", 6},
        {"1", "1", "1", "1", 6},   {"0", "0", "2pi", "q+", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        RouletteEntry e;
        r.SetItemText(211, c.min);
        r.SetItemText(212, c.start);
        r.SetItemText(213, c.max);
        r.SetItemText(214, c.radius);
        const int got = r.ReadRoulette(e);
        if (c.code > 0)
            EXPECT_EQ(c.code, got);
        else
            EXPECT_NE(0, got);
    }
    driver.Expect("OKMBOX").Press(IDOK);
    // The zero radius passes only to OK, which shows message 6 and adds nothing.
    r.SetItemText(212, "0");
    r.SetItemText(214, "0");
    Pick(r, f);
    r.PressButton(91);
    EXPECT_EQ(f, w.LastIndex());
    EXPECT_EQ(std::vector<std::string>{Message(6)}, Messages());
    r.SetItemText(214, "1");
    // With a radius of 1 and box 252 checked, the roulette is added with Opt55 0.
    r.SetCheck(252, 1);
    r.PressButton(91);
    ASSERT_EQ(f + 1, w.LastIndex());
    EXPECT_EQ(0, w.Item(f + 1).Opt55);
    TEvolDlg& e = Tool<TEvolDlg>(w, kCmEvolute, &TransformToolDialogs::EvolDlg);
    Pick(e, f);
    e.PressButton(91);
    EXPECT_EQ(83, w.Item(w.LastIndex()).Derivation);
    // Without curves the two dialogs close; the transformation dialogs stay.
    TRotaDlg& keep = Tool<TRotaDlg>(w, kCmRotate, &TransformToolDialogs::RotateDlg);
    (void)keep;
    // Removing the only curve leaves the roulette and evolute dialogs nothing to act on, and the
    // stale-dialog check closes exactly those two.
    DeleteItems(w, {f});
    w.CloseStaleDialogs(false);
    EXPECT_EQ(nullptr, w.transformTools.RoulDlg);
    EXPECT_EQ(nullptr, w.transformTools.EvolDlg);
    EXPECT_NE(nullptr, w.transformTools.RotateDlg);
}

}  // namespace
}  // namespace marlith
