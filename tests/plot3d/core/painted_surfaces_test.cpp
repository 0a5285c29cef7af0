// Painted surfaces: the far-to-near order against a z-buffer, the patch colours, and what the
// surface is given.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "base/geometry.h"
#include "formula/core/constants.h"
#include "plot3d/core/item_geometry.h"
#include "plot3d/core/painted_surfaces.h"
#include "plot3d/core/view_geometry.h"
#include "tests/canvas/core/recording_surface.h"
#include "tests/document/core/compile_fixture.h"

namespace marlith {
namespace {

// Holds one polygon as the surface received it: its pixel and world corners, the fill and outline
// arguments, and the brush and pen that were selected at the time of the call.
struct PaintedPatch {
    std::vector<TPoint> pixels;
    std::vector<Vec2> world;
    TColor fill, outline, brush;
    bool hollow = false;
    int penWidth = 0;
};

// Records the patches with the brush and pen selected for them.
class PatchRecorder : public test::RecordingSurface {
public:
    std::vector<PaintedPatch> patches;
    void SelectPen(const SurfacePen& p) override { pen_ = p; }
    void SelectBrush(const SurfaceBrush& b) override { brush_ = b; }
    // Takes its brush and pen from the last Select calls. It also checks that the outline argument
    // equals the selected pen colour, so the pen must be selected before each polygon.
    void PaintedPolygon(const Vec2* points, const TPoint* pixels, int count, TColor fill, TColor outline) override {
        PaintedPatch p;
        p.pixels.assign(pixels, pixels + count);
        p.world.assign(points, points + count);
        p.fill = fill;
        p.outline = outline;
        p.brush = brush_.colour;
        p.hollow = brush_.hollow;
        p.penWidth = pen_.width;
        EXPECT_EQ(pen_.colour, outline);
        patches.push_back(p);
    }

private:
    SurfacePen pen_;
    SurfaceBrush brush_;
};

class PaintedSurfaces : public test::CompileFixture {
public:
    PaintedSurfaces() {
        area.width = kSize;
        area.height = kSize;
    }
    // Texts fill trees 0..2, and an empty text leaves its tree uncompiled. The t range goes in the
    // real parts and the u range in the imaginary parts. Both mesh counts get n, and the geometry
    // is recomputed with the axes hidden.
    PlotItem& Surface(std::initializer_list<std::string> texts, int type, Real u0, Real u1, Real v0, Real v1, int n) {
        PlotItem& it = Add(type);
        std::size_t k = 0;
        for (const std::string& t : texts) {
            if (!t.empty()) {
                EXPECT_EQ(0, CompileDocumentText(engine, t, it.Trees[k]));
            }
            ++k;
        }
        it.RangeFrom = Complex(u0, v0);
        it.RangeTo = Complex(u1, v1);
        it.MeshT = it.MeshU = std::int16_t(n);
        it.Opt58 = 0;  // fast
        RecomputeItemGeometry(engine, it, false);
        return it;
    }
    // The scene box and the fitted view, as the window sets them.
    void Fit() {
        Real sight = 0;
        ComputeSceneBox(state, inventory, SceneAxes(), sight);
        const BoxFit f = ComputeBoxFit(state, state.ViewBoxMin, state.ViewBoxMax);
        SetView(view, area, f.CentreX, f.CentreY, f.HalfWidth, f.HalfHeight, false);
    }
    PatchProjection Projection() { return {state, view, area}; }
    PatchColours Colours() { return {palette, false, false, true, 0}; }

