// Point items made in bulk (pasted numbers, an index range) and the combination dialog's buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/core/combine_buttons.h"
#include "document/core/derived_items.h"
#include "document/core/point_bulk.h"
#include "tests/document/core/compile_fixture.h"

namespace marlith::test {
namespace {

// Fixture for the bulk adders. templ is the point item whose texts are read for each new point.
// Adder records the three coordinate texts at each call and fails once room is used up, and Full
// reports when room is reached. The tests pass both as the adders' callbacks.
class BulkPoints : public CompileFixture {
protected:
    BulkPoints() { InitPlotItem(templ, kItemPoint2D, 3, 50); }
    std::function<void()> Adder() {
        return [this] {
            ASSERT_LT(int(added.size()), room);
            added.push_back({templ.Texts[0], templ.Texts[1], templ.Texts[2]});
        };
    }
    // The template over the index letter N from `from` to `to`.
    void IndexRange(const std::string& x, const std::string& y, int from, int to) {
        templ.Texts[0] = x;
        templ.Texts[1] = y;
        // 'N' - '@' counts letters from A as 1, so the index letter is 14.
        templ.FamilyLetter = 'N' - '@';
        templ.Count36 = std::int16_t(from);
        templ.Count38 = std::int16_t(to);
    }
    std::function<bool()> Full() {
        return [this] { return int(added.size()) >= room; };
    }
    PlotItem templ;
    std::vector<std::vector<std::string>> added;
    int room = 100;
};

TEST_F(BulkPoints, PastedNumbersMakeOnePointPerCompleteGroup) {
    // With dimension 2, numbers are taken two at a time. The lone 7 on the last line makes no
    // point, and the third coordinate stays empty.
    EXPECT_EQ(0, AddPastedPoints("1, 2\r\n-3.5 4\r\n7\r\n", 2, templ, Adder(), Full()));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"1", "2", ""}, {"-3.5", "4", ""}}), added);
    added.clear();
    // Runs without a digit are no numbers; letters separate.
    EXPECT_EQ(0, AddPastedPoints("x=.5;y=-.-;z=6 w 1e2", 3, templ, Adder(), Full()));
    // The numbers found are .5, 6, 1 and 2, because "-.-" has no digit and the e of 1e2 separates.
    // Dimension 3 therefore gives one point, and the trailing 2 is dropped.
    EXPECT_EQ((std::vector<std::vector<std::string>>{{".5", "6", "1"}}), added);
}

TEST_F(BulkPoints, AFullInventoryEndsThePasteWithFour) {
    room = 1;
    // With room 1, Full turns true after the first point, so six numbers give one point and the
    // full code.
    EXPECT_EQ(kBulkInventoryFull, AddPastedPoints("1 2 3 4 5 6", 2, templ, Adder(), Full()));
    EXPECT_EQ(1u, added.size());
}

TEST_F(BulkPoints, ANumberLongerThanACoordinateTextEndsThePasteAndKeepsThePointsBefore) {
    // The 300-digit number is longer than kItemTextLimit allows. The point before it is kept, and
    // nothing after it is added.
    const std::string text = "1 2\n" + std::string(300, '7') + " 3\n4 5";
    EXPECT_EQ(kBulkNumberTooLong, AddPastedPoints(text, 2, templ, Adder(), Full()));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"1", "2", ""}}), added);
    for (const auto& group : added)
        for (const std::string& t : group) EXPECT_LE(t.size(), kItemTextLimit);
}

TEST_F(BulkPoints, AnIndexRangeReplacesTheFreeLetterInEveryCoordinate) {
    IndexRange("n", "n^2+sin(n)", 1, 5);
    EXPECT_EQ(0, AddIndexRangePoints(engine, 2, templ, Adder(), Full()));
    ASSERT_EQ(5u, added.size());
    // Each n is replaced by its value in brackets, so n^2+sin(n) at 1 becomes (1)^2+sin((1)).
    EXPECT_EQ("(1)", added[0][0]);
    EXPECT_EQ("(1)^2+sin((1))", added[0][1]);
    EXPECT_EQ("(5)", added[4][0]);
    EXPECT_EQ("n", templ.Texts[0]);  // the template is given back
    // The points (k, k^2 + sin k).
    ExprTree y;
    ASSERT_EQ(0, CompileDocumentText(engine, added[4][1], y));
    EXPECT_NEAR(25 + std::sin(5.0), double(Value(y.get(), {})), 1e-15);

    added.clear();
    room = 3;
    // With room 3, the range of five stops after three points with the full code.
    EXPECT_EQ(kBulkInventoryFull, AddIndexRangePoints(engine, 2, templ, Adder(), Full()));
    EXPECT_EQ(3u, added.size());

    added.clear();
    templ.Texts[1] = "n^";
    // An index text that does not compile makes the call fail before any point is added.
    EXPECT_NE(0, AddIndexRangePoints(engine, 2, templ, Adder(), Full()));
    EXPECT_TRUE(added.empty());
}

