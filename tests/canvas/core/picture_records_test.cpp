/*
 * Checks the picture list record: a 16-bit count whose sign picks the layout, then per picture a
 * rectangle of four 80-bit reals, a transparency byte, an anchor block when the count is negative,
 * and a 32-bit metafile size followed by its bytes. Reading assigns ids in order, and a positive
 * count reads the older layout with every picture unanchored. Damaged lists are refused and leave
 * the caller's list as it was. Anchored pictures are shifted by their item's point on the way to
 * absolute places and back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "canvas/core/picture_records.h"

namespace marlith {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian, low byte first.
void Append16(Bytes& b, int v) {
    b.push_back(std::uint8_t(v & 0xFF));
    b.push_back(std::uint8_t((v >> 8) & 0xFF));
}
void Append32(Bytes& b, std::int64_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t((v >> (8 * i)) & 0xFF));
}
// 80-bit real: mantissa with explicit integer bit, then sign and exponent.
void AppendReal(Bytes& b, std::uint64_t mantissa, int signExp) {
    for (int i = 0; i < 8; ++i) b.push_back(std::uint8_t((mantissa >> (8 * i)) & 0xFF));
    Append16(b, signExp);
}
constexpr std::uint64_t kOne = 0x8000000000000000ULL;
// Rectangle x 1..2, y -1..1 (0 has exponent 0 and mantissa 0).
void AppendRect(Bytes& b) {
    // Written in the order xLow, xHigh, yLow, yHigh, matching ViewBox2D(1, 2, -1, 1): values 1, 2,
    // -1 and 1.
    AppendReal(b, kOne, 0x3FFF);
    AppendReal(b, kOne, 0x4000);
    AppendReal(b, kOne, 0xBFFF);
    AppendReal(b, kOne, 0x3FFF);
}

PictureRecord Picture(std::int32_t anchor, std::uint8_t transparent, Bytes meta) {
    PictureRecord p;
    p.anchor = anchor;
    p.transparent = transparent;
    p.rect = ViewBox2D(1, 2, -1, 1);
    p.metafile = std::move(meta);
    return p;
}

void ExpectSame(const PictureRecord& a, const PictureRecord& b) {
    EXPECT_EQ(a.metafile, b.metafile);
    EXPECT_EQ(a.anchor, b.anchor);
    EXPECT_EQ(a.transparent, b.transparent);
    EXPECT_EQ(a.rect.xLow, b.rect.xLow);
    EXPECT_EQ(a.rect.xHigh, b.rect.xHigh);
    EXPECT_EQ(a.rect.yLow, b.rect.yLow);
    EXPECT_EQ(a.rect.yHigh, b.rect.yHigh);
}

// Two pictures in the layout with anchor blocks.
Bytes TwoPicturesFixture() {
    Bytes b;
    // A negative count, -2, means two pictures that each carry an anchor block: a 4-byte anchor
    // and 36 zero bytes.
    Append16(b, -2);
    AppendRect(b);
    b.push_back(1);
    Append32(b, -1);
    b.insert(b.end(), 36, 0);
    Append32(b, 3);
    b.insert(b.end(), {0xAA, 0xBB, 0xCC});
    AppendRect(b);
    b.push_back(0);
    Append32(b, 5);
    b.insert(b.end(), 36, 0);
    Append32(b, 0);
    return b;
}

TEST(PictureList, WritesAndReadsTheDocumentedBytes) {
    const PictureList list{Picture(-1, 1, {0xAA, 0xBB, 0xCC}), Picture(5, 0, {})};
    ByteWriter w;
    ASSERT_TRUE(WritePictures(w, list));
    EXPECT_EQ(w.data(), TwoPicturesFixture());

    const Bytes fixture = TwoPicturesFixture();
    ByteReader r(fixture);
    PictureList back;
    ASSERT_TRUE(ReadPictures(r, back));
    EXPECT_TRUE(r.atEnd());
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        ExpectSame(back[k], list[k]);
        // The ids 0 and 1 come from the order of reading, not from the bytes.
        EXPECT_EQ(back[k].id, std::int32_t(k));
    }
    ByteWriter again;
    // Writing the read list gives the fixture again, so the writer always uses the anchored
    // layout.
    WritePictures(again, back);
    EXPECT_EQ(again.data(), fixture);

    ByteWriter none;
    WritePictures(none, {});
    // An empty list is only a zero count.
    EXPECT_EQ(none.data(), (Bytes{0, 0}));
}

TEST(PictureList, OlderLayoutWithoutAnchorBlocksReadsUnanchored) {
    Bytes b;
    Append16(b, 1);
    AppendRect(b);
    b.push_back(0);
    Append32(b, 2);
    b.insert(b.end(), {0x01, 0x02});
    ByteReader r(b);
    PictureList back;
    ASSERT_TRUE(ReadPictures(r, back));
    EXPECT_TRUE(r.atEnd());
    ASSERT_EQ(back.size(), 1u);
    ExpectSame(back[0], Picture(-1, 0, {0x01, 0x02}));
}

TEST(PictureList, DamagedListsAreRefusedWithoutAllocatingForThem) {
    const Bytes good = TwoPicturesFixture();
    // The offset of the first metafile size: count 2, rectangle 40, transparency 1, anchor block 4
    // + 36.
    const std::size_t firstSize = 2 + 40 + 1 + 40;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        Bytes b = good;
        b.pop_back();
        cases.push_back({"short", b});
    }
    {
        Bytes b = good;
        // With b[1] already 0xFF this reads as -3, one more picture than present.
        b[0] = 0xFD;  // -3
        cases.push_back({"count beyond the pictures present", b});
    }
    {
        Bytes b = good;
        b[0] = 0x01;
        // 0x8001 reads as -32767, which the bytes present cannot back.
        b[1] = 0x80;  // -32767
        cases.push_back({"huge count", b});
    }
    {
        Bytes b = good;
        // All four bytes 0xFF make the size -1.
        b[firstSize] = 0xFF;
        b[firstSize + 1] = 0xFF;
        b[firstSize + 2] = 0xFF;
        b[firstSize + 3] = 0xFF;
        cases.push_back({"negative metafile size", b});
    }
    {
        Bytes b = good;
        // The size then far exceeds the bytes left, so it must be refused before any buffer is
        // made.
        b[firstSize + 3] = 0x7F;  // about 2 GB
        cases.push_back({"metafile size beyond the file", b});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The pre-filled picture shows that a refused read leaves the list untouched.
        PictureList list{Picture(-1, 1, {9})};
        ByteReader r(c.bytes);
        EXPECT_FALSE(ReadPictures(r, list));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].metafile, Bytes{9});
    }
}

TEST(PictureAnchors, AnchoredPicturesMoveWithTheirItemOthersStay) {
    PictureRecord anchored = Picture(2, 1, {});
    PictureRecord plain = Picture(-1, 1, {});
    const Vec2 item(10, -3);
    // The anchored rectangle moves by (10, -3): 1..2 becomes 11..12 and -1..1 becomes -4..-2; the
    // anchor -1 leaves the plain one where it is.
    PictureToAbsolute(anchored, item);
    PictureToAbsolute(plain, item);
    EXPECT_EQ(anchored.rect.xLow, 11);
    EXPECT_EQ(anchored.rect.xHigh, 12);
    EXPECT_EQ(anchored.rect.yLow, -4);
    EXPECT_EQ(anchored.rect.yHigh, -2);
    EXPECT_EQ(plain.rect.xLow, 1);
    // Going back subtracts the same offset, restoring the original rectangle exactly.
    PictureToRelative(anchored, item);
    ExpectSame(anchored, Picture(2, 1, {}));
}

}  // namespace
}  // namespace marlith
