// Device context drawing into memory bitmaps: pens of every line type, raster operations, shapes,
// text with the mapped fonts, clipping and the state stack.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPainter>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "base/codepage.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_qt.h"
#include "platform/gdi/recording_sink.h"

namespace marlith {
namespace {

// New memory bitmaps start white, so kWhite is the untouched background in these checks.
constexpr TColor kWhite(255, 255, 255);
constexpr TColor kBlack(0, 0, 0);
constexpr TColor kRed(255, 0, 0);

// Both ranges are inclusive, and rows come before columns in the argument order.
int countColour(const TMemoryBitmap& b, TColor c, int y0, int y1, int x0, int x1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += b.Pixel(x, y) == c;
    return n;
}

// A horizontal line of each line type from x=10 to x=110 on row 20.
struct LineCase {
    TLineType type;
    int minOn, maxOn;  // pixels of the pen colour among the 100 of the line
    bool gaps;         // some pixels of the line stay background
};

// Row 20 from x = 10 to 109 holds the 100 pixels of each line, because LineTo stops short of x =
// 110. The transparent background leaves the gaps white, and a None pen leaves all 100 of them
// white.
TEST(GdiDc, PenLineTypesSetExpectedPixels) {
    const std::array<LineCase, 6> cases = {{
        {TLineType::Solid, 100, 100, false},
        {TLineType::Dot, 40, 60, true},
        {TLineType::Dash, 70, 85, true},
        {TLineType::DashDot, 50, 70, true},
        {TLineType::DashDotDot, 50, 70, true},
        {TLineType::None, 0, 0, true},
    }};
    for (const LineCase& c : cases) {
        SCOPED_TRACE(int(c.type));
        TMemoryBitmap bmp(130, 40);
        {
            TDC dc(bmp);
            dc.SetBkMode(TBkMode::Transparent);
            dc.SelectPen(TPen(kRed, 1, c.type));
            dc.MoveTo(10, 20);
            dc.LineTo(110, 20);
        }
        const int on = countColour(bmp, kRed, 20, 20, 10, 109);
        EXPECT_GE(on, c.minOn);
        EXPECT_LE(on, c.maxOn);
        EXPECT_EQ(countColour(bmp, kWhite, 20, 20, 10, 109) > 0, c.gaps);
        // Nothing off the line, and LineTo leaves out its end pixel.
        EXPECT_EQ(countColour(bmp, kRed, 0, 39, 0, 129), on);
        // The end pixel at x = 110 must stay background.
        EXPECT_EQ(bmp.Pixel(110, 20), kWhite);
    }
}

// On a blue bitmap, an opaque background turns the dash gaps white, so red and white together
// cover all 100 line pixels and no blue remains.
TEST(GdiDc, OpaqueModeFillsGapsOfStyledPensWithBackground) {
    TMemoryBitmap bmp(130, 40);
    bmp.Fill(TColor(0, 0, 255));
    {
        TDC dc(bmp);
        dc.SetBkColor(kWhite);
        dc.SetBkMode(TBkMode::Opaque);
        dc.SelectPen(TPen(kRed, 1, TLineType::Dash));
        dc.MoveTo(10, 20);
        dc.LineTo(110, 20);
    }
    EXPECT_GT(countColour(bmp, kWhite, 20, 20, 10, 109), 0);
    EXPECT_EQ(countColour(bmp, kWhite, 20, 20, 10, 109) + countColour(bmp, kRed, 20, 20, 10, 109), 100);
}

TEST(GdiDc, WidePenDashesKeepGaps) {
    TMemoryBitmap bmp(200, 40);
    {
        TDC dc(bmp);
        dc.SetBkMode(TBkMode::Transparent);
        dc.SelectPen(TPen(kRed, 3, TLineType::Dash));
        dc.MoveTo(10, 20);
        dc.LineTo(190, 20);
    }
    // With a 3-pixel pen the line has more than one row. Row 20 must show both dashes and gaps.
    EXPECT_GT(countColour(bmp, kRed, 20, 20, 10, 189), 60);
    EXPECT_GT(countColour(bmp, kWhite, 20, 20, 10, 189), 10);
    // Three neighbouring columns are tried on row 19, so a gap that falls there does not fail the
    // check.
    EXPECT_EQ(bmp.Pixel(50, 19) == kRed || bmp.Pixel(51, 19) == kRed || bmp.Pixel(52, 19) == kRed, true);
}

TEST(GdiDc, XorTwiceRestoresThePixels) {
    TMemoryBitmap bmp(80, 80);
    {
        TDC dc(bmp);
        // The left half is green, so XOR is tried on two different backgrounds.
        dc.FillRect(TRect(0, 0, 40, 80), TBrush(TColor(10, 200, 30)));
    }
    const TMemoryBitmap before = bmp;
    {
        TDC dc(bmp);
        dc.SetRop(TRop::Xor);
        dc.SelectPen(TPen(kWhite, 1));
        dc.SelectBrush(TBrush::Null());
        const std::array<TPoint, 4> pts = {TPoint(5, 5), TPoint(70, 10), TPoint(60, 70), TPoint(5, 50)};
        dc.Polyline(pts);
        dc.Rectangle(20, 20, 60, 60);
        // Part way: something changed.
        EXPECT_NE(bmp.Pixel(30, 20), before.Pixel(30, 20));
        dc.Polyline(pts);
        dc.Rectangle(20, 20, 60, 60);
    }
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) ASSERT_EQ(bmp.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
    // Fills copy their colour whatever the raster operation.
    TDC dc(bmp);
    dc.SetRop(TRop::Xor);
    dc.FillRect(TRect(0, 0, 10, 10), TBrush(kRed));
    EXPECT_EQ(bmp.Pixel(5, 5), kRed);
    EXPECT_EQ(dc.Rop(), TRop::Xor);
}

// A run of points drawn in one LineThrough gives the pixels, position and recorded calls of the
// MoveTo and LineTo calls it stands for, with every pen, raster operation and clip: steep, flat,
// repeated and off-surface points, on a background the raster operations can show.
TEST(GdiDc, LineThroughDrawsAsItsLineToCalls) {
    std::vector<TPoint> pts;
    std::uint32_t seed = 12345;
    // Linear congruential generator with a fixed seed, so every run sees the same points. The low
    // 8 bits of the state are dropped before taking the remainder.
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % std::uint32_t(n));
    };
    for (int i = 0; i < 300; ++i) {
        // The first time this holds is at i = 5, so `pts.back()` always exists.
        if (i % 37 == 5) pts.push_back(pts.back());  // a step that goes nowhere
        // Points run from -10 to 129 by -10 to 89 on a 120 x 80 bitmap, so some legs leave the
        // surface.
        pts.push_back(TPoint(next(140) - 10, next(100) - 10));
    }
    struct PenCase {
        int width;
        TLineType type;
        TRop rop;
        TBkMode mode;
        bool clip;
    };
    // The cases mix pen widths 0 to 4, every raster operation, both background modes and the clip.
    const std::array<PenCase, 11> cases = {{
        {1, TLineType::Solid, TRop::Copy, TBkMode::Opaque, false},
        {0, TLineType::Solid, TRop::Xor, TBkMode::Opaque, false},
        {1, TLineType::Dot, TRop::Copy, TBkMode::Opaque, false},
        {1, TLineType::DashDot, TRop::Copy, TBkMode::Transparent, true},
        {1, TLineType::Solid, TRop::Not, TBkMode::Transparent, false},
        {2, TLineType::Solid, TRop::Copy, TBkMode::Opaque, false},
        {3, TLineType::Dash, TRop::Copy, TBkMode::Transparent, false},
        {4, TLineType::Solid, TRop::Xor, TBkMode::Opaque, true},
        {1, TLineType::None, TRop::Copy, TBkMode::Opaque, false},
        {1, TLineType::DashDotDot, TRop::Xor, TBkMode::Transparent, false},
        {2, TLineType::Dot, TRop::Copy, TBkMode::Opaque, true},
    }};
    for (const PenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << int(c.type) << " " << int(c.rop) << " " << c.clip);
        auto draw = [&](bool together, TRecordingSink& rec) {
            TMemoryBitmap bmp(120, 80);
            TDC dc(bmp);
            // The fill comes before the sink is set, so it is not recorded. Its left half gives
            // XOR and Not a second background to work on.
            dc.FillRect(TRect(0, 0, 60, 80), TBrush(TColor(10, 200, 30)));
            dc.SetSink(&rec);
            dc.SelectPen(TPen(kRed, c.width, c.type));
            dc.SetRop(c.rop);
            dc.SetBkMode(c.mode);
            if (c.clip) dc.SetClipRect(TRect(15, 10, 100, 70));
            if (together) {
                dc.LineThrough(pts);
            } else {
                dc.MoveTo(pts[0]);
                for (std::size_t i = 1; i < pts.size(); ++i) dc.LineTo(pts[i]);
            }
            // Both ways must leave the current position on the last point.
            EXPECT_EQ(dc.CurrentPosition(), pts.back());
            return bmp;
        };
        TRecordingSink one, each;
        const TMemoryBitmap a = draw(true, one), b = draw(false, each);
        // A single LineThrough must record the same lines as its MoveTo and LineTo calls.
        EXPECT_EQ(one.Lines(), each.Lines());
        int differ = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) differ += a.Pixel(x, y) != b.Pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}

