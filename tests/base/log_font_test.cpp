/*
 * Checks the 60-byte font record: how its numeric fields and face name are laid out when written,
 * that reading then writing returns the same bytes, and how a face that is too long or
 * unterminated is cut. It also checks the defaults of the font slot table and the MulDiv rounding
 * that turns points into heights. Bytes serialises a record through a ByteWriter so the tests can
 * compare raw bytes.
 */
#include <gtest/gtest.h>

#include "base/log_font.h"

using namespace marlith;

namespace {
std::vector<std::uint8_t> Bytes(const LogFont& f) {
    ByteWriter w;
    f.Write(w);
    return w.data();
}
}  // namespace

TEST(LogFont, LayoutIsSixtyBytesAtTheDocumentedOffsets) {
    LogFont f;
    f.height = -16;
    f.width = 7;
    f.escapement = 900;
    f.orientation = -900;
    f.weight = 700;
    f.italic = 1;
    f.underline = 1;
    f.strikeOut = 1;
    f.charSet = kLfSymbolCharset;
    f.outPrecision = 8;
    f.clipPrecision = 2;
    f.quality = 1;
    f.pitchAndFamily = 0x31;
    f.SetFace("Courier New");
    const auto b = Bytes(f);
    ASSERT_EQ(kLogFontBytes, b.size());
    // The first 28 bytes hold the numeric fields and are compared whole, so any change in their
    // order, width or byte order fails here.
    const std::vector<std::uint8_t> head(b.begin(), b.begin() + 28);
    EXPECT_EQ((std::vector<std::uint8_t>{0xF0, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 0x84, 3, 0, 0, 0x7C, 0xFC, 0xFF, 0xFF,
                                          0xBC, 2, 0, 0, 1, 1, 1, 2, 8, 2, 1, 0x31}),
              head);
    EXPECT_EQ(std::string("Courier New"), std::string(b.begin() + 28, b.begin() + 39));
    for (std::size_t i = 39; i < 60; ++i) EXPECT_EQ(0, b[i]) << i;
}

TEST(LogFont, RoundTripsByteExactIncludingBytesAfterTheName) {
    std::vector<std::uint8_t> raw(60);
    // Each byte differs from its neighbours (i * 37 + 1, kept to a byte), so a field read from or
    // written to a wrong offset changes the output.
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i * 37 + 1);
    raw[28 + 5] = 0;  // the name ends early; what follows is kept as it was
    ByteReader r(raw);
    LogFont f;
    ASSERT_TRUE(f.Read(r));
    EXPECT_EQ(raw, Bytes(f));
}

TEST(LogFont, UnterminatedFaceFromAFileIsTerminated) {
    std::vector<std::uint8_t> raw(60, 'A');
    ByteReader r(raw);
    LogFont f;
    ASSERT_TRUE(f.Read(r));
    // Thirty-two bytes of 'A' with no NUL: Face stops at 31 characters, and writing puts a zero in
    // the last byte.
    EXPECT_EQ(std::string(31, 'A'), f.Face());
    EXPECT_EQ(0, Bytes(f)[59]);
}

TEST(LogFont, ShortInputLeavesTheRecordUnchanged) {
    LogFont f = DefaultLogFont(0, 96);
    const LogFont before = f;
    // One byte short of the 60 the record needs: Read must fail without changing any field.
    std::vector<std::uint8_t> raw(59, 1);
    ByteReader r(raw);
    EXPECT_FALSE(f.Read(r));
    EXPECT_EQ(before, f);
}

TEST(LogFont, LongFaceIsCutToThirtyOneBytes) {
    LogFont f;
    f.SetFace(std::string(40, 'x'));
    EXPECT_EQ(31u, f.Face().size());
    EXPECT_EQ(0, f.faceName[31]);
}

TEST(FontSlots, DefaultsMatchTheSlotTable) {
    struct Row {
        int slot;
        const char* face;
        int points;
        int height;  // at 96 pixels per inch
        std::uint8_t charset;
        std::uint8_t pitch;
    };
    // Heights are -MulDiv(points, 96, 72): 12 points give -16, 10 give 13.33 so -13, and 8 give
    // 10.67 so -11. Slots 7 and 8 are not checked.
    const Row rows[] = {
        {0, "Courier New", 12, -16, 0, 0x31}, {1, "Symbol", 10, -13, 2, 0x31}, {2, "Courier New", 10, -13, 0, 0x31},
        {3, "Courier New", 8, -11, 0, 0x31},  {4, "Times", 12, -16, 0, 0x02},  {5, "Times", 10, -13, 0, 0x02},
        {6, "Courier New", 10, -13, 0, 0x31}, {9, "Courier New", 10, -13, 0, 0x31},
    };
    const FontTable t = DefaultFontTable(96);
    for (const Row& row : rows) {
        const LogFont& f = t.fonts[row.slot];
        EXPECT_EQ(row.face, f.Face()) << row.slot;
        EXPECT_EQ(row.points, t.points[row.slot]) << row.slot;
        EXPECT_EQ(row.height, f.height) << row.slot;
        EXPECT_EQ(row.charset, f.charSet) << row.slot;
        EXPECT_EQ(row.pitch, f.pitchAndFamily) << row.slot;
        EXPECT_EQ(400, f.weight);
        EXPECT_EQ(8, f.outPrecision);
        EXPECT_EQ(2, f.clipPrecision);
        EXPECT_EQ(1, f.quality);
        EXPECT_EQ(0, f.italic);
        EXPECT_EQ(0, f.underline);
        EXPECT_EQ(0u, t.colours[row.slot]);
    }
}

TEST(FontSlots, MulDivRoundsHalvesAwayFromZero) {
    EXPECT_EQ(16, MulDiv(12, 96, 72));
    EXPECT_EQ(11, MulDiv(8, 96, 72));   // 10.67
    EXPECT_EQ(2, MulDiv(3, 1, 2));      // 1.5
    EXPECT_EQ(-2, MulDiv(-3, 1, 2));
    // A zero divisor and a result beyond int both give -1.
    EXPECT_EQ(-1, MulDiv(1, 1, 0));
    EXPECT_EQ(-1, MulDiv(2147483647, 2, 1));  // overflow
}
