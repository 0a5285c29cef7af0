/*
 * Checks arbitrary bytes as an enhanced metafile, and builds the seeds for that check.
 * CheckMetafile first requires the structure check (Parse) and the index (Index) to agree on the
 * same bytes. It then loads them as a TMetafile and plays it into a small bitmap, where TWatchSink
 * flags any coordinate beyond kCoordRange and counts saved states. Finally it replays the picture
 * into a recorder whose output must load again. An empty string means the bytes passed; otherwise
 * it is the first failure found. MetafileSeeds records pictures with the project's own TMetafileDC
 * (through DrawSampleScene) and with emf::Writer, which also emits raw records.
 */
#include "tests/platform/fuzz/emf_check.h"

#include <array>
#include <cmath>
#include <cstring>
#include <span>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/emf_records.h"
#include "platform/gdi/metafile.h"

namespace marlith::fuzz {

namespace {

// The player keeps coordinates within this range.
constexpr long kCoordRange = 100000000;

// Watches what the player hands the device context.
class TWatchSink : public TDrawSink {
public:
    // Holds only the first out-of-range call, since point() writes it only while it is still
    // empty.
    std::string problem;
    // Counts every OnSaveDC during one play; restores are not subtracted, so this is the total of
    // saves and not their depth.
    int saves = 0;