// Runs of one-pixel solid legs (curves sampled at every column: short flat and steep legs, every
// slope, exact diagonals, legs along and across the edges of the clip and the bitmap, jumps far
// outside) give the pixels a painter gives each leg drawn alone, with no clip, a clip inside the
// bitmap, a clip reaching past it, and on a borrowed painter with a clip of its own.
TEST(GdiDc, RunsOfThinLegsGiveThePaintersPixels) {
    constexpr int kW = 300, kH = 200;
    std::uint32_t seed = 777;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % std::uint32_t(n));
    };
    std::vector<TPoint> pts{TPoint(0, 0)};
    for (int i = 0; i < 6000; ++i) {
        const TPoint p = pts.back();
        // Cases 0 to 3 each come up one time in eight; the default leg comes up half the time.
        switch (next(8)) {
        // A jump can land up to 30 pixels outside the bitmap on any side.
        case 0: pts.push_back(TPoint(next(kW + 60) - 30, next(kH + 60) - 30)); break;   // a jump
        case 1: pts.push_back(TPoint(p.x + next(7) - 3, p.y + next(7) - 3)); break;       // diagonal-ish
        case 2: {
            const int d = next(40) - 20;
            // Both steps have size |d|, so the leg is an exact diagonal, or a single point when d
            // is 0.
            pts.push_back(TPoint(p.x + d, p.y + (next(2) ? d : -d)));                      // exact diagonal
            break;
        }
        case 3: pts.push_back(TPoint(next(2) ? 0 : kW - 1, next(kH))); break;             // on an edge
        // dx is 0 to 2 and dy is -40 to 40, giving the short, mostly steep legs of a curve sampled
        // at each column.
        default: pts.push_back(TPoint(p.x + next(3), p.y + next(81) - 40)); break;        // a curve's leg
        }
    }
    struct ClipCase {
        const char* name;
        bool clip;
        TRect rect;
        bool borrowed;  // a painter with a clip rectangle of its own
    };
    const std::array<ClipCase, 4> cases = {{
        {"none", false, TRect(), false},
        {"inside", true, TRect(20, 15, 260, 170), false},
        {"past the bitmap", true, TRect(-20, 40, 250, 400), false},
        {"borrowed painter", true, TRect(0, 0, 200, 190), true},
    }};
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The generator goes on from the point loop, so each case gets another colour and other
        // run lengths. The reference draws leg by leg, so it does not depend on those lengths.
        const TColor colour(TColor(std::uint8_t(next(256)), std::uint8_t(next(256)), 90));
        QImage mine(kW, kH, QImage::Format_RGB32), painter(kW, kH, QImage::Format_RGB32);
        mine.fill(QColor(240, 250, 230));
        painter.fill(QColor(240, 250, 230));
        // The borrowed painter's own clip. The reference intersects the context's clip with it.
        const QRect own(10, 5, 250, 180);
        {
            std::unique_ptr<QPainter> q;
            if (c.borrowed) {
                q = std::make_unique<QPainter>(&mine);
                q->setClipRect(own);
            }
            std::unique_ptr<TDC> dc = q ? std::make_unique<TDC>(q.get()) : std::make_unique<TDC>(&mine);
            dc->SelectPen(TPen(colour, 1));
            // In the borrowed case the reference intersects this clip with the painter's own clip,
            // so the context's clip must narrow the painter's clip and not replace it.
            if (c.clip) dc->SetClipRect(c.rect);
            // In runs of various lengths, as a curve's legs are gathered.
            for (std::size_t at = 0; at + 1 < pts.size();) {
                // Each run takes 2 to 201 points, cut to what is left.
                const std::size_t n = std::min(pts.size() - at, std::size_t(2 + next(200)));
                dc->LineThrough(std::span(pts.data() + at, n));
                // The next run starts on the last point of this one. For example, at = 0 with n =
                // 5 draws legs 0-1 to 3-4, and the next run starts at 4, so each leg is drawn
                // once.
                at += n - 1;
            }
        }
        {
            QPainter q(&painter);
            // Width 0 is Qt's cosmetic one-pixel pen, with flat caps. The reference skips legs of
            // zero length.
            QPen pen(ToQColor(colour), 0);
            pen.setCapStyle(Qt::FlatCap);
            q.setPen(pen);
            if (c.borrowed) q.setClipRect(own);
            if (c.clip) {
                // TRect has exclusive right and bottom, while QRect takes a width and height.
                const QRect r(c.rect.left, c.rect.top, c.rect.Width(), c.rect.Height());
                q.setClipRect(r, c.borrowed ? Qt::IntersectClip : Qt::ReplaceClip);
            }
            for (std::size_t i = 1; i < pts.size(); ++i)
                if (!(pts[i - 1] == pts[i])) q.drawLine(QPoint(pts[i - 1].x, pts[i - 1].y), QPoint(pts[i].x, pts[i].y));
        }
        int differ = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) differ += mine.pixel(x, y) != painter.pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}

