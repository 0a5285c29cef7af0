// Start records and the commands on them: builders and running numbers, adding trajectories one
// or both ways, family loops, the pens of all records, the seed search, the drawn-pixel test,
// data lines byte for byte, and the tables of solutions and indefinite integrals.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/text_helpers.h"
#include "formula/core/constants.h"
#include "tests/analysis/core/solution_fixture.h"
#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

using Records = test::SolutionFixture;

// Walks the record chain from its head through each Next link; builders put each new record at the
// head, so the list runs newest first.
std::vector<int> Numbers(const PlotItem& item) {
    std::vector<int> out;
    for (const InitialPoint* r = item.SubCurves.get(); r; r = r->Next) out.push_back(r->Number);
    return out;
}

// Counts CRLF pairs; a last line without a CRLF is not counted, and the search resumes two bytes
// past each match.
std::size_t Lines(const std::string& data) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = data.find("\r\n", at)) != std::string::npos; at += 2) ++n;
    return n;
}

// ---- builders ----

TEST_F(Records, BuildersFillTheirRecordsAndNumberThemFromTheOldest) {
    PlotItem& item = Field("1", "0");
    win.TrajectoryColour = 6;
    SetLetter('C', 2.5L);
    SolutionEngine e = Engine();
    // The record should start at t0 0.5 and end at 0.5 - 4 = -3.5, taking the duration 4 in the
    // direction -1; the letter index 3 ('C') has its current value 2.5 copied into the record.
    InitialPoint& a = e.NewTrajectoryRecord(0, Vec3(1, 2, 3), 0.5L, -1, 8, 9, 10, 24, 3, 2, 4);
    EXPECT_EQ(kItemOdeDxDt, a.Kind);
    EXPECT_EQ(Vec3(1, 2, 3).y, a.Start.y);
    EXPECT_EQ(0.5L, a.T0);
    EXPECT_EQ(0.5L - 4, a.End);
    EXPECT_EQ(8, a.SelX);
    EXPECT_EQ(10, a.SelZ);
    EXPECT_EQ(24, a.Method);
    EXPECT_EQ(3, a.Letter);
    EXPECT_EQ(2.5L, a.LetterValue);
    EXPECT_EQ((ItemPen{6, 2, 0}), a.Pen);
    EXPECT_EQ(1, a.Fresh);
    // No duration limit: e^42.
    InitialPoint& b = e.NewTrajectoryRecord(0, Vec3(), 1, 1, 0, 1, 2, 0, 0, 1, -1);
    EXPECT_EQ(1 + BigValue, b.End);
    EXPECT_EQ(0, b.LetterValue);
    // The slope record takes its colour and width from its own arguments (3 and 4), not from the
    // window's trajectory colour.
    InitialPoint& slope = e.NewSlopeRecord(0, Vec3(1, 1, 0), 0.25L, 3, 2, 4);
    EXPECT_EQ(kItemOdeDyDx, slope.Kind);
    EXPECT_EQ(20, slope.End);
    EXPECT_EQ(0.25L, slope.Step);
    EXPECT_EQ(2, slope.Method);
    EXPECT_EQ(-1, slope.Letter);
    EXPECT_EQ(kNoSelector, slope.SelY);
    EXPECT_EQ((ItemPen{3, 4, 0}), slope.Pen);
    InitialPoint& seq = e.NewSequenceRecord(0, Vec3(0.2L, 0, 0), 7, 3, 9);  // ten terms
    EXPECT_EQ(kItemRecursion, seq.Kind);
    EXPECT_EQ(9, seq.End);
    EXPECT_EQ(-1, seq.Method);
    // Four records have been built, so the numbers count down from 3 at the head to 0 for the
    // oldest.
    EXPECT_EQ((std::vector<int>{3, 2, 1, 0}), Numbers(item));
    // Deleting the middle records keeps the others' numbers; the next one counts on.
    InitialPoint* second = item.SubCurves->Next;
    InitialPoint* fourth = second->Next->Next;
    second->Next->Next = nullptr;
    InitialPointChain dropped(second);
    item.SubCurves->Next = fourth;
    EXPECT_EQ((std::vector<int>{3, 0}), Numbers(item));
    e.NewSequenceRecord(0, Vec3(), 7, 3, 9);
    // The new record gets 4, one past the highest number left, not the count of records (3).
    EXPECT_EQ((std::vector<int>{4, 3, 0}), Numbers(item));
}

