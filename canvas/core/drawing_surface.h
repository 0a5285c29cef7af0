#pragma once
// The drawing surface: the one interface every drawing routine of a graph window is written
// against, once, whatever the output.
//
// Implementations
// ---------------
//   - the device context (canvas/canvas_dc.h, TDeviceSurface): the screen's layers, memory
//     bitmaps, printer pages and metafile recordings, all through a TDC; how a device draws
//     each drawing in pixels is written once in canvas/core/device_surface.h;
//   - PiCTeX, EPS and SVG (canvas/core/export_surfaces.h): each writes its own format into the
//     export writer of the running export;
//   - a recording surface in the tests (tests/canvas/core/recording_surface.h).
// The rules by which a format treats a drawing (which world points it takes, which pixel
// images, what it leaves out, how it encodes a text) live in these implementations and
// nowhere else. A routine never asks which format it draws on.
//
// Coordinates
// -----------
// A drawing hands over its world points (80-bit reals, y upwards) together with their pixel
// images on the device (TPoints, y downwards, the drawing area's offsets included), which the
// routine computes with its view (world_view.h). The device draws the pixels; PiCTeX and EPS
// write the world points; SVG writes pixels or maps the world points itself, as each of its
// elements needs.
//
// State, as on a device context
// -----------------------------
//   Save / Restore             the selected objects and text attributes
//   SelectPen, SelectBrush     the pen and brush the device draws outlines and fills with
//   SelectFont(slot | own)     a font slot of the window, or a label's own font
//   SetTextColour, SetTextBackground, SetOpaqueText, AlignTextTopLeft
//   TextExtent(text)           size of a text in the selected font (measured on a device
//                              context also while an export runs)
// The vector formats do not draw with the device's pen: each drawing call carries the
// `LineStyle` (palette index, width, line type) the format writes it with. The formats keep
// the text attributes and the selected font for their texts.
//
// Drawing
// -------
//   Segment(a, b, pixels, style, role)  a straight line between two world points
//   PixelSegment(a, b, style)           a line given in pixels only (a fraction bar)
//   Polyline(points, pixels, n, style)  an open polyline of world points (the style by palette
//                                       index, or a pen of a colour of its own)
//   Polygon(points, pixels, n, style)   a polygon filled with the brush, outlined with the pen
//   PaintedPolygon(points, pixels, n, fill, outline)   a patch of a painted surface in colours
//                                       of its own
//   Marker(point, pixel, shape, half, style)   a point symbol (MarkerShape)
//   Dot(point, pixel, radius, style)    a dot of a solution or sequence drawn point by point
//   HatchDot(point, pixel, half, style) a dot of a dot hatch (shadings)
//   HatchDots(points, pixels, n, ...)   such dots gathered along a row (stereograms)
//   ShadeStrips(code, strips)           vertical shading strips, where a format shades by strips
//   GridMarks(points, pixels, n, ...)   the crosses of grid points
//   Arrowhead(head, style)              an arrowhead, by its tip, direction and corners
//   Arc(arc)                            an arc or a whole circle (the exports leave arcs out)
//   Text(text)                          a text with its world anchor and pixel corner
//   Border(corners, area, width)        the frame around the picture
//   Background(outlined, fill, outline) the background rectangle of an exported frame
//   Comment(text)                       a comment line in the formats that have them
//   UseDottedLines(on)                  the line pattern of formats with a current pattern
//
// Curves computed point by point
// -------------------------------
//   BeginCurve(style, run)     a curve begins (the style its pen; `run` the room an export
//                              gives it)
//   CurveTo(world, pixel)      its next point; the device strokes the leg from the previous
//                              point at once (watching a curve being drawn), the exports
//                              gather the points (canvas/core/export_path.h)
//   BreakCurve()               the pen lifts: the next point starts a new piece
//   EndCurve()                 the curve ends: an export writes each unbroken piece as one
//                              polyline
//   CurveLeg(a, b, ...)        a leg its drawer computes itself (a step clipped to the view):
//                              the device strokes it, the exports leave it to the points
// Every point that joins a curve goes through CurveTo, on every output; a drawer never asks
// whether its curve is stroked or gathered.
//
// Capability queries: what the formats really differ on
// ------------------------------------------------------
//   TypesetsTexts()            texts are set by the reader (TeX) in its own fonts: a routine
//                              places them by an anchor point and a side, writes fractions on
//                              one line, and places labels by the centre of their boxes
//   KeepsOnlySegmentsInView()  segments with an end out of view are dropped (PiCTeX), so a
//                              routine that wants a clipped piece must clip it first
//   RecordsLabelBoxes()        whether a label drawn here refreshes its box, the extent
//                              that hit tests and PiCTeX's placement use
//   PiSign(own)                the text of the sign pi in tick labels
//   ShadesInStrips()           a shading is written as vertical strips between its bounds
//                              (PiCTeX's vshade), not as dots
//
// How a plot-window drawer uses it
// --------------------------------
// A drawer of an item (an explicit curve, a trajectory, a surface, hidden lines, a shading, a
// label) takes the window's current surface (TOsbWing::TSurfacePass on the device context it
// was given: the running export's surface while one runs, else the device context) and draws
// once:
//
//     DrawingSurface& s = pass.Surface();
//     s.Save();
//     s.SelectPen(pen);                            // how the device strokes the item
//     s.Polyline(world.data(), pixels.data(), n, item.style);   // every format its own way
//     s.Restore();
//
// The screen strokes the pixels; PiCTeX writes a curve of the world points, cut to its
// picture; EPS a path of the world points; SVG a path. The drawer never tests the format; where
// formats differ in what they can express, it asks a capability query. A pass's state (view,
// drawing area, settings) and the canvas routines (segments clipped to the view, markers,
// labels with their boxes, arrowheads, axes) come with an AxesRenderer on the pass's surface.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/core/world_view.h"
#include "base/geometry.h"
#include "base/log_font.h"