// Solid fills give the painter's own pixels whatever the rectangle (inside, across the edges,
// reversed, off the bitmap, empty), on the three 32-bit formats, under a clip and under a raster
// operation (which fills leave aside while lines keep it), with a painter borrowed from outside
// (a translation of its own included).
TEST(GdiDc, SolidFillsGiveThePaintersPixels) {
    constexpr int kW = 60, kH = 40;
    // Cases: inside; across the left/bottom edges; across the top/right edges; reversed (left >
    // right); wholly off the bitmap; and zero width.
    const std::array<TRect, 6> rects = {{TRect(5, 4, 30, 20), TRect(-10, 30, 25, 55), TRect(50, -5, 80, 12),
                                         TRect(40, 35, 20, 10), TRect(70, 50, 90, 60), TRect(8, 8, 8, 30)}};
    const std::array<TColor, 3> colours = {TColor(7, 200, 91), TColor(255, 255, 255), TColor(0, 0, 0)};
    struct StateCase {
        const char* name;
        bool clip;
        bool xorRop;
        bool borrowed;
        QPoint shift;    // the borrowed painter's translation
        QRect viewport;  // and its viewport (the window stays the image's rectangle)
    };
    const std::array<StateCase, 6> states = {{
        {"plain", false, false, false, QPoint(), QRect()},
        {"clipped", true, false, false, QPoint(), QRect()},
        {"xor", false, true, false, QPoint(), QRect()},
        {"borrowed", false, false, true, QPoint(), QRect()},
        {"borrowed and moved", false, false, true, QPoint(7, -3), QRect()},
        {"borrowed with a viewport", false, false, true, QPoint(), QRect(5, 3, 60, 40)},
    }};
    const TColor ink(200, 30, 60);
    // Each format is tried under every state.
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const StateCase& c : states) {
            SCOPED_TRACE(testing::Message() << c.name << ", format " << int(format));
            QImage mine(kW, kH, format), painter(kW, kH, format);
            mine.fill(QColor(240, 250, 230));
            painter.fill(QColor(240, 250, 230));
            {
                std::unique_ptr<QPainter> q;
                if (c.borrowed) {
                    q = std::make_unique<QPainter>(&mine);
                    q->translate(c.shift);
                    // The viewport is set only when one is given, so the other cases keep the
                    // painter's default mapping.
                    if (!c.viewport.isNull()) q->setViewport(c.viewport);
                }
                std::unique_ptr<TDC> dc = q ? std::make_unique<TDC>(q.get()) : std::make_unique<TDC>(&mine);
                // The clip is always given in the context's own coordinates, even on a moved
                // borrowed painter.
                if (c.clip) dc->SetClipRect(TRect(10, 6, 45, 33));
                if (c.xorRop) dc->SetRop(TRop::Xor);
                dc->SelectPen(TPen(ink, 1));
                // A line follows each fill, running from row k*6+1 to k*6+3, so the raster
                // operation's effect on lines shows between the fills.
                for (std::size_t k = 0; k < rects.size(); ++k) {
                    // Every fill reports success, even when the rectangle is empty or off the
                    // bitmap.
                    EXPECT_TRUE(dc->FillRect(rects[k], TBrush(colours[k % colours.size()])));
                    dc->MoveTo(0, int(k) * 6 + 1);
                    dc->LineTo(kW - 1, int(k) * 6 + 3);
                }
            }
            {
                QPainter q(&painter);
                q.translate(c.shift);
                if (!c.viewport.isNull()) q.setViewport(c.viewport);
                // Same box as the context's TRect(10, 6, 45, 33): 45 - 10 = 35 wide, 33 - 6 = 27
                // high.
                if (c.clip) q.setClipRect(QRect(10, 6, 35, 27));
                QPen pen(ToQColor(ink), 0);
                pen.setCapStyle(Qt::FlatCap);
                for (std::size_t k = 0; k < rects.size(); ++k) {
                    const TRect& r = rects[k];
                    // Reversed corners are put in order: (40, 35, 20, 10) becomes 20, 10, 20 wide,
                    // 25 high. The zero-width rectangle stays empty and fills nothing.
                    const QRect box(std::min(r.left, r.right), std::min(r.top, r.bottom), std::abs(r.Width()),
                                    std::abs(r.Height()));
                    // Fills are drawn with SourceOver whatever the case. Only the line that
                    // follows takes XOR.
                    q.setCompositionMode(QPainter::CompositionMode_SourceOver);
                    q.fillRect(box, ToQColor(colours[k % colours.size()]));
                    q.setCompositionMode(c.xorRop ? QPainter::RasterOp_SourceXorDestination
                                                  : QPainter::CompositionMode_SourceOver);
                    q.setPen(pen);
                    q.drawLine(QPoint(0, int(k) * 6 + 1), QPoint(kW - 1, int(k) * 6 + 3));
                }
            }
            int differ = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) differ += mine.pixel(x, y) != painter.pixel(x, y);
            EXPECT_EQ(differ, 0);
        }
    }
}