    void OnMoveTo(TPoint p) override { point(p, "MoveTo"); }
    void OnLineTo(TPoint p) override { point(p, "LineTo"); }
    void OnPolyline(std::span<const TPoint> pts) override { points(pts, "Polyline"); }
    void OnPolygon(std::span<const TPoint> pts) override { points(pts, "Polygon"); }
    // Only the points are checked; the per-polygon counts are ignored.
    void OnPolyPolygon(std::span<const TPoint> pts, std::span<const int>) override { points(pts, "PolyPolygon"); }
    void OnRectangle(const TRect& r) override { rect(r, "Rectangle"); }
    void OnEllipse(const TRect& r) override { rect(r, "Ellipse"); }
    void OnArc(const TRect& r, TPoint a, TPoint b) override { arc(r, a, b, "Arc"); }
    void OnPie(const TRect& r, TPoint a, TPoint b) override { arc(r, a, b, "Pie"); }
    void OnFillRect(const TRect& r, const TBrush&) override { rect(r, "FillRect"); }
    void OnSetPixel(TPoint p, TColor) override { point(p, "SetPixel"); }
    void OnTextOut(TPoint p, std::u16string_view) override { point(p, "TextOut"); }
    void OnIntersectClipRect(const TRect& r) override { rect(r, "IntersectClipRect"); }
    void OnSetClipRect(const TRect& r) override { rect(r, "SetClipRect"); }
    // Only the destination rectangle is checked, not the pixel data.
    void OnImage(const TRect& r, int, int, const std::uint32_t*) override { rect(r, "Image"); }
    void OnSaveDC() override { ++saves; }

private:
    void point(TPoint p, const char* what) {
        // The comparison is strict, so 100000000 passes; a LineTo to (100000001, 5) records
        // "LineTo at 100000001,5".
        if (problem.empty() && (std::labs(p.x) > kCoordRange || std::labs(p.y) > kCoordRange))
            problem = std::string(what) + " at " + std::to_string(p.x) + "," + std::to_string(p.y);
    }
    void points(std::span<const TPoint> pts, const char* what) {
        for (const TPoint& p : pts) point(p, what);
    }
    // Checks two opposite corners, with no requirement that left <= right or top <= bottom.
    void rect(const TRect& r, const char* what) {
        point(TPoint(r.left, r.top), what);
        point(TPoint(r.right, r.bottom), what);
    }
    void arc(const TRect& r, TPoint a, TPoint b, const char* what) {
        rect(r, what);
        point(a, what);
        point(b, what);
    }
};

// Serves as the reference device both for the recorder in CheckMetafile and for every seed:
// 960x540 pixels over 254x143 mm.
TReferenceDevice reference() {
    TReferenceDevice d;
    d.pixels = TSize(960, 540);
    d.millimeters = TSize(254, 143);
    return d;
}

Input seed(const char* name, std::vector<std::uint8_t> bytes) { return {name, std::move(bytes)}; }

}  // namespace

// Passes when both readers refuse the bytes; otherwise the bytes must index, load, play within
// range and record again.
std::string CheckMetafile(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    emf::Header h1, h2;
    std::vector<std::uint32_t> offsets;
    std::vector<emf::Record> records;
    // The two readers fill separate headers, so neither can lean on the other's result.
    const bool indexed = emf::Index(bytes, h1, offsets) == emf::Refusal::None;
    const bool parsed = emf::Parse(bytes, h2, records);
    if (indexed != parsed) return "the structure check and the index disagree";
    if (!indexed) return {};
    // Runs only when indexing succeeded, so front() has an element; there must be one offset per
    // record, and the first at 0.
    if (offsets.size() != records.size() || offsets.front() != 0) return "the index misses records";
    if (records.back().type != emf::EMR_EOF || records.front().type != emf::EMR_HEADER) return "records out of place";

    TMetafile picture;
    if (!TMetafile::FromBytes(std::vector<std::uint8_t>(data, data + size), picture)) return "an indexed metafile refused";
    const TSize natural = picture.NaturalSize();
    if (std::labs(natural.cx) > kCoordRange || std::labs(natural.cy) > kCoordRange) return "natural size out of range";

    // The second destination starts left of the bitmap and is 6x1 pixels, so the player also
    // scales into a tiny rectangle lying partly off the surface.
    for (const TRect& dst : {TRect(0, 0, 64, 48), TRect(-5, 3, 1, 4)}) {
        TMemoryBitmap bitmap(64, 48);
        TDC dc(bitmap);
        TWatchSink watch;
        dc.SetSink(&watch);
        picture.Play(dc, dst);
        // watch is destroyed before dc (reverse order of declaration), so the sink is detached
        // first.
        dc.SetSink(nullptr);
        if (!watch.problem.empty()) return "player: " + watch.problem;
        if (watch.saves > kMetafileMaxSaveDepth + 1) return "saved states beyond their bound";
    }

    // Recorded again: the recorder writes a metafile that the reader takes.
    TMetafileDC recorder(reference(), TRect(0, 0, 2000, 1500), u"fuzz\0\0");
    // Uses a destination different from both loop rectangles, so the recorder sees the picture
    // scaled again.
    picture.Play(recorder, TRect(0, 0, 75, 56));
    const TMetafile again = recorder.Close();
    if (again.IsEmpty()) return "the recorder wrote no metafile";
    TMetafile back;
    if (!TMetafile::FromBytes(again.Bytes(), back)) return "the recorder wrote a metafile the reader refuses";
    return {};
}

// Draws onto any TDC; the seeds pass a TMetafileDC, so every call here becomes a record.
void DrawSampleScene(TDC& dc) {
    dc.FillRect(TRect(0, 0, 240, 160), TBrush(TColor(250, 250, 235)));
    dc.SetBkMode(TBkMode::Transparent);
    const std::array<TLineType, 5> types = {TLineType::Solid, TLineType::Dot, TLineType::Dash, TLineType::DashDot,
                                            TLineType::DashDotDot};
    // Draws one red line per line type, at y = 10, 16, 22, 28, 34 (i = 4 gives 10 + 24).
    for (std::size_t i = 0; i < types.size(); ++i) {
        dc.SelectPen(TPen(TColor(200, 0, 0), 1, types[i]));
        dc.MoveTo(10, 10 + int(i) * 6);
        dc.LineTo(200, 10 + int(i) * 6);
    }
    dc.SelectPen(TPen(TColor(0, 0, 160), 3, TLineType::Dash));
    dc.MoveTo(10, 50);
    dc.LineTo(220, 50);
    // The pen and brush chosen before RestoreDC(-1) are undone when it pops this save, so the
    // zigzag below is drawn with the 3-wide blue dashed pen.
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

std::vector<Input> MetafileSeeds() {
    std::vector<Input> seeds;
    const TReferenceDevice ref = reference();

    {  // the shapes, pens, brushes and texts a graph draws
        TMetafileDC mdc(ref, TRect(0, 0, 6350, 4233), u"marlith2 v.55\0/home/u/curva.kx2\0\0");
        DrawSampleScene(mdc);
        mdc.SelectBrush(TBrush(TColor(0, 0, 255), THatch(2)));
        mdc.Pie(TRect(150, 110, 200, 150), TPoint(200, 130), TPoint(150, 130));
        mdc.Arc(TRect(10, 110, 60, 150), TPoint(60, 130), TPoint(10, 130));
        mdc.IntersectClipRect(TRect(0, 0, 100, 100));
        mdc.SetRop(TRop::Xor);
        mdc.MoveTo(0, 0);
        mdc.LineTo(100, 100);
        seeds.push_back(seed("graph", mdc.Close().Bytes()));
    }
    {  // a picture inside a picture: a bitmap block, clip changes and nested saves
        TMemoryBitmap src(6, 4);
        src.Fill(TColor(0, 200, 0));
        TMetafileDC mdc(ref, TRect(0, 0, -1, -1));
        {
            TDC sdc(src);
            mdc.StretchBlt(TRect(10, 10, 22, 18), sdc, TRect(0, 0, 6, 4));
        }
        // Two saves followed by RestoreDC(1), an absolute level, give the player nested states to
        // unwind in a single step.
        mdc.SaveDC();
        mdc.SaveDC();
        mdc.SetClipRect(TRect(2, 2, 30, 30));
        mdc.RestoreDC(1);
        mdc.ClearClip();
        mdc.SelectFont(TFont("Times New Roman", -20, 700, true));
        // Text of 40 characters in a bold italic font.
        mdc.TextOut(5, 25, std::string(40, 'x'));
        seeds.push_back(seed("bitmap-and-states", mdc.Close().Bytes()));
    }
    {  // foreign records: mapping modes, world transforms, paths and curves
        // Writes records directly, so it can emit types the project's recorder never produces.
        emf::Writer w(TRect(0, 0, 2646, 2646), TSize(960, 540), TSize(254, 143), u"");
        const std::array<std::uint32_t, 1> aniso = {emf::MM_ANISOTROPIC};
        w.Raw(emf::EMR_SETMAPMODE, aniso);
        const std::array<std::uint32_t, 2> wext = {1000, 1000}, vext = {100, 100}, org = {5, 5};
        w.Raw(emf::EMR_SETWINDOWEXTEX, wext);
        w.Raw(emf::EMR_SETVIEWPORTEXTEX, vext);
        w.Raw(emf::EMR_SETVIEWPORTORGEX, org);
        // The record's four words are x numerator, x denominator, y numerator and y denominator,
        // so the window extents are scaled by 2 in x and 3 in y.
        const std::array<std::uint32_t, 4> scale = {2, 1, 3, 1};
        w.Raw(emf::EMR_SCALEWINDOWEXTEX, scale);
        // Records store floats as their 32-bit patterns, and memcpy copies those bits.
        auto f32 = [](float f) {
            std::uint32_t u;
            std::memcpy(&u, &f, 4);
            return u;
        };
        // The matrix (0.8, 0.6, -0.6, 0.8) is a pure rotation, since 0.8² + 0.6² = 1; it is
        // followed by a translation of (10, -3).
        const std::array<std::uint32_t, 7> rotate = {f32(0.8f), f32(0.6f), f32(-0.6f), f32(0.8f), f32(10), f32(-3),
                                                     emf::MWT_LEFTMULTIPLY};
        w.Raw(emf::EMR_MODIFYWORLDTRANSFORM, rotate);
        emf::LogBrush lb;
        lb.color = TColor(0, 0, 255);
        w.SelectObject(w.CreateBrush(lb));
        emf::LogPen pen;
        pen.style = emf::PS_USERSTYLE | emf::PS_GEOMETRIC;
        pen.width = 3;
        pen.dashes = {4, 2};
        w.SelectObject(w.CreatePen(pen));
        w.Raw(emf::EMR_BEGINPATH, {});
        const std::array<TPoint, 4> sq = {TPoint(500, 500), TPoint(900, 500), TPoint(900, 900), TPoint(500, 900)};
        w.Polygon(sq);
        w.Raw(emf::EMR_CLOSEFIGURE, {});
        w.Raw(emf::EMR_ENDPATH, {});
        // A bounds rectangle made of zeros.
        const std::array<std::uint32_t, 4> noBounds = {0, 0, 0, 0};
        w.Raw(emf::EMR_STROKEANDFILLPATH, noBounds);
        // The words are: the bounds 0,0,100,100; a count of 4; then the points (0,0), (30,90),
        // (60,10) and (100,100).
        const std::array<std::uint32_t, 13> bezier = {0, 0, 100, 100, 4, 0, 0, 30, 90, 60, 10, 100, 100};
        w.Raw(emf::EMR_POLYBEZIER, bezier);
        w.SaveDC();
        // An identity transform set inside a save, which the restore on the next line undoes
        // again.
        const std::array<std::uint32_t, 7> set = {f32(1), 0, 0, f32(1), 0, 0, emf::MWT_SET};
        w.Raw(emf::EMR_MODIFYWORLDTRANSFORM, set);
        w.RestoreDC(-1);
        const std::array<TPoint, 5> pp = {TPoint(0, 0), TPoint(50, 0), TPoint(50, 50), TPoint(0, 0), TPoint(9, 9)};
        // The counts split the five points into a triangle (0,0), (50,0), (50,50) and a two-point
        // polygon (0,0), (9,9).
        const std::array<int, 2> counts = {3, 2};
        w.PolyPolygon(pp, counts);
        w.AddBounds(TRect(0, 0, 100, 100));
        seeds.push_back(seed("foreign-records", w.Finish()));
    }
    return seeds;
}

}  // namespace marlith::fuzz