namespace marlith {


// Point symbols.
enum MarkerShape : int {
    kMarkerFilledSquare = 0,
    kMarkerFilledCircle = 1,
    kMarkerTriangleUp = 2,
    kMarkerTriangleDown = 3,
    kMarkerTriangleRight = 4,
    kMarkerTriangleLeft = 5,
    kMarkerPlusInSquare = 6,
    kMarkerHollowSquare = 7,
    kMarkerDiagonalCross = 8,
    kMarkerPlus = 9,
    kMarkerCrossInSquare = 10,
    kMarkerArrowFromAbove = 11,
    kMarkerArrowFromBelow = 12
};

// A pen as the device strokes with it: colour, width in device pixels, line type (the
// LineStyle codes; LineNone strokes nothing).
struct SurfacePen {
    TColor colour;
    int width = 1;
    int lineType = LineSolid;
    static SurfacePen None() { return {TColor(0), 1, LineNone}; }
};

// A brush: solid in a colour, or hollow.
struct SurfaceBrush {
    TColor colour;
    bool hollow = false;
    static SurfaceBrush Hollow() { return {TColor(0), true}; }
};

// A label's own font: the logical font the device makes, and the size in points the formats
// that name fonts write.
struct SurfaceFont {
    LogFont font;
    int points = 10;
};

// The side of a text that lies at its anchor point, for formats that typeset texts themselves.
enum class TextSide : std::uint8_t { Centre, Top, Left, Bottom, LeftTop, RightTop };

// A text in the selected font with the text attributes set.
struct SurfaceText {
    std::string text;   // Windows-1252
    Vec2 anchor;        // world point: the text's top-left corner, or where `side` lies
    TPoint pixel;   // the text's top-left corner on the device
    TextSide side = TextSide::LeftTop;
    bool math = true;   // a formula: typeset in math mode
    bool userTex = false;  // the user's own TeX (labels): formats that typeset take it as typed
};

// An arrowhead: its tip and the direction and length of its arrow (for formats that draw the
// head from them), and its two base corners as the view draws them, all three with their pixel
// images. A head given by its corners alone has a zero length.
struct SurfaceArrowhead {
    Vec2 tip;
    Vec2 direction;
    Real length = 0;
    Vec2 left, right;
    TPoint pixels[3];  // left, tip, right
    bool filled = false;
};

// An arc of the circle about `centre` counter-clockwise from angle `from` to `to` (radians);
// the whole circle when they are 2 pi apart.
struct SurfaceArc {
    Vec2 centre;
    Real radius = 0;
    Real from = 0;
    Real to = 0;
};

// The most points an export gathers for one curve at a time.
inline constexpr int kMaxExportPathPoints = 1 << 20;

// How a curve is drawn and gathered: an export keeps room for `points` + 1 points (at most
// kMaxExportPathPoints); when they are taken, it drops the points beyond (`restart` 0), or writes
// what it has and goes on in a new piece of room `restart` + 1 from the last point. With
// `strokes` off the device strokes no leg between the points: the drawer strokes its own legs
// (CurveLeg). With `gathers` on, a device may hold a few legs back and stroke them in one run
// (the same pixels): the drawer draws nothing on the device itself while the curve is open.
struct CurveRun {
    int points = kMaxExportPathPoints - 1;
    int restart = 0;
    bool strokes = true;
    bool gathers = false;
};

// What a segment belongs to, where formats differ on it.
enum class SegmentRole : std::uint8_t {
    Line,      // a line of the picture: axes, ticks, grid lines, items
    PolarRay,  // a ray of the polar grid, which only the device and SVG draw
};

class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    // ---- state ----
    virtual void Save() = 0;
    virtual void Restore() = 0;
    virtual void SelectPen(const SurfacePen& pen) = 0;
    virtual void SelectBrush(const SurfaceBrush& brush) = 0;
    virtual void SelectFont(int slot) = 0;
    virtual void SelectFont(const SurfaceFont& font) = 0;
    virtual void SetTextColour(TColor colour) = 0;
    // The colour behind opaque texts.
    virtual void SetTextBackground(TColor colour) = 0;
    virtual void SetOpaqueText(bool opaque) = 0;
    // Texts are placed by their top-left corner.
    virtual void AlignTextTopLeft() = 0;
    virtual TSize TextExtent(std::string_view text) = 0;

