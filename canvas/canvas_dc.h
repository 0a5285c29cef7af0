#pragma once
// The graph canvas on a device context: the pens of `LineStyle`s, and the drawing surface
// (canvas/core/drawing_surface.h) of a device context, on which the canvas drawing routines
// draw into the screen's layers, memory bitmaps, printer pages and metafile recordings.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "canvas/core/axes_renderer.h"
#include "canvas/core/device_surface.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_objects.h"
#include "base/geometry.h"

namespace marlith {

inline constexpr int kCanvasFontSlots = 10;

// What the pen builders need to know about the output.
struct PenContext {
    bool printing = false;
    bool colourPrinter = false;
    int extraLineWidth = 0;  // added to pen widths while printing
    bool metafile = false;
    int metafileScale = 1;
    // The drawing colour of a palette index after the contrast rule (the window's palette).
    std::function<std::uint32_t(int)> contrastColour;
};

// Device line type of a `LineStyle` line type (unknown codes are solid).
TLineType DeviceLineType(int lineType);

// Pen from a packed colour index and width (index low, width high) and a line type: the width
// gets the extra line width while printing and the metafile scale while recording; the colour
// is the contrast colour of the index, or black while printing without the colour printer.
TPen CreateStylePen(const PenContext& c, std::uint32_t packed, int lineType);
TPen CreateColourPen(const PenContext& c, std::int16_t colourIndex, std::int16_t width, std::int16_t lineType);
TPen CreateScaledPen(const PenContext& c, TColor colour, int width, TLineType type);

// The fonts of one drawing pass, by slot, and the device's text rule.
struct CanvasTools {
    std::array<TFont, kCanvasFontSlots> fonts;
    // While a metafile is recorded with the drawing option off, texts are opaque on the device
    // context's current background colour.
    bool metafileOpaqueText = false;
};

// The drawing surface of a device context. The view and area map what the device computes in
// world units itself (arcs); the tools give the font slots.
//
// The legs of a curve that gathers (CurveRun) are held back while each begins where the one before
// ended, and stroked in one run of the device context (TDC::LineThrough: the same pixels as leg
// by leg) when the run is long enough, when the curve breaks or ends, before anything else is
// drawn or any state changes, and when the surface goes. Not while a metafile records: it keeps
// each leg as a call of its own.
class TDeviceSurface final : public DeviceSurfaceOf<TDeviceSurface> {
public:
    TDeviceSurface(TDC& dc, const CanvasTools& tools, const WorldView& view, const DrawingArea& area)
        : DeviceSurfaceOf(view, area), dc_(dc), tools_(tools) {}
    ~TDeviceSurface() override { StrokeGathered(); }
    TDeviceSurface(const TDeviceSurface&) = delete;
    TDeviceSurface& operator=(const TDeviceSurface&) = delete;

    void Save() override {
        StrokeGathered();
        dc_.SaveDC();
    }
    void Restore() override {
        StrokeGathered();
        dc_.RestoreDC(-1);
    }
    void SelectPen(const SurfacePen& pen) override;
    void SelectBrush(const SurfaceBrush& brush) override;
    void SelectFont(int slot) override;
    void SelectFont(const SurfaceFont& font) override;
    void SetTextColour(TColor colour) override {
        StrokeGathered();
        dc_.SetTextColor(colour);
    }
    // Not while a metafile records opaque texts on the device's own background.
    void SetTextBackground(TColor colour) override;
    void SetOpaqueText(bool opaque) override;
    void AlignTextTopLeft() override {
        StrokeGathered();
        dc_.SetTextAlign(kTaLeft | kTaTop);
    }
    TSize TextExtent(std::string_view text) override;

    void Segment(const Vec2& a, const Vec2& b, TPoint pa, TPoint pb, const LineStyle& style,
                 SegmentRole role) override;
    void BeginCurve(const LineStyle& style, const CurveRun& run = {}) override;
    // While the legs gather, the curve is followed on its pixels alone (a leg of the device needs
    // no world points), through the same pen-down step as DrawingSurface::CurveTo.
    void CurveTo(const Vec2& world, TPoint pixel, bool inArea = true) override;
    void BreakCurve() override;
    void EndCurve() override;

    // The pixel primitives (device_surface.h).
    void MoveTo(int x, int y) {
        StrokeGathered();
        dc_.MoveTo(x, y);
    }
    void LineTo(int x, int y) {
        StrokeGathered();
        dc_.LineTo(x, y);
    }
    void LineThrough(const TPoint* points, int count) {
        StrokeGathered();
        dc_.LineThrough(std::span(points, std::size_t(count)));
    }
    void PixelAt(int x, int y) {
        StrokeGathered();
        dc_.SetPixel(x, y, dc_.Pen().Color());
    }
    void PixelsAt(const TPoint* pixels, int count) {
        StrokeGathered();
        dc_.SetPixels(std::span(pixels, std::size_t(count)), dc_.Pen().Color());
    }
    void Rectangle(int l, int t, int r, int b) {
        StrokeGathered();
        dc_.Rectangle(l, t, r, b);
    }
    void Ellipse(int l, int t, int r, int b) {
        StrokeGathered();
        dc_.Ellipse(l, t, r, b);
    }
    void PolygonPixels(const TPoint* points, int count);
    void ArcPixels(const TRect& box, TPoint start, TPoint end) {
        StrokeGathered();
        dc_.Arc(box, start, end);
    }
    void TextAt(int x, int y, std::string_view text) {
        StrokeGathered();
        dc_.TextOut(x, y, text);
    }
    void Frame(const TRect& area, int width);

private:
    void StrokeGathered();
    void GatherLeg(TPoint pa, TPoint pb);

    TDC& dc_;
    const CanvasTools& tools_;
    bool gathering_ = false;
    std::vector<TPoint> gathered_;
};

}  // namespace marlith
