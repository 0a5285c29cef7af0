#pragma once
// Painted surfaces: every patch of the grid of a fast surface (the quadrilateral between four
// neighbouring grid points, item_geometry.h) is filled as one polygon, and the patches of all
// fast surfaces of a window are painted together from the farthest to the nearest, so that a
// nearer patch covers what lies behind it. No depth buffer and no hidden-point test.
//
// Colours of a patch, in order: drawing in black gives a black outline on palette colour 1;
// height shading gives the item's colour scaled from half brightness at the bottom of the view
// box to full brightness at its top (a grey of the item's grey level when printing in grey),
// outlined in the grid colour when the grid is on; otherwise the item's colour outlines the
// patch and the fill is its first or second colour by the side the observer sees (two-sided),
// or palette colour 1.

#include <cstdint>
#include <vector>

#include "base/palette.h"
#include "base/types.h"
#include "canvas/core/world_view.h"
#include "document/core/inventory.h"
#include "document/core/projection.h"

namespace marlith {

class DrawingSurface;

// A patch: item, row i (0 .. nu - 1), column j (0 .. nv - 1).
struct PatchRecord {
    std::int16_t Item = 0;
    std::int16_t Row = 0;
    std::int16_t Column = 0;
};
// Distance from the patch's centroid (the mean of its four corners) to the observer.
using PatchKey = Real;

// Result of PaintSurfacePatches when the patch buffers cannot be had.
inline constexpr int kPatchBuffersRefused = 4;

// How a grid point reaches its pixel: the perspective projection, then the window's view of the
// drawing area; x = -1 outside the drawing area.
struct PatchProjection {
    const ViewState3D& State;
    const WorldView& View;
    const DrawingArea& Area;
    TPoint PixelOf(const Vec3& p) const;
};

// What decides a patch's colours besides the item.
struct PatchColours {
    const Palette& Colours;
    bool BlackDrawing = false;
    bool Printing = false;
    bool ColourPrinter = true;
    int BackgroundIndex = 0;
};

// Visible meshed surfaces with the slow-drawing flag (Opt58) off.
bool IsFastSurface(const PlotItem& item);

// Projects the grid of item n into its pixel buffer (x = -1 for a point that failed, one outside
// the item's box unless the item draws its cap ends (Flag52), and one outside the drawing area),
// appends its nu x nv patches with their keys, and sets its side flags: patch (i, j) is seen from
// its positive side when (p01 - p00) . ((p10 - p00) x (O - p00)) > 0.
void CollectPatches(PlotItem& item, int n, const PatchProjection& projection, std::vector<PatchRecord>& records,
                    std::vector<PatchKey>& keys);

// The fill and outline of patch (i, j) of the item.
void PatchPaint(const PlotItem& item, int i, int j, const ViewState3D& state, const PatchColours& colours,
                TColor& fill, TColor& outline);

// Paints the patches of every fast surface of the inventory far to near on the surface: per
// patch a solid pen of the item's width in the outline colour and a solid brush of the fill
// colour (hollow for a hollow item), then the polygon of its pixels p00, p01, p11, p10 (a patch
// with a corner at x = -1 is left out) with their world points. 0, or kPatchBuffersRefused
// (nothing painted). `order`, when given, receives the records in painting order.
int PaintSurfacePatches(DrawingSurface& s, Inventory& items, const PatchProjection& projection,
                        const PatchColours& colours, std::vector<PatchRecord>* order = nullptr);

}  // namespace marlith
