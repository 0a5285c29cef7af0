/*
 * Paints the meshed surfaces of a 3D window as filled quadrilaterals ordered by distance.
 * PaintSurfacePatches first counts the patches to reserve its buffers. CollectPatches then
 * projects each fast surface's grid into the item's Pixels, appends one record and one key per
 * patch, and sets each patch's side flag. The keys are sorted and the records painted in that
 * order, with PatchPaint reading the side flags set during collection.
 */
#include "plot3d/core/painted_surfaces.h"

#include <cmath>
#include <new>

#include "base/geometry.h"
#include "base/text_helpers.h"
#include "canvas/core/drawing_surface.h"
#include "document/core/item_options.h"
#include "formula/core/numeric_utils.h"
#include "plot3d/core/item_geometry.h"
#include "shell/core/plot_base.h"

namespace marlith {

namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Grid points are stored row by row, MeshU + 1 per row: with MeshU 4, point (i, j) sits at 5i + j.
std::size_t PointIndex(const PlotItem& item, int i, int j) {
    return std::size_t(i) * std::size_t(item.MeshU + 1) + std::size_t(j);
}

// Each channel is multiplied by u and rounded; u = 0.5 halves every channel.
std::uint32_t Scaled(std::uint32_t c, Real u) {
    return RgbColour(RoundToInt(RedOf(c) * u), RoundToInt(GreenOf(c) * u), RoundToInt(BlueOf(c) * u));
}

}  // namespace

TPoint PatchProjection::PixelOf(const Vec3& p) const {
    TPoint out;
    // x = -1 marks a point with no pixel, and later passes test only x.
    if (!WorldToPixel(View, Area, Project3D(State, p), out)) out.x = -1;
    return out;
}

bool IsFastSurface(const PlotItem& item) { return item.Shown && IsMeshedSurface(item) && !DrawnSlowly(item); }

void CollectPatches(PlotItem& item, int n, const PatchProjection& projection, std::vector<PatchRecord>& records,
                    std::vector<PatchKey>& keys) {
    const std::size_t count = MeshPointCount(item);
    // If any buffer is shorter than the mesh, nothing is appended and no pixel is touched.
    if (count == 0 || item.Points.size() < count || item.Pixels.size() < count || item.Flags.size() < count) return;
    for (std::size_t k = 0; k < count; ++k) {
        const Vec3& p = item.Points[k];
        ProjectedPoint& px = item.Pixels[k];
        // A rejected point is marked instead of projected, so any patch that touches it is skipped
        // at paint time.
        if (!IsGridPointValid(item, k) || (!item.Flag52 && !ItemBoxContains(item, p))) {
            px.x = -1;
            continue;
        }
        const TPoint pixel = projection.PixelOf(p);
        px = {pixel.x, pixel.y};
    }
    const Vec3& O = projection.State.Observer;
    const int nu = item.MeshT, nv = item.MeshU;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const Vec3& p00 = item.Points[PointIndex(item, i, j)];
            const Vec3& p01 = item.Points[PointIndex(item, i, j + 1)];
            const Vec3& p10 = item.Points[PointIndex(item, i + 1, j)];
            const Vec3& p11 = item.Points[PointIndex(item, i + 1, j + 1)];
            const Vec3 centroid((p01.x + p00.x + p11.x + p10.x) * 0.25L, (p01.y + p00.y + p11.y + p10.y) * 0.25L,
                                (p01.z + p00.z + p11.z + p10.z) * 0.25L);
            // Keys and records are pushed together, so key k belongs to record k for the index
            // sort.
            keys.push_back(Vec3Distance(centroid, O));
            records.push_back({std::int16_t(n), std::int16_t(i), std::int16_t(j)});
            const bool side = Vec3Triple(Sub(p01, p00), Sub(p10, p00), Sub(O, p00)) > 0;
            // Side flags are kept per patch and indexed with nv patches per row, not the nv + 1
            // points per row that PointIndex uses; only the kPatchSide bit is rewritten.
            std::uint8_t& flag = item.Flags[std::size_t(j) + std::size_t(i) * std::size_t(nv)];
            flag = std::uint8_t((flag & ~kPatchSide) | (side ? kPatchSide : 0));
        }
    }
}

