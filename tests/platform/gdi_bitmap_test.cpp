// Memory bitmaps and BMP files: round trip, the layouts other programs write, and refusal of
// damaged or oversized files.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <fstream>
#include <functional>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

// Each pixel's colour comes from its position: red x*19 (0..228), green y*36 (0..216), blue x*y
// (at most 12*6 = 72, so the mask never changes it).
TMemoryBitmap samplePicture() {
    TMemoryBitmap b(13, 7);  // odd width: rows carry padding
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) b.SetPixel(x, y, TColor(x * 19, y * 36, (x * y) & 255));
    return b;
}

// Writes the bytes exactly as given, so a cut or patched encoding can be put on disk for LoadBmp.
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& b) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The ASSERT inside this helper returns from the helper at the first differing pixel and reports
// its coordinates; the calling test goes on.
void expectSamePixels(const TMemoryBitmap& a, const TMemoryBitmap& b) {
    ASSERT_EQ(a.Size(), b.Size());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
}

TEST(GdiBitmap, BmpRoundTripIsStandard24Bit) {
    test::TempDir dir;
    const TMemoryBitmap pic = samplePicture();
    const std::string path = dir.file("p.bmp");
    ASSERT_TRUE(pic.SaveBmp(path));
    // Each 13-pixel row is 39 bytes, padded to 40, so the file is 54 + 7 * 40 = 334 bytes; 334
    // fits in the two low bytes of the size field.
    const std::vector<std::uint8_t> bytes = pic.EncodeBmp();
    // Header fields: 'BM', file size, pixel offset 54, 40-byte info header, 24 bits, no compression.
    ASSERT_EQ(bytes.size(), 54u + 7u * 40u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(bytes[2] | (bytes[3] << 8), int(bytes.size()));
    EXPECT_EQ(bytes[10], 54);
    EXPECT_EQ(bytes[14], 40);
    EXPECT_EQ(bytes[28], 24);
    EXPECT_EQ(bytes[30], 0);
    // Another reader agrees.
    QImage q(QString::fromStdString(path));
    ASSERT_FALSE(q.isNull());
    // The pixel at (12, 6) is (228, 216, 72) by the formula of samplePicture.
    EXPECT_EQ(q.pixel(12, 6), qRgb(12 * 19, 6 * 36, 72));
    TMemoryBitmap back;
    ASSERT_TRUE(TMemoryBitmap::LoadBmp(path, back));
    expectSamePixels(pic, back);
}

TEST(GdiBitmap, ReadsPaletteAndTopDownLayoutsOfOtherWriters) {
    test::TempDir dir;
    const TMemoryBitmap pic = samplePicture();
    // Qt writes 8-bit palette files for indexed images and 32-bit ones for ARGB.
    QImage indexed = pic.Image().convertToFormat(QImage::Format_Indexed8);
    ASSERT_TRUE(indexed.save(QString::fromStdString(dir.file("i8.bmp")), "BMP"));
    TMemoryBitmap back;
    ASSERT_TRUE(TMemoryBitmap::LoadBmp(dir.file("i8.bmp"), back));
    EXPECT_EQ(back.Size(), pic.Size());
    // The expected colour is taken from the indexed image rather than from the original, since
    // conversion to a palette may change colours.
    EXPECT_EQ(back.Pixel(3, 3), TColor(indexed.pixel(3, 3) >> 16 & 255, indexed.pixel(3, 3) >> 8 & 255, indexed.pixel(3, 3) & 255));
    // A top-down file: negative height.
    std::vector<std::uint8_t> b = pic.EncodeBmp();
    // Offset 22 is the height field: the 14-byte file header plus 8 bytes into the info header. -7
    // is written little-endian in two's complement.
    const std::int32_t negH = -7;
    for (int i = 0; i < 4; ++i) b[22 + i] = std::uint8_t(std::uint32_t(negH) >> (8 * i));
    ASSERT_TRUE(TMemoryBitmap::DecodeBmp(b, back));
    // The file stores the bottom row first, so once the height reads as top-down that row becomes
    // row 0.
    EXPECT_EQ(back.Pixel(0, 0), pic.Pixel(0, 6));
}

TEST(GdiBitmap, DamagedFilesAreRefused) {
    const std::vector<std::uint8_t> good = samplePicture().EncodeBmp();
    // Writes v little-endian into n bytes at `at`; `at()` throws if a patch falls past the end,
    // rather than writing out of bounds.
    auto patch = [](std::vector<std::uint8_t> b, std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.at(at + std::size_t(i)) = std::uint8_t(v >> (8 * i));
        return b;
    };
    auto patch32 = [&](std::vector<std::uint8_t> b, std::size_t at, std::uint32_t v) { return patch(std::move(b), at, v, 4); };
    auto patch16 = [&](std::vector<std::uint8_t> b, std::size_t at, std::uint16_t v) { return patch(std::move(b), at, v, 2); };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 5);
    std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 30);
    std::vector<std::uint8_t> notBmp = good;
    notBmp[0] = 'P';
    // Offsets: 10 pixel offset, 14 info header size, 18 width, 22 height, 26 planes, 28 bit count,
    // 30 compression, 46 palette entries. "too many pixels" asks for 16000 * 16000 = 256 million,
    // and "palette too long" gives an 8-bit file 1000 entries, far more than its 334 bytes hold.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"signature", notBmp},
        {"header cut", headerOnly},
        {"pixels cut", truncated},
        {"zero width", patch32(good, 18, 0)},
        {"negative width", patch32(good, 18, 0xFFFFFFF0u)},
        {"huge width", patch32(good, 18, 100000)},
        {"too many pixels", patch32(patch32(good, 18, 16000), 22, 16000)},
        {"zero height", patch32(good, 22, 0)},
        {"planes", patch16(good, 26, 2)},
        {"bit count", patch16(good, 28, 7)},
        {"compression", patch32(good, 30, 1)},
        {"info header size", patch32(good, 14, 41)},
        {"pixel offset past end", patch32(good, 10, 0x7FFFFFF0u)},
        {"pixel offset inside header", patch32(good, 10, 20)},
        {"palette too long", patch32(patch16(good, 28, 8), 46, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The target is filled first, so a refusal must be shown to leave it as it was.
        TMemoryBitmap out(2, 2);
        out.Fill(TColor(1, 2, 3));
        EXPECT_FALSE(TMemoryBitmap::DecodeBmp(c.bytes, out));
        EXPECT_EQ(out.Pixel(0, 0), TColor(1, 2, 3));  // untouched
    }
    test::TempDir dir;
    writeBytes(dir.file("bad.bmp"), truncated);
    TMemoryBitmap out;
    EXPECT_FALSE(TMemoryBitmap::LoadBmp(dir.file("bad.bmp"), out));
    EXPECT_FALSE(TMemoryBitmap::LoadBmp(dir.file("missing.bmp"), out));
}