// While drawn areas are tracked, every pixel a drawing changes lies inside them: lines of wide
// pens, shapes, fills, pixels, texts of every alignment (italic, opaque, accented), copies of
// bitmaps, within a clip; a turned text counts as the whole surface.
TEST(GdiDc, DrawnAreasCoverEveryChangedPixel) {
    TMemoryBitmap picture(30, 20);
    picture.Fill(TColor(0, 90, 0));
    const std::array<TPoint, 4> quad = {TPoint(30, 12), TPoint(90, 30), TPoint(70, 90), TPoint(12, 60)};
    // PolyPolygon splits the four points into two polygons of two points each.
    const std::array<int, 2> counts = {2, 2};
    const std::vector<std::pair<const char*, std::function<void(TDC&)>>> drawings = {
        {"lines", [](TDC& dc) {
             dc.SelectPen(TPen(kRed, 7));
             dc.MoveTo(10, 10);
             dc.LineTo(150, 100);
             dc.LineTo(20, 110);
         }},
        {"run", [&](TDC& dc) { dc.LineThrough(quad); }},
        {"polyline", [&](TDC& dc) {
             dc.SelectPen(TPen(kRed, 4, TLineType::Dash));
             dc.Polyline(quad);
         }},
        {"polygons", [&](TDC& dc) {
             dc.SelectBrush(TBrush(kRed));
             dc.Polygon(quad);
             dc.PolyPolygon(quad, counts);
         }},
        {"shapes", [](TDC& dc) {
             dc.SelectPen(TPen(kBlack, 5));
             dc.Rectangle(20, 20, 60, 50);
             dc.Ellipse(80, 20, 150, 90);
             dc.Arc(TRect(10, 60, 70, 110), TPoint(70, 60), TPoint(10, 60));
             dc.Pie(TRect(100, 80, 150, 115), TPoint(150, 80), TPoint(100, 115));
         }},
        {"fills", [](TDC& dc) {
             dc.FillRect(TRect(5, 5, 25, 25), TBrush(kRed));
             dc.SetPixel(170, 100, kRed);
         }},
        {"texts", [](TDC& dc) {
             dc.SelectFont(TFont("Times New Roman", 28, kFwBold, true));
             dc.SetTextAlign(kTaRight | kTaBaseline);
             dc.TextOut(150, 40, "f\xC1j\xC9");  // Windows-1252 accents
             dc.SetTextAlign(kTaCenter | kTaBottom);
             dc.TextOut(90, 115, "Qgy_j");
             dc.SetTextAlign(kTaLeft | kTaTop);
             dc.SetBkColor(TColor(0, 0, 200));
             // The text starts at x = -5, so part of it falls off the bitmap. The recorded areas
             // must still stay inside it.
             dc.TextOutW(-5, 60, u"\u00c5\u00e7\u00ee");
         }},
        {"copies", [&](TDC& dc) {
             dc.DrawBitmap(TRect(150, 5, 180, 25), picture, TRect(0, 0, 30, 20));
             TDC source(picture);
             // A stretch of the 30 x 20 picture onto 60 x 40 through a second context.
             dc.StretchBlt(TRect(5, 80, 65, 120), source, TRect(0, 0, 30, 20));
         }},
        {"clipped", [](TDC& dc) {
             // Only the part of the ellipse inside 40..79 may change, and its areas must show
             // that.
             dc.SetClipRect(TRect(40, 40, 80, 80));
             dc.SelectBrush(TBrush(kRed));
             dc.Ellipse(0, 0, 180, 120);
         }},
    };
    for (const auto& [name, draw] : drawings) {
        SCOPED_TRACE(name);
        TMemoryBitmap bmp(180, 120);
        const TMemoryBitmap before = bmp;
        std::vector<TRect> areas;
        {
            TDC dc(bmp);
            // Tracking starts before the drawing; the areas are read while the context is still
            // alive.
            dc.TrackDrawnAreas();
            draw(dc);
            EXPECT_TRUE(dc.DrawnAreasKnown());
            areas = dc.DrawnAreas();
        }
        int changed = 0, outside = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 180; ++x) {
                if (bmp.Pixel(x, y) == before.Pixel(x, y)) continue;
                ++changed;
                bool inside = false;
                for (const TRect& r : areas) inside = inside || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
                outside += inside ? 0 : 1;
            }
        EXPECT_GT(changed, 0);
        EXPECT_EQ(outside, 0);
        // Each area must lie inside the 180 x 120 bitmap and be non-empty.
        for (const TRect& r : areas) {
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 180 && r.bottom <= 120 && r.left < r.right &&
                        r.top < r.bottom);
        }
    }
    TMemoryBitmap bmp(60, 60);
    TDC dc(bmp);
    dc.MoveTo(1, 1);
    dc.LineTo(9, 9);  // before tracking: not counted
    dc.TrackDrawnAreas();
    EXPECT_TRUE(dc.DrawnAreas().empty());
    dc.LineTo(20, 9);
    // The one line drawn since tracking began gives exactly one area.
    EXPECT_EQ(dc.DrawnAreas().size(), 1u);
    TLogFont turned = dc.Font().LogFont();
    // An escapement of 900 turns the text 90 degrees, and the areas then become unknown.
    turned.escapement = 900;
    dc.SelectFont(TFont(turned));
    dc.TextOut(30, 50, "up");
    EXPECT_FALSE(dc.DrawnAreasKnown());
}