    // ---- drawing ----
    virtual void Segment(const Vec2& a, const Vec2& b, TPoint pa, TPoint pb, const LineStyle& style,
                         SegmentRole role = SegmentRole::Line) = 0;
    virtual void PixelSegment(TPoint a, TPoint b, const LineStyle& style) = 0;
    virtual void Polyline(const Vec2* points, const TPoint* pixels, int count, const LineStyle& style) = 0;
    virtual void Polyline(const Vec2* points, const TPoint* pixels, int count, const RgbLineStyle& pen) = 0;
    virtual void Polygon(const Vec2* points, const TPoint* pixels, int count, const LineStyle& style) = 0;
    virtual void Marker(const Vec2& point, TPoint pixel, int shape, int halfSize, const LineStyle& style) = 0;
    // A patch of a painted surface: the device fills it with the selected brush (none when
    // hollow) and outlines it with the selected pen; the vector formats always fill it in `fill`
    // and outline it one pixel wide in `outline`; PiCTeX leaves it out.
    virtual void PaintedPolygon(const Vec2* points, const TPoint* pixels, int count, TColor fill, TColor outline) {}
    // A filled dot of `radius` pixels in the style's colour (on the device: the selected pen and
    // brush).
    virtual void Dot(const Vec2& point, TPoint pixel, int radius, const LineStyle& style) {
        Marker(point, pixel, kMarkerFilledCircle, radius, style);
    }
    // Points of one size (the series of the mapping windows) as one list where the format writes
    // such lists (PiCTeX's multiput); nothing elsewhere, where they were drawn as they came.
    virtual void PointList(const Vec2* points, int count, int size, const LineStyle& style) {}
    // A dot of a dot hatch in the style's colour: on the screen the one pixel (the device's pen
    // colour); on a printer page or in a metafile a filled square reaching `half` pixels from the
    // pixel (the device's pen and brush); the vector formats write a small dot of their own.
    virtual void HatchDot(const Vec2& point, TPoint pixel, int half, const LineStyle& style) {
        Dot(point, pixel, half, style);
    }
    // Dots of a dot hatch gathered along a row (a stereogram's): HatchDot of each, in order; the
    // device sets the pixels of the screen in one call.
    virtual void HatchDots(const Vec2* points, const TPoint* pixels, int count, int half, const LineStyle& style) {
        for (int i = 0; i < count; ++i) HatchDot(points[i], pixels[i], half, style);
    }
    // Vertical strips of a shading in the shade pattern of palette index `code`: each strip a run
    // of rows (x, lower bound, upper bound) in world units. Only formats that ShadesInStrips
    // write them.
    virtual void ShadeStrips(int code, const std::vector<std::vector<Vec3>>& strips) {}
    // The crosses of grid points (a row of them, say): arms of `halfX` and `halfY` pixels, the
    // left and upper arms `lead` pixels longer (for wide pens).
    virtual void GridMarks(const Vec2* points, const TPoint* pixels, int count, int halfX, int halfY, int lead,
                           const LineStyle& style) = 0;
    virtual void Arrowhead(const SurfaceArrowhead& head, const LineStyle& style) = 0;
    virtual void Arc(const SurfaceArc& arc) = 0;
    virtual void Text(const SurfaceText& text) = 0;
    // The frame around the picture: world corners one pixel outside the view, the drawing area
    // in pixels, the line width.
    virtual void Border(const Vec2 (&corners)[4], const TRect& area, int width) = 0;
    virtual void Background(bool outlined, TColor fill, TColor outline) = 0;
    virtual void Comment(std::string_view text) = 0;
    virtual void UseDottedLines(bool dotted) = 0;

