/*
 * Tests the per-kind settings file: a fixed block at its head (window placement, print options in
 * hundredths of an inch, fonts, colours, element colour indexes and a palette), followed by 18
 * arrays of 21 entries. The sample values written by WriteSettingsFile are checked at fixed
 * offsets and must read back to the same bytes, and a file prepared on disk is read field by
 * field. ReadSettingsFile must refuse wrong-kind, newer and damaged files without touching its
 * outputs, and must accept other palette counts, a foreign format mark and the older layouts 0 and
 * 1. The placement clamp is checked against a 1280 by 1024 screen.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "shell/core/settings_block.h"
#include "tests/support/core/test_paths.h"

using namespace marlith;

namespace {
// The values make each field distinct in the file: the print lengths in inches become -50, 425,
// 150 and 75 hundredths, and font slot 9, colour 2, element colours 0 and 14 and palette entry 7
// are looked up at fixed offsets below.
SettingsBlock SampleBlock() {
    SettingsBlock b;
    b.fileKind = kFileKind2D;
    b.version = kProgramVersion;
    b.left = 10;
    b.top = 20;
    b.width = 600;
    b.height = 400;
    b.maximised = true;
    b.coloursMarkModified = false;
    b.print.width = 4.25L;
    b.print.interval = -0.5L;
    b.print.cornerX = 1.5L;
    b.print.cornerY = 0.75L;
    b.print.frame = true;
    b.print.colourPrinter = true;
    b.fonts.fonts[9].SetFace("Arial");
    b.fonts.points[9] = 14;
    b.fonts.colours[2] = RgbColour(1, 2, 3);
    b.elementColours[0] = 1;
    b.elementColours[14] = 60;
    b.palette[7] = RgbColour(9, 8, 7);
    return b;
}

// Every entry differs: ints[k][i] is 1000k - i, so ints[0][20] is -20 and ints[5][0] is 5000, and
// bytes[k][i] is 21k + i, which runs from 0 to 125 and fits a byte.
SettingsArrays SampleArrays() {
    SettingsArrays a;
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 21; ++i) {
            a.ints[k][i] = k * 1000 - i;
            a.reals[k][i] = k + i / 7.0L;
            a.bytes[k][i] = static_cast<std::uint8_t>(k * 21 + i);
        }
    return a;
}

std::vector<std::uint8_t> FileOf(const SettingsBlock& b, const SettingsArrays& a) {
    ByteWriter w;
    WriteSettingsFile(w, b, a);
    return w.data();
}

std::int32_t WordAt(const std::vector<std::uint8_t>& f, std::size_t off) {
    std::int32_t v;
    std::memcpy(&v, f.data() + off, 4);
    return v;
}
void PutWord(std::vector<std::uint8_t>& f, std::size_t off, std::int32_t v) { std::memcpy(f.data() + off, &v, 4); }
}  // namespace

TEST(SettingsBlock, SizesAndHeaderWords) {
    const auto f = FileOf(SampleBlock(), SampleArrays());
    ASSERT_EQ(kSettingsFileBytes, f.size());
    ByteWriter blockOnly;
    WriteSettingsBlock(blockOnly, SampleBlock());
    EXPECT_EQ(kSettingsBlockBytes, blockOnly.size());
    // After the kind and version words come placement 10, 20, 600, 400, maximised 1 and the colour
    // flag 0, then palette count 61, print interval -50, width 425, corners 150 and 75, frame and
    // colour printer 1, font count 10, colour count 15, two format marks and layout 2.
    const std::int32_t expected[20] = {841, 55, 10, 20, 600, 400, 1, 0, 61, -50, 425, 150, 75, 1, 1, 10, 15,
                                       0x0128D02B, 0x01291E49, 2};
    for (int k = 0; k < 20; ++k) EXPECT_EQ(expected[k], WordAt(f, 4 * k)) << "word " << k;
    // Point sizes start at 80 with one word per slot, so slot 9 is 36 bytes in; font records start
    // at 120 and are 60 bytes each, with the face name 28 bytes into a record.
    EXPECT_EQ(14, WordAt(f, 80 + 36));                  // point size of slot 9
    EXPECT_EQ(0, std::memcmp(f.data() + 120 + 9 * 60 + 28, "Arial", 6));
    EXPECT_EQ(RgbColour(1, 2, 3), static_cast<std::uint32_t>(WordAt(f, 720 + 8)));
    // Bytes 760 to 827 are written as zeros; element colours take 2 bytes each from 828, so entry
    // 14 is at 856, and the 61 palette words run from 858 to 1101.
    for (std::size_t i = 760; i < 828; ++i) EXPECT_EQ(0, f[i]) << i;
    EXPECT_EQ(1, f[828]);
    EXPECT_EQ(60, f[828 + 28]);
    EXPECT_EQ(RgbColour(9, 8, 7), static_cast<std::uint32_t>(WordAt(f, 858 + 28)));
    // The arrays start at 1102, right after the block: int array 1 entry 20 is 80 bytes in, arrays
    // 4 to 6 start at 2047, and byte 2991, the last of 2992, is byte array 6 entry 20.
    EXPECT_EQ(-20, WordAt(f, 1102 + 80));               // int array 1, entry 20
    EXPECT_EQ(5 * 1000, WordAt(f, 2047 + 2 * 84));       // int array 6, entry 0
    EXPECT_EQ(5 * 21 + 20, f[2991]);
}

// The inches are multiplied by 100 and rounded half away from zero: 0.005 gives 1, -0.005 gives
// -1, and -1/2.54 (-39.37) gives -39; beyond the int range the result saturates at plus or minus
// 2147483647, so the negative limit is one above INT_MIN.
TEST(SettingsBlock, HundredthsRoundHalvesAwayFromZeroAndSaturate) {
    EXPECT_EQ(1, InchesToHundredths(0.005L));
    EXPECT_EQ(-1, InchesToHundredths(-0.005L));
    EXPECT_EQ(-39, InchesToHundredths(-1 / 2.54L));
    EXPECT_EQ(2147483647, InchesToHundredths(1e300L));
    EXPECT_EQ(-2147483647, InchesToHundredths(-1e300L));
}

// Reading sets every field the writer uses, so writing the read values reproduces the file; layout
// 2 is the value the writer puts in the layout word.
TEST(SettingsBlock, WrittenFileReadBackIsByteIdentical) {
    const auto f = FileOf(SampleBlock(), SampleArrays());
    SettingsBlock b;
    SettingsArrays a;
    ASSERT_EQ(SettingsReadStatus::Ok, ReadSettingsFile(f, kFileKind2D, b, a));
    EXPECT_EQ(f, FileOf(b, a));
    EXPECT_TRUE(b.maximised);
    EXPECT_FALSE(b.coloursMarkModified);
    EXPECT_EQ(2, b.layout);
}

TEST(SettingsBlock, HandBuiltFixtureReadsCorrectly) {
    std::vector<std::uint8_t> f;
    // The prepared file is 2992 bytes, the full size for layout 2, and its values differ from the
    // sample's in every checked field.
    ASSERT_TRUE(readWholeFile((test::testDataDir() / "data" / "kx2_layout2.ini").string(), f));
    ASSERT_EQ(2992u, f.size());
    SettingsBlock b;
    SettingsArrays a;
    ASSERT_EQ(SettingsReadStatus::Ok, ReadSettingsFile(f, kFileKind2D, b, a));
    EXPECT_EQ(55, b.version);
    EXPECT_EQ(100, b.left);
    EXPECT_EQ(120, b.top);
    EXPECT_EQ(640, b.width);
    EXPECT_EQ(480, b.height);
    EXPECT_FALSE(b.maximised);
    EXPECT_TRUE(b.coloursMarkModified);
    // An interval stored as -39 hundredths reads back as -0.39 inch to within 1e-15.
    EXPECT_NEAR(-0.39, static_cast<double>(b.print.interval), 1e-15);
    EXPECT_NEAR(3.0, static_cast<double>(b.print.width), 1e-15);
    EXPECT_NEAR(1.25, static_cast<double>(b.print.cornerX), 1e-15);
    EXPECT_NEAR(1.5, static_cast<double>(b.print.cornerY), 1e-15);
    EXPECT_TRUE(b.print.frame);
    EXPECT_FALSE(b.print.colourPrinter);
    EXPECT_EQ(11, b.fonts.points[9]);
    EXPECT_EQ("Arial", b.fonts.fonts[9].Face());
    EXPECT_EQ(700, b.fonts.fonts[9].weight);
    EXPECT_EQ(1, b.fonts.fonts[9].italic);
    EXPECT_EQ("Symbol", b.fonts.fonts[1].Face());
    EXPECT_EQ(kLfSymbolCharset, b.fonts.fonts[1].charSet);
    EXPECT_EQ(0x02, b.fonts.fonts[4].pitchAndFamily);
    EXPECT_EQ(0xFFu, b.fonts.colours[3]);
    EXPECT_EQ(1, b.elementColours[0]);
    EXPECT_EQ(21, b.elementColours[1]);
    EXPECT_EQ(60, b.elementColours[14]);
    EXPECT_EQ(RgbColour(0x56, 0x34, 0x12), b.palette[5]);
    EXPECT_EQ(RgbColour(20, 100, 20), b.palette[60]);
    EXPECT_EQ(500, a.ints[0][0]);
    EXPECT_EQ(10, a.ints[0][1]);
    EXPECT_EQ(17, a.ints[0][11]);
    EXPECT_EQ(1.5L, a.reals[0][0]);
    EXPECT_EQ(7, a.bytes[0][0]);
    EXPECT_EQ(-1, a.ints[5][20]);
    EXPECT_EQ(0x5A, a.bytes[5][20]);
    // What the program writes for these values is the fixture itself.
    EXPECT_EQ(f, FileOf(b, a));
}

// Each case changes one word of a good file or cuts it short; every refused read must leave the
// block and arrays as they were, except that a newer-version refusal still stores the version it
// found.
TEST(SettingsBlock, RefusedFilesChangeNothing) {
    const auto good = FileOf(SampleBlock(), SampleArrays());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        SettingsReadStatus status;
    };
    std::vector<Case> cases;
    // Copies the good file and overwrites one 4-byte word at off.
    auto with = [&](std::size_t off, std::int32_t v) {
        auto f = good;
        PutWord(f, off, v);
        return f;
    };
    cases.push_back({"3D file", with(0, kFileKind3D), SettingsReadStatus::WrongKind});
    cases.push_back({"newer", with(4, 56), SettingsReadStatus::NewerVersion});
    cases.push_back({"version 0", with(4, 0), SettingsReadStatus::Damaged});
    // A palette count far past the file's end, or 62 where 61 colours are present, makes the
    // reader run out of bytes, which counts as damage.
    cases.push_back({"palette beyond the file", with(32, 0x7FFFFFFF), SettingsReadStatus::Damaged});
    cases.push_back({"palette of 62 in a file of 61", with(32, 62), SettingsReadStatus::Damaged});
    // A font count of 11 and a colour count of 14 differ from the 10 and 15 the file holds and are
    // refused; layout 3 is refused, while layouts 0, 1 and 2 are read in the tests below.
    cases.push_back({"fonts 11", with(60, 11), SettingsReadStatus::Damaged});
    cases.push_back({"colours 14", with(64, 14), SettingsReadStatus::Damaged});
    cases.push_back({"layout 3", with(76, 3), SettingsReadStatus::Damaged});
    // The cut lengths are empty, inside the header words, at the end of the 20 header words, one
    // byte short of the block, the block alone with no arrays, and one byte short of the whole
    // file.
    for (std::size_t n : {0u, 40u, 80u, 1101u, 1102u, 2991u})
        cases.push_back({"cut", std::vector<std::uint8_t>(good.begin(), good.begin() + n), SettingsReadStatus::Damaged});

    for (const Case& c : cases) {
        SettingsBlock b;
        b.fileKind = kFileKind2D;
        b.left = 77;
        SettingsArrays a;
        a.ints[0][0] = 123;
        const SettingsBlock b0 = b;
        EXPECT_EQ(c.status, ReadSettingsFile(c.bytes, kFileKind2D, b, a)) << c.what << " " << c.bytes.size();
        EXPECT_EQ(77, b.left) << c.what;
        EXPECT_EQ(b0.fonts, b.fonts) << c.what;
        EXPECT_EQ(b0.palette, b.palette) << c.what;
        EXPECT_EQ(b0.print, b.print) << c.what;
        EXPECT_EQ(123, a.ints[0][0]) << c.what;
        if (c.status == SettingsReadStatus::NewerVersion) {
            // The version word is stored even on this refusal, so a caller can read which version
            // the file had.
            EXPECT_EQ(56, b.version);
        }
    }
}

// The count word decides how many colours are read and where the rest of the file starts: colours
// past 61 are skipped, a count under 61 leaves the remaining entries at their old values, and a
// negative count reads as none.
TEST(SettingsBlock, APaletteOfAnyCountIsReadAndItsFirst61ColoursTaken) {
    const auto good = FileOf(SampleBlock(), SampleArrays());
    constexpr std::size_t kPaletteAt = 858;
    const std::size_t kPaletteEnd = kPaletteAt + 4 * kPaletteSize;
    // The file with `count` colours 0x010000 + k in place of the 61 written.
    auto withPalette = [&](std::int32_t count) {
        // The file is rebuilt as the block up to the palette, then count colours 0x010000 + k,
        // then everything after the original 61 colours; the count word is set to match.
        std::vector<std::uint8_t> f(good.begin(), good.begin() + kPaletteAt);
        for (std::int32_t k = 0; k < count; ++k)
            for (int b = 0; b < 4; ++b) f.push_back(std::uint8_t((0x010000 + k) >> (8 * b)));
        f.insert(f.end(), good.begin() + kPaletteEnd, good.end());
        PutWord(f, 32, count);
        return f;
    };
    const struct {
        std::int32_t count;
        int taken;
    } cases[] = {{70, 61}, {61, 61}, {40, 40}, {1, 1}, {0, 0}, {-5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        SettingsBlock b;
        SettingsArrays a;
        const auto before = b.palette;
        ASSERT_EQ(SettingsReadStatus::Ok, ReadSettingsFile(withPalette(c.count), kFileKind2D, b, a));
        for (int k = 0; k < kPaletteSize; ++k)
            ASSERT_EQ(k < c.taken ? std::uint32_t(0x010000 + k) : before[std::size_t(k)], b.palette[std::size_t(k)]) << k;
        // What follows the palette is found where the count puts it.
        EXPECT_EQ(SampleArrays().ints, a.ints);
        EXPECT_EQ(SampleArrays().bytes, a.bytes);
        EXPECT_EQ(60, b.elementColours[14]);
    }
}

TEST(SettingsBlock, ForeignFormatMarksKeepThePaletteButTakeTheRest) {
    auto f = FileOf(SampleBlock(), SampleArrays());
    // Word 17 at offset 68 set to 1 is a foreign format mark: paletteValid is cleared and the
    // palette keeps its values, while fonts and element colours are still read.
    PutWord(f, 68, 1);
    SettingsBlock b;
    SettingsArrays a;
    const auto paletteBefore = b.palette;
    ASSERT_EQ(SettingsReadStatus::Ok, ReadSettingsFile(f, kFileKind2D, b, a));
    EXPECT_FALSE(b.paletteValid);
    EXPECT_EQ(paletteBefore, b.palette);
    EXPECT_EQ("Arial", b.fonts.fonts[9].Face());
    EXPECT_EQ(60, b.elementColours[14]);
}

TEST(SettingsBlock, DefaultIntervalAndUntrustedFields) {
    auto f = FileOf(SampleBlock(), SampleArrays());
    PutWord(f, 36, 0);                       // interval word 0: default 1 cm, not chosen
    PutWord(f, 80, 100000);                  // point size beyond what a slot holds
    std::memset(f.data() + 120 + 28, 'Z', 32);  // face name with no terminator
    f[828 + 2] = 0xFF;                       // element colour -1 / 255...
    f[828 + 3] = 0xFF;
    SettingsBlock b;
    SettingsArrays a;
    // A zero interval reads as about -0.3937 inch; a point size above kMaxPointSize is cut to it;
    // a face name with no terminator keeps its first 31 characters; an element colour whose two
    // bytes are 0xFF reads as 0.
    ASSERT_EQ(SettingsReadStatus::Ok, ReadSettingsFile(f, kFileKind2D, b, a));
    EXPECT_NEAR(-0.3937, static_cast<double>(b.print.interval), 1e-4);
    EXPECT_EQ(kMaxPointSize, b.fonts.points[0]);
    EXPECT_EQ(std::string(31, 'Z'), b.fonts.fonts[0].Face());
    EXPECT_EQ(0, b.elementColours[1]);
}

TEST(SettingsBlock, OlderLayoutsAreRead) {
    const SettingsBlock b0 = SampleBlock();
    const SettingsArrays a0 = SampleArrays();
    // Layout 1: the 18 arrays then 256 bytes.
    auto f1 = FileOf(b0, a0);
    // The layout word at offset 76 decides how much follows the block, and the 256 0xEE bytes
    // after the arrays must be ignored.
    PutWord(f1, 76, 1);
    f1.insert(f1.end(), 256, 0xEE);
    // Layout 0: the first nine arrays then 256 bytes.
    ByteWriter w0;
    SettingsBlock blk = b0;
    WriteSettingsBlock(w0, blk);
    for (int k = 0; k < 3; ++k)
        for (auto v : a0.ints[k]) w0.i32(v);
    for (int k = 0; k < 3; ++k)
        for (auto v : a0.reals[k]) w0.ext(v);
    for (int k = 0; k < 3; ++k)
        for (auto v : a0.bytes[k]) w0.u8(v);
    w0.zeros(256);
    auto f0 = w0.data();
    // The block was written with layout 2, so the layout word is set to 0 afterwards.
    PutWord(f0, 76, 0);

    SettingsBlock b;
    SettingsArrays a;
    ASSERT_EQ(SettingsReadStatus::Ok, ReadSettingsFile(f1, kFileKind2D, b, a));
    EXPECT_EQ(a0.ints, a.ints);
    EXPECT_EQ(a0.bytes, a.bytes);
    EXPECT_EQ(1, b.layout);

    SettingsArrays z;
    // Array group 4 is not in a layout 0 file, so the marker placed here must survive the read.
    z.ints[4][3] = 99;
    ASSERT_EQ(SettingsReadStatus::Ok, ReadSettingsFile(f0, kFileKind2D, b, z));
    EXPECT_EQ(a0.ints[2], z.ints[2]);
    EXPECT_EQ(99, z.ints[4][3]);  // arrays the file does not hold keep their values
    EXPECT_EQ(0, b.layout);
}

// A width larger than the screen becomes the screen width at left 0; a window that sticks out or
// starts off screen moves to 50 if it then fits, or else to the screen edge minus its width (1280
// - 1250 = 30); a zero or negative size becomes 60.
TEST(SettingsBlock, PlacementIsClampedFullyOntoTheScreen) {
    struct Case {
        int l, t, w, h;
        int el, et, ew, eh;
    } cases[] = {
        {100, 100, 500, 400, 100, 100, 500, 400},
        {100, 0, 1500, 400, 0, 0, 1280, 400},      // wider than the screen
        {900, 700, 500, 400, 50, 50, 500, 400},    // sticks out: moved to 50
        {-30, -5, 500, 400, 50, 50, 500, 400},     // off the top-left
        {1250, 10, 1250, 400, 30, 10, 1250, 400},  // 50 is not enough
        {0, 0, 0, -5, 0, 0, 60, 60},
    };
    for (const Case& c : cases) {
        std::int32_t l = c.l, t = c.t, w = c.w, h = c.h;
        ClampPlacementToScreen(l, t, w, h, 1280, 1024);
        EXPECT_EQ(c.el, l) << c.l;
        EXPECT_EQ(c.et, t) << c.t;
        EXPECT_EQ(c.ew, w) << c.w;
        EXPECT_EQ(c.eh, h) << c.h;
    }
}
