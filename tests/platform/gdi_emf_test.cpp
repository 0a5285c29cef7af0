// Enhanced metafiles: the recorder writes real EMF records with a correct header; the player
// draws them back as the direct drawing does; damaged metafiles are refused or played safely;
// an outside reader (emf2svg) reads what we write.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/emf_records.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/recording_sink.h"
#include "tests/platform/fuzz/emf_check.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

constexpr int kW = 240;
constexpr int kH = 160;

// A 96-dpi reference screen.
TReferenceDevice refScreen() {
    TReferenceDevice d;
    d.pixels = TSize(960, 540);
    d.millimeters = TSize(254, 143);
    return d;
}

// The frame of a kW x kH client area in 0.01 mm, as the graph windows compute it.
TRect clientFrame(const TReferenceDevice& d) {
    const double kx = d.millimeters.cx * 100.0 / d.pixels.cx, ky = d.millimeters.cy * 100.0 / d.pixels.cy;
    return TRect(0, 0, int(std::lround(kW * kx)), int(std::lround(kH * ky)));
}

// The same drawing goes to the screen bitmap and the metafile.
void drawScene(TDC& dc) { fuzz::DrawSampleScene(dc); }

TMetafile recordScene(std::u16string description = u"marlith v.1\0curva.kx2\0\0") {
    TMetafileDC mdc(refScreen(), clientFrame(refScreen()), std::move(description));
    drawScene(mdc);
    return mdc.Close();
}

int differingPixels(const TMemoryBitmap& a, const TMemoryBitmap& b) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) n += !(a.Pixel(x, y) == b.Pixel(x, y));
    return n;
}

TEST(GdiEmf, HeaderCountsBoundsFrameAndDescription) {
    using namespace std::string_literals;
    const std::u16string desc = u"marlith v.1\0/home/u/curva.kx2\0\0"s;
    const TMetafile mf = recordScene(desc);
    ASSERT_FALSE(mf.IsEmpty());
    emf::Header h;
    std::vector<emf::Record> recs;
    ASSERT_TRUE(emf::Parse(mf.Bytes(), h, recs));
    EXPECT_EQ(h.nBytes, mf.Bytes().size());
    EXPECT_EQ(h.nRecords, recs.size());
    EXPECT_EQ(recs.front().type, emf::EMR_HEADER);
    EXPECT_EQ(recs.back().type, emf::EMR_EOF);
    EXPECT_EQ(h.frame, clientFrame(refScreen()));
    EXPECT_EQ(h.description, desc);
    EXPECT_EQ(mf.Description(), desc);
    EXPECT_EQ(h.devicePixels, TSize(960, 540));
    EXPECT_EQ(h.deviceMillimeters, TSize(254, 143));
    EXPECT_EQ(mf.NaturalSize(), TSize(kW, kH));
    // The drawing fills the client area, so the bounds are its pixels (inclusive corners).
    EXPECT_LE(h.bounds.left, 0);
    EXPECT_LE(h.bounds.top, 0);
    EXPECT_GE(h.bounds.right, kW - 1);
    EXPECT_GE(h.bounds.bottom, kH - 1);

    // Handles: every object selected or deleted was created and is still alive, and nHandles
    // is one more than the largest handle.
    std::set<std::uint32_t> live;
    std::uint32_t maxHandle = 0;
    std::map<std::uint32_t, int> seen;
    for (const emf::Record& r : recs) {
        ++seen[r.type];
        switch (r.type) {
            case emf::EMR_CREATEPEN:
            case emf::EMR_EXTCREATEPEN:
            case emf::EMR_CREATEBRUSHINDIRECT:
            case emf::EMR_EXTCREATEFONTINDIRECTW:
                EXPECT_FALSE(live.count(r.u32(8))) << "handle created twice";
                live.insert(r.u32(8));
                maxHandle = std::max(maxHandle, r.u32(8));
                break;
            case emf::EMR_SELECTOBJECT:
                if (!(r.u32(8) & emf::kStockObject)) {
                    EXPECT_TRUE(live.count(r.u32(8))) << "selects a freed handle";
                }
                break;
            case emf::EMR_DELETEOBJECT:
                EXPECT_TRUE(live.count(r.u32(8))) << "frees a freed handle";
                live.erase(r.u32(8));
                break;
            default: break;
        }
    }
    EXPECT_TRUE(live.empty()) << "objects left alive at the end";
    EXPECT_EQ(h.nHandles, maxHandle + 1);
    for (std::uint32_t t : {emf::EMR_CREATEPEN, emf::EMR_EXTCREATEPEN, emf::EMR_CREATEBRUSHINDIRECT,
                            emf::EMR_EXTCREATEFONTINDIRECTW, emf::EMR_SELECTOBJECT, emf::EMR_DELETEOBJECT,
                            emf::EMR_MOVETOEX, emf::EMR_LINETO, emf::EMR_POLYLINE16, emf::EMR_POLYGON16,
                            emf::EMR_RECTANGLE, emf::EMR_ELLIPSE, emf::EMR_EXTTEXTOUTW, emf::EMR_SETTEXTCOLOR,
                            emf::EMR_SETBKMODE, emf::EMR_SETTEXTALIGN, emf::EMR_SAVEDC, emf::EMR_RESTOREDC,
                            emf::EMR_SETPIXELV})
        EXPECT_GT(seen[t], 0) << "record type " << t;
}

