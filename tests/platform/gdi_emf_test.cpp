// Enhanced metafiles: the recorder writes real EMF records with a correct header; the player
// draws them back as the direct drawing does; damaged metafiles are refused or played safely;
// an outside reader (emf2svg) reads what we write.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <array>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/emf_records.h"
#include "platform/gdi/metafile.h"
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
void drawScene(TDC& dc) {
    dc.FillRect(TRect(0, 0, kW, kH), TBrush(TColor(250, 250, 235)));
    dc.SetBkMode(TBkMode::Transparent);
    const std::array<TLineType, 5> types = {TLineType::Solid, TLineType::Dot, TLineType::Dash, TLineType::DashDot,
                                            TLineType::DashDotDot};
    for (std::size_t i = 0; i < types.size(); ++i) {
        dc.SelectPen(TPen(TColor(200, 0, 0), 1, types[i]));
        dc.MoveTo(10, 10 + int(i) * 6);
        dc.LineTo(200, 10 + int(i) * 6);
    }
    dc.SelectPen(TPen(TColor(0, 0, 160), 3, TLineType::Dash));
    dc.MoveTo(10, 50);
    dc.LineTo(220, 50);
    dc.SaveDC();
    dc.SelectPen(TPen(TColor(0, 120, 0), 2));
    dc.SelectBrush(TBrush(TColor(255, 220, 0)));
    dc.Rectangle(20, 60, 70, 100);
    dc.Ellipse(80, 60, 130, 100);
    const std::array<TPoint, 3> tri = {TPoint(140, 100), TPoint(190, 100), TPoint(165, 60)};
    dc.Polygon(tri);
    dc.RestoreDC(-1);
    const std::array<TPoint, 4> zig = {TPoint(10, 150), TPoint(40, 110), TPoint(70, 150), TPoint(100, 110)};
    dc.Polyline(zig);
    dc.SelectBrush(TBrush::Null());
    dc.Rectangle(200, 60, 230, 90);
    dc.SelectFont(TFont("Arial", -14));
    dc.SetTextColor(TColor(0, 0, 0));
    dc.TextOut(110, 115, "Curva y=x\xb2");
    dc.SetTextAlign(kTaRight | kTaBaseline);
    dc.SelectFont(TFont("Symbol", -16));
    dc.TextOut(230, 150, "abp");
    dc.SetTextAlign(kTaLeft | kTaTop);
    dc.SetPixel(5, 5, TColor(0, 0, 255));
}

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
    EXPECT_FALSE(TMetafile::Load(dir.file("a.emf"), back, 100));  // over the size limit
}

TEST(GdiEmf, DamagedMetafilesAreRefused) {
    const std::vector<std::uint8_t> good = recordScene().Bytes();
    auto with32 = [&](std::size_t at, std::uint32_t v) {
        std::vector<std::uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b.at(at + std::size_t(i)) = std::uint8_t(v >> (8 * i));
        return b;
    };
    // Offset of the second record (right after the header).
    const std::size_t second = good[4] | (good[5] << 8);
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"empty", {}},
        {"too short", std::vector<std::uint8_t>(good.begin(), good.begin() + 40)},
        {"signature", with32(40, 0x12345678)},
        {"first record not a header", with32(0, emf::EMR_EOF)},
        {"nBytes beyond the data", with32(48, std::uint32_t(good.size() + 4))},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 20)},
        {"record size zero", with32(second + 4, 0)},
        {"record size odd", with32(second + 4, 13)},
        {"record size past the end", with32(second + 4, 0x7FFFFFF0u)},
        {"description past the header", with32(64, 0x100000)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        TMetafile out = recordScene(u"keep");
        EXPECT_FALSE(TMetafile::FromBytes(bytes, out));
        EXPECT_EQ(out.Description(), u"keep");
    }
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
