#pragma once
// The drawing routines of the graph canvas in world coordinates: segments, point symbols,
// label boxes and labels, arrowheads, and the background layer of a 2D graph (rectangular and
// polar grid, grid marks, axes with ticks, arrowheads and tick labels, axis names).
//
// A renderer is made for one drawing pass from a snapshot of the window's state and the
// drawing surface of the pass (drawing_surface.h): the device context, or the running export's
// surface. The routines are written once for all of them.

#include <string>

#include "canvas/core/drawing_surface.h"
#include "canvas/core/ticks.h"
#include "canvas/core/view_record.h"
#include "canvas/core/world_view.h"

namespace marlith {

// Colours the window resolves for the renderer.
struct CanvasColours {
    std::int16_t axisIndex = 3;        // palette index of element 3 (axes)
    TColor axisContrast{0};        // contrast colour of element 3
    std::int16_t gridIndex = 10;       // palette index of element 10 (grid)
    TColor gridColour{0xc0c0c0};   // palette colour of element 10
    TColor paletteZero{0};         // palette entry 0
    TColor labelBackground{0xffffff};  // palette colour of the label-background element
    TColor background{0xffffff};   // element 0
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
};

// Pens of the background layer (steps 2 to 5 of its drawing): the styles the formats write
// and the pens and brush the device draws with.
struct AxisPens {
    TColor axisColour{0};
    LineStyle axisStyle;
    TColor gridColour{0};
    LineStyle gridStyle;
    LineStyle thinStyle;
    SurfacePen axisPen;
    SurfacePen gridPen;      // dotted while the grid is (its dashed style is a dotted device pen)
    SurfacePen thinGridPen;
    SurfacePen labelPen;     // one pixel wide in the axes colour
    SurfaceBrush axisBrush;  // arrowheads
};
AxisPens ComputeAxisPens(const CanvasState& st);

// Whether a label box lies inside the pixel image of the grid range shrunk by one pixel; always
// true while the grid range is off.
bool LabelBoxVisible(const WorldView& v, const DrawingArea& a, const TRect& box);

// Device width of a logical line width on a device `horzRes` pixels wide.
int DeviceLineWidth(int horzRes, int w, const DrawingArea& a);

// The two axes of a 2D graph.
enum class Axis : std::uint8_t { X, Y };

class AxesRenderer {
public:
    // `firstLabelBox` outlives the renderer: it carries the box of the first x label from the x
    // labels of a pass to its y labels.
    AxesRenderer(const CanvasState& st, DrawingSurface& surface, TRect& firstLabelBox);
    virtual ~AxesRenderer() = default;

    const CanvasState& State() const { return st_; }
    DrawingSurface& Surface() { return surface_; }
    const AxisPens& Pens() const { return pens_; }
    // The pen of the overlay route's labels (the window's axes element colour).
    void SetLabelPen(const SurfacePen& pen) { pens_.labelPen = pen; }

    // Primitives.
    TPoint PixelOf(const Vec2& p) const;
    // The segment (cut to the view first when `clip`); false when nothing of it is in view.
    bool DrawWorldSegment(Vec2 a, Vec2 b, bool clip, const LineStyle& style = {});
    // A point symbol about a pixel (the half-size follows the print scale while printing).
    void DrawMarker(int x, int y, int shape, int halfSize, const LineStyle& style = {});
    void DrawMarkerAt(Vec2 p, int shape, int halfSize, const LineStyle& style = {});
    // Computes the box of a text at the anchor with alignments h and v (-1, 0, 1); the anchor
    // becomes the world position of the box's top-left corner; the text gets the chosen minus
    // sign. True when the box lies inside the drawing area.
    bool LabelBox(std::string& text, Vec2& anchor, int h, int v, TRect& box);
    bool LabelBoxVisible(const TRect& box) const;
    // A text in the selected font at its box (anchor: the box's top-left corner in world
    // units), opaque on `background` when given; `side` is where a typesetting format puts it.
    void DrawLabel(const std::string& text, Vec2 anchor, const TRect& box, TextSide side, TColor colour,
                   const TColor* background);
    // An arrowhead at `tip` for an arrow along `direction`, `length` long (x units), drawn with
    // the view's aspect ratio, with the selected brush when filled.
    void DrawArrowhead(Vec2 tip, Vec2 direction, Real length, bool filled, const LineStyle& style);
    // An arrowhead given by its corners.
    void DrawArrowheadCorners(Vec2 left, Vec2 tip, Vec2 right, bool filled, const LineStyle& style);