// The bounds a record carries and those of the header, against the points drawn.
TEST(GdiEmf, HeaderAndRecordBoundsAreThoseOfThePoints) {
    auto boundsOf = [](const TMetafile& mf, std::uint32_t type) {
        emf::Header h;
        std::vector<emf::Record> recs;
        EXPECT_TRUE(emf::Parse(mf.Bytes(), h, recs));
        for (const emf::Record& r : recs)
            if (r.type == type) return r.rectl(8);
        ADD_FAILURE() << "no record of type " << type;
        return TRect();
    };
    {  // fills and pixels: the header holds exactly the pixels, inclusive corners
        TMetafileDC mdc(refScreen(), TRect(0, 0, -1, -1));
        mdc.FillRect(TRect(7, 9, 31, 40), TBrush(TColor(255, 0, 0)));
        mdc.SetPixel(3, 50, TColor(0, 0, 255));
        const TMetafile mf = mdc.Close();
        EXPECT_EQ(TRect(3, 9, 30, 50), mf.Bounds());
        // The frame follows from them through the reference device's 0.01 mm per pixel.
        EXPECT_EQ(TRect(3 * 25400 / 960, 9 * 14300 / 540, 30 * 25400 / 960, 50 * 14300 / 540), mf.Frame());
    }
    {  // a polyline of 16-bit points and a polygon beyond them
        TMetafileDC mdc(refScreen(), TRect(0, 0, 100, 100));
        const std::array<TPoint, 3> line = {TPoint(10, 20), TPoint(50, 5), TPoint(-3, 40)};
        mdc.Polyline(line);
        const TMetafile lines = mdc.Close();
        EXPECT_EQ(TRect(-3, 5, 50, 40), boundsOf(lines, emf::EMR_POLYLINE16));
        // A one-pixel pen: the points' box and one pixel around it.
        EXPECT_EQ(TRect(-4, 4, 51, 41), lines.Bounds());

        TMetafileDC big(refScreen(), TRect(0, 0, 100, 100));
        const std::array<TPoint, 3> tri = {TPoint(0, 0), TPoint(40000, -2), TPoint(5, 70000)};
        big.Polygon(tri);
        EXPECT_EQ(TRect(0, -2, 40000, 70000), boundsOf(big.Close(), emf::EMR_POLYGON));
    }
    {  // a text: its box from the reference point, the extent and the alignment
        TMetafileDC mdc(refScreen(), TRect(0, 0, 100, 100));
        mdc.SelectFont(TFont("Arial", -14));
        const TSize ext = mdc.GetTextExtent("Hola");
        const TTextMetrics tm = mdc.GetTextMetrics();
        mdc.TextOut(20, 30, "Hola");
        mdc.SetTextAlign(kTaRight | kTaBaseline);
        mdc.TextOut(200, 130, "Hola");
        const TMetafile mf = mdc.Close();
        emf::Header h;
        std::vector<emf::Record> recs;
        ASSERT_TRUE(emf::Parse(mf.Bytes(), h, recs));
        std::vector<TRect> boxes;
        for (const emf::Record& r : recs)
            if (r.type == emf::EMR_EXTTEXTOUTW) boxes.push_back(r.rectl(8));
        ASSERT_EQ(2u, boxes.size());
        EXPECT_EQ(TRect(20, 30, 20 + ext.cx - 1, 30 + ext.cy - 1), boxes[0]);
        EXPECT_EQ(TRect(200 - ext.cx, 130 - tm.ascent, 199, 130 - tm.ascent + ext.cy - 1), boxes[1]);
        EXPECT_EQ(TRect(20, 30, 199, 130 - tm.ascent + ext.cy - 1), mf.Bounds());
    }
    {  // a block of pixels
        TMemoryBitmap src(4, 3);
        TMetafileDC mdc(refScreen(), TRect(0, 0, 100, 100));
        {
            TDC sdc(src);
            mdc.StretchBlt(TRect(11, 12, 19, 18), sdc, TRect(0, 0, 4, 3));
        }
        const TMetafile mf = mdc.Close();
        EXPECT_EQ(TRect(11, 12, 18, 17), boundsOf(mf, emf::EMR_STRETCHDIBITS));
        EXPECT_EQ(TRect(11, 12, 18, 17), mf.Bounds());
    }
}