TEST_F(Records, PensOfAllRecordsChangeTogether) {
    PlotItem& item = Field("1", "0");
    SolutionEngine e = Engine();
    // Three records are built with default pens; the item-wide setters must then reach every one
    // of them.
    for (int k = 0; k < 3; ++k) e.NewTrajectoryRecord(0, Vec3(), 0, 1, 0, 1, 2, 0, 0, 1, 1);
    e.SetTrajectoryColour(0, 12);
    e.SetTrajectoryPenWidth(0, 3);
    for (const InitialPoint* r = item.SubCurves.get(); r; r = r->Next) EXPECT_EQ((ItemPen{12, 3, 0}), r->Pen);
}

// ---- adding trajectories ----

TEST_F(Records, BothWaysMakesTwoRecordsForwardFirst) {
    PlotItem& item = Field("1", "0");
    SetLetter('T', 11);
    // Direction 0 adds both ways with duration 2: the forward record ends at t = 2, and the
    // backward one is added after it, so it sits at the head and ends at t = -2.
    EXPECT_EQ(0, Engine().AddTrajectory(0, Vec3(0, 1, 0), 0, 0, 0, 1, 2, 0, 0, 1, 2));
    ASSERT_EQ(2, CountInitialPoints(item.SubCurves.get()));
    const InitialPoint& backward = *item.SubCurves;
    const InitialPoint& forward = *backward.Next;
    EXPECT_EQ(2, forward.End);
    EXPECT_EQ(-2, backward.End);
    EXPECT_EQ(1, backward.Number);
    EXPECT_EQ(11, T());  // parameters restored
    const auto s = canvas.Of("T");
    ASSERT_FALSE(s.empty());
    // The backward run is drawn last, so under x' = 1 its final segment ends at x = -2.
    EXPECT_EQ(-2, s.back().q.x);
}

TEST_F(Records, AClosedOrbitOrAStopMakesNoBackwardRecord) {
    PlotItem& orbit = Field("-y", "x");
    // With Flag53 on, the circle x' = -y, y' = x closes on itself, and no backward record is
    // added.
    orbit.Flag53 = 1;
    EXPECT_EQ(0, Engine().AddTrajectory(0, Vec3(1, 0, 0), 0, 0, 0, 1, 2, 0, 0, 1, -1));
    EXPECT_EQ(1, CountInitialPoints(orbit.SubCurves.get()));
    PlotItem& line = Field("1", "0");
    // The stop key comes during the forward run; it is returned as is, and no backward record
    // follows.
    StopAtPoll(3);
    EXPECT_EQ(kStopKey, Engine().AddTrajectory(1, Vec3(), 0, 0, 0, 1, 2, 0, 0, 1, -1));
    EXPECT_EQ(1, CountInitialPoints(line.SubCurves.get()));
    // Backward only.
    keys.clear();
    // Direction -1 adds only a backward record; with duration 1 it ends at t = -1.
    EXPECT_EQ(0, Engine().AddTrajectory(1, Vec3(), 0, -1, 0, 1, 2, 0, 0, 1, 1));
    EXPECT_EQ(-1, line.SubCurves->End);
}

// ---- family loops ----

TEST_F(Records, FamiliesRunOnePassPerMemberOfTheirParameter) {
    struct Case {
        bool family;
        int steps;
        int passes;
        Real lastA;  // the parameter after the loop
    } kCases[] = {{false, 4, 1, 9}, {true, 4, 5, 3 + 1.0L / 4}, {true, -4, 5, 3 + 1.0L / 4}, {true, 0, 1, 2}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.steps);
        PlotItem& item = Field("a", "0");
        item.IsFamily = c.family;
        item.FamilyLetter = 1;
        item.FamilySteps = std::int16_t(c.steps);
        item.FamilyFrom = 2;
        item.FamilyTo = 3;
        // A base step of 1/64 against an end of 1/128 keeps each pass to a single short step.
        win.BaseStep = 1.0L / 64;
        Record(Vec3(0, 0, 0), 0, 1.0L / 128);
        SetLetter('A', 9);
        canvas.fields = canvas.starts = 0;
        EXPECT_EQ(0, Engine().PlotTrajectoryFamily(Last()));
        EXPECT_EQ(c.passes, canvas.fields);
        EXPECT_EQ(c.passes, canvas.starts);
        EXPECT_LD_NEAR(c.lastA, engine.GetParam(1), 1e-18L);
    }
}

