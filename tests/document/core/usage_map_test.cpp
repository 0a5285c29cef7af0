// The usage map: what marks a parameter letter (trees, settings, start records, range and arrow
// texts, labels, shadings), the arc ends of a surface of revolution loaded into the parameters,
// and the Riemann options packed into one mask.

#include <gtest/gtest.h>

#include <string>

#include "document/core/evaluated_labels.h"
#include "tests/document/core/compile_fixture.h"

namespace marlith {
namespace {

class UsageMap : public test::CompileFixture {
protected:
    // The letters marked, as a text ("@ABC..."), so a failure shows them all.
    std::string Letters() const {
        std::string s;
        for (int l = 0; l <= 26; ++l)
            if (IsLetterUsed(usage, l)) s += char('@' + l);
        return s;
    }
    void Clear() { std::fill(usage.begin(), usage.end(), std::uint8_t(0)); }
};

TEST_F(UsageMap, TreesMarkEveryNodeCodeThroughAllFourLinks) {
    ExprTree t;
    ASSERT_EQ(CompileDocumentText(engine, "A+sin(B)*C/D+x", t), 0);
    MarkTreeCodes(t.get(), usage);
    EXPECT_EQ(Letters(), "ABCDX");
    EXPECT_EQ(usage[OpAdd], 1);
    EXPECT_EQ(usage[KwSin], 1);
    EXPECT_EQ(usage[OpPow], 0);
    // A node whose code lies beyond the map marks nothing and nothing breaks.
    ExprTree odd(ExprBinary(OpAdd, ExprLeaf(5000), ExprLeaf('E')));
    odd->third = ExprLeaf('F');
    odd->fourth = ExprLeaf('G');
    MarkTreeCodes(odd.get(), usage);
    EXPECT_EQ(Letters(), "ABCDEFGX");
    MarkTreeCodes(nullptr, usage);
}

TEST_F(UsageMap, PiecewiseNodeMarksItsJoinedLetter) {
    ExprTree t(ExprLeaf(KwJoin));
    t->aux = 'K' - '@';
    MarkTreeCodes(t.get(), usage);
    EXPECT_EQ(Letters(), "K");
    // As the compiler makes it.
    ExprTree typed;
    ASSERT_EQ(CompileDocumentText(engine, "joinm(1|0,2)", typed), 0);
    MarkTreeCodes(typed.get(), usage);
    EXPECT_EQ(Letters(), "KM");
}

TEST_F(UsageMap, ItemSettingsNameLetters) {
    struct Case {
        const char* name;
        int type;
        std::function<void(PlotItem&)> set;
        const char* letters;
    } cases[] = {
        {"web seed", 201, [](PlotItem& it) { it.Opt60 = 1; it.SubKind = 3; }, "C"},
        {"typed web seed", 201, [](PlotItem& it) { it.Opt60 = 1; it.SubKind = -2; }, ""},
        {"seed without a web", 201, [](PlotItem& it) { it.SubKind = 3; }, ""},
        {"integral start letter", 206, [](PlotItem& it) { it.SubKind = 5; }, "E"},
        {"plane letters", 315, [](PlotItem& it) { it.Count36 = 1; it.Count38 = 2; }, "AB"},
        {"plane letters as codes", 315, [](PlotItem& it) { it.Count36 = 'Q'; it.Count38 = 'R'; }, "QR"},
        {"field length letter", 210, [](PlotItem& it) { it.Mode32 = 6; }, "F"},
        {"field length letter in space", 310, [](PlotItem& it) { it.Mode32 = 7; }, "G"},
        {"a letter out of range", 211, [](PlotItem& it) { it.Mode32 = 3000; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        c.set(Add(c.type));
        MarkItemUsage(engine, inventory, Last(), usage);
        EXPECT_EQ(Letters(), c.letters);
    }
}

TEST_F(UsageMap, RangeArrowAndPeriodTextsAreMarked) {
    // A parametric curve bounded by B with its arrow at C.
    PlotItem& curve = Add(203, {"t", "t", "", "", "", "C", "0;B"});
    curve.Opt58 = 1;
    Compile(0);
    EXPECT_EQ(Letters(), "BCT");
    // The range trees count only while the item is drawn over its range.
    Clear();
    PlotItem& graph = Add(201, {"", "x", "", "", "", "", "D;E"});
    Compile(1);
    EXPECT_EQ(Letters(), "X");
    graph.RangeLocked = 1;
    Compile(1);
    EXPECT_EQ(Letters(), "DEX");
    // A periodic graph marks the letters of its period (its interval is inside its tree).
    Clear();
    graph.RangeLocked = 0;
    graph.Opt57 = 1;
    graph.Texts[6] = "F;2G";
    Compile(1);
    EXPECT_EQ(Letters(), "FGX");
}

TEST_F(UsageMap, TaylorApproximationMarksItsParameterText) {
    PlotItem& it = Add(203, {"t", "t^2", "", "H"});
    it.Derivation = 76;
    MarkItemUsage(engine, inventory, 0, usage);
    EXPECT_EQ(Letters(), "H");
    it.Texts[3] = "(";  // does not compile: nothing
    Clear();
    MarkItemUsage(engine, inventory, 0, usage);
    EXPECT_EQ(Letters(), "");
}

TEST_F(UsageMap, StartRecordsMarkTheirValueListsAndFormulas) {
    // An n-th order equation: its right side is not marked, its start-value lists are.
    PlotItem& xdot = Add(220, {"", "", "xdot(0)"});
    Compile(0);
    EXPECT_EQ(Letters(), "");
    auto record = std::make_unique<InitialPoint>();
    InitInitialPoint(*record, 220, -1, -1, -1, 0, 2, 1);
    record->Texts[0] = "A;B+1;";
    record->Trees[0] = Compiler().CompileValueList(*record->Texts[0]);
    PushInitialPoint(xdot.SubCurves, std::move(record));
    MarkItemUsage(engine, inventory, 0, usage);
    EXPECT_EQ(Letters(), "AB");

    // Trajectories started by formulas, in the plane and in space.
    for (int type : {210, 310}) {
        SCOPED_TRACE(type);
        Clear();
        PlotItem& ode = Add(type, {"y", "-x", "z"});
        auto start = std::make_unique<InitialPoint>();
        InitInitialPoint(*start, std::int16_t(type + kFormulaStartKind), 0, 1, -1, 0, 0, 1);
        AllocInitialPointTexts(*start);
        *start->Texts[0] = "K";
        *start->Texts[3] = "L/2";
        Compiler().CompileInitialPoint(*start);
        PushInitialPoint(ode.SubCurves, std::move(start));
        Compile(Last());
        Clear();
        MarkItemUsage(engine, inventory, Last(), usage);
        EXPECT_EQ(Letters(), type == 210 ? "KLXY" : "KLXYZ");
    }
}

TEST_F(UsageMap, ShadingBoundsMarkTheirLetters) {
    ShadeList shades(2);
    shades[0].Packed = std::int16_t(2 + 9 * 3 + 225 * 0);  // style 2, left bound C
    shades[1].Packed = std::int16_t(0 + 9 * 0 + 225 * 23);  // right bound W
    MarkShadeLetters(shades, usage);
    EXPECT_EQ(Letters(), "CW");
}

TEST_F(UsageMap, EvaluatedLabelLinesMarkWhatTheyShow) {
    EvaluatedText label = InitEvaluatedText();
    label.texts = {"A~ cm", "B", "C", "D"};
    label.show = {1, 0, 1, 1, 1};
    MarkEvaluatedTextUsage(engine, label, usage);
    EXPECT_EQ(Letters(), "AC");  // only shown lines count; the name does not
}

TEST_F(UsageMap, SurfaceOfRevolutionLoadsItsArcLettersIntoTheParameters) {
    PlotItem& it = Add(307);
    it.Values[3] = 104;  // D, then A
    it.Values[6] = 0.5L;
    it.Values[7] = 2;
    it.Values[4] = 2600.4L;  // Z and the letter 0 (none), rounded
    it.Values[9] = -1;
    it.Values[10] = 1;
    SetParamsFromItem(engine.Params, it);
    const ParamTable& p = engine.Params;
    EXPECT_EQ(p.values['D' - '@'].re, 0.5L);
    EXPECT_EQ(p.values['A' - '@'].re, 2);
    for (char l : {'A', 'D'}) {
        EXPECT_EQ(p.lower[std::size_t(l - '@')].re, 0.5L);
        EXPECT_EQ(p.upper[std::size_t(l - '@')].re, 2);
    }
    EXPECT_EQ(p.values['Z' - '@'].re, 1);
    EXPECT_EQ(p.lower['Z' - '@'].re, -1);
    EXPECT_EQ(p.values[0].re, 0);  // no letter 0
    EXPECT_EQ(p.lower['B' - '@'].re, -10);
}

TEST_F(UsageMap, RiemannOptionsPackIntoSevenBits) {
    DisplayFlags flags{0, 0, 1, 0, 1, 0, 1};
    EXPECT_EQ(PackDisplayFlags(flags), 0b1010100);
    DisplayFlags back{};
    std::int16_t method = 9;
    UnpackDisplayFlags(0b1010100, back, method);
    EXPECT_EQ(back, flags);
    EXPECT_EQ(method, 3);
    UnpackDisplayFlags(0b1000000, back, method);  // only the seventh: no method
    EXPECT_EQ(method, 0);
    UnpackDisplayFlags(0xFF, back, method);
    EXPECT_EQ(method, 1);
    EXPECT_EQ(PackDisplayFlags(back), 0x7F);
}

}  // namespace
}  // namespace marlith