TEST(GdiEmf, OurRecordsReadBack) {
    const TMetafile mf = recordScene();
    emf::Header h;
    std::vector<emf::Record> recs;
    ASSERT_TRUE(emf::Parse(mf.Bytes(), h, recs));
    std::vector<emf::LogPen> pens;
    std::vector<std::u16string> texts;
    std::vector<std::u16string> faces;
    for (const emf::Record& r : recs) {
        emf::LogPen p;
        if (emf::ReadPen(r, p)) pens.push_back(p);
        emf::LogFontW f;
        if (emf::ReadFont(r, f)) faces.push_back(f.faceName);
        TPoint ref;
        std::uint32_t opt;
        TRect box;
        std::u16string text;
        if (emf::ReadText(r, ref, opt, box, text)) texts.push_back(text);
    }
    // Pen styles in drawing order after the initial pen: solid, dot, dash, dash-dot, dash-dot-dot,
    // then the wide dashed pen as a geometric pen.
    ASSERT_GE(pens.size(), 7u);
    const std::array<std::uint32_t, 5> styles = {emf::PS_SOLID, emf::PS_DOT, emf::PS_DASH, emf::PS_DASHDOT,
                                                 emf::PS_DASHDOTDOT};
    for (std::size_t i = 0; i < styles.size(); ++i) {
        EXPECT_EQ(pens[1 + i].style & emf::PS_STYLE_MASK, styles[i]);
        EXPECT_EQ(pens[1 + i].color, TColor(200, 0, 0));
    }
    EXPECT_EQ(pens[6].style & emf::PS_STYLE_MASK, emf::PS_DASH);
    EXPECT_TRUE(pens[6].style & emf::PS_GEOMETRIC);
    EXPECT_EQ(pens[6].width, 3);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], u"Curva y=x\u00b2");
    EXPECT_EQ(texts[1], u"\u03b1\u03b2\u03c0");  // Symbol bytes go out as Greek letters
    EXPECT_NE(std::find(faces.begin(), faces.end(), u"Arial"), faces.end());
}

TEST(GdiEmf, PlayingGivesTheDirectDrawing) {
    TMemoryBitmap direct(kW, kH);
    {
        TDC dc(direct);
        drawScene(dc);
    }
    const TMetafile mf = recordScene();
    TMemoryBitmap played(kW, kH);
    {
        TDC dc(played);
        dc.SelectPen(TPen(TColor(1, 2, 3), 5));
        ASSERT_TRUE(mf.Play(dc, TRect(0, 0, kW, kH)));
        EXPECT_EQ(dc.Pen(), TPen(TColor(1, 2, 3), 5));  // the DC's state is the same afterwards
    }
    const int diff = differingPixels(direct, played);
    EXPECT_LE(diff, kW * kH / 200) << "pixels differ: " << diff;
    EXPECT_EQ(played.Pixel(5, 5), TColor(0, 0, 255));
    EXPECT_EQ(played.Pixel(45, 80), TColor(255, 220, 0));
}

TEST(GdiEmf, PlayingScalesTheFrameOntoTheRectangle) {
    const TMetafile mf = recordScene();
    TMemoryBitmap big(2 * kW + 20, 2 * kH + 20);
    {
        TDC dc(big);
        ASSERT_TRUE(mf.Play(dc, TRect(20, 20, 20 + 2 * kW, 20 + 2 * kH)));
    }
    EXPECT_EQ(big.Pixel(10, 10), TColor(255, 255, 255));  // outside the rectangle
    EXPECT_EQ(big.Pixel(20 + 2 * 45, 20 + 2 * 80), TColor(255, 220, 0));  // inside the rectangle shape
    EXPECT_EQ(big.Pixel(20 + 2 * 100, 20 + 2 * 10), TColor(200, 0, 0));  // the solid line
    EXPECT_FALSE(mf.Play(*std::make_unique<TDC>(big).get(), TRect(0, 0, 0, 10)));
}

TEST(GdiEmf, MetafileDrawingIntoAMetafileNests) {
    const TMetafile inner = recordScene();
    TMetafileDC outer(refScreen(), TRect(0, 0, -1, -1));
    ASSERT_TRUE(inner.Play(outer, TRect(0, 0, kW, kH)));
    const TMetafile mf = outer.Close();
    ASSERT_FALSE(mf.IsEmpty());
    EXPECT_TRUE(outer.IsClosed());
    TMemoryBitmap a(kW, kH), b(kW, kH);
    {
        TDC dc(a);
        inner.Play(dc, TRect(0, 0, kW, kH));
    }
    {
        TDC dc(b);
        mf.Play(dc, TRect(0, 0, kW, kH));
    }
    EXPECT_LE(differingPixels(a, b), kW * kH / 200);
}

