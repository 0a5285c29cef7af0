// Texts of a plot window about its contents, as exact strings: number pairs and complex numbers,
// where the read-out and the item labels go, the coordinate-letter codes and the lines that
// describe solution start records.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/core/initial_point.h"
#include "document/core/item_texts.h"
#include "document/core/plot_item.h"

using namespace marlith;

namespace {

// With no characters given (0), the parts are separated by a blank instead of a comma. A closing
// character of 0 leaves only the opening one.
TEST(NumberText, RealPairsWithAndWithoutTheClosingCharacter) {
    const NumberTextFormat f{3, 5, false};
    EXPECT_EQ("(1.000,-2.000)", FormatNumberText(1, -2, f, '(', ')'));
    EXPECT_EQ("1.000 -2.000", FormatNumberText(1, -2, f, 0, 0));
    EXPECT_EQ("[0.500 2.250", FormatNumberText(0.5L, 2.25L, f, '[', 0));
}

// In complex form each part is padded to width 6 ("  1.50"). A negative imaginary part shows as "
// - " and its magnitude; zero shows " + ".
TEST(NumberText, ComplexNumbersCarryTheSignBetweenTheParts) {
    const NumberTextFormat f{2, 6, true};
    EXPECT_EQ("(  1.50 -   2.00i)", FormatNumberText(1.5L, -2, f, '(', ')'));
    EXPECT_EQ("  1.50 +   0.00i", FormatNumberText(1.5L, 0, f, 0, 0));
}

// The text is centred on x (200 − 80/2 = 160) and kept 4 pixels inside the 500-wide area. A point
// closer to the top than 3h/2 + 4 = 28 moves the text 3h/2 = 24 below it; 28 itself stays.
TEST(Readout, StaysInsideTheDrawingAreaAndGoesBelowNearTheTop) {
    const TSize text(80, 16);
    EXPECT_EQ(TPoint(160, 100), ReadoutPlacement({200, 100}, text, 500));
    EXPECT_EQ(TPoint(500 - 4 - 80, 100), ReadoutPlacement({480, 100}, text, 500));  // right edge
    EXPECT_EQ(TPoint(4, 100), ReadoutPlacement({10, 100}, text, 500));              // left edge
    EXPECT_EQ(TPoint(160, 10 + 24), ReadoutPlacement({200, 10}, text, 500));         // top edge
    EXPECT_EQ(TPoint(160, 28), ReadoutPlacement({200, 28}, text, 500));  // 3h/2 + 4 = 28: room
    EXPECT_EQ(TPoint(160, 27 + 24), ReadoutPlacement({200, 27}, text, 500));
}

// Labels fill columns top to bottom: index i goes to row i mod rows and column i / rows, at
// (column·150 + 3, row·h + 3). For example, 25 gives column 2, row 1, so (303, 23).
TEST(ItemLabels, ColumnsOfRowsFromTheTopLeft) {
    // h = 20, height 246: (246 - 6) / 20 = 12 rows per column; four columns across 606 pixels.
    EXPECT_EQ(12, ItemLabelRowsPerColumn(20, 246));
    EXPECT_EQ(TPoint(3, 3), ItemLabelPosition(0, 20, 606, 246));
    EXPECT_EQ(TPoint(3, 11 * 20 + 3), ItemLabelPosition(11, 20, 606, 246));
    EXPECT_EQ(TPoint(150 + 3, 3), ItemLabelPosition(12, 20, 606, 246));  // the 13th: next column
    EXPECT_EQ(TPoint(2 * 150 + 3, 20 + 3), ItemLabelPosition(25, 20, 606, 246));
}

// Rows per column never drop below 1, so each label then opens a new column. A text height of 0
// steps rows by 1 pixel, as the last line shows.
TEST(ItemLabels, WindowLowerThanATextLineStillLaysOutOneRowPerColumn) {
    EXPECT_EQ(1, ItemLabelRowsPerColumn(20, 10));
    EXPECT_EQ(1, ItemLabelRowsPerColumn(20, 0));
    EXPECT_EQ(TPoint(3, 3), ItemLabelPosition(0, 20, 606, 10));
    EXPECT_EQ(TPoint(2 * 150 + 3, 3), ItemLabelPosition(2, 20, 606, 10));
    EXPECT_EQ(TPoint(3, 3 * 1 + 3), ItemLabelPosition(3, 0, 606, 100));  // a text of no height
}

// Longer labels keep their first 60 characters; shorter ones come back unchanged.
TEST(ItemLabels, TextIsCutToSixtyCharacters) {
    const std::string eighty(80, 'x');
    EXPECT_EQ(std::string(60, 'x'), ItemLabelText(eighty));
    EXPECT_EQ("y = x^2", ItemLabelText("y = x^2"));
}

// Each letter has a 2-bit field (x at bit 0, y 2, z 4, r 6, t 8, p 10) holding its group, 1 plus
// the slashes before it. "xy/t" gives 1 + (1<<2) + (2<<8) = 517. A later group overwrites an
// earlier one.
TEST(CoordinateLetters, EncodeGroupsAndDecodeBack) {
    struct Case {
        const char* text;
        std::int32_t code;
        const char* decoded;
    };
    const Case cases[] = {
        {"xy/t", 517, "XY/T"},
        {"x y / t", 517, "XY/T"},
        {"XY", 5, "XY"},
        {"//z", 3 << 4, "//Z"},
        {"x//x", 3, "//X"},  // group 3 wins over group 1
        {"x/yz/tp", 1 + (2 << 2) + (2 << 4) + (3 << 8) + (3 << 10), "X/YZ/TP"},
        {"r/", 1 << 6, "R"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        // A copy is encoded because EncodeCoordinateLetters rewrites its argument, as checked
        // below.
        std::string text = c.text;
        EXPECT_EQ(c.code, EncodeCoordinateLetters(text)) << c.text;
        EXPECT_EQ(c.decoded, DecodeCoordinateLetters(c.code)) << c.text;
    }
    std::string typed = "x y/t";
    EncodeCoordinateLetters(typed);
    EXPECT_EQ("XY/T", typed);  // upper-cased, blanks removed, in place
}

// Builds a start record of the given kind with its start point, start time and end value. The
// context begins with dimension 2 and logMode 0; tests change those fields.
class DescribeTrajectoryTest : public ::testing::Test {
protected:
    InitialPoint Record(int kind, Vec3 start, Real t0, Real end) {
        InitialPoint r;
        InitInitialPoint(r, std::int16_t(kind), -1, -1, -1, 0, 0, 1);
        r.Start = start;
        r.T0 = t0;
        r.End = end;
        return r;
    }
    TrajectoryTextContext context{2, 2, 0};
};

// The direction word is fwd when End exceeds T0 and bkw otherwise. Kind 317 prints the direction
// without the time span. The strings, Spanish words included, must match exactly.
TEST_F(DescribeTrajectoryTest, TrajectoriesReadTheirDirectionAndTimeSpan) {
    EXPECT_EQ("(1.00,2.00) t = 0.00 fwd t = 10.00", DescribeTrajectory(Record(210, {1, 2, 0}, 0, 10), context));
    EXPECT_EQ("(1.00,2.00) t = 5.00 bkw t = -1.00", DescribeTrajectory(Record(210, {1, 2, 0}, 5, -1), context));
    context.dimension = 3;
    EXPECT_EQ("(1.00,2.00,3.00) t = 0.00 fwd t = 1.00", DescribeTrajectory(Record(310, {1, 2, 3}, 0, 1), context));
    EXPECT_EQ("(1.00,2.00,3.00) bkw", DescribeTrajectory(Record(317, {1, 2, 3}, 1, 0), context));
    InitialPoint level = Record(301, {1, 2, 3}, 0, 1);
    level.Method = kSectionAxisY;
    EXPECT_EQ("(1.00,2.00,3.00y -curva de nivel", DescribeTrajectory(level, context));
}

// A recursion prints a term count derived from End (513 for 511.6), not End itself. Method 0, 1
// and 2 name Euler, Euler modificado and Runge-Kutta. An order-N start is printed from its text
// without the final ';'. A null text prints "()".
TEST_F(DescribeTrajectoryTest, RecursionsAndStepMethods) {
    EXPECT_EQ("(1.00,2.00) --> 513 terminos", DescribeTrajectory(Record(212, {1, 2, 0}, 0, 511.6L), context));
    InitialPoint dydx = Record(211, {0.5L, 1, 0}, 0, 20);
    dydx.Step = 0.25L;
    dydx.Method = 1;
    EXPECT_EQ("(0.50,1.00) pasos 0.25 Euler modificado", DescribeTrajectory(dydx, context));
    InitialPoint order = Record(220, {}, 1.5L, 50);
    order.Texts[0] = std::string("1;0;");
    order.Step = 0.1L;
    order.Method = 2;
    EXPECT_EQ("(1;0) t = 1.50 pasos 0.10 Runge-Kutta", DescribeTrajectory(order, context));
    order.Method = 0;
    order.Texts[0].reset();
    EXPECT_EQ("() t = 1.50 pasos 0.10 Euler", DescribeTrajectory(order, context));
}

// Adding kFormulaStartKind makes the record keep its start as formula texts, printed as typed.
TEST_F(DescribeTrajectoryTest, FormulaStartsShowTheirTextsAndLogAxesUndoTheLogarithm) {
    InitialPoint r = Record(210 + kFormulaStartKind, {}, 0, 3);
    AllocInitialPointTexts(r);
    *r.Texts[0] = "a";
    *r.Texts[1] = "sin(b)";
    EXPECT_EQ("(a,sin(b)) t = 0.00 fwd t = 3.00", DescribeTrajectory(r, context));
    // With logMode 3 both coordinates are shown as 10 to their stored value: 2 gives 100 and −1
    // gives 0.10.
    context.logMode = 3;
    EXPECT_EQ("(100.00,0.10) t = 0.00 fwd t = 3.00", DescribeTrajectory(Record(210, {2, -1, 0}, 0, 3), context));
}

}  // namespace
