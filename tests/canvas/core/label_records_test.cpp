/*
 * Checks the fixed-size text label record and the label list built from it. A hand-built byte
 * fixture and a matching TextLabel must describe the same label, so writing one gives the other
 * and reading gives it back. Lists are a 16-bit count followed by that many records, read back
 * renumbered from zero, and damaged input is refused while the caller's list stays as it was. One
 * 16-bit field carries both the point size and the hidden-with-item mark. Anchors decide how a
 * label's stored place turns into an absolute one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "canvas/core/label_records.h"
#include "tests/support/core/byte_patch.h"

namespace marlith {
namespace {

using test::Bytes;
using test::Put16;
using test::Put32;
// 80-bit reals written out by hand: 64-bit mantissa with explicit integer bit, then
// sign and exponent (bias 16383).
void PutReal(Bytes& b, std::size_t at, std::uint64_t mantissa, int signExp) {
    // The eight mantissa bytes go out least significant first at at..at+7, then sign and exponent
    // at at+8, ten bytes in all: kOne with 0x3FFF is 1, with 0x4000 is 2, and with 0xBFFF, whose
    // sign bit is set, is -1.
    for (int i = 0; i < 8; ++i) b[at + i] = std::uint8_t((mantissa >> (8 * i)) & 0xFF);
    Put16(b, at + 8, signExp);
}
// Only the explicit integer bit is set, so the mantissa is worth exactly 1; the next bit adds one
// half, giving 1.5.
constexpr std::uint64_t kOne = 0x8000000000000000ULL;
constexpr std::uint64_t kOneAndHalf = 0xC000000000000000ULL;

// A label as the layout describes it, byte by byte.
Bytes LabelFixture() {
    // Every byte not set below stays zero, so the writer must also emit zeros for the unused text
    // tail and the gaps between fields.
    Bytes b(kTextLabelBytes, 0);
    Put16(b, 0, 2);                              // index
    b[2] = 1;                                    // no box
    const char text[] = "y = x";
    // The text is copied without its terminator; the zero bytes after it end the string.
    for (std::size_t i = 0; i < sizeof text - 1; ++i) b[3 + i] = std::uint8_t(text[i]);
    Put32(b, 64, 0x000000FF);                    // red
    PutReal(b, 68, kOne, 0x3FFF);                // x = 1
    PutReal(b, 78, kOne, 0x4000);                // box right = 2
    PutReal(b, 88, kOne, 0xBFFF);                // box bottom = -1
    PutReal(b, 98, kOneAndHalf, 0x3FFF);         // y = 1.5
    Put32(b, 108, -13);                          // LOGFONT height
    Put32(b, 116, 450);                          // escapement: 45 degrees
    Put32(b, 124, 700);                          // weight
    b[128] = 1;                                  // italic
    b[136] = 'A'; b[137] = 'r'; b[138] = 'i'; b[139] = 'a'; b[140] = 'l';
    // 112 is the hidden-with-item mark of 100 plus 12 points, which the first test reads back as
    // size 12 and hidden.
    Put16(b, 168, 112);                          // 12 points, hidden with its item
    Put16(b, 174, 3);                            // anchored to item 3
    b[176] = 1;                                  // in use
    // Written as the two bytes 0xFF 0xFF.
    Put16(b, 177, -1);                           // no evaluated text
    return b;
}

// Must agree field for field with LabelFixture, since the first test compares them in both
// directions.
TextLabel LabelOfFixture() {
    TextLabel l;
    l.index = 2;
    l.noBox = 1;
    l.text = "y = x";
    l.colour = 0xFF;
    l.x = 1;
    l.boxRight = 2;
    l.boxBottom = -1;
    l.y = 1.5L;
    l.font.height = -13;
    l.font.escapement = 450;
    l.font.weight = 700;
    l.font.italic = 1;
    l.font.SetFace("Arial");
    l.sizeField = 112;
    l.anchor = 3;
    l.inUse = 1;
    l.evaluatedText = -1;
    return l;
}

TEST(TextLabelRecord, WritesAndReadsTheDocumentedBytes) {
    ByteWriter w;
    WriteTextLabel(w, LabelOfFixture());
    EXPECT_EQ(w.data(), LabelFixture());

    Bytes fixture = LabelFixture();
    // Bytes 170 to 173 lie between the size field at 168 and the anchor at 174, so the label read
    // must still equal the fixture's.
    Put32(fixture, 170, 0x12345678);  // a stale link in the file is ignored
    ByteReader r(fixture);
    TextLabel l;
    ASSERT_TRUE(ReadTextLabel(r, l));
    // Being at the end shows the reader took exactly kTextLabelBytes.
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(l, LabelOfFixture());
    EXPECT_EQ(LabelPointSize(l), 12);
    EXPECT_TRUE(IsLabelHiddenWithItem(l));
}

TEST(TextLabelRecord, SixtyCharacterTextFillsTheFieldAndLongerIsCut) {
    TextLabel l;
    l.text = std::string(60, 'a');
    ByteWriter w;
    WriteTextLabel(w, l);
    // Sixty characters fill offsets 3 to 62, so byte 63 holds the terminator and the record keeps
    // its fixed size.
    ASSERT_EQ(w.size(), kTextLabelBytes);
    EXPECT_EQ(w.data()[63], 0);
    ByteReader r(w.data());
    TextLabel back;
    ASSERT_TRUE(ReadTextLabel(r, back));
    EXPECT_EQ(back.text, l.text);

    l.text = std::string(80, 'b');
    ByteWriter w2;
    WriteTextLabel(w2, l);
    ByteReader r2(w2.data());
    ASSERT_TRUE(ReadTextLabel(r2, back));
    // Eighty characters are cut to the sixty that fit before the terminator.
    EXPECT_EQ(back.text, std::string(60, 'b'));
}

TEST(TextLabelList, ThreeLabelsAreCountAndFiveHundredThirtySevenBytesAndComeBackNumbered) {
    LabelList list(3, LabelOfFixture());
    list[0].text = "a";
    list[1].text = "b";
    list[1].inUse = 0;
    list[2].text = "c";
    ByteWriter w;
    ASSERT_TRUE(WriteLabels(w, list));
    // Three records of 179 bytes each make 537, after the 2-byte count.
    ASSERT_EQ(w.size(), 2u + 537u);
    EXPECT_EQ(w.data()[0], 3);
    EXPECT_EQ(w.data()[1], 0);

    // With keep false every label comes back in use; with keep true the stored in-use flag
    // survives. The stored index 2 is replaced by the position either way.
    for (bool keep : {false, true}) {
        ByteReader r(w.data());
        LabelList back;
        ASSERT_TRUE(ReadLabels(r, back, keep));
        ASSERT_EQ(back.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(back[i].index, i);
        EXPECT_EQ(back[1].text, "b");
        EXPECT_EQ(back[1].inUse, keep ? 0 : 1);
        // Written back unchanged once the stored indexes and flags agree.
        if (keep) {
            // The original list, once numbered 0 to 2, must write the same bytes as the list read
            // back.
            LabelList renumbered = list;
            NumberLabels(renumbered, 0);
            ByteWriter w2, w3;
            WriteLabels(w2, back);
            WriteLabels(w3, renumbered);
            EXPECT_EQ(w2.data(), w3.data());
        }
    }
}

TEST(TextLabelList, DamagedDataIsRefusedAndLeavesTheListAlone) {
    ByteWriter good;
    WriteLabels(good, LabelList(2, LabelOfFixture()));
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        // Dropping the final byte leaves the second record one byte short.
        Bytes b = good.data();
        b.pop_back();
        cases.push_back({"last record short", b});
    }
    {
        Bytes b = good.data();
        Put16(b, 0, 3);
        cases.push_back({"count beyond the records present", b});
    }
    {
        Bytes b = good.data();
        // The reader must refuse a count of 32767 that the two records present cannot back.
        Put16(b, 0, 32767);
        cases.push_back({"huge count", b});
    }
    {
        Bytes b = good.data();
        // The second record's text field starts 3 bytes into it; filling all of it with 'z' leaves
        // no terminator.
        ASSERT_EQ(b.size(), 2 + 2 * kTextLabelBytes);
        const auto from = b.begin() + std::ptrdiff_t(2 + kTextLabelBytes + 3);
        std::fill(from, from + std::ptrdiff_t(kLabelTextBytes), std::uint8_t('z'));
        cases.push_back({"second text not terminated", b});
    }
    // One byte cannot hold the 16-bit count.
    cases.push_back({"no count", Bytes{3}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The pre-filled list shows that a refused read leaves the caller's list untouched, while
        // the failure shows on the reader.
        LabelList list(1);
        list[0].text = "kept";
        ByteReader r(c.bytes);
        EXPECT_FALSE(ReadLabels(r, list, false));
        EXPECT_FALSE(r.ok());
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].text, "kept");
    }
    // A count of zero or below is an empty list.
    for (int count : {0, -4}) {
        Bytes b(2);
        Put16(b, 0, count);
        ByteReader r(b);
        LabelList list(1);
        ASSERT_TRUE(ReadLabels(r, list, false));
        EXPECT_TRUE(list.empty());
    }
}

TEST(LabelPointSize, KeptWithinOneToNinetyNineSoTheHiddenMarkNeverCollides) {
    struct Case {
        std::int32_t tenths;
        bool hidden;
        int size;
        std::int16_t field;
    };
    // The field holds the points, plus 100 when hidden. Sizes are clamped to 1..99 so the two
    // never mix: 1500 tenths hidden gives 99 + 100 = 199, 0 tenths hidden gives 1 + 100 = 101, and
    // 125 tenths give 12.
    const Case cases[] = {
        {120, false, 12, 12},   {125, true, 12, 112},  {990, false, 99, 99},
        {1000, false, 99, 99},  {1500, true, 99, 199}, {720000, false, 99, 99},
        {5, false, 1, 1},       {0, true, 1, 101},     {-30, false, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tenths);
        TextLabel l;
        // The mark is set before the size, so SetLabelPointSize has to keep it.
        SetLabelHiddenWithItem(l, c.hidden);
        SetLabelPointSize(l, c.tenths);
        EXPECT_EQ(LabelPointSize(l), c.size);
        EXPECT_EQ(IsLabelHiddenWithItem(l), c.hidden);
        EXPECT_EQ(l.sizeField, c.field);
    }
    TextLabel l;
    SetLabelPointSize(l, 240);
    // Here the order is reversed: the size 24 is set first and must survive the mark going on and
    // off.
    SetLabelHiddenWithItem(l, true);
    EXPECT_EQ(l.sizeField, 124);
    SetLabelHiddenWithItem(l, false);
    EXPECT_EQ(l.sizeField, 24);
}

TEST(TextLabelList, RemovingRenumbersAndFindLastSkipsUnusedLabels) {
    LabelList list(4);
    NumberLabels(list, 0);
    for (int i = 0; i < 4; ++i) list[i].text = std::string(1, char('a' + i));
    list[0].inUse = list[1].inUse = 1;
    // With false, only labels in use count, so the last is "b"; with true, the last label of all,
    // "d", is returned.
    ASSERT_NE(FindLastLabel(list, false), nullptr);
    EXPECT_EQ(FindLastLabel(list, false)->text, "b");
    EXPECT_EQ(FindLastLabel(list, true)->text, "d");
    EXPECT_EQ(FindLastLabel(LabelList{}, true), nullptr);

    // Removing the label at index 1 shifts "c" down and renumbers the rest; an index past the end
    // is refused.
    ASSERT_TRUE(RemoveLabel(list, 1));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].text, "c");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i].index, i);
    EXPECT_FALSE(RemoveLabel(list, 7));
}

TEST(LabelAnchors, FrameLabelsKeepTheirPlaceFigureLabelsTheirWorldPointItemLabelsFollow) {
    WorldView v;
    v.centreX = 1;
    v.centreY = -2;
    LabelList list(3);
    list[0].anchor = kAnchorFrame;
    list[1].anchor = kAnchorFigure;
    list[2].anchor = 4;
    for (auto& l : list) {
        l.x = 2;
        l.y = 3;
    }
    const Vec2 item(10, 20);
    TextLabel a = list[0];
    // A frame label is stored relative to the view centre (1, -2): 2 + 1 = 3 and 3 - 2 = 1, and
    // LabelToRelative undoes this.
    LabelToAbsolute(a, v, item);
    EXPECT_EQ(a.x, 3);
    EXPECT_EQ(a.y, 1);
    LabelToRelative(a, v, item);
    EXPECT_EQ(a.x, 2);
    EXPECT_EQ(a.y, 3);
    TextLabel b = list[1];
    LabelToAbsolute(b, v, item);
    EXPECT_EQ(b.x, 2);
    EXPECT_EQ(b.y, 3);
    TextLabel c = list[2];
    // A label anchored to an item is offset from the item's point (10, 20): 2 + 10 = 12 and 3 + 20
    // = 23.
    LabelToAbsolute(c, v, item);
    EXPECT_EQ(c.x, 12);
    EXPECT_EQ(c.y, 23);

    // Zooming out from half-width 5 to 10: the frame label moves from 2 to 4 from the centre.
    ScaleFrameLabels(list, Vec2(10, 2.5L), Vec2(5, 5));
    EXPECT_EQ(list[0].x, 4);
    EXPECT_EQ(list[0].y, 1.5L);
    EXPECT_EQ(list[1].x, 2);
    EXPECT_EQ(list[2].y, 3);
    // Degenerate old extents leave the positions alone rather than making them infinite.
    ScaleFrameLabels(list, Vec2(10, 10), Vec2(0, 5));
    EXPECT_EQ(list[0].x, 4);
    EXPECT_EQ(list[0].y, 3);
}

}  // namespace
}  // namespace marlith