TEST(GdiDc, RectangleAndEllipseStayInsideTheirBox) {
    TMemoryBitmap bmp(60, 60);
    {
        TDC dc(bmp);
        dc.SelectPen(TPen(kBlack));
        dc.SelectBrush(TBrush(kRed));
        // Right and bottom are excluded: the outline spans 10..19 by 10..29 and the red brush
        // fills inside it.
        dc.Rectangle(10, 10, 20, 30);
        dc.Ellipse(30, 30, 50, 50);
        dc.Rectangle(5, 50, 6, 51);  // a one-pixel square
    }
    EXPECT_EQ(bmp.Pixel(10, 10), kBlack);
    EXPECT_EQ(bmp.Pixel(19, 29), kBlack);
    EXPECT_EQ(bmp.Pixel(20, 29), kWhite);
    EXPECT_EQ(bmp.Pixel(19, 30), kWhite);
    EXPECT_EQ(bmp.Pixel(15, 20), kRed);
    EXPECT_EQ(bmp.Pixel(40, 40), kRed);
    // The corner of the ellipse's box lies outside the curve, and x = 50 is the excluded right
    // edge.
    EXPECT_EQ(bmp.Pixel(30, 30), kWhite);  // corner of the ellipse's box
    EXPECT_EQ(bmp.Pixel(50, 40), kWhite);
    EXPECT_EQ(bmp.Pixel(5, 50), kBlack);
    // The 1 x 1 rectangle must give exactly one black pixel in the area 0..8 by 45..55.
    EXPECT_EQ(countColour(bmp, kBlack, 45, 55, 0, 8), 1);
}

TEST(GdiDc, PolygonFillsItsInterior) {
    TMemoryBitmap bmp(60, 60);
    {
        TDC dc(bmp);
        // A null pen leaves only the brush, so the red at (30, 40) shows the inside was filled.
        dc.SelectPen(TPen::Null());
        dc.SelectBrush(TBrush(kRed));
        const std::array<TPoint, 3> tri = {TPoint(10, 50), TPoint(50, 50), TPoint(30, 10)};
        dc.Polygon(tri);
    }
    EXPECT_EQ(bmp.Pixel(30, 40), kRed);
    EXPECT_EQ(bmp.Pixel(12, 12), kWhite);
}

TEST(GdiDc, SaveRestoreStack) {
    TMemoryBitmap bmp(50, 50);
    TDC dc(bmp);
    dc.SelectPen(TPen(kRed));
    // SaveDC returns the new depth: 1, then 2.
    EXPECT_EQ(dc.SaveDC(), 1);
    dc.SetClipRect(TRect(10, 10, 20, 20));
    dc.SelectPen(TPen(kBlack, 3));
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.SetTextColor(kRed);
    // The clip from the first level still holds, so only 10..19 turns blue.
    dc.FillRect(TRect(0, 0, 50, 50), TBrush(TColor(0, 0, 255)));
    EXPECT_EQ(bmp.Pixel(15, 15), TColor(0, 0, 255));
    EXPECT_EQ(bmp.Pixel(5, 5), kWhite);
    // GetPixel answers invalid outside the clip, even though the bitmap pixel there is white.
    EXPECT_EQ(dc.GetPixel(5, 5), kClrInvalid);  // outside the clip
    // Restoring to level 1 brings back the state from before the first save. That means the red
    // pen, no clip and the default black text colour; level 2 goes with it.
    EXPECT_TRUE(dc.RestoreDC(1));
    EXPECT_EQ(dc.Pen(), TPen(kRed));
    EXPECT_FALSE(dc.HasClip());
    EXPECT_EQ(dc.TextColor(), kBlack);
    // The stack is empty now, so a restore of the last level is refused.
    EXPECT_FALSE(dc.RestoreDC(-1));  // nothing left to restore
    dc.FillRect(TRect(0, 0, 50, 50), TBrush(kRed));
    EXPECT_EQ(dc.GetPixel(5, 5), kRed);
}

