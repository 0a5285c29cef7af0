// Item descriptions: the line of every item type and every derived kind, with ranges, open ends,
// families, web diagrams, named parents, the texts derived items write back, and the cut to the
// caller's limit. Texts are in the documents' code page (accents as \x escapes).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "document/core/item_descriptions.h"
#include "tests/document/core/compile_fixture.h"

namespace marlith {
namespace {

// Builds items in the inherited inventory with Add and Last, and makes a fresh describer on each
// call, so a separator, window or dimension chosen for one expectation never carries into the
// next.
class Descriptions : public test::CompileFixture {
protected:
    // Defaults of ",", false and 2 are the settings Describe uses. Values pass through
    // FormatLongDouble, which agrees with the two-decimal numbers expected below, such as
    // "(0.00,1.00,-2.00)" and "a = 2.00".
    ItemDescriber Describer(std::string separator = ",", bool complexWindow = false, int dimension = 2) {
        DescriptionSettings s;
        s.separator = std::move(separator);
        s.complexWindow = complexWindow;
        s.dimension = dimension;
        s.formatValue = [](Real v) { return FormatLongDouble(v, 0, 2); };
        return ItemDescriber(inventory, std::move(s));
    }
    // The limit caps the returned line's size. With absolute set, the right-hand side is put
    // between bars, as in "y = |xsin(x)|".
    std::string Describe(int n, int limit = kDescriptionLimit, bool absolute = false) {
        return Describer().DescribeItem(n, limit, absolute);
    }
};

// Texts are copied into the item's Texts from index 0 onward. The hook sets any other field the
// row needs before the item is described. An empty expected string means that type, set up this
// way, gives no line.
struct Case {
    const char* expected;
    int type;
    std::vector<std::string> texts;
    std::function<void(PlotItem&)> set;
};

TEST_F(Descriptions, EveryTypeTheUserTypes) {
    // The open-end rows show text 6 "a;b" becoming "a <= x <= b"; setting Values[15] or Values[16]
    // to -2 makes the lower or upper comparison strict. With Opt57, text 6 "0;2" wraps the
    // equation in the periodic form, but "2", which has no ';', leaves the plain equation.
    const std::vector<Case> cases = {
        {"y = xsin(x)", 201, {"", "xsin(x)"}, nullptr},
        {"y = xsin(x); 0 <= x <= pi", 201, {"", "xsin(x)", "", "", "", "", "0;pi"},
         [](PlotItem& it) { it.RangeLocked = 1; }},
        // Open ends: a hollow end marker leaves its bound out.
        {"y = x; -1 < x <= 1", 201, {"", "x", "", "", "", "", "-1;1"},
         [](PlotItem& it) { it.RangeLocked = 1; it.Values[15] = -2; }},
        {"y = x; -1 <= x < 1", 201, {"", "x", "", "", "", "", "-1;1"},
         [](PlotItem& it) { it.RangeLocked = 1; it.Values[16] = -2; }},
        {"y = peri\xF3" "dico[x^2; 0 <= x < 2]", 201, {"", "x^2", "", "", "", "", "0;2"},
         [](PlotItem& it) { it.Opt57 = 1; }},
        {"y = x^2", 201, {"", "x^2", "", "", "", "", "2"}, [](PlotItem& it) { it.Opt57 = 1; }},  // no ';'
        {"y = polin\xF3" "mica3(x)", 213, {}, [](PlotItem& it) { it.Count36 = 3; }},
        {"r = 2cos(t); 0 <= t <= 2pi", 202, {"", "", "2cos(t)", "", "", "", "0;2pi"}, nullptr},
        {"(x,y) = (cos(t),sin(t)); 0 <= t <= 1", 203, {"cos(t)", "sin(t)", "", "", "", "", "0;1"}, nullptr},
        {"(r,t) = (1,t); 0 <= t <= 1", 203, {"1", "t", "", "", "", "", "0;1"}, [](PlotItem& it) { it.Opt60 = 1; }},
        {"x^2+y^2=1", 204, {"", "", "x^2+y^2-1", "", "x^2+y^2=1"}, nullptr},
        {"segmento (0,0)<-->(1,2)", 205, {"0", "0", "1", "2"}, [](PlotItem& it) { it.Mode32 = 3; }},
        {"segmento (0,0)<--(1,2)", 205, {"0", "0", "1", "2"}, [](PlotItem& it) { it.Mode32 = 1; }},
        {"segmento polar (1,0)--(1,pi)", 205, {"1", "0", "1", "pi"}, [](PlotItem& it) { it.Opt58 = 1; }},
        {"", 206, {"", "x"}, nullptr},
        {"", 207, {}, nullptr},
        {"(1)x + (2)y = 3", 208, {"1", "2", "3"}, nullptr},
        {"(x,y) = (1,2)", 209, {"1", "2"}, nullptr},
        {"(r,t) = (1,2)", 209, {"1", "2"}, [](PlotItem& it) { it.Opt58 = 1; }},
        {"z = 1+i", 209, {"1+i", "2"}, [](PlotItem& it) { it.Opt55 = 1; }},
        {"[x',y'] = [y,-x]", 210, {"y", "-x"}, nullptr},
        {"dy/dx = x*y", 211, {"", "", "x*y"}, nullptr},
        {"(x,y)==>(x/2,y+1)", 212, {"x/2", "y+1"}, nullptr},
        {"", 215, {}, nullptr},
        {"suma(x^n/n,n,1,10)", 218, {"n", "x^n/n"}, [](PlotItem& it) { it.MeshT = 1; it.MeshU = 10; }},
        {"sistema orbital", 219, {}, nullptr},
        {"xdot(3) = -xdot(0)", 220, {"", "", "-xdot(0)"}, [](PlotItem& it) { it.Order = 3; }},
        {"Intr\xED" "nseca(1; 0.000000 <= s <= 2.000000; (0,0); [1,0])", 225, {"1", "", "", "", "0,0", "1,0"},
         [](PlotItem& it) { it.RangeTo = Complex(2); }},
        {"", 226, {"1", "2", "3"}, nullptr},
        {"z = x*y", 301, {"", "", "x*y"}, nullptr},
        {"z = r*t", 302, {"", "", "r*t"}, nullptr},
        {"(x,y,z) = (t,u,t*u)", 303, {"t", "u", "t*u"}, nullptr},
        {"(x,y,z) = (cos(t),sin(t),t)", 304, {"cos(t)", "sin(t)", "t", "", "0;1"}, nullptr},
        {"x^2+y^2+z^2=1", 305, {"", "", "", "", "x^2+y^2+z^2=1"}, nullptr},
        {"tubo(cos(t),sin(t),t); radio = 0.5", 306, {"cos(t)", "sin(t)", "t", "0.5"}, nullptr},
        {"girar [y = x^2] eje ax+by=c (0.00,1.00,-2.00)", 307, {"", "x^2", "", "", "", "", "y = x^2"},
         [](PlotItem& it) { it.Values[1] = 1; it.Values[2] = -2; }},
        {"segmento (1,2,3)-->(4,5,6)", 308, {"1", "2", "3", "4", "", "5", "6"}, [](PlotItem& it) { it.Mode32 = 2; }},
        {"(x,y,z) = (1,2,3)", 309, {"1", "2", "3"}, nullptr},
        {"(r,t,z) = (1,2,3)", 309, {"1", "2", "3"}, [](PlotItem& it) { it.Mode32 = 1; }},
        {"(rho,theta,phi) = (1,2,3)", 309, {"1", "2", "3"}, [](PlotItem& it) { it.Mode32 = 2; }},
        {"[x',y',z'] = [y,z,x]", 310, {"y", "z", "x"}, nullptr},
        {"(x,y,z)==>(x+1,y,z)", 312, {"x+1", "y", "z"}, nullptr},
        {"plano{[0,0,1];(1,2,3)}", 315, {"0", "0", "1", "1,2,3", "", "4"}, nullptr},
        {"r = 1", 316, {"t", "u", "", "1"}, nullptr},
        {"", 317, {"x"}, nullptr},
        {"Intr\xED" "nseca(1; 0; 0.000000 <= s <= 2.000000; (1,0,0); [0,1,0]; [0,0,1])", 325,
         {"1", "0", "", "", "1,0,0", "0,1,0", "0,0,1"}, [](PlotItem& it) { it.RangeTo = Complex(2); }},
        {"z==>z^2", 401, {"z^2"}, nullptr},
        {"(x,y)==>(x*y,x+y)", 402, {"x*y", "x+y"}, nullptr},
        {"(x,y,z)==>(x,y,z)", 403, {"x", "y", "z"}, nullptr},
    };
    // Every row adds a new item to the same inventory and describes only that item, so no row
    // depends on another.
    for (const Case& c : cases) {
        // Tags a failure with the row's expected line, so a failing row can be found among the
        // many.
        SCOPED_TRACE(c.expected);
        PlotItem& it = Add(c.type);
        // Only as many texts as the row lists are written, and texts past them keep whatever Add
        // gave them.
        for (std::size_t k = 0; k < c.texts.size(); ++k) it.Texts[k] = c.texts[k];
        // Runs after the texts are copied, so the fields it sets are in place when the item is
        // described.
        if (c.set) c.set(it);
        EXPECT_EQ(Describe(Last()), c.expected);
    }
}

TEST_F(Descriptions, AbsoluteValueAndTheWindowsSeparator) {
    Add(201, {"", "xsin(x)"});
    Add(203, {"cos(t)", "sin(t)", "", "", "", "", "0;1"});
    Add(212, {"z^2"});
    Add(304, {"cos(t)", "sin(t)", "t", "", "0;2pi"});
    // The absolute flag puts bars only around the right side; the "y = " prefix stays outside
    // them.
    EXPECT_EQ(Describe(0, kDescriptionLimit, true), "y = |xsin(x)|");
    // With ";" as the separator, every comma inside the coordinate lists is replaced: "(x;y) =
    // (cos(t);sin(t))". The range text "0;1" still reads as a range.
    EXPECT_EQ(Describer(";").DescribeItem(1, 999, false), "(x;y) = (cos(t);sin(t)); 0 <= t <= 1");
    // In a complex window, type 212 with a single text prints as "z==>z^2", not the "(x,y)==>"
    // form that the two-text row in the main table gives.
    EXPECT_EQ(Describer(",", true).DescribeItem(2, 999, false), "z==>z^2");
    // The range of a 3D window's item comes from text 4.
    std::string suffix;
    // RangeSuffix appends to the string it is given. Here the dimension-3 describer reads item 3's
    // range from text 4, "0;2pi".
    Describer(",", false, 3).RangeSuffix(3, suffix);
    EXPECT_EQ(suffix, "; 0 <= t <= 2pi");
    // An item not drawn over a range shows its range as numbers.
    PlotItem& series = Add(210, {"y", "x"});
    // RangeFrom and RangeTo are printed with six decimals, so -1.5 becomes "-1.500000".
    series.RangeFrom = Complex(-1.5L);
    series.RangeTo = Complex(2);
    // Cleared first because RangeSuffix appends, and the expectation should see only this call's
    // output.
    suffix.clear();
    Describer().RangeSuffix(4, suffix);
    EXPECT_EQ(suffix, "; -1.500000 <= t <= 2.000000");
}

TEST_F(Descriptions, FamilyAndWebParts) {
    PlotItem& family = Add(201, {"", "x+C"});
    // FamilyLetter 3 prints the letter c, and FamilyLetter 1 further down prints a. Left unset,
    // the parameter runs from 0.000 to 1.000.
    family.IsFamily = 1;
    family.FamilyLetter = 3;
    // A step count of -20 still prints as "20 pasos".
    family.FamilySteps = -20;
    EXPECT_EQ(Describe(0), "y = x+C familia[c = 0.000 --> c = 1.000; 20 pasos]");

    PlotItem& web = Add(201, {"", "2x(1-x)"});
    web.Opt60 = 1;
    // SubKind 2 names seed B, and SubKind 1 later names seed A. With no count set, the web part
    // shows 10 steps.
    web.SubKind = 2;
    EXPECT_EQ(Describe(1), "y = 2x(1-x) red[valor semilla B; 10 pasos]");
    // A negative SubKind prints the typed WebSeed with three decimals, and Count34 supplies the
    // step count.
    web.SubKind = -1;  // a typed seed
    web.WebSeed = 0.25L;
    web.Count34 = 40;
    EXPECT_EQ(Describe(1), "y = 2x(1-x) red[valor semilla 0.250; 40 pasos]");
    // Both at once, in that order.
    web.IsFamily = 1;
    web.FamilyLetter = 1;
    // FamilyFrom -1 moves only the start value; the end stays 1.000 and the steps stay 20.
    web.FamilyFrom = -1;
    EXPECT_EQ(Describe(1), "y = 2x(1-x) familia[a = -1.000 --> a = 1.000; 20 pasos] red[valor semilla 0.250; 40 pasos]");
}

TEST_F(Descriptions, LongLinesAreCutToTheLimit) {
    const int limit = 50;
    PlotItem& it = Add(201);
    // 4 + 46 = 50 characters, exactly the limit, comes back uncut.
    it.Texts[1] = std::string(limit - 4, 'x');  // "y = " + 46: exactly the limit
    EXPECT_EQ(Describe(0, limit), "y = " + it.Texts[1]);
    // At 51 characters the line is cut to 45 (the 4-character prefix plus 41 x's) and " ..." is
    // added, giving 49, one under the limit.
    it.Texts[1] += "1";  // one more: cut to L - 5 and " ..."
    const std::string cut = Describe(0, limit);
    EXPECT_EQ(cut, "y = " + std::string(limit - 9, 'x') + " ...");
    EXPECT_EQ(cut.size(), std::size_t(limit - 1));
    // Tiny limits stay within them.
    EXPECT_EQ(Describe(0, 3), " .");
    EXPECT_EQ(Describe(0, 0), "");
}

TEST_F(Descriptions, LongEquationPartsFollowedByFamilyAndWebCannotOverrun) {
    // A tower of sums of long graphs: its equation part runs past 2000 characters before the
    // family and web parts are added.
    Add(201, {"", std::string(kItemTextLimit, 'x')});
    Add(201, {"", std::string(kItemTextLimit, 'y')});
    for (int k = 2; k < 8; ++k) {
        PlotItem& sum = Add(201);
        sum.Derivation = 43;
        sum.Parent = std::int16_t(k - 2);
        sum.Parent2 = std::int16_t(k - 1);
    }
    // Looks up the last item through the inventory, because the sum reference from the loop is out
    // of scope here.
    PlotItem& top = inventory.Items[std::size_t(Last())];
    top.IsFamily = 1;
    top.Opt60 = 1;
    top.SubKind = 1;
    // With a limit of 100000, the equation part is held to exactly 2000 characters, and the family
    // and web parts follow it whole.
    const std::string whole = Describe(Last(), 100000);
    const std::string tail = " familia[a = 0.000 --> a = 1.000; 20 pasos] red[valor semilla A; 10 pasos]";
    EXPECT_EQ(whole.size(), 2000u + tail.size());
    EXPECT_EQ(whole.substr(2000), tail);
    // A limit of 1999 falls inside the equation part, so the line ends in " ..." at 1998
    // characters, one under the limit, like any other cut line.
    const std::string cut = Describe(Last(), 1999);
    EXPECT_EQ(cut.size(), 1998u);
    EXPECT_EQ(cut.substr(1994), " ...");
}

TEST_F(Descriptions, ChainsOfCombinationsAreDescribedOnce) {
    // Each item is the sum of the two before it: without remembering its ancestors' lines the
    // description would take 2^60 steps.
    Add(201, {"", "x"});
    Add(201, {"", "1"});
    for (int k = 2; k < 60; ++k) {
        PlotItem& sum = Add(201);
        sum.Derivation = 43;
        sum.Parent = std::int16_t(k - 2);
        sum.Parent2 = std::int16_t(k - 1);
    }
    const auto start = std::chrono::steady_clock::now();
    // Item 59's line is cut one under kDescriptionLimit. It must still be built within five
    // seconds, so shared ancestors have to be reused.
    const std::string line = Describe(Last());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(line.size(), std::size_t(kDescriptionLimit - 1));
    // Item 2 is "(x)+(1)", so item 3, the sum of items 1 and 2, reads "(1)+((x)+(1))" behind the
    // "y = " prefix.
    EXPECT_EQ(Describe(3), "y = (1)+((x)+(1))");
}

// ---- derived items ----

class DerivedDescriptions : public Descriptions {
protected:
    // Items 0 to 10 are the parents the derived rows refer to by index. Item 3 has the name f, so
    // lines derived from it quote "f" instead of x^3.
    DerivedDescriptions() {
        Add(201, {"", "sin(x)"});                                    // 0
        PlotItem& locked = Add(201, {"", "x^2", "", "", "", "", "0;1"});  // 1
        locked.RangeLocked = 1;
        Add(203, {"cos(t)", "sin(t)", "", "", "", "", "0;1"});      // 2
        Add(201, {"", "x^3"});                                      // 3, named f
        inventory.SetItemName(3, "f");
        Add(204, {"", "", "", "", "x^2+y^2=1"});                    // 4
        Add(304, {"cos(t)", "sin(t)", "t", "", "0;1"});             // 5
        Add(205, {"1", "2", "3", "4"});                             // 6
        Add(210, {"y", "-x"});                                      // 7
        Add(301, {"", "", "x*y"});                                  // 8
        Add(401, {"z^2"});                                          // 9
        Add(310, {"y", "z", "x"});                                  // 10
    }
    // Adds one item, sets its derivation kind and parents, and returns it. Parent2 defaults to -1
    // for kinds that have one parent.
    PlotItem& Derived(int type, int kind, int parent, int parent2 = -1, std::initializer_list<std::string> texts = {}) {
        PlotItem& it = Add(type, texts);
        it.Derivation = std::int16_t(kind);
        it.Parent = std::int16_t(parent);
        it.Parent2 = std::int16_t(parent2);
        return it;
    }
};

TEST_F(DerivedDescriptions, EveryDerivedKind) {
    struct DerivedCase {
        const char* expected;
        int type, kind, parent, parent2;
        std::vector<std::string> texts;
        std::function<void(PlotItem&)> set;
    };
    // Kind 43 with Parent2 -1 prints "()" for the missing operand. An unknown kind such as 999
    // gives an empty line.
    const std::vector<DerivedCase> cases = {
        {"y = (sin(x))+(x^2)", 201, 43, 0, 1, {}, nullptr},
        {"y = (sin(x))*(x^2); 0 <= x <= 1", 201, 42, 0, 1, {"", "", "", "", "", "", "0;1"},
         [](PlotItem& it) { it.RangeLocked = 1; }},
        {"y = (sin(x))-(f)", 201, 45, 0, 3, {}, nullptr},
        {"y = (sin(x))/(x^2)", 201, 47, 0, 1, {}, nullptr},
        {"y = (sin(x))^(x^2)", 201, 94, 0, 1, {}, nullptr},
        {"y = (sin(x))+()", 201, 43, 0, -1, {}, nullptr},
        {"(x,y) = ((cos(t),sin(t)))+((cos(t),sin(t))); 0 <= t <= 1", 203, 43, 2, 2,
         {"", "", "", "", "", "", "0;1"}, nullptr},
        {"y = Taylor{sin(x); grado 5 @ x = 0}", 201, 65, 0, -1, {"", "", "", "0"},
         [](PlotItem& it) { it.Option8 = 5; }},
        {"y = der{1,sin(x)}", 201, 68, 0, -1, {}, [](PlotItem& it) { it.Order = 1; }},
        {"y = der{1,f}", 201, 68, 3, -1, {}, [](PlotItem& it) { it.Order = 1; }},
        {"z==>der{1,z^2}", 401, 68, 9, -1, {}, [](PlotItem& it) { it.Order = 1; }},
        {"grad{(1)-(x^2+y^2)}", 210, 71, 4, -1, {}, nullptr},
        {"y = indef{sin(x) @ 0}", 206, 73, 0, -1, {"0"}, nullptr},
        {"y = indef{(sin(x))-(x^2) @ 1}; 0 <= x <= 2", 206, 73, 0, 1, {"1", "", "", "", "", "", "0;2"},
         [](PlotItem& it) { it.RangeLocked = 1; }},
        {"tangentes{(cos(t),sin(t)); 0 <= t <= 1} @ t = 0.5", 203, 76, 2, -1, {"", "", "", "0.5"}, nullptr},
        {"tangente{z = x*y; (1,2)}", 315, 77, 8, -1, {"", "", "", "", "", "", "1;2"}, nullptr},
        {"tangentes{z = x*y; (1,2)}", 304, 81, 8, -1, {"", "", "", "", "", "", "1;2"}, nullptr},
        {"traza pt (1.50000,-2.00000) <-- {[x',y'] = [y,-x]} @ t = 2", 209, 78, 7, -1, {"", "", "", "2"},
         [](PlotItem& it) {
             // These trees supply the start point printed with five decimals. Rows that set no
             // trees print zeros, as the next two rows show.
             it.Trees[0].reset(ExprNumber(1.5L));
             it.Trees[1].reset(ExprNumber(-2));
         }},
        {"traza pt (0.00000,0.00000,0.00000) <-- {[x',y',z'] = [y,z,x]} @ t = 1", 309, 78, 10, -1, {"", "", "", "1"},
         nullptr},
        {"traza pt (0.00000,0.00000) <-- {sin(x)} @ x = 1", 209, 78, 0, -1, {"", "", "", "1"}, nullptr},
        {"traza pt {x^2} @ x = 0.5", 209, 109, 1, -1, {"", "", "", "0.5"}, nullptr},
        {"traza pt {(cos(t),sin(t))} @ t = 0.5", 209, 109, 2, -1, {"", "", "", "0.5"}, nullptr},
        {"tangentes {[x',y'] = [y,-x]} @ t = 0.25000", 205, 79, 7, -1, {}, [](PlotItem& it) { it.Values[15] = 0.25L; }},
        {"tangentes {[x',y'] = [y,-x]} @ t = 0.25000", 208, 80, 7, -1, {}, [](PlotItem& it) { it.Values[15] = 0.25L; }},
        {"cicl{(cos(t),sin(t)); 0 <= t <= 1; comienzo 0.00; radio 1.00; brazo 0.50; lado izquierdo}", 207, 82, 2, -1,
         {}, [](PlotItem& it) { it.Values[1] = 1; it.Values[2] = 0.5L; it.Opt55 = 1; }},
        {"cicl{sin(x); comienzo 0.00; radio 0.00; brazo 0.00; lado derecho}", 207, 82, 0, -1, {}, nullptr},
        {"evoluta{(cos(t),sin(t)); 0 <= t <= 1}", 203, 83, 2, -1, {}, nullptr},
        {"puntos {sin(x) @ x = 1;2;3}", 215, 99, 0, -1, {"", "", "", "1;2;3"}, nullptr},
        {"puntos {(cos(t),sin(t)) @ t = 0}", 215, 99, 2, -1, {"", "", "", "0"}, nullptr},
        {"(1)x + (1)y = 0", 208, 100, 0, -1, {"1", "1", "0"}, nullptr},
        {"reflejar{sin(x)} | eje-x ", 203, 101, 0, -1, {}, nullptr},
        {"reflejar{f} | eje-y ", 203, 102, 3, -1, {}, nullptr},  // the parent's name
        {"reflejar{x^2} | y = x ", 203, 103, 1, -1, {}, nullptr},
        {"reflejar{sin(x)} | eje (1)x + (-1)y = 0", 203, 104, 0, -1, {"1", "-1", "0"}, nullptr},
        {"girar{sin(x)}; \xE1" "ngulo pi; centro (0,0)", 203, 106, 0, -1, {"pi", "0", "0"}, nullptr},
        {"girar{x^2}; \xE1" "ngulo pi; centro (1,2)", 203, 105, 1, -1, {"pi", "1", "2"}, nullptr},
        {"{x^2; 0 <= x <= 1} + [1,2]", 203, 110, 1, -1, {"1", "2"}, nullptr},
        {"y = |sin(x)|", 201, 111, 0, -1, {}, nullptr},
        {"y = |f|", 201, 111, 3, -1, {}, nullptr},
        {"[eje-x,eje-y]''", 226, 120, 2, -1, {}, [](PlotItem& it) { it.Count38 = 2; }},
        {"(x,y) = (3,4)", 209, 125, 6, 2, {}, nullptr},
        {"(r,t) = (1,2)", 209, 125, 6, 0, {}, [](PlotItem& it) { it.Opt58 = 1; }},
        {"{z = x*y} X {z = x*y}", 304, 142, 8, 8, {}, nullptr},
        {"{z = x*y} X {x^2+y^2=1}", 317, 152, 8, 4, {}, nullptr},
        {"{[x',y'] = [y,-x]} proy {[x',y'] = [y,-x]}", 210, 150, 7, 7, {}, nullptr},
        {"{[x',y'] = [y,-x]} perp {[x',y'] = [y,-x]}", 210, 151, 7, 7, {}, nullptr},
        {"y = sustituir {sin(x)} <-- {x^2}", 201, 177, 0, 1, {}, nullptr},
        {"sin(x) @ a = 2.00", 201, 180, 0, -1, {}, [](PlotItem& it) { it.Count36 = 1; it.Values[16] = 2; }},
        {"Frenet N{(cos(t),sin(t),t)}", 304, 190, 5, -1, {}, [](PlotItem& it) { it.Count36 = 2; }},
        {"", 201, 999, 0, -1, {}, nullptr},
    };
    // Each row's item gets index 11 or higher, and every parent named in the table is at most 10,
    // so rows never quote one another.
    for (const DerivedCase& c : cases) {
        SCOPED_TRACE(c.expected);
        PlotItem& it = Add(c.type);
        for (std::size_t k = 0; k < c.texts.size(); ++k) it.Texts[k] = c.texts[k];
        it.Derivation = std::int16_t(c.kind);
        it.Parent = std::int16_t(c.parent);
        it.Parent2 = std::int16_t(c.parent2);
        if (c.set) c.set(it);
        EXPECT_EQ(Describe(Last()), c.expected);
    }
}

TEST_F(DerivedDescriptions, SomeKindsWriteTheirLineBack) {
    // Four items at indices 11 to 14. Describing them has side effects on their own texts, which
    // the checks below read back.
    PlotItem& taylor = Derived(201, 65, 0, -1, {"", "", "", "0"});
    taylor.Option8 = 3;
    PlotItem& integral = Derived(206, 73, 0, -1, {"A"});
    PlotItem& composed = Derived(201, 177, 0, 1);
    PlotItem& tangent = Derived(315, 77, 8, -1, {"", "", "", "5", "", "", "1;2"});
    // Describing is what writes the texts back, so each item is described once before its texts
    // are checked.
    for (int n = 11; n <= Last(); ++n) Describe(n);
    EXPECT_EQ(taylor.Texts[1], "Taylor{sin(x); grado 3 @ x = 0}");
    EXPECT_EQ(integral.Texts[1], "indef{sin(x) @ A}");
    // The written-back substitution keeps its part of the line without the "y = " prefix.
    EXPECT_EQ(composed.Texts[1], "sustituir {sin(x)} <-- {x^2}");
    // For this tangent-plane item, text 3 ("5") is replaced with a message instead of the item's
    // line.
    EXPECT_EQ(tangent.Texts[3], "no puedo editar eso");
    // A Taylor polynomial of a Taylor polynomial quotes the line written back.
    PlotItem& again = Derived(201, 65, 11, -1, {"", "", "", "1"});
    again.Option8 = 2;
    EXPECT_EQ(Describe(Last()), "y = Taylor{Taylor{sin(x); grado 3 @ x = 0}; grado 2 @ x = 1}");
    // Written-back texts keep to the size of a text.
    PlotItem& longParent = Add(201, {"", std::string(kItemTextLimit, 'q')});
    (void)longParent;
    // The parent's text already fills kItemTextLimit, so the Taylor text written back from it has
    // to be held to that same size.
    PlotItem& longTaylor = Derived(201, 65, Last(), -1, {"", "", "", "0"});
    Describe(Last());
    EXPECT_EQ(longTaylor.Texts[1].size(), kItemTextLimit);
}

TEST_F(DerivedDescriptions, DerivativesQuoteTheirFirstTypedAncestor) {
    PlotItem& d1 = Derived(201, 68, 0);
    d1.Order = 1;
    // Item 12 differentiates item 11, which differentiates sin(x). The line quotes the first
    // ancestor that is not a derivative and shows only d2's own Order, 2.
    PlotItem& d2 = Derived(201, 68, Last());
    d2.Order = 2;
    EXPECT_EQ(Describe(Last()), "y = der{2,sin(x)}");
    // Parents after their dependants (a damaged file) are not followed.
    PlotItem& bad = Derived(201, 43, Last() + 5, Last() + 1);
    (void)bad;
    EXPECT_EQ(Describe(Last()), "()+()");
}

TEST(DescriptionPieces, AxisNamesAndSegments) {
    // The argument is the number of primes added after the axis names. Zero and negative counts
    // add none.
    EXPECT_EQ(ItemDescriber::AxisNamesText(0), "[eje-x,eje-y]");
    EXPECT_EQ(ItemDescriber::AxisNamesText(3), "[eje-x,eje-y]'''");
    EXPECT_EQ(ItemDescriber::AxisNamesText(-4), "[eje-x,eje-y]");
    Inventory inventory;
    // A one-item inventory built by hand, without the fixture, to test the pieces on their own.
    inventory.LastIndex = 0;
    PlotItem& it = inventory.Items[0];
    InitPlotItem(it, 208, 1, 50);
    it.Texts = {"a", "b", "c", "", "", "", ""};
    ItemDescriber d(inventory, DescriptionSettings{});
    std::string out = "[";
    // The line is appended to out, and the whole string is held to 8 characters: "[" plus the
    // first seven characters of "(a)x + (b)y = c", with no " ..." marker.
    d.LineDescription(0, out, 8);
    EXPECT_EQ(out, "[(a)x + ");
    it.Texts[6] = "0;2";
    // PeriodicWrap puts the given body inside the periodic form, reading the range from text 6
    // with a strict upper bound: "0 <= x < 2".
    EXPECT_EQ(d.PeriodicWrap(0, "f"), "peri\xF3" "dico[f; 0 <= x < 2]");
}

}  // namespace
}  // namespace marlith