TEST_F(Records, FamilyLoopsStopAtTheFirstKeyAndSkipHugeItemsInTransformedPlanes) {
    PlotItem& item = Field("1", "0");
    item.IsFamily = 1;
    item.FamilyLetter = 1;
    item.FamilySteps = 9;
    // The first field reports the stop key, so the loop ends after one pass and returns that key.
    canvas.fieldResult = kStopKey;
    EXPECT_EQ(kStopKey, Engine().PlotTrajectoryFamily(0));
    EXPECT_EQ(1, canvas.fields);
    canvas.fieldResult = 0;
    // canvas.fields is not reset here, so a count still at 1 means that no field was drawn for
    // this huge item in a transformed plane.
    item.Count34 = 30000;
    win.UsesPointTransform = true;
    EXPECT_EQ(0, Engine().PlotTrajectoryFamily(0));
    EXPECT_EQ(1, canvas.fields);
}

TEST_F(Records, SequenceFamiliesDrawEveryRecordNewestFirst) {
    PlotItem& item = Add(kItemRecursion, {"x+1", "y"});
    Compile(Last(), settings);
    item.Flag52 = 0;
    SolutionEngine e = Engine();
    // Each record has End 1, so it gives two dots; the newer record (y = 2) is at the head and is
    // drawn first.
    e.NewSequenceRecord(0, Vec3(0, 1, 0), 1, 1, 1);
    e.NewSequenceRecord(0, Vec3(0, 2, 0), 1, 1, 1);
    EXPECT_EQ(0, e.PlotSequenceFamily(0));
    const auto dots = canvas.Of("D");
    ASSERT_EQ(4u, dots.size());
    EXPECT_EQ(2, dots.front().a.y);
    EXPECT_EQ(1, dots.back().a.y);
}

// ---- seed search ----

TEST_F(Records, FindSignChangeBisectsToWithinAFractionOfAPixel) {
    ASSERT_EQ(0, engine.Compile("x+y-0.3"));
    ExprTree F(engine.TakeCompileResult());
    SeedRandom(7);
    Vec3 out;
    // x + y - 0.3 changes sign between (0,0) and (1,1), and the found point must lie within 4e-6
    // of that line, a small fraction of the 0.02-unit pixel.
    ASSERT_TRUE(Engine().FindSignChange(F.get(), Vec3(0, 0, 0), Vec3(1, 1, 0), out));
    EXPECT_NEAR(0.3, double(out.x + out.y), 4e-6);
}

TEST_F(Records, FindSignChangeGivesUpAfterExactlyFifteenPairs) {
    // One function is positive everywhere and the other is never defined, so neither can show a
    // sign change.
    for (const char* text : {"x*x+y*y+1", "ln(-1-x*x)"}) {
        SCOPED_TRACE(text);
        ASSERT_EQ(0, engine.Compile(text));
        ExprTree F(engine.TakeCompileResult());
        SeedRandom(123);
        Vec3 out;
        EXPECT_FALSE(Engine().FindSignChange(F.get(), Vec3(-1, -1, -1), Vec3(2, 2, 2), out));
        const int after = Rand();
        // Fifteen pairs of points of three coordinates each.
        SeedRandom(123);
        // Fifteen pairs of three-coordinate points make 90 draws; matching the generator state
        // afterwards proves that the search made exactly that many.
        for (int k = 0; k < 15 * 2 * 3; ++k) RandomBetween(0, 1);
        EXPECT_EQ(Rand(), after);
    }
}