    // ---- curves computed point by point ----
    // As the device draws them: each leg from the previous point of the curve to the next as a
    // segment in the curve's style, when the pen is down and the previous point's pixel lies in
    // the drawing area (`inArea`; WorldToPixel places a point off the area one pixel outside it).
    virtual void BeginCurve(const LineStyle& style, const CurveRun& run = {});
    virtual void CurveTo(const Vec2& world, TPoint pixel, bool inArea = true);
    virtual void BreakCurve();
    virtual void EndCurve();
    virtual void CurveLeg(const Vec2& a, const Vec2& b, TPoint pa, TPoint pb, const LineStyle& style);

    // ---- capabilities ----
    virtual bool TypesetsTexts() const { return false; }
    virtual bool KeepsOnlySegmentsInView() const { return false; }
    virtual bool RecordsLabelBoxes() const { return true; }
    virtual bool ShadesInStrips() const { return false; }
    // `own` is the window's pi symbol, which the device draws in the labels' font.
    virtual std::string PiSign(char own) const { return std::string(1, own); }

protected:
    // The pen-down step of CurveTo, on pixels: true when a leg runs from the curve's point before
    // (its pixel in `from`) to this one. The curve then stands at `pixel` (its world point is
    // CurveTo's to keep).
    bool PenStepTo(TPoint pixel, bool inArea, TPoint& from) {
        const bool leg = stroke_.strokes && stroke_.down && stroke_.fromArea;
        from = stroke_.lastPixel;
        stroke_.down = true;
        stroke_.fromArea = inArea;
        stroke_.lastPixel = pixel;
        return leg;
    }

private:
    // The open curve as the device strokes it.
    struct Stroke {
        LineStyle style;
        bool strokes = true;
        bool down = false;
        bool fromArea = false;
        Vec2 last;
        TPoint lastPixel;
    };
    Stroke stroke_;
};

}  // namespace marlith
