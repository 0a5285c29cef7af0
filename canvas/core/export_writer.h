#pragma once
// Export writers: PiCTeX, Encapsulated PostScript and SVG text built in memory.
//
// How the canvas drawing code uses them
// -------------------------------------
// During an export the session owns one writer object (PictexWriter, EpsWriter or SvgWriter,
// declared in export_pictex.h, export_eps.h, export_svg.h), made by the format's set-up from a
// set-up record (picture size, frame count, header texts), and the drawing surface of the
// format (export_surfaces.h) that writes through it. Per frame file:
//
//     writer.BeginFrame(view);      // view of this frame: corners, scales, drawing area
//     writer.SetFrameScale(5 / view half-width);   // multi-frame exports only (plot windows)
//     ... the usual drawing routines run on the window's current surface, the format's ...
//     std::string text = writer.FinishFrame();     // header + body + trailer, CR LF lines
//     // then the window writes `text` to the frame file in one piece
//
// The generic operations of ExportWriter below, which every format implements, serve the
// surfaces where one call serves all three formats:
//
//     Comment(text)                     "% text" in PiCTeX and EPS; nothing in SVG
//     Segment(a, b, pen)                a straight piece between two world points
//     Polyline(points, last, pen)       an open polyline of world points 0..last
//     MaskedPolyline(points, visible, last, pen, mode)
//                                       polyline with hidden stretches (mode 1 shows them
//                                       dashed), at most 500 segments
//     Marker(point, shape, halfSize, colour)   point symbol 0..12 (13 the cross-hair)
//     Polygon(points, count, noFill, fill, width, outline, pattern)
//                                       filled and/or outlined polygon of world points;
//                                       width < 0 no outline, pattern > 0 a hatch (SVG only;
//                                       PiCTeX shades it when it is monotone along x or y)
//     Text(x, y, text, extent, font, colour, hAlign, vAlign, background, math)
//                                       one text at a pixel point; `extent` is the text's
//                                       size in pixels measured with the device's font
//     Border(width, colour)             the frame around the view (DrawBorder)
//     Background(border, fill, outline) the background rectangle of a frame
//
// Format-specific operations (rules, shading columns, multiput, arrowheads, dotted discs,
// rounded rectangles, hatch patterns, ...) are members of the concrete writers; the names follow
// the window operations they stand for (PictexRule, EpsFillCircle, SvgRect, ...).
//
// Inputs: world points are Vec2 of 80-bit reals (y upwards); pixel points are TPoints that
// include the drawing area's offsets (y downwards). Colours are resolved TColor values (the
// surfaces turn palette indices into colours first). Texts are Windows-1252 byte strings. Line
// types: 0 solid, 1 dotted, 2 dashed, 3 dash-dot, 4 dash-dot-dot. Pens with a resolved colour are
// RgbLineStyle (base/geometry.h). The canvas routines never call the writers: they draw on a
// drawing surface (drawing_surface.h), whose export implementations call them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "base/palette.h"
#include "base/types.h"
#include "base/vectors.h"

namespace marlith {

// Line end of every exported text file.
inline constexpr const char* kEol = "\r\n";

// A font slot as the writers need it.
struct ExportFont {
    std::string face = "Arial";  // Windows-1252 face name
    int pointSize = 10;
    int weight = 400;
    bool italic = false;
    int escapement = 0;  // tenths of a degree, counter-clockwise
};

// The window's world view and drawing area as the writers see them at drawing time.
struct ExportView {
    Real xMin = -5, xMax = 5, yMin = -5, yMax = 5;  // view corners
    Real unitsPerPixelX = 0.02L, unitsPerPixelY = 0.02L;
    int width = 501, height = 501;  // drawing area in pixels
    int left = 0, top = 0;          // offsets of the drawing area in the device
    // While set, the visibility test uses this rectangle instead of the corners.
    bool useGridRange = false;
    Real gridXMin = -5, gridXMax = 5, gridYMin = -5, gridYMax = 5;

    // A view of the given corners on a drawing area of width x height pixels, with the scales
    // the window derives from them (the corners fall on the first and last pixel).
    static ExportView FromCorners(Real xMin, Real xMax, Real yMin, Real yMax, int width, int height);

    Real CentreX() const { return (xMin + xMax) / 2; }
    Real CentreY() const { return (yMin + yMax) / 2; }
    Real HalfWidth() const { return (xMax - xMin) / 2; }
    Real HalfHeight() const { return (yMax - yMin) / 2; }
    Real AspectRatio() const { return unitsPerPixelX != 0 ? unitsPerPixelY / unitsPerPixelX : 1; }

