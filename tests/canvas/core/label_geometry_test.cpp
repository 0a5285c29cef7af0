// Label arithmetic: the hit test of upright and turned boxes, the dialog's angle and hyphen
// rules, hiding lists, bringing frame labels back, the equation-label columns and the
// evaluated-text table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "canvas/core/evaluated_text_table.h"
#include "canvas/core/label_geometry.h"
#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

TEST(LabelHitTest, UprightAndTurnedBoxes) {
    struct Case {
        TPoint offset;
        int w, h, escapement;
        bool hit;
    };
    const Case cases[] = {
        {{5, 5}, 40, 12, 0, true},
        {{0, 5}, 40, 12, 0, false},    // left edge excluded
        {{40, 5}, 40, 12, 0, false},   // right edge excluded
        {{39, 11}, 40, 12, 0, true},
        {{5, 12}, 40, 12, 0, false},   // bottom edge excluded
        {{-1, 5}, 40, 12, 0, false},
        // Turned a quarter to the left the text runs upwards from its corner.
        {{5, -20}, 40, 12, 900, true},
        {{5, 5}, 40, 12, 900, false},
        {{-5, -20}, 40, 12, 900, false},
        // Upside down (180 degrees) the box lies left of and above the corner.
        {{-20, -6}, 40, 12, 1800, true},
        {{20, 6}, 40, 12, 1800, false},
        {{5, 5}, 0, 0, 0, false},      // a label never drawn has no box
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelBoxHit(c.offset, c.w, c.h, c.escapement), c.hit)
            << c.offset.x << "," << c.offset.y << " in " << c.w << "x" << c.h << " at " << c.escapement;
}

TEST(LabelHitTest, EdgesOfATurnedBoxAreRoundedPixels) {
    const LabelEdges e = EdgesOfLabelBox(100, 20, 900);
    EXPECT_EQ(e.u, (TPoint{0, -100}));
    EXPECT_EQ(e.v, (TPoint{20, 0}));
    const LabelEdges d = EdgesOfLabelBox(100, 20, 450);
    EXPECT_EQ(d.u, (TPoint{71, -71}));
    EXPECT_EQ(d.v, (TPoint{14, 14}));
}