TEST_F(BulkPoints, ARangeUpToTheLargestShortEnds) {
    // Ending at 32767, the largest int16, the range still stops after the three values 32765 to
    // 32767.
    IndexRange("n", "1", 32765, 32767);
    EXPECT_EQ(0, AddIndexRangePoints(engine, 2, templ, Adder(), Full()));
    EXPECT_EQ(3u, added.size());
}

// For each pair of kinds, sum, difference and product share one enabled state, quotient and power
// share another, and compose has its own. The operation chosen for a button depends on f's kind
// alone.
TEST(CombineButtons, EnablersOperationsAndCaptions) {
    struct Case {
        int f, g;
        bool sum, quotient, compose;
        int quotientOp, powerOp, composeOp;
    };
    const Case cases[] = {
        {201, 201, true, true, true, kDerivedQuotient, kDerivedPower, kDerivedComposition},
        {210, 210, true, true, false, kDerivedProjection, kDerivedPerpendicular, kDerivedComposition},
        {310, 310, true, true, true, kDerivedProjection, kDerivedPerpendicular, kDerivedCrossProduct},
        {203, 203, true, false, false, kDerivedQuotient, kDerivedPower, kDerivedComposition},
        {402, 203, false, false, true, kDerivedQuotient, kDerivedPower, kDerivedComposition},
        {401, 401, true, false, true, kDerivedQuotient, kDerivedPower, kDerivedComposition},
        {302, 302, false, false, false, kDerivedQuotient, kDerivedPower, kDerivedComposition},
        {315, 315, false, false, false, kDerivedQuotient, kDerivedPower, kDerivedComposition},
        {201, 202, false, false, false, kDerivedQuotient, kDerivedPower, kDerivedComposition},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.f) + " " + std::to_string(c.g));
        for (int b : {kCombineSum, kCombineDifference, kCombineProduct})
            EXPECT_EQ(c.sum, IsCombineButtonEnabled(b, c.f, c.g));
        EXPECT_EQ(c.quotient, IsCombineButtonEnabled(kCombineQuotient, c.f, c.g));
        EXPECT_EQ(c.quotient, IsCombineButtonEnabled(kCombinePower, c.f, c.g));
        EXPECT_EQ(c.compose, IsCombineButtonEnabled(kCombineCompose, c.f, c.g));
        EXPECT_EQ(c.quotientOp, CombineOperation(kCombineQuotient, c.f));
        EXPECT_EQ(c.powerOp, CombineOperation(kCombinePower, c.f));
        EXPECT_EQ(c.composeOp, CombineOperation(kCombineCompose, c.f));
    }
    const CombineCaptionTexts texts;
    EXPECT_EQ("f proy g", CombineButtonCaption(kCombineQuotient, 210, 210, false, texts));
    EXPECT_EQ("f perp g", CombineButtonCaption(kCombinePower, 210, 210, false, texts));
    EXPECT_EQ("f / g", CombineButtonCaption(kCombineQuotient, 201, 201, false, texts));
    EXPECT_EQ("f ^ g", CombineButtonCaption(kCombinePower, 210, 201, false, texts));
    EXPECT_EQ("f <-- g", CombineButtonCaption(kCombineCompose, 201, 201, false, texts));
    // Kind 310 with the last argument set captions compose as the cross product.
    EXPECT_EQ("f X g", CombineButtonCaption(kCombineCompose, 310, 310, true, texts));
    // Kind 402 combines with 2 as the second argument but not with 3, while 316 takes 3.
    EXPECT_TRUE(IsCombinableType(402, 2));
    EXPECT_FALSE(IsCombinableType(402, 3));
    EXPECT_TRUE(IsCombinableType(316, 3));
}

}  // namespace
}  // namespace marlith::test