    // Pixel image of a world point: coordinates beyond the area become -1 or width + 1
    // (height + 1), shifted by the offsets; true when the point lies inside the area.
    bool WorldToPixel(Vec2 p, int& px, int& py) const;
    Real PixelToWorldX(int px) const { return (px - left) * unitsPerPixelX + xMin; }
    Real PixelToWorldY(int py) const { return yMax - (py - top) * unitsPerPixelY; }
    Vec2 PixelToWorld(int px, int py) const { return {PixelToWorldX(px), PixelToWorldY(py)}; }
    bool IsInView(Vec2 p) const {
        if (useGridRange) return gridXMin <= p.x && p.x <= gridXMax && gridYMin <= p.y && p.y <= gridYMax;
        return xMin <= p.x && p.x <= xMax && yMin <= p.y && p.y <= yMax;
    }
};

// Where a text goes, in pixels: baseline start, top-left corner of the text cell, the vector
// along the text and the vector across it (from the top edge to the bottom edge).
struct TextPlacement {
    int baselineX = 0, baselineY = 0;
    int originX = 0, originY = 0;
    int advanceX = 0, advanceY = 0;
    int upX = 0, upY = 0;
};

// Text placement shared by the EPS and SVG text writers. Alignments: horizontal 1 puts the
// left edge at x, -1 the right edge, 0 the centre; vertical -1 the top at y, 1 the bottom, 0 the
// middle. A rotated text is placed by turning the whole alignment offset with the text, so the
// anchor keeps its meaning at every angle.
TextPlacement PlaceText(int x, int y, TSize extent, int escapement, int hAlign, int vAlign);

// Visibility mask of a polyline of points 0..last: -1 for a visible point; along a run of
// hidden points 0, 1, 0, 1, ... from the run's start.
std::vector<int> VisibilityMask(const unsigned char* visible, int last);
// Whether segment i (from point i-1 to point i) of a masked polyline is drawn.
bool MaskedSegmentDrawn(const std::vector<int>& mask, int i, int mode);
inline constexpr int kMaxMaskedSegments = 500;

// Fixed-point text of an 80-bit real as the exports write numbers ("%W.DLf"); a value that is
// not finite is written as 0.
std::string ExportNumber(Real value, int width, int decimals);
// The text padded on the left with `fill` to `width` characters (never cut).
std::string PadLeftText(std::string text, int width, char fill = '0');
// Unicode code point of a Windows-1252 byte; 0 for the five bytes the code page leaves
// undefined.
char32_t Cp1252ToUnicode(unsigned char byte);

// Common base of the three writers.
class ExportWriter {
public:
    enum class Format { Pictex, Eps, Svg };
    virtual ~ExportWriter() = default;
    virtual Format format() const = 0;

    // Frame life. BeginFrame starts the frame's text with the header; FinishFrame appends the
    // trailer and hands the whole text over (the writer is then empty). EndFrame appends the
    // trailer and lends the whole text, valid until the next frame begins: the writer keeps its
    // buffer, so a series of frames grows it once.
    void BeginFrame(const ExportView& view);
    std::string FinishFrame();
    std::string_view EndFrame();
    // The text written so far in this frame.
    const std::string& Output() const { return out_; }
    // The view used for the following drawing calls.
    void SetView(const ExportView& view) { view_ = view; }
    const ExportView& View() const { return view_; }
    // Multi-frame scale factor (reference half-width / current view half-width).
    void SetFrameScale(Real factor) { frameScale_ = factor; }
    Real FrameScale() const { return frameScale_; }
    int FrameCount() const { return frameCount_; }

    // Export coordinates of a world point: in a series of frames every frame's view is mapped
    // onto the same box around the origin; otherwise the point is unchanged.
    Vec2 ExportTransform(Vec2 p) const;

    // Generic drawing calls (see the comment at the top of this file).
    virtual void Comment(std::string_view text);
    virtual void Segment(Vec2 a, Vec2 b, const RgbLineStyle& pen) = 0;
    virtual void Polyline(const Vec2* points, int last, const RgbLineStyle& pen) = 0;
    virtual void MaskedPolyline(const Vec2* points, const unsigned char* visible, int last,
                                const RgbLineStyle& pen, int mode) = 0;
    virtual void Marker(Vec2 point, int shape, int halfSize, TColor colour) = 0;
    virtual void Polygon(const Vec2* points, int count, bool noFill, TColor fill, int width,
                         TColor outline, int pattern) = 0;
    virtual void Text(int x, int y, std::string_view text, TSize extent, const ExportFont& font,
                      TColor colour, int hAlign, int vAlign, const TColor* background,
                      bool math) = 0;
    virtual void Border(int width, TColor colour) = 0;
    virtual void Background(bool border, TColor fill, TColor outline) = 0;

protected:
    explicit ExportWriter(int frameCount) : frameCount_(frameCount < 1 ? 1 : frameCount) {}
    void Write(std::string_view text) { out_.append(text); }

    std::string out_;
    std::string header_;
    std::string trailer_;
    ExportView view_;
    int frameCount_ = 1;
    Real frameScale_ = 1;
};

}  // namespace marlith