TEST(GdiDc, TextRendersWithTheMappedFonts) {
    struct FontCase {
        const char* face;
        const char* family;
    };
    const std::array<FontCase, 5> cases = {{
        {"Courier New", "Liberation Mono"},
        {"Times New Roman", "Liberation Serif"},
        {"Times", "Liberation Serif"},
        {"Arial", "Liberation Sans"},
        {"Symbol", "Liberation Serif"},
    }};
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.face);
        TFont f(c.face, -20);
        EXPECT_EQ(f.FamilyName(), c.family);
        // "Times" and "Symbol" both map to Liberation Serif, whose face name leads back to "Times
        // New Roman", so the reverse lookup is checked only for the other three.
        if (std::string(c.face) != "Times" && std::string(c.face) != "Symbol") {
            EXPECT_EQ(WindowsFaceFor(c.family), c.face);
        }
        QFontInfo info(ToQFont(f));
        EXPECT_EQ(info.family().toStdString(), c.family);
        // A height of -20 must give a Qt font of 20 pixels.
        EXPECT_EQ(info.pixelSize(), 20);
        TMemoryBitmap bmp(200, 40);
        TDC dc(bmp);
        dc.SelectFont(f);
        dc.SetBkMode(TBkMode::Transparent);
        dc.TextOut(5, 5, "Abc");
        EXPECT_GT(countColour(bmp, kBlack, 0, 39, 0, 199) + 0, 5);
        // The extent must be at least the asked-for 20 pixels high; its width bounds the check of
        // ink past the text.
        const TSize ext = dc.GetTextExtent("Abc");
        EXPECT_GT(ext.cx, 10);
        EXPECT_GE(ext.cy, 20);
        // Nothing drawn outside the text's box.
        EXPECT_EQ(countColour(bmp, kBlack, 0, 39, 5 + ext.cx + 2, 199), 0);
    }
}

TEST(GdiDc, SymbolFontTextBecomesGreek) {
    TFont f("Symbol", -16);
    // The log font is given the Symbol charset, which IsSymbol then reports.
    f = TFont([&] { TLogFont lf = f.LogFont(); lf.charSet = kSymbolCharset; return lf; }());
    EXPECT_TRUE(f.IsSymbol());
    // Each Symbol-font letter maps to its Greek letter: a to alpha, b to beta, p to pi, W to
    // omega.
    EXPECT_EQ(SymbolToUtf16("abpW"), u"\u03b1\u03b2\u03c0\u03a9");
    EXPECT_EQ(TextForFont(f, "p").at(0).unicode(), 0x03C0);
    EXPECT_EQ(TextForFont(TFont("Arial", 12), "p").at(0).unicode(), u'p');
    EXPECT_EQ(Win1252ToUtf16("\x80\xe1"), u"\u20ac\u00e1");
    // A character outside Windows-1252 becomes '?', as on the clipboard.
    EXPECT_EQ(Utf16ToWin1252(u"\u20ac\u00e1\u4e00"), "\x80\xe1?");
    // A Windows-1252 string must come back unchanged through UTF-8.
    EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8("a\x93z\xf1")), "a\x93z\xf1");
}

TEST(GdiDc, TextAlignmentOpaqueBackgroundAndRotation) {
    TMemoryBitmap bmp(200, 200);
    TDC dc(bmp);
    dc.SelectFont(TFont("Arial", -20));
    const TSize ext = dc.GetTextExtent("WWW");
    dc.SetBkColor(kRed);
    dc.SetBkMode(TBkMode::Opaque);
    // The reference point is the box's bottom-right corner, so the opaque box spans 100 - cx .. 99
    // by 100 - cy .. 99.
    dc.SetTextAlign(kTaRight | kTaBottom);
    dc.TextOut(100, 100, "WWW");
    // Right-bottom alignment: the opaque box ends at the reference point.
    EXPECT_EQ(dc.GetPixel(100 - ext.cx + 1, 100 - ext.cy + 1) == kRed || dc.GetPixel(100 - ext.cx + 1, 100 - ext.cy + 1) == kBlack, true);
    // Just past the box's right edge and bottom edge the pixels stay white.
    EXPECT_EQ(dc.GetPixel(101, 95), kWhite);
    EXPECT_EQ(dc.GetPixel(95, 101), kWhite);
    // Rotated text (90 degrees) runs upwards from the reference point.
    TMemoryBitmap rot(200, 200);
    TDC rdc(rot);
    TLogFont lf = TFont("Arial", -20).LogFont();
    lf.escapement = 900;
    rdc.SelectFont(TFont(lf));
    rdc.SetBkMode(TBkMode::Transparent);
    rdc.TextOut(100, 150, "WWWW");
    // The 90-degree text must fill the column 95..125 above y = 150. It leaves nothing to the
    // right of x = 130 and nothing below y = 150.
    EXPECT_GT(countColour(rot, kBlack, 60, 149, 95, 125), 20);
    EXPECT_EQ(countColour(rot, kBlack, 0, 199, 130, 199), 0);
    EXPECT_EQ(countColour(rot, kBlack, 151, 199, 0, 199), 0);
}

