// The background layer of a graph rendered into a memory bitmap: pixels of axes, ticks,
// arrowheads, grids, grid marks and tick labels at their known places.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "canvas/canvas_dc.h"
#include "platform/gdi/bitmap.h"

namespace marlith {
namespace {

constexpr TColor kWhite(255, 255, 255);
constexpr TColor kAxis(0x000000);
constexpr TColor kGrid(0x00c08040);  // RGB (64, 128, 192)

CanvasState Scene(int size = 501) {
    CanvasState st;
    st.area.width = st.area.height = size;
    RecomputeView(st.view, st.area);
    AxisSettings& s = st.axis;
    s.arrows = s.ticks = s.axes = s.labels = 1;
    s.decimalsX = s.decimalsY = 0;
    s.scaleFlags = kNumbersOnX | kNumbersOnY;
    s.labelsWithAxesX = s.labelsWithAxesY = 1;
    st.colours.axisContrast = kAxis;
    st.colours.gridColour = kGrid;
    st.colours.labelBackground = TColor(0xffffff);
    FitTickSpacing(st.view, st.area, st.axis, st.ticks);
    st.geom = ComputeTickGeometry(st.view, st.axis, st.render.gridMarkSize);
    return st;
}

CanvasTools Tools() {
    CanvasTools t;
    t.fonts[1] = TFont("Arial", 13);
    t.fonts[5] = TFont("Times New Roman", 16);
    return t;
}

TMemoryBitmap Render(const CanvasState& st, bool overlay = false) {
    TMemoryBitmap bmp(st.area.width, st.area.height);
    TDC dc(bmp);
    TRect first;
    const CanvasTools tools = Tools();
    TDeviceSurface surface(dc, tools, st.view, st.area);
    DrawBackgroundLayer(surface, st, first);
    if (overlay) DrawTickLabelOverlay(surface, st, first);
    if (const char* dump = std::getenv("MARLITH_CANVAS_DUMP")) {
        static int n = 0;
        bmp.SaveBmp(std::string(dump) + "/scene" + std::to_string(n++) + ".bmp");
    }
    return bmp;
}

int CountNot(const TMemoryBitmap& b, TColor c, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += b.Pixel(x, y) != c;
    return n;
}

bool Near(const TMemoryBitmap& b, int x, int y, TColor c) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (b.Pixel(x + dx, y + dy) == c) return true;
    return false;
}

TEST(CanvasScene, AxesTicksArrowheadsAndLabels) {
    CanvasState st = Scene();
    st.render.arrowFill = 1;
    const TMemoryBitmap b = Render(st);
    const TColor axis = kAxis;
    // Axis lines through the origin.
    EXPECT_EQ(b.Pixel(120, 250), axis);
    EXPECT_EQ(b.Pixel(250, 120), axis);
    // Tick at x = 1: eleven rows around the axis (245..255), nothing two rows beyond.
    for (int y = 246; y <= 254; ++y) EXPECT_EQ(b.Pixel(300, y), axis) << y;
    EXPECT_EQ(CountNot(b, kWhite, 300, 243, 300, 256), 11);
    EXPECT_EQ(b.Pixel(300, 242), kWhite);
    EXPECT_EQ(b.Pixel(300, 257), kWhite);
    // Tick at y = -2 on columns 245..255.
    for (int x = 246; x <= 254; ++x) EXPECT_EQ(b.Pixel(x, 350), axis) << x;
    EXPECT_EQ(CountNot(b, kWhite, 243, 350, 257, 350), 11);
    // No tick at the origin (rows 245..249 on column 250 except the axis row are white).
    EXPECT_EQ(b.Pixel(245, 245), kWhite);
    // Filled arrowhead at the right end: tip at 498, 7 pixels long, 6 wide, on both sides of the
    // axis; nothing of it beyond three pixels from the axis.
    const int upper = CountNot(b, kWhite, 491, 247, 498, 249);
    const int lower = CountNot(b, kWhite, 491, 251, 498, 253);
    EXPECT_GE(upper, 8);
    EXPECT_GE(lower, 8);
    EXPECT_EQ(CountNot(b, kWhite, 488, 240, 498, 245), 0);
    EXPECT_EQ(CountNot(b, kWhite, 488, 255, 498, 258), 0);
    // And at the top of the y axis: tip on row 2.
    const int left = CountNot(b, kWhite, 247, 2, 249, 9);
    const int right = CountNot(b, kWhite, 251, 2, 253, 9);
    EXPECT_GE(left, 8);
    EXPECT_GE(right, 8);
    EXPECT_EQ(CountNot(b, kWhite, 240, 2, 245, 12), 0);
    EXPECT_EQ(CountNot(b, kWhite, 255, 2, 260, 12), 0);
    // Labels beside the ticks: "1" below the tick at x = 1, "2" left of the tick at y = 2.
    EXPECT_GT(CountNot(b, kWhite, 294, 258, 306, 272), 3);
    EXPECT_GT(CountNot(b, kWhite, 230, 143, 242, 157), 3);
    // No label at the origin and nothing right of the y axis's ticks at y = 2.
    EXPECT_EQ(CountNot(b, kWhite, 256, 258, 270, 272), 0);
    EXPECT_EQ(CountNot(b, kWhite, 258, 143, 280, 157), 0);
    // Labels do not reach the drawing area's edges (no clipped labels).
    EXPECT_EQ(CountNot(b, kWhite, 0, 258, 2, 272), 0);
}

TEST(CanvasScene, RectangularGridWithMinorLinesAndMarks) {
    CanvasState st = Scene();
    st.axis.axes = 0;
    st.axis.gridFlags = 31;
    st.axis.gridPoints = 1;
    st.render.gridWidthScreen = 2;
    st.axis.labelFreqX = 2;
    const TMemoryBitmap b = Render(st);
    const TColor grid = kGrid;
    // Horizontal line at y = 1 (row 200): major, two pixels wide.
    EXPECT_EQ(b.Pixel(120, 200), grid);
    EXPECT_TRUE(b.Pixel(120, 199) == grid || b.Pixel(120, 201) == grid);
    // Vertical lines at x = 2 (major, column 350) and x = 1 (minor, thin, column 300).
    EXPECT_EQ(b.Pixel(350, 120), grid);
    EXPECT_EQ(b.Pixel(300, 120), grid);
    const int major = CountNot(b, kWhite, 345, 120, 355, 120);
    const int minor = CountNot(b, kWhite, 295, 120, 305, 120);
    EXPECT_GT(major, minor);
    // Between lines: white.
    EXPECT_EQ(b.Pixel(325, 125), kWhite);
}

TEST(CanvasScene, PolarGridCirclesAndRays) {
    CanvasState st = Scene();
    st.axis.axes = 0;
    st.axis.gridFlags = 15 + kGridPolar;
    const TMemoryBitmap b = Render(st);
    const TColor grid = kGrid;
    // Circle of radius 1 (50 pixels) at 45 degrees, and of radius 3 on the negative y axis.
    EXPECT_TRUE(Near(b, 250 + 35, 250 - 35, grid));
    EXPECT_TRUE(Near(b, 250, 250 + 150, grid));
    // Ray at 30 degrees, 4 units out.
    EXPECT_TRUE(Near(b, 250 + 173, 250 - 100, grid));
    // No ray at 15 degrees (between the circles of radius 4 and 5).
    EXPECT_EQ(CountNot(b, kWhite, 465, 190, 469, 194), 0);
}

TEST(CanvasScene, NothingWhenEverythingIsOff) {
    CanvasState st = Scene();
    st.axis.axes = 0;
    st.axis.gridFlags = 0;
    const TMemoryBitmap b = Render(st);
    EXPECT_EQ(CountNot(b, kWhite, 0, 0, 500, 500), 0);
}

TEST(CanvasScene, OverlayLabelsAndAxisNames) {
    CanvasState st = Scene();
    st.axis.labelsWithAxesX = st.axis.labelsWithAxesY = 0;
    const TMemoryBitmap scene = Render(st);
    EXPECT_EQ(CountNot(scene, kWhite, 294, 258, 306, 272), 0);  // not in the scene
    const TMemoryBitmap b = Render(st, true);
    EXPECT_GT(CountNot(b, kWhite, 294, 258, 306, 272), 3);     // in the overlay
    // "x" name above the axis, ending 4 pixels left of the right edge.
    EXPECT_GT(CountNot(b, kWhite, 480, 225, 496, 244), 3);
    EXPECT_EQ(CountNot(b, kWhite, 497, 225, 500, 240), 0);
}

}  // namespace
}  // namespace marlith