TEST_F(Records, FindSignChangeEndsInAViewOfNoSize) {
    // With a pixel size of zero, the bisection still ends, and it lands on x = 0.5 to within
    // 1e-18.
    win.View.unitsPerPixelX = win.View.unitsPerPixelY = 0;
    ASSERT_EQ(0, engine.Compile("x-0.5"));
    ExprTree F(engine.TakeCompileResult());
    SeedRandom(1);
    Vec3 out;
    EXPECT_TRUE(Engine().FindSignChange(F.get(), Vec3(0, 0, 0), Vec3(1, 0, 0), out));
    EXPECT_LD_NEAR(0.5L, out.x, 1e-18L);
}

// ---- the drawn-pixel test ----

TEST_F(Records, IsPointAlreadyDrawnLooksAtTheNinePixelsAround) {
    const TColor red(255, 0, 0), blue(0, 0, 255);
    // Only pixel (10, 10) is coloured. A null colour matches any drawn colour, and a given colour
    // matches only itself.
    canvas.pixels[{10, 10}] = red;
    SolutionEngine e = Engine();
    EXPECT_TRUE(e.IsPointAlreadyDrawn(Vec3(1.1L, 1.1L, 0), nullptr));
    EXPECT_TRUE(e.IsPointAlreadyDrawn(Vec3(0.9L, 1.0L, 0), &red));
    EXPECT_FALSE(e.IsPointAlreadyDrawn(Vec3(1.1L, 1.1L, 0), &blue));  // another colour is ignored
    EXPECT_FALSE(e.IsPointAlreadyDrawn(Vec3(1.2L, 1.1L, 0), nullptr));
    EXPECT_FALSE(e.IsPointAlreadyDrawn(Vec3(500, 0, 0), nullptr));  // off the drawing area
}

// ---- data lines ----

TEST(DataLines, LayoutsAreExactToTheByte) {
    const Real t = 1.5L, n = 7;
    struct Case {
        int code;
        int width, decimals;
        const Real* leading;
        Vec3 p;
        const char* line;
    } kCases[] = {
        {10, 10, 5, &t, {1, -2, 3}, "   1.50000   1.00000  -2.00000\r\n"},
        {11, 10, 5, nullptr, {1, -2, 3}, "   1.00000  -2.00000\r\n"},
        {12, 8, 4, &n, {0.25L, 0.5L, 0}, "       7  0.2500  0.5000\r\n"},
        {30, 10, 5, &t, {1, 2, 3}, "   1.50000   1.00000   2.00000   3.00000\r\n"},
        {32, 4, 1, &n, {1, 2, 3}, "   7 1.0 2.0 3.0\r\n"},
        {37, 10, 5, nullptr, {1, 2, 3}, "   1.00000   2.00000   3.00000\r\n"},
        // Separated columns: the leading field is not padded; without one the line starts with
        // the separator.
        {10, -1, 2, &t, {1, 2, 0}, "1.50\t1.00\t2.00\r\n"},
        {11, -1, 2, nullptr, {1, 2, 0}, "\t1.00\t2.00\r\n"},
        // A value wider than its column widens it.
        {10, 6, 2, &t, {123456.5L, -2, 0}, "  1.50123456.50 -2.00\r\n"},
        {12, 3, 0, &n, {-98765, 1, 0}, "  7-98765  1\r\n"},
    };
    for (const Case& c : kCases) {
        // The buffer starts with "x" to show that each line is appended to it and does not
        // overwrite it.
        std::string buffer = "x";
        DataLineCode(buffer, c.code, c.width, c.decimals, c.leading, c.p, '\t');
        EXPECT_EQ(std::string("x") + c.line, buffer) << c.code << " " << c.width;
    }
}

TEST(DataLines, LinesThatWouldFillTheBufferAreDropped) {
    // The line is refused when it would bring the size to the capacity minus 100: cap - 122 + 22 =
    // cap - 100 is dropped, while cap - 123 + 22 = cap - 101 fits.
    std::string buffer(kDataBufferCapacity - 100 - 22, 'x');
    const std::size_t size = buffer.size();
    DataLineCode(buffer, 11, 10, 5, nullptr, Vec3(1, 2, 0), '\t');  // 22 characters: no room
    EXPECT_EQ(size, buffer.size());
    buffer.pop_back();
    DataLineCode(buffer, 11, 10, 5, nullptr, Vec3(1, 2, 0), '\t');
    EXPECT_EQ(size - 1 + 22, buffer.size());
}