    // The background layer without its set-up: grids, marks, axes and (opaque off) axis names.
    void DrawBackground(const AxisPens& pens);
    virtual void DrawGridLines(const LineStyle& grid, const LineStyle& thin);
    void DrawPolarGrid(const LineStyle& grid);
    void DrawPolarCircles(Vec2 centre, Real radius, Real start, Real end);
    void DrawGridMarks(const LineStyle& grid);
    // An axis with its arrowhead, ticks and (when drawn with the axis) its labels: DrawXAxis and
    // DrawYAxis are this one routine.
    void DrawAxis(Axis axis, const LineStyle& style);

    // Tick labels of an axis at a world anchor on the axis (or the frame) (DrawXTickLabel,
    // DrawYTickLabel; DrawXPiTickLabel, DrawYPiTickLabel; FormatXTickLabel, FormatYTickLabel).
    virtual void DrawTickLabel(Axis axis, Vec2 anchor, bool onFrame, bool first, TColor colour,
                               const TColor* background);
    // A multiple of pi as a fraction: numerator over denominator with a bar.
    void DrawPiTickLabel(Axis axis, Vec2 anchor, bool onFrame, bool first, TColor colour,
                         const TColor* background, const LineStyle& bar);
    std::string FormatTickLabel(Axis axis, Real value) const;
    std::string PiSign() const;

    // The overlay route: labels of the axes whose labels are not drawn with the axes, the
    // origin letter and (opaque on) the axis names.
    void DrawTickLabels();
    void DrawTickLabelRow(Axis axis);  // DrawXTickLabelRow, DrawYTickLabelRow
    void DrawAxisLabels();

private:
    struct AxisWalk {
        bool shown = false;
        bool otherShown = false;
        std::int32_t first = 0;
        std::int32_t last = -1;
        Real anchor = 0;  // label anchor across the axis
    };
    AxisWalk Walk(Axis axis) const;
    void LabelsAt(Axis axis, const AxisWalk& w);
    void DrawAxisLine(Axis axis, Vec2 a, Vec2 b, const LineStyle& style);
    void DrawAxisTicks(Axis axis, const AxisWalk& w, const LineStyle& style, int from, int to);
    void Segment(const Vec2& a, const Vec2& b, const LineStyle& style, SegmentRole role = SegmentRole::Line);
    // The side of the axis a label goes to: 1 outwards from a frame, -1 below (left of) the axis.
    int LabelSide(bool onFrame) const;
    // Moves a label's anchor off its axis by the label gap.
    void ShiftLabelAnchor(Axis axis, int side, Vec2& anchor) const;
    // Whether a y label at the bottom of the frame would cover the first x label.
    bool CoversFirstLabel(bool first, int bottom, int right) const;
    TColor TextColour() const;
    const TColor* LabelBackground(TColor& storage) const;
    Real MetaScale() const { return st_.area.metafile ? Real(st_.area.metafileScale) : 1; }

    CanvasState st_;
    DrawingSurface& surface_;
    TRect& firstLabelBox_;
    AxisPens pens_;
};

// The whole background layer of a 2D graph on `surface`: nothing when the axes, the grid marks and
// the grid flags are all off; else pens, grids, marks, axes and (opaque off) the axis names. The
// state's tick bounds must be current.
void DrawBackgroundLayer(DrawingSurface& surface, const CanvasState& st, TRect& firstLabelBox);

// The overlay route of the tick labels on `surface` (labels not drawn with the axes, origin letter
// and, with opaque on, the axis names).
void DrawTickLabelOverlay(DrawingSurface& surface, const CanvasState& st, TRect& firstLabelBox);

}  // namespace marlith