TEST(GdiEmf, SaveLoadAndCopy) {
    test::TempDir dir;
    const TMetafile mf = recordScene();
    ASSERT_TRUE(mf.Save(dir.file("a.emf")));
    TMetafile back;
    ASSERT_TRUE(TMetafile::Load(dir.file("a.emf"), back));
    EXPECT_EQ(back, mf);
    TMetafile copy = back;
    EXPECT_EQ(copy.Frame(), mf.Frame());
    EXPECT_EQ(copy.Bytes(), mf.Bytes());
    EXPECT_FALSE(TMetafile::Load(dir.file("none.emf"), back));
    // The size limit: a file of exactly the limit is read, one byte more is not.
    const std::size_t size = mf.Bytes().size();
    EXPECT_TRUE(TMetafile::Load(dir.file("a.emf"), back, size));
    EXPECT_FALSE(TMetafile::Load(dir.file("a.emf"), back, size - 1));
}

TEST(GdiEmf, DamagedMetafilesAreRefusedForTheirReason) {
    const std::vector<std::uint8_t> good = recordScene().Bytes();
    auto with32 = [&](std::size_t at, std::uint32_t v) {
        std::vector<std::uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b.at(at + std::size_t(i)) = std::uint8_t(v >> (8 * i));
        return b;
    };
    // Offsets of the second record (right after the header) and of the end record (the last 20).
    const std::size_t second = good[4] | (good[5] << 8);
    const std::size_t eof = good.size() - 20;
    using emf::Refusal;
    const std::vector<std::tuple<const char*, std::vector<std::uint8_t>, Refusal>> cases = {
        {"empty", {}, Refusal::TooShort},
        {"too short", std::vector<std::uint8_t>(good.begin(), good.begin() + 87), Refusal::TooShort},
        {"first record not a header", with32(0, emf::EMR_EOF), Refusal::NotAHeader},
        {"signature", with32(40, 0x12345678), Refusal::NoSignature},
        {"header size below its fixed part", with32(4, 84), Refusal::HeaderSize},
        {"header size not a multiple of 4", with32(4, 110), Refusal::HeaderSize},
        {"header size past the data", with32(4, std::uint32_t(good.size() + 4)), Refusal::HeaderSize},
        {"description past the header", with32(64, 0x100000), Refusal::DescriptionOutside},
        {"description inside the fixed part", with32(64, 80), Refusal::DescriptionOutside},
        {"nBytes beyond the data", with32(48, std::uint32_t(good.size() + 4)), Refusal::TotalSize},
        {"nBytes below a header", with32(48, 84), Refusal::TotalSize},
        {"truncated file", std::vector<std::uint8_t>(good.begin(), good.end() - 20), Refusal::TotalSize},
        {"total size ends inside a record start", with32(48, std::uint32_t(eof + 4)), Refusal::TruncatedRecord},
        {"total size ends inside a record", with32(48, std::uint32_t(eof + 12)), Refusal::RecordSize},
        {"record size zero", with32(second + 4, 0), Refusal::RecordSize},
        {"record size below 8", with32(second + 4, 4), Refusal::RecordSize},
        {"record size odd", with32(second + 4, 13), Refusal::RecordSize},
        {"record size past the end", with32(second + 4, 0x7FFFFFF0u), Refusal::RecordSize},
        {"no end record", with32(eof, emf::EMR_SETPIXELV), Refusal::NoEndRecord},
    };
    for (const auto& [what, bytes, why] : cases) {
        SCOPED_TRACE(what);
        emf::Header h;
        std::vector<std::uint32_t> offsets{1, 2};
        EXPECT_EQ(why, emf::Index(bytes, h, offsets)) << emf::RefusalText(emf::Index(bytes, h, offsets));
        EXPECT_TRUE(offsets.empty());
        std::vector<emf::Record> recs;
        std::string error;
        EXPECT_FALSE(emf::Parse(bytes, h, recs, &error));
        EXPECT_EQ(emf::RefusalText(why), error);
        TMetafile out = recordScene(u"keep");
        EXPECT_FALSE(TMetafile::FromBytes(bytes, out));
        EXPECT_EQ(out.Description(), u"keep");
    }
    // The limits themselves are accepted: a total size of exactly the bytes there are, bytes
    // after the end record left out, a picture of nothing but a header and the end record.
    emf::Header h;
    std::vector<std::uint32_t> offsets;
    ASSERT_EQ(Refusal::None, emf::Index(good, h, offsets));
    EXPECT_EQ(good.size(), h.nBytes);
    EXPECT_EQ(eof, offsets.back());
    std::vector<std::uint8_t> longer = good;
    longer.insert(longer.end(), 12, 0xEE);
    TMetafile mf;
    ASSERT_TRUE(TMetafile::FromBytes(longer, mf));
    EXPECT_EQ(good, mf.Bytes());
    const std::vector<std::uint8_t> bare = emf::Writer(TRect(0, 0, 10, 10), TSize(960, 540), TSize(254, 143), u"").Finish();
    EXPECT_EQ(108u + 20u, bare.size());
    EXPECT_EQ(Refusal::None, emf::Index(bare, h, offsets));
}