TEST(GdiDc, BitBltCopiesAndXorsBetweenDCs) {
    TMemoryBitmap src(20, 20);
    src.Fill(kRed);
    TMemoryBitmap dst(50, 50);
    TDC sdc(src);
    TDC ddc(dst);
    EXPECT_TRUE(ddc.BitBlt(TRect(10, 10, 30, 30), sdc, TPoint(0, 0)));
    EXPECT_EQ(dst.Pixel(10, 10), kRed);
    EXPECT_EQ(dst.Pixel(29, 29), kRed);
    EXPECT_EQ(dst.Pixel(30, 30), kWhite);
    EXPECT_TRUE(ddc.BitBlt(TRect(10, 10, 30, 30), sdc, TPoint(0, 0), TRop::Xor));
    // XOR of the copied red with the same red gives black.
    EXPECT_EQ(dst.Pixel(15, 15), kBlack);
    // The 20 x 20 source is stretched to 50 x 50, so the far corner is red too.
    EXPECT_TRUE(ddc.StretchBlt(TRect(0, 0, 50, 50), sdc, TRect(0, 0, 20, 20)));
    EXPECT_EQ(dst.Pixel(49, 49), kRed);
}

TEST(GdiDc, RecordingSinkSeesEveryOperationInOrder) {
    TMemoryBitmap bmp(40, 40);
    TDC dc(bmp);
    TRecordingSink rec;
    dc.SetSink(&rec);
    dc.SelectPen(TPen(kRed, 2, TLineType::Dash));
    dc.MoveTo(1, 2);
    dc.LineTo(30, 2);
    dc.SelectFont(TFont("Symbol", -12));
    // The recorded text is the Greek that the Symbol font turns "ab" into.
    dc.TextOut(3, 4, "ab");
    dc.FillRect(TRect(0, 0, 5, 5), TBrush::Null());
    dc.SaveDC();
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_FALSE(dc.RestoreDC(-1));  // refused: not recorded
    // Once the sink is removed, later calls are drawn but not recorded, so only one LineTo is in
    // the record.
    dc.SetSink(nullptr);
    dc.LineTo(0, 0);
    EXPECT_EQ(rec.Lines(), (std::vector<std::string>{
                               "SelectPen 255 0 0 2 2", "MoveTo 1 2", "LineTo 30 2", "SelectFont Symbol -12 400 0 0",
                               "Text 3 4 \u03b1\u03b2", "FillRect 0 0 5 5 null", "SaveDC", "RestoreDC -1"}));
    EXPECT_EQ(rec.LinesOf("LineTo").size(), 1u);
    EXPECT_EQ(bmp.Pixel(15, 2), kRed);  // the DC drew as well
}

// SetPixel writes exactly the pixel the painter's own one-pixel fill writes, in the order of the
// drawing around it, under every state of the context: a raster operation (ignored), clipping,
// a point off the bitmap, a borrowed painter.
TEST(GdiDc, SetPixelWritesWhatAOnePixelFillWritesInDrawingOrder) {
    constexpr TColor kBlue(0, 0, 255), kGreen(0, 160, 0), kOdd(7, 200, 91);
    // The same drawing runs on both sides, so only the pixel calls differ: SetPixel on one, a
    // one-pixel fill on the other.
    const auto draw = [&](TDC& dc, const std::function<void(int, int, TColor)>& pixel) {
        dc.FillRect(TRect(0, 0, 20, 20), TBrush(kBlue));
        pixel(3, 3, kRed);
        pixel(4, 4, kOdd);
        // This fill comes after (4, 4) was set and covers it, so the order of drawing shows.
        dc.FillRect(TRect(4, 0, 5, 20), TBrush(kGreen));  // over (4, 4)
        // SetPixel must ignore this XOR; on the reference side the fill ignores it as well.
        dc.SetRop(TRop::Xor);
        pixel(6, 2, kOdd);
        dc.SetRop(TRop::Copy);
        // (-1, 3) and (20, 19) are off the 20 x 20 bitmap and must change nothing.
        pixel(-1, 3, kRed);
        pixel(20, 19, kRed);
        pixel(19, 19, kRed);
        dc.SetClipRect(TRect(10, 10, 15, 15));
        pixel(12, 12, kRed);
        pixel(8, 8, kRed);  // clipped away
        // (15, 15) lies just past the clip's excluded corner, so it stays blue like (8, 8).
        pixel(15, 15, kRed);
    };
    for (const bool borrowed : {false, true}) {
        TMemoryBitmap ours(20, 20), reference(20, 20);
        QImage outside(20, 20, QImage::Format_RGB32);
        std::unique_ptr<QPainter> painter;
        std::unique_ptr<TDC> dc;
        if (borrowed) {
            painter = std::make_unique<QPainter>(&outside);
            dc = std::make_unique<TDC>(painter.get());
        } else {
            dc = std::make_unique<TDC>(ours);
        }
        // SetPixel must return the colour it was asked for, even for points that are clipped or
        // off the bitmap.
        draw(*dc, [&](int x, int y, TColor c) { EXPECT_EQ(c, dc->SetPixel(x, y, c)); });
        // The context is ended before the painter it borrows, and both before the image is read.
        dc.reset();
        painter.reset();
        TDC plain(reference);
        draw(plain, [&](int x, int y, TColor c) {
            // The one-pixel fill, through the context's own path for a filled box.
            plain.SetRop(TRop::Copy);
            plain.FillRect(TRect(x, y, x + 1, y + 1), TBrush(c));
        });
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // In the borrowed case the drawing lands in `outside`, which the first blue fill
                // covers completely.
                const TColor got = borrowed ? FromQRgb(outside.pixel(x, y)) : ours.Pixel(x, y);
                ASSERT_EQ(reference.Pixel(x, y), got) << x << "," << y << (borrowed ? " borrowed" : "");
            }
        EXPECT_EQ(kRed, reference.Pixel(3, 3));
        EXPECT_EQ(kGreen, reference.Pixel(4, 4));
        EXPECT_EQ(kBlue, reference.Pixel(8, 8));
    }
}

