#pragma once
// The graph canvas on a device context: the pens of `LineStyle`s, and the adapter through which
// the canvas drawing routines (canvas/core/axes_renderer.h) draw into a TDC.

#include <array>
#include <cstdint>
#include <functional>

#include "canvas/core/axes_renderer.h"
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

// The pens, brush and fonts one drawing pass switches between.
struct CanvasTools {
    TPen axisPen;
    TPen gridPen;
    TPen thinGridPen;
    TPen labelPen;
    TBrush axisBrush;
    std::array<TFont, kCanvasFontSlots> fonts;
    // While a metafile is recorded with the drawing option off, texts are opaque on the device
    // context's current background colour.
    bool metafileOpaqueText = false;
};

// Pens and brush of the background layer from its computed colours and styles; the grid pens
// are dotted when the grid is (the grid's line type 2 is a dotted device pen).
void SetBackgroundPens(CanvasTools& tools, const AxisPens& pens, int metafileScale);

class TCanvasDevice : public CanvasDevice {
public:
    TCanvasDevice(TDC& dc, const CanvasTools& tools) : dc_(dc), tools_(tools) {}
    void MoveTo(int x, int y) override { dc_.MoveTo(x, y); }
    bool LineTo(int x, int y) override { return dc_.LineTo(x, y); }
    void Rectangle(int l, int t, int r, int b) override { dc_.Rectangle(l, t, r, b); }
    void Ellipse(int l, int t, int r, int b) override { dc_.Ellipse(l, t, r, b); }
    void Polygon(const PixelPoint* points, int count) override;
    void Arc(const PixelBox& box, PixelPoint start, PixelPoint end) override;
    void SelectPen(CanvasPen pen) override;
    void SelectBrush(CanvasBrush brush) override;
    void SelectFont(int slot) override;
    PixelSize TextExtent(const std::string& text) override;
    void Text(int x, int y, const std::string& text, ColourRef colour, const ColourRef* background) override;
    void Save() override { dc_.SaveDC(); }
    void Restore() override { dc_.RestoreDC(-1); }

    TDC& Dc() { return dc_; }

private:
    TDC& dc_;
    const CanvasTools& tools_;
};

// The whole background layer of a 2D graph into a device context: nothing when the axes, the
// grid marks and the grid flags are all off; else pens, grids, marks, axes and (opaque off) the
// axis names. The state's tick bounds must be current. A renderer factory lets a window put its
// own grid lines in place of the rectangular grid.
void DrawBackgroundLayer(TDC& dc, const CanvasState& st, CanvasTools tools, CanvasWriter* writer,
                         PixelBox& firstLabelBox);

// The overlay route of the tick labels (labels not drawn with the axes, origin letter and, with
// opaque on, the axis names).
void DrawTickLabelOverlay(TDC& dc, const CanvasState& st, CanvasTools tools, CanvasWriter* writer,
                          PixelBox& firstLabelBox);

}  // namespace marlith