TEST(GdiEmf, CorruptedRecordsPlayWithoutHarm) {
    // Damage inside records (counts, offsets, handles) must never read or write out of bounds.
    const std::vector<std::uint8_t> good = recordScene().Bytes();
    std::mt19937 rng(12345);
    std::uniform_int_distribution<std::size_t> pos(200, good.size() - 21);
    std::uniform_int_distribution<int> byte(0, 255);
    TMemoryBitmap canvas(kW, kH);
    TDC dc(canvas);
    int played = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> b = good;
        for (int k = 0; k < 4; ++k) b[pos(rng)] = std::uint8_t(byte(rng));
        TMetafile mf;
        if (TMetafile::FromBytes(b, mf)) {
            mf.Play(dc, TRect(0, 0, kW, kH));
            ++played;
        }
    }
    EXPECT_GT(played, 0);
}

TEST(GdiEmf, ExtremeValuesPlayWithoutHarm) {
    // Values at the ends of their ranges in every field that the player computes with.
    constexpr std::uint32_t kMin = 0x80000000u, kMax = 0x7FFFFFFFu;
    emf::Writer w(TRect(kMin, kMin, kMax, kMax), TSize(960, 540), TSize(254, 143), u"");
    emf::LogFontW f;
    f.height = std::int32_t(kMin);
    f.width = std::int32_t(kMin);
    f.escapement = std::int32_t(kMin);
    f.faceName = u"Arial";
    w.SelectObject(w.CreateFont(f));
    emf::LogPen pen;
    pen.width = std::int32_t(kMin);
    pen.style = emf::PS_GEOMETRIC | emf::PS_DASH;
    w.SelectObject(w.CreatePen(pen));
    w.MoveTo(TPoint(std::int32_t(kMin), std::int32_t(kMin)));
    w.LineTo(TPoint(std::int32_t(kMax), std::int32_t(kMax)));
    w.Rectangle(TRect(std::int32_t(kMin), std::int32_t(kMin), std::int32_t(kMax), std::int32_t(kMax)));
    w.Ellipse(TRect(std::int32_t(kMax), std::int32_t(kMax), std::int32_t(kMin), std::int32_t(kMin)));
    const std::array<int, 1> dx = {5};
    w.TextOutW(TPoint(std::int32_t(kMax), std::int32_t(kMin)), u"x", dx, TRect(0, 0, 5, 5));
    const std::uint32_t px = 0x00FF0000;
    w.StretchDIBits(TRect(0, 0, 1, 1), 1, 1, &px);
    // The same bitmap record with destination and source fields at their limits.
    std::vector<std::uint8_t> bytes = w.Finish();
    emf::Header h;
    std::vector<emf::Record> recs;
    ASSERT_TRUE(emf::Parse(bytes, h, recs));
    for (const emf::Record& r : recs)
        if (r.type == emf::EMR_STRETCHDIBITS) {
            const std::size_t at = std::size_t(r.data.data() - bytes.data());
            for (std::size_t off : {24u, 28u, 32u, 36u, 40u, 44u, 72u, 76u})
                for (int i = 0; i < 4; ++i) bytes[at + off + std::size_t(i)] = std::uint8_t((off % 8 ? kMax : kMin) >> (8 * i));
        }
    TMetafile mf;
    ASSERT_TRUE(TMetafile::FromBytes(bytes, mf));
    (void)mf.NaturalSize();
    TMemoryBitmap bmp(50, 50);
    TDC dc(bmp);
    EXPECT_TRUE(mf.Play(dc, TRect(0, 0, 50, 50)));
    EXPECT_TRUE(mf.Play(dc, TRect(0, 0, 1, 1)));
}

std::uint32_t f32bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Every point and box the player handed the device context, from a recording sink's lines.
std::vector<long long> drawnNumbers(const TRecordingSink& rec) {
    std::vector<long long> out;
    for (const std::string& line : rec.Lines()) {
        if (line.rfind("MoveTo", 0) && line.rfind("LineTo", 0) && line.rfind("Polyline", 0)) continue;
        std::istringstream in(line.substr(line.find(' ')));
        long long v;
        while (in >> v) out.push_back(v);
    }
    return out;
}

