// The freehand sketch: which strokes a click erases, and the sketch section of a document.

#include <gtest/gtest.h>

#include <vector>

#include "document/core/sketch.h"
#include "tests/document/core/record_fixtures.h"

namespace marlith {
namespace {

using test::Bytes;
using test::FirstDifference;
using test::Put16;
using test::Put32;
using test::PutReal;

// A stroke: its start, point records through the points, and an end record at `release`.
void AddStroke(SketchList& s, std::uint32_t colour, std::vector<Vec2> points, Vec2 release) {
    // The start record carries the colour, width 2 and line type 0 (the section test reads these
    // three arguments back as Colour, Width and LineType), so a stroke of n points takes n + 2
    // records.
    s.push_back(SketchStartRecord(colour, 2, 0));
    for (Vec2 p : points) s.push_back(SketchPointRecord(p, false));
    // The release point becomes the end record (flag true); the erase cases show it forms no
    // segment that a click can hit with the last point.
    s.push_back(SketchPointRecord(release, true));
}

// Three strokes: A along y = 0 from x = 0 to 4, B along y = 2, C along y = 4; each released
// at x = 8, far from its last point.
SketchList ThreeStrokes() {
    SketchList s;
    // Each stroke is a start, three points and an end: five records, 15 in all, which the record
    // count check in the erase test relies on.
    AddStroke(s, 0xA, {{0, 0}, {2, 0}, {4, 0}}, {8, 0});
    AddStroke(s, 0xB, {{0, 2}, {2, 2}, {4, 2}}, {8, 2});
    AddStroke(s, 0xC, {{0, 4}, {2, 4}, {4, 4}}, {8, 4});
    return s;
}

// Colours of the start records in list order, one per stroke, so a test can see which strokes
// survive and that their order is kept.
std::vector<std::uint32_t> StrokeColours(const SketchList& s) {
    std::vector<std::uint32_t> c;
    for (const SketchRecord& r : s)
        if (r.Code == kSketchStart) c.push_back(r.Colour);
    return c;
}

TEST(SketchErase, ClickNearASegmentBetweenPointsRemovesTheWholeStroke) {
    static const struct {
        const char* name;
        Vec2 click;
        std::vector<std::uint32_t> left;
    } kCases[] = {
        {"first segment of the middle stroke", {1, 2.05L}, {0xA, 0xC}},
        {"second segment of the first stroke", {3, -0.09L}, {0xB, 0xC}},
        {"segment of the last stroke", {1.5L, 3.95L}, {0xA, 0xB}},
        {"too far from every segment", {1, 1}, {0xA, 0xB, 0xC}},
        {"exactly at the tolerance", {1, 2.125L}, {0xA, 0xB, 0xC}},
        {"near the last point to release segment", {6, 2}, {0xA, 0xB, 0xC}},
        {"beyond the end of the first segment", {-0.05L, 0}, {0xA, 0xB, 0xC}},
        {"on a point record: the projection is at an end", {2, 0.05L}, {0xA, 0xB, 0xC}},
    };
    for (const auto& c : kCases) {
        SketchList s = ThreeStrokes();
        // Tolerance 0.125: the click at distance exactly 0.125 misses, so a hit needs a strictly
        // smaller distance, and the projection must fall strictly inside a segment between two
        // point records, not at its end.
        const bool erased = EraseSketchStroke(s, c.click, 0.125L);
        // The return value is true just when a stroke went, that is when fewer than the three
        // colours remain.
        EXPECT_EQ(c.left.size() < 3, erased) << c.name;
        EXPECT_EQ(c.left, StrokeColours(s)) << c.name;
        // Each surviving stroke keeps all five records, so the erase removes exactly one stroke's
        // records and nothing more.
        EXPECT_EQ(5 * c.left.size(), s.size()) << c.name;
    }
}

TEST(SketchErase, LastStrokeLeavesThePreviousOneAsTailAndTheOnlyOneEmptiesTheList) {
    SketchList s = ThreeStrokes();
    // (3, 4) lies on the segment from (2, 4) to (4, 4) of the last stroke; removing it leaves 10
    // records, ending with the middle stroke's end record at y = 2.
    ASSERT_TRUE(EraseSketchStroke(s, {3, 4}, 0.1L));
    ASSERT_EQ(10u, s.size());
    EXPECT_EQ(kSketchEnd, s.back().Code);
    EXPECT_EQ(2, s.back().Point.y);  // the end record of the middle stroke
    SketchList one;
    AddStroke(one, 1, {{0, 0}, {1, 1}}, {1, 1});
    // (0.5, 0.5) is midway along the only segment, from (0, 0) to (1, 1); erasing the only stroke
    // empties the list, and a further erase on the empty list reports false.
    ASSERT_TRUE(EraseSketchStroke(one, {0.5L, 0.5L}, 0.1L));
    EXPECT_TRUE(one.empty());
    EXPECT_FALSE(EraseSketchStroke(one, {0.5L, 0.5L}, 0.1L));
}

TEST(SketchErase, StrokeWithOnePointHasNoSegmentToHit) {
    SketchList s;
    // Start, one point, end: the only line, from (0, 0) to the release at (5, 0), passes through
    // the click at (2, 0), yet nothing is erased and all 3 records stay.
    AddStroke(s, 1, {{0, 0}}, {5, 0});
    EXPECT_FALSE(EraseSketchStroke(s, {2, 0}, 0.5L));
    EXPECT_EQ(3u, s.size());
}

TEST(SketchSection, RecordsMatchTheirLayoutAndRoundTrip) {
    SketchList s;
    const std::vector<long double> special = test::SpecialReals();
    s.push_back(SketchStartRecord(0x00FF8040, 3, 2));
    // -0 and e^5000 as x and y, then a quiet NaN and the smallest subnormal, so each 10-byte real
    // must be copied bit for bit.
    s.push_back(SketchPointRecord({special[1], special[6]}, false));
    s.push_back(SketchPointRecord({special[5], special[2]}, true));
    // Records start at 4, 30 and 56, 26 bytes apart: reals x and y at +0 and +10, the code at +20
    // (0 start, 1 point, 2 end), then 4 bytes at +22; a start record puts colour at +0, width at
    // +4 and line type at +6. The buffer is zero-filled, so every byte not set here must be
    // written as zero.
    Bytes fixture(4 + 3 * kSketchRecordBytes, 0);
    Put32(fixture, 0, 3);
    Put32(fixture, 4, 0x00FF8040);
    Put16(fixture, 8, 3);
    Put16(fixture, 10, 2);
    Put16(fixture, 4 + 20, 0);
    PutReal(fixture, 30, special[1]);
    PutReal(fixture, 40, special[6]);
    Put16(fixture, 30 + 20, 1);
    PutReal(fixture, 56, special[5]);
    PutReal(fixture, 66, special[2]);
    Put16(fixture, 56 + 20, 2);
    ByteWriter w;
    ASSERT_TRUE(WriteSketchSection(w, s));
    EXPECT_EQ(fixture, w.data()) << FirstDifference(fixture, w.data());

    // Nonzero bytes after each code check that the reader ignores them when rebuilding records.
    for (std::size_t at : {4 + 22, 30 + 22, 56 + 22}) Put32(fixture, at, 0x7F00FF00);  // stored links
    SketchList back;
    // The list already holds three records, so the read ones are expected at indices 3 to 5.
    AddStroke(back, 0x99, {{1, 1}}, {2, 2});  // the reader appends
    ByteReader r(fixture);
    ASSERT_TRUE(ReadSketchSection(r, back));
    ASSERT_EQ(6u, back.size());
    EXPECT_EQ(0x00FF8040u, back[3].Colour);
    EXPECT_EQ(3, back[3].Width);
    EXPECT_EQ(2, back[3].LineType);
    EXPECT_EQ(kSketchPoint, back[4].Code);
    // Bitwise comparison, since -0 equals +0 and a NaN equals nothing under ==.
    EXPECT_REAL_BITS(special[1], back[4].Point.x);
    EXPECT_REAL_BITS(special[6], back[4].Point.y);
    EXPECT_EQ(kSketchEnd, back[5].Code);
    EXPECT_REAL_BITS(special[5], back[5].Point.x);
    EXPECT_REAL_BITS(special[2], back[5].Point.y);
}

TEST(SketchSection, DamagedCountIsRefused) {
    SketchList s;
    AddStroke(s, 1, {{0, 0}}, {1, 1});
    ByteWriter w;
    ASSERT_TRUE(WriteSketchSection(w, s));
    // The data holds 3 records; a negative count, a count one too high and a huge one are each
    // refused, and out gets no records.
    for (std::int64_t count : {-1, 4, 0x7FFFFFFF}) {
        Bytes b = w.data();
        Put32(b, 0, count);
        SketchList out;
        ByteReader r(b);
        EXPECT_FALSE(ReadSketchSection(r, out)) << count;
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
}  // namespace marlith