// SetPixels draws what SetPixel of each pixel in order draws, under every state of the context:
// the plain image (its own path), a point off the bitmap, a raster operation, clipping, a sink,
// a borrowed painter; the drawn areas it notes are SetPixel's too.
TEST(GdiDc, SetPixelsDrawsWhatSetPixelOfEachDraws) {
    constexpr TColor kOdd(7, 200, 91);
    std::vector<TPoint> pixels;
    std::uint32_t seed = 99;
    for (int i = 0; i < 200; ++i) {
        seed = seed * 1103515245u + 12345u;
        // X comes from bits 8 up and y from bits 18 up of the state, giving -2..41 by -2..31 on a
        // 40 x 30 bitmap, so some points are off it.
        pixels.emplace_back(int((seed >> 8) % 44u) - 2, int((seed >> 18) % 34u) - 2);
    }
    // Pixel 201 repeats the first one in the second colour, so the later write must win in both
    // ways.
    pixels.emplace_back(pixels.front());  // a pixel set twice
    const struct {
        const char* name;
        bool clip, xorRop, sink, borrowed, areas;
    } cases[] = {
        {"plain", false, false, false, false, false},
        {"areas tracked", false, false, false, false, true},
        {"xor", false, true, false, false, true},
        {"clipped", true, false, false, false, true},
        {"sink", false, false, true, false, false},
        {"borrowed painter", false, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct Drawn {
            QImage image;
            std::vector<std::string> lines;
            std::vector<TRect> areas;
        };
        const auto draw = [&](bool together) {
            Drawn d;
            TMemoryBitmap bmp(40, 30);
            QImage outside(40, 30, QImage::Format_RGB32);
            std::unique_ptr<QPainter> painter;
            std::unique_ptr<TDC> dc;
            if (c.borrowed) {
                painter = std::make_unique<QPainter>(&outside);
                dc = std::make_unique<TDC>(painter.get());
            } else {
                dc = std::make_unique<TDC>(bmp);
            }
            TRecordingSink rec;
            dc->FillRect(TRect(0, 0, 40, 30), TBrush(TColor(0, 0, 255)));
            // Tracking and the sink begin after the background fill, so that fill is neither an
            // area nor a recorded line.
            if (c.areas) dc->TrackDrawnAreas();
            if (c.sink) dc->SetSink(&rec);
            if (c.xorRop) dc->SetRop(TRop::Xor);
            if (c.clip) dc->SetClipRect(TRect(5, 4, 30, 20));
            if (together) {
                // The first 100 points go in red, the other 101 in the second colour, matching the
                // per-pixel colour of the loop below.
                dc->SetPixels(std::span(pixels.data(), 100), kRed);
                dc->SetPixels(std::span(pixels.data() + 100, pixels.size() - 100), kOdd);
            } else {
                for (std::size_t i = 0; i < pixels.size(); ++i) dc->SetPixel(pixels[i].x, pixels[i].y, i < 100 ? kRed : kOdd);
            }
            if (c.areas) d.areas = dc->DrawnAreas();
            dc.reset();
            painter.reset();
            // The bitmap ends with the lambda, so its image is copied out.
            d.image = c.borrowed ? outside : bmp.Image().copy();
            d.lines = rec.Lines();
            return d;
        };
        const Drawn together = draw(true), each = draw(false);
        EXPECT_EQ(each.lines, together.lines);
        EXPECT_EQ(each.areas, together.areas);
        // With a sink, each of the 201 pixels is recorded once, including those off the bitmap or
        // clipped.
        EXPECT_EQ(c.sink ? pixels.size() : 0u, together.lines.size());
        int differ = 0, red = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                differ += together.image.pixel(x, y) != each.image.pixel(x, y);
                red += FromQRgb(together.image.pixel(x, y)) == kRed;
            }
        EXPECT_EQ(0, differ);
        // More than ten red pixels must remain, so the check compares real drawing and not two
        // empty images.
        EXPECT_GT(red, 10);
    }
}

TEST(GdiDc, BorrowedPainterGetsItsStateBack) {
    QImage img(30, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // A green pen is set before borrowing; it must be back once the context ends.
    p.setPen(QColor(0, 255, 0));
    {
        TDC dc(&p);
        dc.SelectPen(TPen(kRed, 4));
        dc.SetRop(TRop::Xor);
        dc.SetClipRect(TRect(0, 0, 5, 5));
        // A context on a borrowed painter takes the painter's device size, 30 pixels wide here.
        EXPECT_EQ(dc.HorzRes(), 30);
    }
    // The pen, the composition mode and the clip that the context changed all return to the
    // painter's own.
    EXPECT_EQ(p.pen().color(), QColor(0, 255, 0));
    EXPECT_EQ(p.compositionMode(), QPainter::CompositionMode_SourceOver);
    EXPECT_FALSE(p.hasClipping());
}

}  // namespace
}  // namespace marlith