TEST(GdiEmf, WorldTransformsThatStopBeingFiniteAreRefused) {
    // The picture of the fault: nine MODIFYWORLDTRANSFORM records of scale 1e38 after an 88-byte
    // header, then a line and the end record. Their product is no longer a finite number.
    std::vector<std::uint8_t> bytes;
    {
        std::ifstream in(test::testDataDir() / "fuzz" / "corpus" / "emf" / "regress-world-transform-overflow",
                         std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_EQ(448u, bytes.size());
    TMetafile mf;
    ASSERT_TRUE(TMetafile::FromBytes(bytes, mf));
    emf::Header h;
    std::vector<emf::Record> recs;
    ASSERT_TRUE(emf::Parse(bytes, h, recs));
    int scaling = 0;
    for (const emf::Record& r : recs)
        scaling += r.type == emf::EMR_MODIFYWORLDTRANSFORM && r.f32(8) == 1e38f && r.f32(20) == 1e38f &&
                   r.u32(32) == emf::MWT_LEFTMULTIPLY;
    EXPECT_EQ(9, scaling);

    TMemoryBitmap bmp(50, 50);
    TDC dc(bmp);
    TRecordingSink rec;
    dc.SetSink(&rec);
    ASSERT_TRUE(mf.Play(dc, TRect(0, 0, 50, 50)));
    dc.SetSink(nullptr);
    // The line is drawn with the last transform that stayed finite: its points are numbers
    // within the player's range, never what a conversion of "not a number" gives.
    ASSERT_EQ(1u, rec.LinesOf("LineTo").size());
    const std::vector<long long> numbers = drawnNumbers(rec);
    ASSERT_FALSE(numbers.empty());
    for (long long v : numbers) EXPECT_LE(std::llabs(v), 100000000LL) << v;

    // A transform set or multiplied with a field that is no number changes nothing; a finite
    // one applies.
    emf::Writer w(TRect(0, 0, 2645, 2645), TSize(960, 540), TSize(254, 143), u"");
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::array<std::uint32_t, 6> shift = {f32bits(1), 0, 0, f32bits(1), f32bits(20), f32bits(30)};
    w.Raw(emf::EMR_SETWORLDTRANSFORM, shift);
    const std::array<std::uint32_t, 6> bad = {f32bits(nan), 0, 0, f32bits(1), 0, 0};
    w.Raw(emf::EMR_SETWORLDTRANSFORM, bad);
    const std::array<std::uint32_t, 7> badMul = {f32bits(inf), 0, 0, f32bits(1), 0, 0, emf::MWT_RIGHTMULTIPLY};
    w.Raw(emf::EMR_MODIFYWORLDTRANSFORM, badMul);
    w.MoveTo(TPoint(0, 0));
    w.LineTo(TPoint(10, 0));
    TMetafile shifted;
    ASSERT_TRUE(TMetafile::FromBytes(w.Finish(), shifted));
    rec.Clear();
    TDC dc2(bmp);
    dc2.SetSink(&rec);
    ASSERT_TRUE(shifted.Play(dc2, TRect(0, 0, 100, 100)));
    dc2.SetSink(nullptr);
    EXPECT_EQ((std::vector<std::string>{"LineTo 30 30"}), rec.LinesOf("LineTo"));
}

TEST(GdiEmf, SavedStatesStayBoundedAndAPictureIsReadOnce) {
    // Two million records: saves far deeper than the bound, a colour set at the deepest level,
    // and restores back to the first level.
    constexpr int kRecords = 2000000;
    emf::Writer w(TRect(0, 0, 2645, 2645), TSize(960, 540), TSize(254, 143), u"");
    for (int i = 0; i < kRecords - 3; ++i) w.SaveDC();
    w.SetTextColor(TColor(255, 0, 0));
    w.RestoreDC(1);
    std::vector<std::uint8_t> bytes = w.Finish();
    const std::size_t fileBytes = bytes.size();
    TMetafile mf;
    ASSERT_TRUE(TMetafile::FromBytes(std::move(bytes), mf));
    EXPECT_EQ(std::uint32_t(kRecords + 1), mf.RecordCount());

    // What playing costs beyond the picture itself: peak memory, counted from here.
    auto peakKb = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
        return 0L;
    };
    const bool peakReset = bool(std::ofstream("/proc/self/clear_refs") << "5");
    const long before = peakKb();

    TMemoryBitmap bmp(20, 20);
    TDC dc(bmp);
    dc.SetTextColor(TColor(0, 0, 9));
    TRecordingSink rec;
    dc.SetSink(&rec);
    for (int repaint = 0; repaint < 2; ++repaint) ASSERT_TRUE(mf.Play(dc, TRect(0, 0, 20, 20)));
    dc.SetSink(nullptr);
    // Each playing saves the DC once for itself and at most the bound for the picture.
    EXPECT_EQ(std::size_t(2 * (kMetafileMaxSaveDepth + 1)), rec.LinesOf("SaveDC").size());
    EXPECT_EQ(TColor(0, 0, 9), dc.TextColor());  // the DC's own state again afterwards

    const long grownKb = peakKb() - before;
    if (peakReset) {
        // The picture's bytes are some 16 MB; playing it twice needs less than that again (reading
        // its records anew for each playing took three times as much, and the saved states
        // without their bound over half a gigabyte).
        EXPECT_LT(grownKb, long(fileBytes / 1024)) << "peak grew by " << grownKb << " kB";
    }
}

TEST(GdiEmf, LongTextsAreMeasuredInLinearTime) {
    // The measuring itself: characters measured per character of the text stay bounded however
    // long the text, and the widths are those of its prefixes.
    for (std::size_t n : {std::size_t(16000), std::size_t(32000)}) {
        std::size_t measured = 0;
        const std::vector<int> widths = PrefixExtents(n, [&](std::size_t from, std::size_t to) {
            measured += to - from;
            return 6.5 * double(to - from);  // a font of 6.5-pixel characters
        });
        ASSERT_EQ(n, widths.size());
        EXPECT_LE(measured, n * (kPrefixExtentPiece + 1) / 2 + kPrefixExtentPiece) << n;
        for (std::size_t i : {std::size_t(0), std::size_t(31), std::size_t(32), n / 2, n - 1})
            EXPECT_EQ(int(std::ceil(6.5 * double(i + 1) - 1e-6)), widths[i]) << i;
    }

    // A short text is measured prefix by prefix as before: the advances of the record add up to
    // the widths the DC gives.
    TMetafileDC probe(refScreen(), TRect(0, 0, 100, 100));
    probe.SelectFont(TFont("Arial", -14));
    const std::u16string shortText = u"Curva y=x² AVATAR";
    std::vector<int> expected;
    for (std::size_t i = 1; i <= shortText.size(); ++i) expected.push_back(probe.GetTextExtentW(shortText.substr(0, i)).cx);
    EXPECT_EQ(expected, probe.GetPrefixExtentsW(shortText));

    // Recording texts of 16,000 and 32,000 characters (a picture holding one, copied or
    // exported again) goes through the measuring above; the record keeps every advance. (No clock
    // here: the count of measured characters above is what shows the time is linear.)
    for (std::size_t n : {std::size_t(16000), std::size_t(32000)}) {
        std::u16string text;
        for (std::size_t i = 0; i < n; ++i) text += char16_t(u'a' + i % 26);
        TMetafileDC mdc(refScreen(), TRect(0, 0, 100, 100));
        mdc.SelectFont(TFont("Arial", -14));
        mdc.TextOutW(0, 0, text);
        const TMetafile mf = mdc.Close();
        emf::Header h;
        std::vector<emf::Record> recs;
        ASSERT_TRUE(emf::Parse(mf.Bytes(), h, recs));
        for (const emf::Record& r : recs) {
            if (r.type != emf::EMR_EXTTEXTOUTW) continue;
            ASSERT_EQ(n, r.u32(44));
            long long sum = 0;
            for (std::size_t i = 0; i < n; ++i) sum += r.i32(r.u32(72) + 4 * i);
            // The advances add up to the text's width, give or take a pixel per piece.
            EXPECT_NEAR(double(sum), double(r.rectl(8).right + 1), double(n / kPrefixExtentPiece + 1));
        }
    }
}

TEST(GdiEmf, ForeignMappingModesAndPaths) {
    // A picture as other programs write it: anisotropic mapping of 0..1000 logical units onto
    // 0..100 pixels, and a filled path.
    emf::Writer w(TRect(0, 0, 2646, 2646), TSize(960, 540), TSize(254, 143), u"");
    const std::array<std::uint32_t, 1> aniso = {emf::MM_ANISOTROPIC};
    w.Raw(emf::EMR_SETMAPMODE, aniso);
    const std::array<std::uint32_t, 2> wext = {1000, 1000}, vext = {100, 100};
    w.Raw(emf::EMR_SETWINDOWEXTEX, wext);
    w.Raw(emf::EMR_SETVIEWPORTEXTEX, vext);
    emf::LogBrush lb;
    lb.color = TColor(0, 0, 255);
    const std::uint32_t br = w.CreateBrush(lb);
    w.SelectObject(br);
    w.SelectObject(emf::kStockObject | emf::NULL_PEN);
    w.Raw(emf::EMR_BEGINPATH, {});
    const std::array<TPoint, 4> sq = {TPoint(500, 500), TPoint(900, 500), TPoint(900, 900), TPoint(500, 900)};
    w.Polygon(sq);
    w.Raw(emf::EMR_ENDPATH, {});
    const std::array<std::uint32_t, 4> noBounds = {0, 0, 0, 0};
    w.Raw(emf::EMR_FILLPATH, noBounds);
    w.SelectObject(emf::kStockObject | emf::BLACK_PEN);
    w.MoveTo(TPoint(0, 100));
    w.LineTo(TPoint(1000, 100));
    w.AddBounds(TRect(0, 0, 100, 100));
    TMetafile mf;
    ASSERT_TRUE(TMetafile::FromBytes(w.Finish(), mf));
    EXPECT_EQ(mf.NaturalSize(), TSize(100, 100));
    TMemoryBitmap bmp(100, 100);
    {
        TDC dc(bmp);
        ASSERT_TRUE(mf.Play(dc, TRect(0, 0, 100, 100)));
    }
    EXPECT_EQ(bmp.Pixel(70, 70), TColor(0, 0, 255));
    EXPECT_EQ(bmp.Pixel(30, 30), TColor(255, 255, 255));
    EXPECT_EQ(bmp.Pixel(50, 10), TColor(0, 0, 0));
    EXPECT_EQ(bmp.Pixel(50, 12), TColor(255, 255, 255));
}

TEST(GdiEmf, ImagesTravelAsDibRecords) {
    TMemoryBitmap src(8, 6);
    src.Fill(TColor(0, 200, 0));
    src.SetPixel(0, 0, TColor(255, 0, 0));
    TMetafileDC mdc(refScreen(), TRect(0, 0, -1, -1));
    {
        TDC sdc(src);
        mdc.StretchBlt(TRect(10, 10, 26, 22), sdc, TRect(0, 0, 8, 6));
    }
    const TMetafile mf = mdc.Close();
    TMemoryBitmap out(40, 40);
    {
        TDC dc(out);
        // Bounds are 10..25 x 10..21; play the frame at its natural place.
        const TSize n = mf.NaturalSize();
        ASSERT_TRUE(mf.Play(dc, TRect(10, 10, 10 + n.cx, 10 + n.cy)));
    }
    EXPECT_EQ(out.Pixel(10, 10), TColor(255, 0, 0));
    EXPECT_EQ(out.Pixel(20, 18), TColor(0, 200, 0));
    EXPECT_EQ(out.Pixel(5, 5), TColor(255, 255, 255));
}

TEST(GdiEmf, Emf2SvgReadsOurLines) {
    const QString tool = QStandardPaths::findExecutable("emf2svg-conv");
    if (tool.isEmpty()) GTEST_SKIP() << "emf2svg-conv is not installed";
    test::TempDir dir;
    TMetafileDC mdc(refScreen(), TRect(0, 0, -1, -1), u"marlith\0test\0\0");
    mdc.SelectPen(TPen(TColor(255, 0, 0), 1));
    mdc.MoveTo(10, 20);
    mdc.LineTo(110, 20);
    mdc.SelectPen(TPen(TColor(0, 0, 255), 2, TLineType::Dash));
    const std::array<TPoint, 3> pts = {TPoint(10, 40), TPoint(60, 90), TPoint(110, 40)};
    mdc.Polyline(pts);
    mdc.SelectBrush(TBrush(TColor(0, 255, 0)));
    mdc.Rectangle(120, 10, 160, 50);
    mdc.SelectFont(TFont("Courier New", -12));
    mdc.TextOut(10, 100, "hola");
    const TMetafile mf = mdc.Close();
    const std::string emfPath = dir.file("f.emf"), svgPath = dir.file("f.svg");
    ASSERT_TRUE(mf.Save(emfPath));
    QProcess p;
    p.start(tool, {"-i", QString::fromStdString(emfPath), "-o", QString::fromStdString(svgPath)});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(QString::fromStdString(svgPath));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::string svg = f.readAll().toStdString();
    // The red line, the blue polyline, the green rectangle and the text come out.
    EXPECT_NE(svg.find("#FF0000"), std::string::npos) << svg;
    EXPECT_NE(svg.find("#0000FF"), std::string::npos);
    EXPECT_NE(svg.find("#00FF00"), std::string::npos);
    EXPECT_NE(svg.find("hola"), std::string::npos);
    // The line's end points, in the SVG's own units: some path runs (10,20) -> (110,20).
    bool found = false;
    for (std::size_t at = svg.find("d=\""); at != std::string::npos; at = svg.find("d=\"", at + 1)) {
        const std::size_t end = svg.find('"', at + 3);
        std::string d = svg.substr(at + 3, end - at - 3);
        for (char& c : d)
            if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-')) c = ' ';
        std::istringstream in(d);
        std::vector<double> v;
        for (double x; in >> x;) v.push_back(x);
        found = found || v == std::vector<double>{10, 20, 110, 20};
    }
    EXPECT_TRUE(found) << svg;
}

}  // namespace
}  // namespace marlith