// ---- tables ----

TEST_F(Records, SolveEntryTabulatesEachSolutionKind) {
    Field("1", "0");
    InitialPoint& trajectory = Record(Vec3(), 0, 0.02L);
    PlotItem& seq = Add(kItemRecursion, {"x+1", "y"});
    Compile(Last(), settings);
    seq.Flag52 = 0;
    PlotItem& slope = Add(kItemOdeDyDx, {"x"});
    PlotItem& other = Add(kItemExplicit, {"", "x"});
    SolutionEngine e = Engine();
    // This record has End 3, so it gives terms 0 to 3, shown below at width 6 with one decimal.
    InitialPoint& terms = e.NewSequenceRecord(1, Vec3(), 1, 1, 3);
    InitialPoint& slopeRecord = e.NewSlopeRecord(2, Vec3(), 0.1L, 1, 0, 1);
    std::string buffer;
    e.SolveEntry(buffer, 0, trajectory, 10, 5);
    EXPECT_EQ(3u, Lines(buffer));
    buffer.clear();
    e.SolveEntry(buffer, 1, terms, 6, 1);
    EXPECT_EQ("     0   0.0   0.0\r\n     1   1.0   0.0\r\n     2   2.0   0.0\r\n     3   3.0   0.0\r\n", buffer);
    buffer.clear();
    // A slope record's item and a plain explicit item both leave the buffer empty.
    e.SolveEntry(buffer, 2, slopeRecord, 10, 5);  // the window's own drawer: nothing here
    e.SolveEntry(buffer, 3, slopeRecord, 10, 5);
    EXPECT_EQ("", buffer);
    EXPECT_EQ(0u, canvas.Count('T') + canvas.Count('D'));  // tables draw nothing
    (void)slope;
    (void)other;
}

TEST_F(Records, TheIndefiniteIntegralTableEndsAtItsUpperLimit) {
    // Text 0 ("1") gives the point where the integral is zero, and text 1 is the integrand 2x, so
    // the table shows x² - 1.
    PlotItem& item = Add(kItemIntegral, {"1", "2x"});
    for (int k : {0, 1}) {
        ASSERT_EQ(0, engine.Compile(item.Texts[std::size_t(k)]));
        item.Trees[std::size_t(k)].reset(engine.TakeCompileResult());
    }
    item.SavedFrom = 0;
    item.SavedTo = 2;
    // Going from 0 to 2 in 20 steps gives 21 lines, from x² - 1 = -1 at x = 0 to 3 at x = 2; X is
    // put back to 42 afterwards.
    item.TableSteps = 20;
    SetLetter('X', 42);
    std::string buffer;
    Engine().TabulateIndefiniteIntegral(buffer, 0, 10, 5);
    EXPECT_EQ(21u, Lines(buffer));
    EXPECT_EQ(0, buffer.find("   0.00000  -1.00000\r\n"));  // x^2 - 1 from the lower limit 1
    EXPECT_EQ(buffer.size() - 22, buffer.rfind("   2.00000   3.00000\r\n"));
    EXPECT_EQ(42, engine.GetParam(ParamIndexX));
    // An integrand that fails on the way ends the table at its last good line.
    ASSERT_EQ(0, engine.Compile("sqrt(1-x)"));
    item.Trees[1].reset(engine.TakeCompileResult());
    // sqrt(1 - x) fails past x = 1, which is step 10 of 0.1 each, so 10 or 11 lines are written,
    // depending on whether x = 1 itself is reached exactly.
    item.Trees[0].reset(ExprNumber(0));
    buffer.clear();
    Engine().TabulateIndefiniteIntegral(buffer, 0, 10, 5);
    EXPECT_GE(Lines(buffer), 10u);
    EXPECT_LE(Lines(buffer), 11u);
}

}  // namespace
}  // namespace marlith