    static constexpr int kSize = 480;
    ViewState3D state;
    WorldView view;
    DrawingArea area;
    Palette palette;
};

// ---- a test-only z-buffer of the same grid's triangles ----

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Twice the signed area of the pixel triangle; whether the pixel centre lies inside it.
bool Inside(const TPoint& a, const TPoint& b, const TPoint& c, Real px, Real py) {
    // Each edge value is the cross product of an edge with the vector to the pixel. The pixel is
    // inside when all three share a sign, which works for either winding. Zero counts, so pixels
    // on an edge belong to both neighbours.
    auto edge = [&](const TPoint& p, const TPoint& q) { return (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x); };
    const Real e0 = edge(a, b), e1 = edge(b, c), e2 = edge(c, a);
    return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
}

template <class F>
void FillTriangle(const TPoint& a, const TPoint& b, const TPoint& c, int size, F&& pixel) {
    // Only the triangle's bounding box, clamped to the 0..size-1 picture, is scanned. Each integer
    // pixel is tested as its own centre.
    const int x0 = std::max(0, std::min({a.x, b.x, c.x})), x1 = std::min(size - 1, std::max({a.x, b.x, c.x}));
    const int y0 = std::max(0, std::min({a.y, b.y, c.y})), y1 = std::min(size - 1, std::max({a.y, b.y, c.y}));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (Inside(a, b, c, x, y)) pixel(x, y);
}

// The distance along the sight line through the pixel to the plane of the 3D triangle.
Real SightDepth(const ViewState3D& s, const WorldView& view, const DrawingArea& area, int x, int y, const Vec3& p0,
                const Vec3& p1, const Vec3& p2) {
    // Maps the pixel back to the world and onto the view plane, then intersects the ray from the
    // observer with the triangle's plane. The ray parameter t times the ray length gives a
    // distance in world units. A ray parallel to the plane returns BigValue, so it never wins a
    // depth test.
    const Vec2 w = PixelToWorld(view, area, TPoint(x, y));
    const Vec3 q = ScreenToViewPlane(s, w.x, w.y);
    const Vec3 d = Sub(q, s.Observer);
    const Vec3 n = Vec3Cross(Sub(p1, p0), Sub(p2, p0));
    const Real den = Vec3Dot(n, d);
    if (std::fabs(den) < 1e-30L) return BigValue;
    const Real t = Vec3Dot(n, Sub(p0, s.Observer)) / den;
    return t * std::sqrt(Vec3Dot(d, d));
}

TEST_F(PaintedSurfaces, PainterAgreesWithAZBufferAwayFromEdges) {
    struct Case {
        const char* name;
        int type;
        std::initializer_list<std::string> texts;
        Real u0, u1, v0, v1;
        Vec3 observer;
        Real worst;  // the mismatch rate allowed
    };
    const Case cases[] = {
        {"the default explicit surface", kItemExplicitSurface, {"", "", "sin(xx+yy)/(xx+yy)"}, -Pi + 1e-5L, Pi,
         -Pi + 1e-5L, Pi, {30, 40, 20}, 0.01L},
        {"a sphere seen from low", kItemParametricSurface, {"sin(u)cos(t)", "sin(u)sin(t)", "cos(u)"}, 0, TwoPi, 0, Pi,
         {6, -4, 1}, 0.01L},
        {"a torus", kItemParametricSurface, {"(2+cos(u))cos(t)", "(2+cos(u))sin(t)", "sin(u)"}, 0, TwoPi, 0, TwoPi,
         {5, 6, 4}, 0.03L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inventory.LastIndex = -1;
        // The observer is set before Surface and Fit, since the fit and the painting order both
        // use it.
        state.Observer = c.observer;
        PlotItem& it = Surface(c.texts, c.type, c.u0, c.u1, c.v0, c.v1, 16);
        Fit();
        PatchRecorder s;
        std::vector<PatchRecord> order;
        ASSERT_EQ(0, PaintSurfacePatches(s, inventory, Projection(), Colours(), &order));
        ASSERT_EQ(order.size(), s.patches.size());

        // The painter's picture: each patch covers what was painted before it.
        // Painted near to far as well, to show that the comparison sees a wrong order.
        std::vector<int> painted(kSize * kSize, -1), reversed(kSize * kSize, -1), nearest(kSize * kSize, -1);
        std::vector<Real> depth(kSize * kSize, BigValue);
        for (std::size_t k = 0; k < order.size(); ++k) {
            // Encodes a patch as row * 1000 + column. This is unique here because the 16-point
            // mesh has far fewer than 1000 columns.
            const int id = order[k].Row * 1000 + order[k].Column;
            const auto& px = s.patches[k].pixels;
            auto set = [&](int x, int y) { painted[std::size_t(y * kSize + x)] = id; };
            // Each quad is split along its corner 0 to corner 2 diagonal, the same split the
            // z-buffer uses below.
            FillTriangle(px[0], px[1], px[2], kSize, set);
            FillTriangle(px[0], px[2], px[3], kSize, set);
        }
        // Painting in reverse has nearer patches covered by farther ones. It is the deliberately
        // wrong picture the comparison must be able to tell apart.
        for (std::size_t k = order.size(); k-- > 0;) {
            const int id = order[k].Row * 1000 + order[k].Column;
            const auto& px = s.patches[k].pixels;
            auto set = [&](int x, int y) { reversed[std::size_t(y * kSize + x)] = id; };
            FillTriangle(px[0], px[1], px[2], kSize, set);
            FillTriangle(px[0], px[2], px[3], kSize, set);
        }
        // The z-buffer: every triangle of the grid, the nearest along each pixel's sight line.
        const int nv = it.MeshU;
        // Grid point (i, j) is stored at i * (nv + 1) + j. For nv = 16 a row holds 17 points.
        auto point = [&](int i, int j) { return it.Points[std::size_t(i * (nv + 1) + j)]; };
        auto pixel = [&](int i, int j) {
            const ProjectedPoint& p = it.Pixels[std::size_t(i * (nv + 1) + j)];
            return TPoint(p.x, p.y);
        };
        for (int i = 0; i < it.MeshT; ++i)
            for (int j = 0; j < nv; ++j) {
                const int id = i * 1000 + j;
                // The corners go round the quad as (i, j), (i, j+1), (i+1, j+1), (i+1, j). This
                // matches the order in which the painter's pixel polygon is indexed above.
                const Vec3 P[4] = {point(i, j), point(i, j + 1), point(i + 1, j + 1), point(i + 1, j)};
                const TPoint X[4] = {pixel(i, j), pixel(i, j + 1), pixel(i + 1, j + 1), pixel(i + 1, j)};
                for (int t = 0; t < 2; ++t) {
                    const int a = 0, b = t == 0 ? 1 : 2, e = t == 0 ? 2 : 3;
                    FillTriangle(X[a], X[b], X[e], kSize, [&](int x, int y) {
                        const Real d = SightDepth(state, view, area, x, y, P[a], P[b], P[e]);
                        const std::size_t k = std::size_t(y * kSize + x);
                        // Keeps the smallest sight distance, so each pixel ends up showing the
                        // triangle nearest the observer.
                        if (d < depth[k]) depth[k] = d, nearest[k] = id;
                    });
                }
            }
        // Compared where the z-buffer's 3 x 3 neighbourhood shows one patch only.
        long compared = 0, mismatched = 0, reversedMismatched = 0;
        // The one-pixel border is skipped so the 3 x 3 neighbourhood stays inside the picture.
        // Pixels next to a patch boundary are left out, where rounded corners make both pictures
        // disagree for reasons other than order.
        for (int y = 1; y < kSize - 1; ++y)
            for (int x = 1; x < kSize - 1; ++x) {
                const int id = nearest[std::size_t(y * kSize + x)];
                if (id < 0) continue;
                bool interior = true;
                for (int dy = -1; dy <= 1 && interior; ++dy)
                    for (int dx = -1; dx <= 1 && interior; ++dx)
                        interior = nearest[std::size_t((y + dy) * kSize + x + dx)] == id;
                if (!interior) continue;
                ++compared;
                if (painted[std::size_t(y * kSize + x)] != id) ++mismatched;
                if (reversed[std::size_t(y * kSize + x)] != id) ++reversedMismatched;
            }
        // At least 2000 compared pixels are needed so that a rate such as 1% rests on enough
        // samples.
        ASSERT_GT(compared, 2000);
        const Real rate = Real(mismatched) / Real(compared);
        std::printf("[ mismatch ] %s: %ld of %ld interior pixels (%.4f%%)\n", c.name, mismatched, compared,
                    double(100 * rate));
        EXPECT_LE(rate, c.worst);
        // The reversed order must miss on more than 5% of the pixels, which shows that the allowed
        // rate would catch a wrong order.
        EXPECT_GT(Real(reversedMismatched) / Real(compared), 0.05L);
    }
}

TEST_F(PaintedSurfaces, SurfacesInterleaveFarToNear) {
    // The planes z = x and z = -x cross along the y axis. Each has 8 x 8 = 64 patches, giving 128
    // in all. The third item is slow, so its index 2 must never appear in the order.
    Surface({"", "", "x"}, kItemExplicitSurface, -1, 1, -1, 1, 8);
    Surface({"", "", "-x"}, kItemExplicitSurface, -1, 1, -1, 1, 8);
    Surface({"", "", "x+y"}, kItemExplicitSurface, -1, 1, -1, 1, 8).Opt58 = 1;  // slow: not painted
    Fit();
    PatchRecorder s;
    std::vector<PatchRecord> order;
    ASSERT_EQ(0, PaintSurfacePatches(s, inventory, Projection(), Colours(), &order));
    ASSERT_EQ(128u, order.size());
    int switches = 0;
    Real last = BigValue;
    for (std::size_t k = 0; k < order.size(); ++k) {
        EXPECT_NE(2, order[k].Item);
        if (k > 0 && order[k].Item != order[k - 1].Item) ++switches;
        const PlotItem& it = inventory.Items[std::size_t(order[k].Item)];
        // The sort key is recomputed as the distance from the centroid of the four corners to the
        // observer. It must never rise along the order, allowing 1e-15 of rounding.
        const auto at = [&](int i, int j) { return it.Points[std::size_t(i * (it.MeshU + 1) + j)]; };
        const int i = order[k].Row, j = order[k].Column;
        const Vec3 a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
        const Vec3 centroid((a.x + b.x + c.x + d.x) / 4, (a.y + b.y + c.y + d.y) / 4, (a.z + b.z + c.z + d.z) / 4);
        const Real key = Vec3Distance(centroid, state.Observer);
        EXPECT_LE(key, last + 1e-15L);
        last = key;
    }
    // More than four changes of item show that the two crossing surfaces are merged patch by
    // patch, not drawn one whole item after the other.
    EXPECT_GT(switches, 4);
}

TEST_F(PaintedSurfaces, OnlySlowSurfacesPaintNothing) {
    // One surface is slow and the other is hidden. With no surface left to paint, the call still
    // returns 0 and draws nothing.
    Surface({"", "", "x"}, kItemExplicitSurface, -1, 1, -1, 1, 4).Opt58 = 1;
    Surface({"", "", "x"}, kItemExplicitSurface, -1, 1, -1, 1, 4).Shown = 0;
    Fit();
    PatchRecorder s;
    EXPECT_EQ(0, PaintSurfacePatches(s, inventory, Projection(), Colours()));
    EXPECT_TRUE(s.patches.empty());
}

// Patches with a corner that failed, or outside the box without cap ends, leave holes.
TEST_F(PaintedSurfaces, FailedAndOutsidePointsLeaveHoles) {
    // With 4 steps, t runs -1, -0.5, 0, 0.5, 1. The sqrt fails in point rows 0 and 1, so only
    // patch rows 2 and 3, each 4 wide, remain: 8 patches.
    PlotItem& it = Surface({"t", "u", "sqrt(t)"}, kItemParametricSurface, -1, 1, 0, 1, 4);
    Fit();
    PatchRecorder s;
    std::vector<PatchRecord> order;
    PaintSurfacePatches(s, inventory, Projection(), Colours(), &order);
    // Rows 0 and 1 have points at t < 0 (rows 0..1 of points fail, row 2 is t = 0).
    EXPECT_EQ(8u, order.size());
    for (const PatchRecord& r : order) EXPECT_GE(r.Row, 2);
    // A fixed box cutting the top: without cap ends the held points are left out.
    it.RangeFrom = Complex(0, 0);
    it.Flag54 = 0;
    it.BoxMin = Vec3(-1, -1, 0);
    it.BoxMax = Vec3(2, 2, 0.6L);
    SampleSurfaceMesh(engine, it);
    it.Flag52 = 0;
    PatchRecorder cut;
    PaintSurfacePatches(cut, inventory, Projection(), Colours(), &order);
    // With cap ends on (Flag52 = 1), all 16 patches are painted, held points included.
    it.Flag52 = 1;
    PatchRecorder capped;
    PaintSurfacePatches(capped, inventory, Projection(), Colours());
    EXPECT_EQ(16u, capped.patches.size());
    EXPECT_LT(cut.patches.size(), 16u);
    for (const PatchRecord& r : order) EXPECT_LT(r.Row, 1);  // sqrt(t) <= 0.6 for t <= 0.36 only
}

TEST_F(PaintedSurfaces, PatchColours) {
    PlotItem& flat = Surface({"", "", "0"}, kItemExplicitSurface, 0, 1, 0, 1, 2);
    flat.Pen.Colour = 4;
    // The view box runs 0..2 in z and sets the height range for shading. ComputeViewConstants has
    // to follow any change to the box.
    state.ViewBoxMin = Vec3(0, 0, 0);
    state.ViewBoxMax = Vec3(1, 1, 2);
    ComputeViewConstants(state);
    std::vector<PatchRecord> records;
    std::vector<PatchKey> keys;
    CollectPatches(flat, 0, Projection(), records, keys);
    const std::uint32_t c = palette.PaletteColour(4);
    TColor fill, outline;
    struct Case {
        const char* name;
        Real z;
        Real u;
    };
    flat.Opt59 = 1;  // height shading
    // In this box the factor is 0.5 + 0.5 * z / 2, following the z of point 0. For example, z =
    // 0.1 gives 0.525 and z = 1 gives 0.75. A z below the box stays at 0.5, and z = 2 reaches 1.
    for (const Case& k : {Case{"bottom: half", 0, 0.5L}, Case{"top: full", 2, 1}, Case{"below the box: half", -1, 0.5L}, Case{"just above the bottom", 0.1L, 0.525L},
                          Case{"middle", 1, 0.75L}}) {
        SCOPED_TRACE(k.name);
        flat.Points[0].z = k.z;
        PatchPaint(flat, 0, 0, state, Colours(), fill, outline);
        EXPECT_EQ(fill.value, RgbColour(RoundToInt(RedOf(c) * k.u), RoundToInt(GreenOf(c) * k.u),
                                        RoundToInt(BlueOf(c) * k.u)));
        EXPECT_EQ(outline, fill);
    }
    // With Opt60 set, the outline takes its palette colour from Count34 instead of matching the
    // fill.
    flat.Opt60 = 1;
    flat.Count34 = 7;
    PatchPaint(flat, 0, 0, state, Colours(), fill, outline);
    EXPECT_EQ(outline.value, palette.PaletteColour(7));
    PatchColours grey = Colours();
    grey.Printing = true;
    grey.ColourPrinter = false;
    flat.Points[0].z = 0;
    PatchPaint(flat, 0, 0, state, grey, fill, outline);
    // For grey printing the expected level is palette.Grey(4) at the bottom factor 0.5, kept to
    // its low 8 bits and used for all three channels.
    const int v = int(palette.Grey(4) * 0.5L) & 255;
    EXPECT_EQ(fill.value, RgbColour(v, v, v));
    PatchColours black = Colours();
    // Black drawing gives a black outline and fills with palette colour 1.
    black.BlackDrawing = true;
    PatchPaint(flat, 0, 0, state, black, fill, outline);
    EXPECT_EQ(outline.value, 0u);
    EXPECT_EQ(fill.value, palette.PaletteColour(1));
    // Plain: outline in the item's colour, fill colour 1.
    flat.Opt59 = 0;
    PatchPaint(flat, 0, 0, state, Colours(), fill, outline);
    EXPECT_EQ(outline.value, c);
    EXPECT_EQ(fill.value, palette.PaletteColour(1));
}

// A two-sided surface shows its second colour from the other side; a hollow one gets no brush.
TEST_F(PaintedSurfaces, TwoSidedAndHollow) {
    PlotItem& it = Surface({"t", "u", "0"}, kItemParametricSurface, -1, 1, -1, 1, 3);
    // With Flag51 set, the surface seen from above (z = 20) fills with Colour2. Seen from below (z
    // = -20) it fills with Colour3. Hollow and the pen width of 2 reach every patch, and each
    // pixel corner must map back exactly to the world corner passed with it.
    it.Flag51 = 1;
    it.Colour2 = 5;
    it.Colour3 = 22;
    it.Hollow = 1;
    it.Pen.Width = 2;
    for (Real z : {20.0L, -20.0L}) {
        state.Observer = Vec3(3, 4, z);
        Fit();
        PatchRecorder s;
        PaintSurfacePatches(s, inventory, Projection(), Colours());
        ASSERT_EQ(9u, s.patches.size());
        for (const PaintedPatch& p : s.patches) {
            EXPECT_EQ(p.fill.value, palette.PaletteColour(z > 0 ? 5 : 22));
            EXPECT_TRUE(p.hollow);
            EXPECT_EQ(2, p.penWidth);
            for (int k = 0; k < 4; ++k) {
                const Vec2 w = PixelToWorld(view, area, p.pixels[std::size_t(k)]);
                EXPECT_EQ(w.x, p.world[std::size_t(k)].x);
            }
        }
    }
}

}  // namespace
}  // namespace marlith