TEST(LabelDrop, TopLeftCornerMustLieInTheAreaEdgesIncluded) {
    // A wide, low area: each coordinate is checked against its own extent.
    struct Case {
        TPoint at;
        bool inside;
    } cases[] = {
        {{0, 0}, true},     {{300, 100}, true},  {{150, 50}, true},    {{-1, 50}, false},
        {{301, 50}, false}, {{150, -1}, false},  {{150, 101}, false},  {{150, 250}, false},
        {{50, 300}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(DropInsideArea(c.at, 300, 100), c.inside) << c.at.x << "," << c.at.y;
}

TEST(LabelDialogRules, AngleEscapementAndHyphens) {
    struct Angle {
        Real degrees;
        int escapement;
    };
    for (const Angle a : {Angle{370, 100}, Angle{-30, -300}, Angle{0, 0}, Angle{12.5L, 125}, Angle{720, 0},
                          Angle{1e30L, EscapementFromDegrees(1e30L)}})
        EXPECT_EQ(EscapementFromDegrees(a.degrees), a.escapement) << double(a.degrees);
    EXPECT_LT(std::abs(EscapementFromDegrees(1e30L)), kFullTurnTenths);
    EXPECT_EQ(EscapementFromDegrees(std::numeric_limits<Real>::infinity()), 0);
    EXPECT_EQ(DegreesFromEscapement(100), 10);
    EXPECT_EQ(DegreesFromEscapement(-305), -30);  // an exact half goes toward zero

    EXPECT_EQ(ReplaceHyphens("y = -x", 150), std::string("y = \x96x"));
    EXPECT_EQ(ReplaceHyphens("a-b-c", 43), "a+b+c");
    for (long code : {0L, -5L, 256L, 100000L}) EXPECT_EQ(ReplaceHyphens("y = -x", code), "y = -x") << code;
}

LabelList ThreeLabels() {
    LabelList list(3);
    for (auto& l : list) l.inUse = 1;
    list[1].inUse = 0;
    return list;
}

TEST(LabelLists, ToggleFollowsTheFirstLabel) {
    LabelList list = ThreeLabels();
    ToggleLabelList(list);
    for (const auto& l : list) EXPECT_EQ(l.inUse, 0);
    ToggleLabelList(list);
    for (const auto& l : list) EXPECT_EQ(l.inUse, 1);
    LabelList empty;
    ToggleLabelList(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(LabelLists, FrameLabelsOutsideTheViewAreStackedBelowTheTopLeftCorner) {
    WorldView v;
    v.centreX = 1;
    v.centreY = 1;
    v.halfWidth = 5;
    v.halfHeight = 4;
    v.corners = {-4, 6, -3, 5};
    LabelList list(4);
    list[0].anchor = kAnchorFrame;  // inside: stays
    list[0].x = 1;
    list[0].y = 1;
    list[1].anchor = kAnchorFrame;  // far right
    list[1].x = 50;
    list[2].anchor = kAnchorFigure;  // not a frame label: stays even outside
    list[2].x = 50;
    list[3].anchor = kAnchorFrame;  // below
    list[3].y = -20;
    EXPECT_EQ(BringFrameLabelsIntoView(list, v), 2);
    EXPECT_EQ(list[0].x, 1);
    EXPECT_EQ(list[2].x, 50);
    // Absolute places: x = -4 + 0.5, y = 5 - k * 0.4, stored relative to the centre (1, 1).
    EXPECT_LD_NEAR(list[1].x + 1, -3.5L, 1e-15L);
    EXPECT_LD_NEAR(list[1].y + 1, 4.6L, 1e-15L);
    EXPECT_LD_NEAR(list[3].x + 1, -3.5L, 1e-15L);
    EXPECT_LD_NEAR(list[3].y + 1, 4.2L, 1e-15L);
}

TEST(EquationLayout, TwentyFiveLabelsInColumnsOfTwentyOne) {
    WorldView v;  // -5..5 on 501 pixels: 0.02 units per pixel
    const Real rowHeight = (10 - 6 * 0.02L) / 21;
    const EquationLayout lay = LayoutEquationLabels(25, rowHeight, v);
    EXPECT_EQ(lay.rowsPerColumn, 21);
    EXPECT_EQ(lay.columns, 2);
    EXPECT_LD_NEAR(lay.columnWidth, (10 - 6 * 0.02L) / 2, 1e-15L);
    const Vec2 first = EquationLabelPlace(lay, v, 0, 0);
    EXPECT_LD_NEAR(first.x, -5 + 0.06L, 1e-15L);
    EXPECT_LD_NEAR(first.y, 5 - 0.06L, 1e-15L);
    const Vec2 second = EquationLabelPlace(lay, v, 1, 3);
    EXPECT_LD_NEAR(second.x, first.x + lay.columnWidth, 1e-15L);
    EXPECT_LD_NEAR(second.y, first.y - 3 * rowHeight, 1e-15L);
}

TEST(EquationLayout, NothingMeasuredAndTinyViews) {
    WorldView v;
    const EquationLayout lay = LayoutEquationLabels(5, 0, v);
    EXPECT_LD_NEAR(lay.rowHeight, 0.5L, 1e-18L);
    EXPECT_EQ(lay.rowsPerColumn, 20);  // (10 - 0.12) / 0.5 = 19.76
    EXPECT_EQ(lay.columns, 1);
    // A label taller than the window still gets one row per column, never zero.
    const EquationLayout tall = LayoutEquationLabels(3, 100, v);
    EXPECT_EQ(tall.rowsPerColumn, 1);
    EXPECT_EQ(tall.columns, 3);
    // A huge number of rows does not overflow the column count.
    const EquationLayout flat = LayoutEquationLabels(32767, 1e-12L, v);
    EXPECT_EQ(flat.columns, 1);
}

TEST(EvaluatedTable, SlotsAreTakenInOrderAndTheTableGrows) {
    EvaluatedTextTable t;
    EXPECT_EQ(t.Capacity(), 50);
    EXPECT_EQ(t.Records(), 51);
    EXPECT_EQ(t.LastUsed(), -1);
    EvaluatedText e = InitEvaluatedText();
    e.texts[0] = "x^2";
    e.show = {1, 1, 0, 1, 0};
    std::int16_t index = -1;
    ASSERT_EQ(t.Store(e, index), 0);
    EXPECT_EQ(index, 1000);
    EXPECT_EQ(t.Find(1000)->shownLines, 2);
    EvaluatedText back;
    EXPECT_EQ(t.Load(back, 1000), 0);
    EXPECT_EQ(back.texts[0], "x^2");
    EXPECT_EQ(t.Load(back, 1001), -1);  // not used yet
    EXPECT_EQ(t.Load(back, -1), -1);

    // Fill to the last record; the store after that reports "no hay espacio".
    for (int k = 1; k <= 50; ++k) {
        index = -1;
        e.texts[0] = "line " + std::to_string(k);
        ASSERT_EQ(t.Store(e, index), 0) << k;
    }
    EXPECT_TRUE(t.NearlyFull());
    index = -1;
    EXPECT_EQ(t.Store(e, index), kEvaluatedTableFull);
    EXPECT_EQ(index, -1);
    ASSERT_TRUE(t.Grow());
    EXPECT_EQ(t.Capacity(), 70);
    EXPECT_EQ(t.Find(1000 + 7)->texts[0], "line 7");  // earlier records keep their texts
    EXPECT_EQ(t.Store(e, index), 0);
    EXPECT_EQ(index, 1051);

    t.MarkAllFree();
    EXPECT_EQ(t.Find(1000), nullptr);
    index = -1;
    EXPECT_EQ(t.Store(e, index), 0);
    EXPECT_EQ(index, 1000);
}

TEST(EvaluatedTable, RecordsOfAFileTakeSlotsFromZero) {
    EvaluatedTextTable t;
    std::vector<EvaluatedText> records(60, InitEvaluatedText());
    records[59].texts[3] = "last";
    ASSERT_TRUE(t.Load(records));
    EXPECT_EQ(t.Capacity(), 80);  // the count passed the capacity: count + 20
    EXPECT_EQ(t.LastUsed(), 59);
    EXPECT_EQ(t.Find(1059)->texts[3], "last");
    // A new label after reading takes the next slot, not one of the file's.
    std::int16_t index = -1;
    EXPECT_EQ(t.Store(InitEvaluatedText(), index), 0);
    EXPECT_EQ(index, 1060);

    records.resize(3);
    ASSERT_TRUE(t.Load(records));
    EXPECT_EQ(t.Capacity(), 80);  // enough room: only marked free
    EXPECT_EQ(t.LastUsed(), 2);

    EvaluatedTextTable none;
    none.Allocate(-1);
    EXPECT_EQ(none.Records(), 0);
    index = -1;
    EXPECT_EQ(none.Store(InitEvaluatedText(), index), kEvaluatedTableFull);
}

}  // namespace
}  // namespace marlith
