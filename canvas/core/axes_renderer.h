#pragma once
// The drawing routines of the graph canvas in world coordinates: segments, point symbols,
// label boxes and labels, arrowheads, and the background layer of a 2D graph (rectangular and
// polar grid, grid marks, axes with ticks, arrowheads and tick labels, axis names).
//
// A renderer is made for one drawing pass from a snapshot of the window's state, a device and,
// while an export runs, the active writer.

#include <string>

#include "canvas/core/canvas_device.h"
#include "canvas/core/ticks.h"
#include "canvas/core/view_record.h"
#include "canvas/core/world_view.h"

namespace marlith {

// Colours the window resolves for the renderer.
struct CanvasColours {
    std::int16_t axisIndex = 3;        // palette index of element 3 (axes)
    ColourRef axisContrast = 0;        // contrast colour of element 3
    std::int16_t gridIndex = 10;       // palette index of element 10 (grid)
    ColourRef gridColour = 0xc0c0c0;   // palette colour of element 10
    ColourRef paletteZero = 0;         // palette entry 0
    ColourRef labelBackground = 0xffffff;  // palette colour of the label-background element
    ColourRef background = 0xffffff;   // element 0
    bool drawAllBlack = false;
    bool colourPrinter = false;
};

// Everything a drawing pass reads.
struct CanvasState {
    WorldView view;
    DrawingArea area;
    AxisSettings axis;
    RendererSettings render;
    TickBounds ticks;
    TickGeometry geom;
    CanvasColours colours;
    ExportMode exportMode;
};

// Pens of the background layer (steps 2 to 5 of its drawing): colours and styles.
struct AxisPens {
    ColourRef axisColour = 0;
    LineStyle axisStyle;
    ColourRef gridColour = 0;
    LineStyle gridStyle;
    LineStyle thinStyle;
};
AxisPens ComputeAxisPens(const CanvasState& st);

// Whether a label box lies inside the pixel image of the grid range shrunk by one pixel; always
// true while the grid range is off.
bool LabelBoxVisible(const WorldView& v, const DrawingArea& a, const PixelBox& box);

// Device width of a logical line width on a device `horzRes` pixels wide.
int DeviceLineWidth(int horzRes, int w, const DrawingArea& a);

class AxesRenderer {
public:
    // `firstLabelBox` outlives the renderer: it carries the box of the first x label from the x
    // labels of a pass to its y labels.
    AxesRenderer(const CanvasState& st, CanvasDevice& dev, CanvasWriter* writer, PixelBox& firstLabelBox);
    virtual ~AxesRenderer() = default;

    const CanvasState& State() const { return st_; }
    ExportFormat Export() const { return writer_ ? writer_->Format() : ExportFormat::None; }

    // Primitives.
    bool DrawWorldSegment(Vec2 a, Vec2 b, bool clip);
    void DrawMarker(int x, int y, int shape, int halfSize);
    void DrawMarkerAt(Vec2 p, int shape, int halfSize);
    bool DrawParallelogram(int x, int y, int ax, int ay, int bx, int by);
    // Computes the box of a text at the anchor with alignments h and v (-1, 0, 1); the anchor
    // becomes the world position of the box's top-left corner; the text gets the chosen minus
    // sign. True when the box lies inside the drawing area.
    bool LabelBox(std::string& text, Vec2& anchor, int h, int v, PixelBox& box);
    bool LabelBoxVisible(const PixelBox& box) const;
    void DrawLabel(const std::string& text, PixelPoint at, ColourRef colour, int fontSlot, const ColourRef* background);
    void DrawArrowhead(Vec2 left, Vec2 tip, Vec2 right, bool filled, LineStyle style);

    // The background layer without its set-up: grids, marks, axes and (opaque off) axis names.
    void DrawBackground(const AxisPens& pens);
    virtual void DrawGridLines(const LineStyle& grid, const LineStyle& thin);
    void DrawPolarGrid(const LineStyle& grid);
    void DrawPolarCircles(Vec2 centre, Real radius, Real start, Real end);
    void DrawGridMarks(const LineStyle& grid);
    void DrawXAxis(const LineStyle& axis);
    void DrawYAxis(const LineStyle& axis);

    // Tick labels.
    virtual void DrawXTickLabel(Vec2 anchor, bool onFrame, bool first, ColourRef colour, int fontSlot,
                                const ColourRef* background);
    void DrawXPiTickLabel(Vec2 anchor, bool onFrame, bool first, ColourRef colour, int fontSlot,
                          const ColourRef* background, const LineStyle& bar);
    void DrawYTickLabel(Vec2 anchor, bool onFrame, bool first, ColourRef colour, int fontSlot,
                        const ColourRef* background);
    void DrawYPiTickLabel(Vec2 anchor, bool onFrame, bool first, ColourRef colour, int fontSlot,
                          const ColourRef* background, const LineStyle& bar);
    std::string FormatXTickLabel(Real x) const;
    std::string FormatYTickLabel(Real y) const;
    std::string PiSign() const;

    // The overlay route: labels of the axes whose labels are not drawn with the axes, the
    // origin letter and (opaque on) the axis names.
    void DrawTickLabels();
    void DrawXTickLabelRow();
    void DrawYTickLabelRow();
    void DrawAxisLabels();

private:
    struct AxisWalk {
        bool shown = false;
        bool otherShown = false;
        std::int32_t first = 0;
        std::int32_t last = -1;
        Real anchor = 0;  // label anchor across the axis
    };
    AxisWalk WalkX() const;
    AxisWalk WalkY() const;
    void XLabelsAt(const AxisWalk& w);
    void ExportAxisSegment(Vec2 a, Vec2 b, const LineStyle& style, bool clampTick, bool tickAlongX);
    void DrawAxisLine(bool alongX, Vec2 a, Vec2 b, const LineStyle& axis);
    void DrawAxisTicks(bool alongX, const AxisWalk& w, const LineStyle& axis, int from, int to);
    void YLabelsAt(const AxisWalk& w);
    ColourRef TextColour() const;
    const ColourRef* LabelBackground(ColourRef& storage) const;
    Real MetaScale() const { return st_.area.metafile ? Real(st_.area.metafileScale) : 1; }
    void Segment(Vec2 a, Vec2 b, const LineStyle& style, CanvasPen pen);
    void WriteText(const std::string& text, Vec2 anchor, const PixelBox& box, const char* pictexOption,
                   ColourRef colour, int fontSlot, const ColourRef* background);

    CanvasState st_;
    CanvasDevice& dev_;
    CanvasWriter* writer_;
    PixelBox& firstLabelBox_;
};

}  // namespace marlith
