// Shadings drawn on memory bitmaps and through the export surfaces, the region operations and
// their point test, and the Monte Carlo darts with a seeded generator.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis/shading.h"
#include "base/random.h"
#include "canvas/core/export_surfaces.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "tests/canvas/core/export_test_support.h"
#include "tests/canvas/core/recording_surface.h"
#include "tests/document/item_window.h"

namespace marlith {
namespace {

// Pi at long-double precision, used for the dart cases' expected hit shares (pi/4, pi/8) and for
// the half-disk's centroid height 4/(3 pi), about 0.424.
constexpr Real kPi = std::numbers::pi_v<long double>;
// Background of the bitmaps in Drawn. Pixels are compared after masking to their low 24 bits, so
// whatever the top byte holds never counts as drawn.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// One shading record drawn on a pass of its own on `dc` (solid when `polygons`, else as the
// window's options say).
int ShadeOn(TPlotWin& w, TDC& dc, const ShadeRecord& r, bool polygons = false) {
    // The pass lives only for this call and closes when it returns. `polygons` forces
    // DrawShadePolygons, the solid sweep, whatever the solid-shading word says. 0 is the success
    // code the tests expect, and kStopKey comes back when a stop key is read.
    TOsbWing::TSurfacePass pass(w, dc);
    return polygons ? DrawShadePolygons(w, pass, r) : DrawShade(w, pass, r);
}

// The shadings of the scene, and darts, on a pass of their own on `dc`.
int ShadingsOn(TPlotWin& w, TDC& dc) {
    // Draws every shading in doc.shades and then the shown regions. It returns 0, or 'S' when the
    // stop key ends the drawing part way.
    TOsbWing::TSurfacePass pass(w, dc);
    return DrawShadings(w, pass);
}
// True only when a centroid was found. The tests see false for a null or hidden region (with no
// key polled) and when a key ends the run.
bool DartsOn(TPlotWin& w, TDC& dc, Vec3& centroid, const RegionRecord* region, bool draw) {
    TOsbWing::TSurfacePass pass(w, dc);
    return ThrowDarts(w, pass, centroid, region, draw);
}

// Test window with helpers that add items, build shade records and collect the pixels a drawing
// sets. `w` is the plot window and `keys` the scripted key queue that the drawing code polls.
struct Window : test::ItemWindow {
    // Adds an explicit curve whose formula is the item's second text. The returned item index is
    // what ShadeRecord::Curve and Bound take.
    int Explicit(const char* f) { return Add(kItemExplicit, {"", f}); }
    // An implicit curve typed as "lhs = rhs": its function rhs-(lhs) is text 2.
    int Implicit(const std::string& equation) {
        std::string function;
        // A failed conversion fails the test, but the item is still added with whatever `function`
        // then holds.
        EXPECT_TRUE(EquationToExpression(function, equation));
        return Add(kItemImplicit, {"", "", function.c_str(), "", equation.c_str()});
    }
    // Only Curve, Bound, Packed and Colour are set, and the interval fields keep their defaults.
    // Packed selects the dot style: 0 and 8 give different lattice phases in the hatch test, and 0
    // + 9*1 + 225*2 = 459 links the bounds to letters A and B.
    static ShadeRecord Shade(int f, int bound, int packed = 0, std::int16_t colour = 4) {
        ShadeRecord r;
        r.Curve = std::int16_t(f);
        r.Bound = std::int16_t(bound);
        r.Packed = std::int16_t(packed);
        r.Colour = colour;
        return r;
    }
    // The pixels a drawing sets on a white bitmap of the drawing area.
    template <class Draw>
    std::set<std::pair<int, int>> Drawn(Draw draw) {
        // The bitmap matches the window's drawing area, so pixel (x, y) converts with the window's
        // own PixelToWorld functions.
        TMemoryBitmap b(w.areaWidth, w.areaHeight);
        b.Fill(TColor(kWhite));
        {
            // The DC sits in its own scope so it is destroyed before the bitmap's pixels are read.
            TDC dc(b);
            draw(dc);
        }
        std::set<std::pair<int, int>> set;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if ((b.Pixel(x, y).value & 0xFFFFFF) != kWhite) set.insert({x, y});
        // std::set orders the pairs by x and then y, so begin() is the leftmost, then topmost,
        // drawn pixel.
        return set;
    }
    std::set<std::pair<int, int>> Shaded(const ShadeRecord& r) {
        // Fails the test unless the shading returns 0.
        return Drawn([&](TDC& dc) { EXPECT_EQ(0, ShadeOn(w, dc, r)); });
    }
    // Flips the document's solid-shading word, which decides whether DrawShade fills or hatches.
    void Solid(bool on) { w.doc.settings.words[kWordSolidShading] = on ? 1 : 0; }
};

// ---------------------------------------------------------------- shadings

TEST(DotHatch, StylesZeroAndEightBetweenTheSameCurvesSetDisjointPixels) {
    Window f;
    const int top = f.Explicit("2"), bottom = f.Explicit("-2+x/10");
    // The same two curves (y = 2 above y = -2 + x/10) shaded in dot style 0 and in style 8.
    const auto zero = f.Shaded(Window::Shade(top, bottom, 0));
    const auto eight = f.Shaded(Window::Shade(top, bottom, 8));
    // The band between the curves covers most of the view, so well over 5000 dots are expected.
    ASSERT_GT(zero.size(), 5000u);
    // Both styles put one dot per 3-by-3 cell, so their counts agree within 2 percent.
    EXPECT_NEAR(double(zero.size()), double(eight.size()), zero.size() / 50.0);
    // The lattices are offset, so no pixel may appear in both sets.
    for (const auto& p : eight) ASSERT_EQ(0u, zero.count(p)) << p.first << "," << p.second;
    // Style 0 sits on the lattice of columns and rows divisible by 3, style 8 one pixel further.
    for (const auto& [x, y] : zero) ASSERT_EQ(0, x % 3 + y % 3 * 10);
    // Style 8 dots have x % 3 == 1 and y % 3 == 1, giving 1 + 1*10 = 11. Style 0 dots give 0 +
    // 0*10 = 0.
    for (const auto& [x, y] : eight) ASSERT_EQ(11, x % 3 + y % 3 * 10);
}

TEST(DotHatch, AnIntervalWhollyOutsideTheViewDrawsNothing) {
    Window f;
    const int curve = f.Explicit("x");
    // Both intervals lie wholly outside the view, which the tests below treat as x from -5 to 5.
    for (const auto& [a, b] : {std::pair<Real, Real>{-20, -10}, {10, 20}}) {
        ShadeRecord r = Window::Shade(curve, kShadeToAxis);
        r.IntervalOnly = 1;
        r.Left = a;
        r.Right = b;
        EXPECT_TRUE(f.Shaded(r).empty()) << a << ".." << b;
    }
    // Inside, it shades.
    ShadeRecord r = Window::Shade(curve, kShadeToAxis);
    r.IntervalOnly = 1;
    r.Left = 1;
    r.Right = 2;
    // [1, 2] lies inside the view, and y = x there gives a nonzero strip to the axis.
    EXPECT_FALSE(f.Shaded(r).empty());
}

TEST(DotHatch, PrintedAndMetafileDotsAreSquaresOnTheirOwnSpacing) {
    const struct {
        const char* name;
        bool printing, metafile;
        int scale, penWidth;
        // Each case's expected lattice spacing and square half-size. A half of 3 means squares 7
        // pixels wide, centred at left + 3.
        int spacing, half;  // columns apart, half-size of a square (0: one pixel)
    } cases[] = {
        {"screen", false, false, 1, 2, 3, 0},
        {"printer, pen width 2", true, false, 1, 2, 27, 3},
        {"printer, pen width 0", true, false, 1, 0, 9, 1},
        {"metafile of scale 2", false, true, 2, 5, 6, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window f;
        const int top = f.Explicit("2"), bottom = f.Explicit("-2");
        // Builds the boundary trees for y = 2 over y = -2. Valid() must hold before the sweep can
        // use t.upper and t.lower.
        ShadeTrees t = BuildShadeTrees(f.w, Window::Shade(top, bottom));
        ASSERT_TRUE(t.Valid());
        // A copy of the window's area with only the printing and metafile fields overridden. The
        // window itself stays a screen window.
        DrawingArea area = f.w.Area();
        area.printing = c.printing;
        area.metafile = c.metafile;
        area.metafileScale = c.scale;
        // Records the lines and rectangles it is asked to draw instead of drawing them, so
        // positions can be checked exactly.
        test::RecordingDevice device(f.w.view, area);
        ShadeCanvas canvas{f.w.engine, device, f.w.view, area, c.penWidth};
        // Style 8: column and row phase 1.
        LoopControl loop;
        ShadeBetweenCurves(canvas, t.upper.get(), t.lower.get(), -5, 5, {4, 1, LineSolid}, TColor(0), 1, 1, false,
                           loop);
        std::set<int> columns, rows;
        // A one-pixel dot reaches the device as a line, and the line's start point gives its
        // column and row.
        if (c.half == 0) {
            EXPECT_TRUE(device.rectangles.empty());
            ASSERT_FALSE(device.lines.empty());
            for (const auto& l : device.lines) {
                columns.insert(l.x0);
                rows.insert(l.y0);
            }
        } else {
            EXPECT_TRUE(device.lines.empty());
            ASSERT_FALSE(device.rectangles.empty());
            // Each rectangle must be a (2*half+1)-square. Its centre, left + half, is the dot's
            // column.
            for (const TRect& r : device.rectangles) {
                ASSERT_EQ(2 * c.half + 1, r.right - r.left);
                ASSERT_EQ(2 * c.half + 1, r.bottom - r.top);
                columns.insert(r.left + c.half);
                rows.insert(r.top + c.half);
            }
        }
        // The columns and rows of the style's lattice on this spacing, and no others.
        for (int x : columns) ASSERT_EQ(1, x % c.spacing) << x;
        for (int y : rows) ASSERT_EQ(1, y % c.spacing) << y;
        // Columns over the 500 pixels of the view.
        EXPECT_NEAR(500.0 / c.spacing, double(columns.size()), 1.0);
        // Rows between y = 2 and y = -2: 200 pixels.
        EXPECT_NEAR(200.0 / c.spacing, double(rows.size()), 1.0);
    }
}

TEST(SolidShading, TheRasterOptionAppliesToTheShadingOnly) {
    // A ground colour that is neither black nor white, so copy, xor and not-xor each give a
    // distinct result.
    const std::uint32_t kGround = 0x336699;
    const struct {
        int option;
        const char* name;
    } cases[] = {{891, "copy"}, {892, "not-xor"}, {893, "xor"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window f;
        const int curve = f.Explicit("1");
        f.w.doc.shades = {Window::Shade(curve, kShadeToAxis, 0, 4)};
        f.Solid(true);
        f.w.doc.settings.words[kWordShadeRaster] = std::int16_t(c.option);
        // The RGB of palette colour 4 as the window resolves it, against which the shaded pixel is
        // checked.
        const std::uint32_t colour = f.w.PaletteColour(f.w.EffectiveColourIndex(4)).value & 0xFFFFFF;
        TMemoryBitmap b(f.w.areaWidth, f.w.areaHeight);
        b.Fill(TColor(kGround));
        TDC dc(b);
        ASSERT_EQ(0, ShadingsOn(f.w, dc));
        // After drawing, the DC's raster operation must be Copy again. The option may not leak
        // into whatever is drawn next.
        EXPECT_EQ(TRop::Copy, dc.Rop());
        // Column x = 0. y = 0.5 lies between the curve y = 1 and the axis, so it is shaded. y = 3
        // lies above the curve, so it is not.
        const int x = f.w.WorldToPixelX(0), inside = f.w.WorldToPixelY(0.5L), outside = f.w.WorldToPixelY(3);
        // The expected pixel follows each operation on the ground: the plain colour, the
        // complement of colour xor ground within 24 bits, or colour xor ground.
        const std::uint32_t expected = c.option == 891   ? colour
                                       : c.option == 892 ? ~(colour ^ kGround) & 0xFFFFFF
                                                         : (colour ^ kGround);
        EXPECT_EQ(expected, b.Pixel(x, inside).value & 0xFFFFFF);
        EXPECT_EQ(kGround, b.Pixel(x, outside).value & 0xFFFFFF);
        if (c.option == 893) {
            // Shaded twice with xor: the picture underneath comes back.
            ASSERT_EQ(0, ShadingsOn(f.w, dc));
            // A sample of every 7th pixel each way must all be back to the ground colour.
            for (int y = 0; y < b.Height(); y += 7)
                for (int col = 0; col < b.Width(); col += 7)
                    ASSERT_EQ(kGround, b.Pixel(col, y).value & 0xFFFFFF) << col << "," << y;
        }
    }
}

TEST(SolidShading, TheIntersectionIsPaintedWithTheCopyPenWhateverTheRasterOption) {
    const std::uint32_t kGround = 0x336699;
    for (int option : {891, 892, 893}) {
        SCOPED_TRACE(option);
        Window f;
        const int a = f.Explicit("1"), b = f.Explicit("-1");
        // Below y = 1 intersected with above y = -1 leaves the band -1 < y < 1.
        f.w.doc.shades = {Window::Shade(a, kShadeBelow, 0, 4), Window::Shade(b, kShadeAbove, 0, 4)};
        f.w.doc.settings.flags[kFlagShadeIntersection] = 1;
        f.Solid(true);
        f.w.doc.settings.words[kWordShadeRaster] = std::int16_t(option);
        const std::uint32_t colour = f.w.PaletteColour(f.w.EffectiveColourIndex(4)).value & 0xFFFFFF;
        TMemoryBitmap bmp(f.w.areaWidth, f.w.areaHeight);
        bmp.Fill(TColor(kGround));
        TDC dc(bmp);
        // Twice: an exclusive-or would bring the ground back.
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_EQ(0, ShadingsOn(f.w, dc));
            EXPECT_EQ(TRop::Copy, dc.Rop());
            const int x = f.w.WorldToPixelX(0.5L);
            // At x = 0.5, y = 0 lies inside the band and y = 3 outside it.
            EXPECT_EQ(colour, bmp.Pixel(x, f.w.WorldToPixelY(0)).value & 0xFFFFFF) << pass;
            EXPECT_EQ(kGround, bmp.Pixel(x, f.w.WorldToPixelY(3)).value & 0xFFFFFF) << pass;
        }
    }
}

// S ends the drawing wherever it comes: pressed during a shading, it ends the shadings and the
// regions after them are not drawn either, and no key is taken after it.
TEST(Shading, SInAShadingEndsTheRegionsAsWell) {
    Window f;
    const int curve = f.Explicit("1");
    const int circle = f.Implicit("x^2+y^2=1");
    AddRegion(f.w, circle, 1);
    f.w.doc.shades = {Window::Shade(curve, kShadeToAxis, 0, 4)};
    f.Solid(true);
    // Without S, the region's dots inside the unit circle, beyond the curve's strip.
    const auto regionDots = [&f](const std::set<std::pair<int, int>>& drawn) {
        int dots = 0;
        for (const auto& [px, py] : drawn) {
            const Real wx = f.w.PixelToWorldX(px), wy = f.w.PixelToWorldY(py);
            if (wy < -0.1L && wx * wx + wy * wy < 1) ++dots;
        }
        return dots;
    };
    int code = -1;
    EXPECT_GT(regionDots(f.Drawn([&](TDC& dc) { code = ShadingsOn(f.w, dc); })), 100);
    EXPECT_EQ(0, code);
    // One scripted stop key with the poll counter reset. A single poll must end both the shadings
    // and the regions.
    f.keys.keys = {kStopKey};
    f.keys.polls = 0;
    const auto drawn = f.Drawn([&](TDC& dc) { code = ShadingsOn(f.w, dc); });
    EXPECT_EQ('S', code);
    EXPECT_EQ(1, f.keys.polls);
    EXPECT_EQ(0, regionDots(drawn));
}

TEST(Shading, AboveACurveOverTheViewDrawsNothingSolidOrDotted) {
    Window f;
    // y = 10 lies above the whole view. Above it nothing is visible, and below it the whole view
    // is covered.
    const int high = f.Explicit("10");
    for (bool solid : {false, true}) {
        f.Solid(solid);
        EXPECT_TRUE(f.Shaded(Window::Shade(high, kShadeAbove)).empty()) << solid;
        // Below it the whole view is shaded.
        EXPECT_GT(f.Shaded(Window::Shade(high, kShadeBelow)).size(), 5000u) << solid;
    }
}

TEST(SolidShading, CrossingCurvesMakeTwoPolygonsMeetingAtTheCrossing) {
    Window f;
    // They cross at x = -0.2, on a sampled column (every 4th pixel from the left edge).
    const int a = f.Explicit("x+0.2"), b = f.Explicit("-x-0.2");
    ShadeTrees t = BuildShadeTrees(f.w, Window::Shade(a, b));
    ASSERT_TRUE(t.Valid());
    const DrawingArea area = f.w.Area();
    test::RecordingDevice device(f.w.view, area);
    ShadeCanvas c{f.w.engine, device, f.w.view, area, 0};
    LoopControl loop;
    // Sweeps from x = -5 to 5 into the recording device. Each piece between crossings becomes one
    // recorded polygon.
    EXPECT_EQ(0, ShadePolygonSweep(c, t.upper.get(), t.lower.get(), -5, 5, {4, 1, LineSolid}, TColor(0), false, loop));
    ASSERT_EQ(2u, device.polygons.size());
    const TPoint crossing(f.w.WorldToPixelX(-0.2L), f.w.WorldToPixelY(0));
    // True when a polygon has a vertex exactly on the crossing's pixel.
    auto holds = [&](const std::vector<TPoint>& p) {
        for (const TPoint& q : p)
            if (q.x == crossing.x && q.y == crossing.y) return true;
        return false;
    };
    EXPECT_TRUE(holds(device.polygons[0]));
    EXPECT_TRUE(holds(device.polygons[1]));
    // Both sides are filled on a bitmap.
    f.Solid(true);
    const auto drawn = f.Shaded(Window::Shade(a, b));
    // At x = -2 the band runs from y = -1.8 to y = 1.8, and at x = 2 from y = -2.2 to y = 2.2, so
    // y = 0 is filled on both sides. y = 3 at x = -2 is not.
    EXPECT_TRUE(drawn.count({f.w.WorldToPixelX(-2), f.w.WorldToPixelY(0)}));
    EXPECT_TRUE(drawn.count({f.w.WorldToPixelX(2), f.w.WorldToPixelY(0)}));
    EXPECT_FALSE(drawn.count({f.w.WorldToPixelX(-2), f.w.WorldToPixelY(3)}));
}

TEST(SolidShading, TheCrossingIsFoundToThePixelInAZoomedView) {
    // A view 0.02 wide: the crossing at x = 0.00123 lies between two sampled columns.
    for (Real halfWidth : {5.0L, 0.01L}) {
        SCOPED_TRACE(double(halfWidth));
        Window f;
        f.w.SetView(0, 0, halfWidth, halfWidth, false);
        // The crossing at 0.123 of the half-width: x = 0.615 in the wide view and x = 0.00123 in
        // the narrow one.
        const Real at = 0.123L * halfWidth;
        // std::to_string writes six decimals, giving "x-0.001230" and "-x+0.001230". These are
        // exact enough for the 0.02-wide view.
        const std::string rising = "x-" + std::to_string(double(at)), falling = "-x+" + std::to_string(double(at));
        // The upper boundary falls below the lower one at the crossing, as the boundaries of
        // intersected shadings do.
        const int lower = f.Explicit(rising.c_str()), upper = f.Explicit(falling.c_str());
        const DrawingArea area = f.w.Area();
        test::RecordingDevice device(f.w.view, area);
        ShadeCanvas c{f.w.engine, device, f.w.view, area, 0};
        LoopControl loop;
        // Each item's Trees[1] is passed as a boundary directly. The upper one is the falling
        // line, so it drops below the lower one after the crossing.
        EXPECT_EQ(0, ShadePolygonSweep(c, f.w.Item(upper).Trees[1].get(), f.w.Item(lower).Trees[1].get(), -halfWidth,
                                       halfWidth, {4, 1, LineSolid}, TColor(0), false, loop));
        ASSERT_EQ(2u, device.polygons.size());
        // Both polygons meet at the crossing's pixel.
        const TPoint crossing(f.w.WorldToPixelX(at), f.w.WorldToPixelY(0));
        for (const auto& polygon : device.polygons) {
            bool holds = false;
            for (const TPoint& q : polygon) holds = holds || (q.x == crossing.x && q.y == crossing.y);
            EXPECT_TRUE(holds) << crossing.x << ", " << crossing.y;
        }
    }
}

TEST(SolidShading, IntersectionModeShadesOnlyWhereEveryShadingHolds) {
    Window f;
    const int a = f.Explicit("x"), b = f.Explicit("-x");
    // Below y = x and above y = -x: the wedge right of the origin.
    f.w.doc.shades = {Window::Shade(a, kShadeBelow, 0, 4), Window::Shade(b, kShadeAbove, 0, 4)};
    f.w.doc.settings.flags[kFlagShadeIntersection] = 1;
    for (bool solid : {true, false}) {
        SCOPED_TRACE(solid);
        f.Solid(solid);
        const auto drawn = f.Drawn([&](TDC& dc) { EXPECT_EQ(0, ShadingsOn(f.w, dc)); });
        ASSERT_GT(drawn.size(), 1000u);
        const int origin = f.w.WorldToPixelX(0);
        for (const auto& [x, y] : drawn) {
            // One pixel of slack left of the origin's column.
            ASSERT_GE(x, origin - 1);
            const Real wx = f.w.PixelToWorldX(x), wy = f.w.PixelToWorldY(y);
            // Every drawn point must satisfy |y| <= x within 0.1 world units of slack.
            ASSERT_LE(std::fabs(wy), wx + 0.1L);
        }
        // Only the solid fill must cover (3, 0). Dots sit on a 3-pixel lattice and may miss that
        // exact pixel.
        EXPECT_TRUE(drawn.count({f.w.WorldToPixelX(3), f.w.WorldToPixelY(0)}) || !solid);
    }
    // No shadings: nothing.
    f.w.doc.shades.clear();
    // With no shadings nothing is drawn, so a tiny bitmap serves.
    TMemoryBitmap bitmap(8, 8);
    TDC dc(bitmap);
    TOsbWing::TSurfacePass pass(f.w, dc);
    EXPECT_EQ(kNothingToShade, DrawIntersectionShade(f.w, pass));
}

TEST(SolidShading, SStopsTheSweepAfterAFormulaRun) {
    Window f;
    const int a = f.Explicit("x");
    // Two empty polls and then 'S'. The polygon sweep must stop at the third poll.
    f.keys.keys = {0, 0, 'S'};
    TMemoryBitmap b(f.w.areaWidth, f.w.areaHeight);
    TDC dc(b);
    // `true` forces the polygon sweep, the solid path.
    EXPECT_EQ(kStopKey, ShadeOn(f.w, dc, Window::Shade(a, kShadeToAxis), true));
    EXPECT_EQ(3, f.keys.polls);
}

TEST(Shading, BoundsLinkedToLettersFollowTheirParameters) {
    Window f;
    const int curve = f.Explicit("3");
    // The packed value ties Left to parameter 1 (A) and Right to parameter 2 (B), as the line's
    // own comment says.
    ShadeRecord r = Window::Shade(curve, kShadeToAxis, 0 + 9 * 1 + 225 * 2);  // A and B
    r.IntervalOnly = 1;
    f.w.doc.shades = {r};
    // The leftmost and rightmost drawn columns of the shading, which should sit at its Left and
    // Right.
    auto columns = [&] {
        const auto drawn = f.Shaded(f.w.doc.shades[0]);
        int lo = 100000, hi = -1;
        for (const auto& [x, y] : drawn) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        return std::pair{lo, hi};
    };
    for (const auto& [left, right] : {std::pair<Real, Real>{-1, 1}, {-3, 2}}) {
        f.w.engine.SetParam(1, left);
        f.w.engine.SetParam(2, right);
        // Copies the letters' current values into the linked records. The shading is then drawn
        // from the new interval.
        FollowShadeLetters(f.w);
        EXPECT_EQ(left, f.w.doc.shades[0].Left);
        EXPECT_EQ(right, f.w.doc.shades[0].Right);
        const auto [lo, hi] = columns();
        // The drawn columns must lie within 3 pixels of the parameters' pixel columns.
        EXPECT_NEAR(f.w.WorldToPixelX(left), lo, 3);
        EXPECT_NEAR(f.w.WorldToPixelX(right), hi, 3);
    }
    // Without the interval flag the letters are not followed.
    f.w.doc.shades[0].IntervalOnly = 0;
    f.w.engine.SetParam(1, -4);
    FollowShadeLetters(f.w);
    // -3 is Right... no: -3 is the Left set by the loop's last pair {-3, 2}, and it stays although
    // parameter 1 is now -4.
    EXPECT_EQ(-3, f.w.doc.shades[0].Left);
}

TEST(Shading, EpsAndSvgWriteEachHatchDotAsACircleOrEllipse) {
    Window f;
    const int top = f.Explicit("0.1"), bottom = f.Explicit("-0.1");
    EpsSetup setup;
    // The export view maps x and y from -5 to 5 onto the window's pixel area.
    setup.view = ExportView::FromCorners(-5, 5, -5, 5, f.w.areaWidth, f.w.areaHeight);
    test::FrameBody<EpsWriter> body(setup, setup.view);
    test::FixedMeasure measure;
    EpsSurface eps(body.w, f.w.palette, measure);
    // While this pass is open, drawing through the window goes to the EPS surface rather than the
    // DC.
    std::optional<TOsbWing::TSurfacePass> exporting(std::in_place, f.w, eps);
    ShadeRecord r = Window::Shade(top, bottom);
    // An interval 0.4 wide over a band 0.2 high: 20 by 10 pixels, as the count's comment says.
    r.IntervalOnly = 1;
    r.Left = -0.2L;
    r.Right = 0.2L;
    TMemoryBitmap scratch(4, 4);
    {
        TDC dc(scratch);
        EXPECT_EQ(0, ShadeOn(f.w, dc, r));
    }
    // Closes the pass before the written text is read.
    exporting.reset();
    const std::string text = body.Written();
    std::size_t circles = 0;
    for (std::size_t at = text.find(" 0 360 arc"); at != std::string::npos; at = text.find(" 0 360 arc", at + 1)) ++circles;
    // 20 columns by 10 rows of pixels, a dot every third each way.
    EXPECT_GE(circles, 15u);
    EXPECT_LE(circles, 30u);
    // Hatch dots are circles, never rectangles.
    EXPECT_EQ(std::string::npos, text.find("rectfill"));
    // The device drew nothing.
    EXPECT_EQ(kWhite, scratch.Pixel(1, 1).value & 0xFFFFFF);

    // SVG: an ellipse of radius 1 per dot.
    const ExportView view = setup.view;
    test::FrameBody<SvgWriter> svgBody(SvgSetup{f.w.areaWidth, f.w.areaHeight, 1, "t"}, view);
    SvgSurface svg(svgBody.w, f.w.palette, measure);
    std::optional<TOsbWing::TSurfacePass> exporting2(std::in_place, f.w, svg);
    {
        TDC dc(scratch);
        EXPECT_EQ(0, ShadeOn(f.w, dc, r));
    }
    exporting2.reset();
    const std::string svgText = svgBody.Written();
    std::size_t ellipses = 0;
    for (std::size_t at = svgText.find("<ellipse"); at != std::string::npos; at = svgText.find("<ellipse", at + 1))
        ++ellipses;
    // The SVG export writes exactly as many dots as the EPS export did.
    EXPECT_EQ(circles, ellipses);
    EXPECT_NE(std::string::npos, svgText.find("rx=\"1\""));
}

TEST(Shading, PictexWritesVshadeStripsWithASeededProbe) {
    Window f;
    const int parabola = f.Explicit("x^2");
    PictexSetup setup;
    setup.style = kTexInsertable;
    setup.view = ExportView::FromCorners(-5, 5, -5, 5, f.w.areaWidth, f.w.areaHeight);
    test::FrameBody<PictexWriter> body(setup, setup.view);
    test::FixedMeasure measure;
    PictexSurface pictex(body.w, f.w.palette, measure);
    std::optional<TOsbWing::TSurfacePass> exporting3(std::in_place, f.w, pictex);
    // Shades below y = x^2 on [-1, 1] in colour 3.
    ShadeRecord r = Window::Shade(parabola, kShadeBelow, 0, 3);
    r.IntervalOnly = 1;
    r.Left = -1;
    r.Right = 1;
    TMemoryBitmap scratch(4, 4);
    TDC dc(scratch);
    // The seeded generator fixes the probe, so the written strips below are exact.
    SeedRandom(31);
    EXPECT_EQ(0, ShadeOn(f.w, dc, r));
    // Colour 1 writes nothing.
    const std::size_t before = body.Written().size();
    r.Colour = 1;
    // A shading in colour 1 adds nothing to the output.
    EXPECT_EQ(0, ShadeOn(f.w, dc, r));
    EXPECT_EQ(before, body.Written().size());
    // Ends the PiCTeX pass so the whole \vshade block is in the text before it is split into
    // lines.
    exporting3.reset();
    const std::vector<std::string> lines = test::Lines(body.Written());
    // Each row gives x, the lower bound, then the upper bound. The lower bound is the view's
    // bottom, -5, and the upper is x^2. Rows step 0.2 from -1 to 1, eleven in all, and the last
    // ends the block with " /".
    const std::vector<std::string> expected = {
        "\\setshadegrid span <1.9200000pt>",
        "\\vshade",
        "-1.000000 -5.000000 1.000000",
        "-0.800000 -5.000000 0.640000",
        "-0.600000 -5.000000 0.360000",
        "-0.400000 -5.000000 0.160000",
        "-0.200000 -5.000000 0.040000",
        "0.000000 -5.000000 0.000000",
        "0.200000 -5.000000 0.040000",
        "0.400000 -5.000000 0.160000",
        "0.600000 -5.000000 0.360000",
        "0.800000 -5.000000 0.640000",
        "1.000000 -5.000000 1.000000 /",
    };
    EXPECT_EQ(expected, lines);
}

// ---------------------------------------------------------------- regions

TEST(Regions, PointTestOfTheUnitCircle) {
    Window f;
    const int circle = f.Implicit("x^2+y^2=1");
    // Trees[2] is the implicit function's tree that the point test evaluates.
    ASSERT_TRUE(f.w.Item(circle).Trees[2]);
    AddRegion(f.w, circle, 1);  // "<"
    AddRegion(f.w, circle, 0);  // ">", now at the head
    const RegionRecord& outside = f.w.doc.regions[0];
    const RegionRecord& inside = f.w.doc.regions[1];
    // Points are passed as x, y, 0. The origin is inside the "<" region, and (2, 0) only outside.
    EXPECT_TRUE(PointInRegion(f.w, 0, 0, 0, inside));
    EXPECT_FALSE(PointInRegion(f.w, 2, 0, 0, inside));
    EXPECT_TRUE(PointInRegion(f.w, 2, 0, 0, outside));
    // A point on the curve belongs to the ">" side.
    EXPECT_FALSE(PointInRegion(f.w, 1, 0, 0, inside));
    EXPECT_TRUE(PointInRegion(f.w, 1, 0, 0, outside));
    // A region without members holds everywhere.
    EXPECT_TRUE(PointInRegion(f.w, 7, 7, 0, RegionRecord{}));
    // New regions take the region colour, width 1, line type 0, shown.
    EXPECT_EQ(RegionColour(f.w), inside.Pen.Colour);
    EXPECT_EQ(1, inside.Pen.Width);
    EXPECT_EQ(0, inside.Pen.LineType);
    EXPECT_EQ(1, inside.Shown);
}

TEST(Regions, IntersectionFailsOnConflictingSensesAndCombinesOthers) {
    Window f;
    const int circle = f.Implicit("x^2+y^2=1"), line = f.Implicit("y=x");
    AddRegion(f.w, circle, 1);
    AddRegion(f.w, circle, 0);
    f.w.SetModified(false);
    // "<" and ">" of the same circle cannot both hold. The call fails, the list stays at two and
    // the document stays unmodified.
    EXPECT_FALSE(IntersectRegions(f.w, {0, 1}));
    EXPECT_EQ(2u, f.w.doc.regions.size());
    EXPECT_FALSE(f.w.IsModified());

    AddRegion(f.w, line, 0);  // head: y > x; then circle ">", circle "<"
    // Position 2 is circle "<" and position 0 is y > x. The intersection joins the list at its
    // head and both originals remain, giving four regions.
    EXPECT_TRUE(IntersectRegions(f.w, {2, 0}));
    ASSERT_EQ(4u, f.w.doc.regions.size());
    const RegionRecord& both = f.w.doc.regions[0];
    EXPECT_EQ((std::vector<std::int16_t>{std::int16_t(circle), std::int16_t(line)}), both.Members);
    EXPECT_EQ((std::vector<std::uint8_t>{1, 0}), both.Senses);
    EXPECT_TRUE(f.w.IsModified());
    // (-0.5, 0.2) lies inside the circle and above y = x. (0.5, 0.2) lies below y = x.
    EXPECT_TRUE(PointInRegion(f.w, -0.5L, 0.2L, 0, both));
    EXPECT_FALSE(PointInRegion(f.w, 0.5L, 0.2L, 0, both));
}

TEST(Regions, DeletingPositionsZeroAndTwoOfThreeKeepsTheMiddleOne) {
    Window f;
    const int a = f.Implicit("x=0"), b = f.Implicit("y=0"), c = f.Implicit("x=y");
    AddRegion(f.w, a, 1);
    AddRegion(f.w, b, 1);
    AddRegion(f.w, c, 1);  // positions: c, b, a
    f.w.SetModified(false);
    // Removes the regions at positions 0 (c) and 2 (a), leaving b.
    DeleteRegions(f.w, {0, 2});
    ASSERT_EQ(1u, f.w.doc.regions.size());
    EXPECT_EQ(b, f.w.doc.regions[0].Members[0]);
    EXPECT_TRUE(f.w.IsModified());
    // Nothing to remove: not modified.
    f.w.SetModified(false);
    // Position 5 does not exist, so nothing is removed and the modified flag stays clear.
    DeleteRegions(f.w, {5});
    EXPECT_FALSE(f.w.IsModified());
    // Flips Shown from 1 to 0. That counts as a modification.
    ToggleRegionsShown(f.w, {0});
    EXPECT_EQ(0, f.w.doc.regions[0].Shown);
    EXPECT_TRUE(f.w.IsModified());
}

TEST(Regions, ShownRegionsAreDrawnUnlessInCentroidMode) {
    Window f;
    const int circle = f.Implicit("x^2+y^2=1");
    AddRegion(f.w, circle, 1);
    auto drawn = f.Drawn([&](TDC& dc) { EXPECT_EQ(0, ShadingsOn(f.w, dc)); });
    ASSERT_FALSE(drawn.empty());
    for (const auto& [x, y] : drawn) {
        const Real wx = f.w.PixelToWorldX(x), wy = f.w.PixelToWorldY(y);
        // Region dots lie strictly inside the unit circle.
        ASSERT_LT(wx * wx + wy * wy, 1.0L);
    }
    SetCentroidMode(f.w, true);
    // Centroid mode hides the regions.
    EXPECT_TRUE(f.Drawn([&](TDC& dc) { ShadingsOn(f.w, dc); }).empty());
    SetCentroidMode(f.w, false);
    ToggleRegionsShown(f.w, {0});
    // A hidden region draws nothing even outside centroid mode.
    EXPECT_TRUE(f.Drawn([&](TDC& dc) { ShadingsOn(f.w, dc); }).empty());
}

TEST(Regions, EachPositionOfTheListHasItsOwnPhaseOfTheDotPattern) {
    struct Case {
        int position;
        int column, row;
    } cases[] = {{0, 0, 0}, {1, 2, 1}, {2, 0, 2}, {8, 1, 1}, {9, 0, 0}, {10, 2, 1}};
    for (const Case& c : cases) {
        const RegionPhase p = RegionPhaseOf(c.position);
        EXPECT_EQ(c.column, p.column) << c.position;
        EXPECT_EQ(c.row, p.row) << c.position;
    }
    // Two regions that hold everywhere: only the second shown, its dots start at pixel (2, 1).
    Window f;
    // Both regions hold at every pixel, so every dot of the shown one is drawn.
    const int everywhere = f.Implicit("y=y+1");
    AddRegion(f.w, everywhere, 1);
    AddRegion(f.w, everywhere, 1);
    // Hides the head, the second region added. The shown one sits at position 1, with phase column
    // 2 and row 1.
    f.w.doc.regions[0].Shown = 0;
    const auto drawn = f.Drawn([&](TDC& dc) {
        TOsbWing::TSurfacePass pass(f.w, dc);
        DrawRegions(f.w, pass);
    });
    ASSERT_FALSE(drawn.empty());
    // Position 1's first dot is the leftmost, topmost pixel of its lattice, (2, 1).
    EXPECT_EQ(std::make_pair(2, 1), *drawn.begin());
    for (const auto& [x, y] : drawn) {
        ASSERT_EQ(2, x % 3);
        ASSERT_EQ(1, y % 3);
    }
    // A region that holds nowhere draws nothing.
    Window g;
    // sqrt of a negative number is defined nowhere, so the region never holds.
    const int nowhere = g.Implicit("y=sqrt(-1-x^2)");
    AddRegion(g.w, nowhere, 1);
    EXPECT_TRUE(g.Drawn([&](TDC& dc) {
        TOsbWing::TSurfacePass pass(g.w, dc);
        DrawRegions(g.w, pass);
    }).empty());
}

// ---------------------------------------------------------------- darts

TEST(Darts, CentroidsLieWithinThreeStandardErrors) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, int>> members;
        // The exact mean of x and y over each region, inside the square [-1, 1]^2 that the view
        // spans.
        Real x, y;    // the centroid
        Real sx, sy;  // standard deviations of x and y over the region
        Real share;   // of the square [-1, 1]^2
    } cases[] = {
        {"disk", {{"x^2+y^2=1", 1}}, 0, 0, 0.5L, 0.5L, kPi / 4},
        {"above y = x", {{"y=x", 0}}, -1 / 3.0L, 1 / 3.0L, std::sqrt(2 / 9.0L), std::sqrt(2 / 9.0L), 0.5L},
        {"upper half-disk",
         {{"x^2+y^2=1", 1}, {"y=0", 0}},
         0,
         4 / (3 * kPi),
         0.5L,
         std::sqrt(0.25L - 16 / (9 * kPi * kPi)),
         kPi / 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window f;
        // Extents of 1 about the origin make the darts' square [-1, 1]^2.
        f.w.SetViewExtents(0, 0, 1, 1, true);
        RegionRecord region;
        for (const auto& [equation, sense] : c.members) {
            region.Members.push_back(std::int16_t(f.Implicit(equation)));
            region.Senses.push_back(std::uint8_t(sense));
        }
        f.w.tools.DartCount = 40000;
        // The seed keeps the run repeatable, so the bounds below cannot fail by chance from run to
        // run.
        SeedRandom(2026);
        Vec3 centroid;
        TMemoryBitmap b(f.w.areaWidth, f.w.areaHeight);
        TDC dc(b);
        ASSERT_TRUE(DartsOn(f.w, dc, centroid, &region, false));
        // The expected number of hits. For the disk that is 40000 * pi/4, about 31416.
        const Real hits = f.w.tools.DartCount * c.share;
        // Three standard errors of the mean. For the disk that is 3 * 0.5 / sqrt(31416), about
        // 0.0085.
        EXPECT_NEAR(c.x, centroid.x, 3 * c.sx / std::sqrt(hits));
        EXPECT_NEAR(c.y, centroid.y, 3 * c.sy / std::sqrt(hits));
        // One key poll per dart thrown.
        EXPECT_EQ(f.w.tools.DartCount, f.keys.polls);
    }
}

TEST(Darts, DrawnOnlyInsideTheRegionVisibleAndAnyKeyStops) {
    Window f;
    f.w.SetViewExtents(0, 0, 2, 2, true);
    const int circle = f.Implicit("x^2+y^2=1");
    AddRegion(f.w, circle, 1);
    f.w.tools.DartCount = 3000;
    SeedRandom(5);
    Vec3 centroid;
    const auto drawn = f.Drawn([&](TDC& dc) { EXPECT_TRUE(DartsOn(f.w, dc, centroid, &f.w.doc.regions[0], true)); });
    ASSERT_GT(drawn.size(), 500u);
    // Three pixels of slack, because each dart is drawn as a dot that may spill past the boundary.
    const Real slack = 3 * f.w.view.unitsPerPixelX;
    for (const auto& [x, y] : drawn) {
        const Real wx = f.w.PixelToWorldX(x), wy = f.w.PixelToWorldY(y);
        ASSERT_LT(std::sqrt(wx * wx + wy * wy), 1 + slack);
    }
    // A region in the background's colour (the colour new regions take until the user picks
    // another) shows the same darts, in the contrasting colour.
    f.w.doc.regions[0].Pen.Colour = f.w.elementColours.index[0];
    // Same seed, so the same darts. Only the drawing colour changes, and any non-white pixel
    // counts.
    SeedRandom(5);
    EXPECT_EQ(drawn, f.Drawn([&](TDC& dc) { EXPECT_TRUE(DartsOn(f.w, dc, centroid, &f.w.doc.regions[0], true)); }));
    // Any key stops the run: no result.
    f.keys.keys = {0, 0, 'Q'};
    f.keys.polls = 0;
    TMemoryBitmap b(f.w.areaWidth, f.w.areaHeight);
    TDC dc(b);
    EXPECT_FALSE(DartsOn(f.w, dc, centroid, &f.w.doc.regions[0], false));
    EXPECT_EQ(3, f.keys.polls);
    // A hidden region or none: false at once.
    f.keys.polls = 0;
    EXPECT_FALSE(DartsOn(f.w, dc, centroid, nullptr, false));
    f.w.doc.regions[0].Shown = 0;
    EXPECT_FALSE(DartsOn(f.w, dc, centroid, &f.w.doc.regions[0], false));
    // Neither the null region nor the hidden one polls a key.
    EXPECT_EQ(0, f.keys.polls);
}

TEST(Darts, ThrownOnTheWindowTheyNeverReachTheScene) {
    Window f;
    f.w.SetViewExtents(0, 0, 2, 2, true);
    const int circle = f.Implicit("x^2+y^2=1");
    AddRegion(f.w, circle, 1);
    f.w.UpdateWindow();
    const TMemoryBitmap* display = f.w.Layer(0);
    ASSERT_TRUE(display);
    // A copy of the display layer taken after the window has been painted.
    const TMemoryBitmap before = *display;
    f.w.tools.DartCount = 2000;
    SeedRandom(9);
    Vec3 centroid;
    for (bool draw : {true, false}) {
        EXPECT_TRUE(ThrowDartsOnWindow(f.w, centroid, &f.w.doc.regions[0], draw)) << draw;
        // The disk is symmetric about x = 0, so the centroid's x must lie within 0.05 of it
        // whether or not the darts are drawn.
        EXPECT_NEAR(0, double(centroid.x), 0.05) << draw;
        // The layer must be the same bitmap object, and its pixels must be unchanged.
        ASSERT_EQ(display, f.w.Layer(0));
        for (int y = 0; y < before.Height(); ++y)
            for (int x = 0; x < before.Width(); ++x)
                ASSERT_EQ(before.Pixel(x, y).value, display->Pixel(x, y).value) << x << "," << y;
    }
}

}  // namespace
}  // namespace marlith