void PatchPaint(const PlotItem& item, int i, int j, const ViewState3D& state, const PatchColours& c, TColor& fill,
                TColor& outline) {
    const Palette& palette = c.Colours;
    if (c.BlackDrawing) {
        outline = TColor(0);
        fill = TColor(palette.PaletteColour(1));
        return;
    }
    if (item.Opt59) {
        const Real height = state.ViewBoxMax.z - state.ViewBoxMin.z;
        // A box without height (never left by the scene box) shows the surface at full brightness.
        Real u = 1;
        if (height > 0) {
            // Only corner p00's height is used. The bottom of the box gives 0.5 and the top gives
            // 1; zmin 0, height 10, z 5 gives 0.75. A point more than a fifth of the height below
            // the box (u < 0.4) is reset to 0.5, and u at or above 1 is capped at 1.
            u = (item.Points[PointIndex(item, i, j)].z - state.ViewBoxMin.z) * 0.5L / height + 0.5L;
            if (u < 0.4L) u = 0.5L;
            if (u + 1e-16L > 1) u = 1;
        }
        if (c.Printing && !c.ColourPrinter) {
            // The grey level is scaled by u and kept to its low 8 bits.
            const int v = int(std::int64_t(palette.Grey(item.Pen.Colour) * u) & 255);
            fill = TColor(RgbColour(v, v, v));
        } else {
            fill = TColor(Scaled(palette.PaletteColour(item.Pen.Colour), u));
        }
        outline = item.Opt60 ? TColor(palette.PaletteColour(item.Count34)) : fill;
        return;
    }
    outline = TColor(palette.PaletteColour(EffectiveColourIndex(item.Pen.Colour, c.Printing, c.ColourPrinter)));
    if (item.Flag51) {
        const bool side = item.Flags[std::size_t(j) + std::size_t(i) * std::size_t(item.MeshU)] & kPatchSide;
        fill = TColor(DrawColour(palette, side ? item.Colour3 : item.Colour2, false, c.BackgroundIndex, c.Printing,
                                 c.ColourPrinter));
    } else {
        fill = TColor(palette.PaletteColour(1));
    }
}

int PaintSurfacePatches(DrawingSurface& s, Inventory& items, const PatchProjection& projection,
                        const PatchColours& colours, std::vector<PatchRecord>* order) {
    std::size_t total = 0;
    for (int n = 0; n <= items.LastIndex; ++n) {
        const PlotItem& it = items.Items[std::size_t(n)];
        // The count comes from the mesh sizes alone, so total is an upper bound on what
        // CollectPatches appends; sorted may be longer than count, and only its first count
        // entries are used.
        if (IsFastSurface(it) && MeshPointCount(it) > 0) total += std::size_t(it.MeshT) * std::size_t(it.MeshU);
    }
    if (total < 1) return 0;
    std::vector<PatchRecord> records;
    std::vector<PatchKey> keys;
    std::vector<int> sorted;
    try {
        records.reserve(total);
        keys.reserve(total);
        sorted.resize(total);
    } catch (const std::bad_alloc&) {
        // The buffers are reserved before any projection or painting, so a refusal leaves the
        // items and the surface untouched.
        return kPatchBuffersRefused;
    }
    for (int n = 0; n <= items.LastIndex; ++n) {
        PlotItem& it = items.Items[std::size_t(n)];
        if (IsFastSurface(it)) CollectPatches(it, n, projection, records, keys);
    }
    const int count = int(records.size());
    {
        SortBuffer sorter;
        SortBufferInit(sorter, keys.data(), count, false);
        // sorted receives indices into records, ordered by their keys; the patches are painted in
        // that order.
        HeapSortIndices(sorter, sorted.data());
    }
    // The keys are no longer needed, and swapping with an empty vector releases their memory
    // before painting.
    std::vector<PatchKey>().swap(keys);
    if (order) order->clear();

    s.Save();
    for (int k = 0; k < count; ++k) {
        const PatchRecord& r = records[std::size_t(sorted[std::size_t(k)])];
        const PlotItem& it = items.Items[std::size_t(r.Item)];
        const std::size_t corner[4] = {PointIndex(it, r.Row, r.Column), PointIndex(it, r.Row, r.Column + 1),
                                       PointIndex(it, r.Row + 1, r.Column + 1), PointIndex(it, r.Row + 1, r.Column)};
        TPoint pixels[4];
        Vec2 world[4];
        bool drawn = true;
        // The loop stops at the first corner that has no pixel, and the patch is left undrawn.
        for (int c = 0; c < 4 && drawn; ++c) {
            const ProjectedPoint& p = it.Pixels[corner[c]];
            drawn = p.x != -1;
            pixels[c] = TPoint(p.x, p.y);
            world[c] = PixelToWorld(projection.View, projection.Area, pixels[c]);
        }
        if (!drawn) continue;
        TColor fill, outline;
        PatchPaint(it, r.Row, r.Column, projection.State, colours, fill, outline);
        s.SelectPen({outline, it.Pen.Width < 1 ? 1 : it.Pen.Width, LineSolid});
        s.SelectBrush(it.Hollow ? SurfaceBrush::Hollow() : SurfaceBrush{fill, false});
        s.PaintedPolygon(world, pixels, 4, fill, outline);
        if (order) order->push_back(r);
    }
    s.Restore();
    return 0;
}

}  // namespace marlith