TEST(GdiBitmap, FailedSaveKeepsTheOldFile) {
    test::TempDir dir;
    const std::string path = dir.file("keep.bmp");
    ASSERT_TRUE(samplePicture().SaveBmp(path));
    // A default bitmap has no pixels, so nothing is written and the earlier file must still load
    // afterwards.
    EXPECT_FALSE(TMemoryBitmap().SaveBmp(path));  // nothing to write
    EXPECT_FALSE(samplePicture().SaveBmp(dir.file("no/such/folder/x.bmp")));
    TMemoryBitmap back;
    EXPECT_TRUE(TMemoryBitmap::LoadBmp(path, back));
}

TEST(GdiBitmap, CopiesAreIndependentAndCompatibleBitmapsTakeTheDCResolution) {
    TMemoryBitmap a(4, 4);
    TMemoryBitmap b = a;
    b.SetPixel(1, 1, TColor(255, 0, 0));
    // Writing into the copy leaves the original white, the colour a new bitmap starts with.
    EXPECT_EQ(a.Pixel(1, 1), TColor(255, 255, 255));
    EXPECT_EQ(a.Pixel(9, 9), kClrInvalid);
    TDC dc(a);
    TMemoryBitmap c = TMemoryBitmap::CompatibleWith(dc, 30, 20);
    EXPECT_EQ(c.Size(), TSize(30, 20));
    // A zero width counts as empty even with a non-zero height.
    EXPECT_EQ(TMemoryBitmap(0, 5).IsEmpty(), true);
}

// The content key stays while a bitmap is only read (also as the source of a copy) and changes
// with every way of drawing into it; copying areas takes exactly their pixels.
TEST(GdiBitmap, ContentKeyFollowsChangesAndAreasCopyTheirPixels) {
    TMemoryBitmap a(40, 30), b(40, 30);
    b.Fill(TColor(0, 0, 255));
    std::uint64_t key = a.ContentKey();
    // Each call compares against the key seen at the previous call and then stores the new one, so
    // each check covers only what happened since the last.
    auto changed = [&] {
        const std::uint64_t k = a.ContentKey();
        const bool c = k != key;
        key = k;
        return c;
    };
    EXPECT_EQ(a.Pixel(3, 3), TColor(255, 255, 255));
    {
        // Here `a` is only the source of a copy into `b`; the context is scoped so it ends before
        // the key is read.
        TDC other(b);
        other.DrawBitmap(TRect(0, 0, 40, 30), a, TRect(0, 0, 40, 30));
    }
    const TMemoryBitmap shared = a;
    EXPECT_FALSE(changed());
    {
        // The drawing context ends with its scope, before the key is compared.
        TDC dc(a);
        dc.LineTo(5, 5);
    }
    EXPECT_TRUE(changed());
    a.SetPixel(1, 1, TColor(1, 2, 3));
    EXPECT_TRUE(changed());
    a.Fill(TColor(255, 255, 255));
    EXPECT_TRUE(changed());
    b.Fill(TColor(0, 0, 255));
    // The first two areas overlap, and the third reaches past the 40 x 30 bitmaps, so only 35..39
    // by 25..29 of it can be copied.
    const std::array<TRect, 3> areas = {TRect(2, 3, 6, 5), TRect(4, 4, 9, 8), TRect(35, 25, 60, 60)};
    ASSERT_TRUE(a.CopyAreasFrom(b, areas));
    EXPECT_TRUE(changed());
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            bool inside = false;
            // Areas are half-open: right and bottom are excluded.
            for (const TRect& r : areas) inside = inside || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
            ASSERT_EQ(a.Pixel(x, y), inside ? TColor(0, 0, 255) : TColor(255, 255, 255)) << x << "," << y;
        }
    // A source of another size is refused, and `a` is left unchanged, so its key must not move.
    EXPECT_FALSE(a.CopyAreasFrom(TMemoryBitmap(41, 30), areas));
    EXPECT_FALSE(changed());
}

}  // namespace
}  // namespace marlith
