#pragma once
// The drawing surfaces of the PiCTeX, EPS and SVG exports (drawing_surface.h): each turns the
// canvas drawing into its format through the running export's writer, by the format's rules.
//
// The surfaces draw no pixels, so they measure texts through a TextMeasure the window supplies
// (a device context with the window's fonts), and they resolve the palette indices of the
// styles with the window's palette. Device pens and brushes mean nothing to them.

#include <string>
#include <string_view>
#include <vector>

#include "canvas/core/drawing_surface.h"
#include "canvas/core/export_eps.h"
#include "canvas/core/export_path.h"
#include "canvas/core/export_pictex.h"
#include "canvas/core/export_svg.h"
#include "canvas/core/export_writer.h"
#include "base/palette.h"

namespace marlith {

// The writers' view of a window's world view and drawing area (the visibility test uses the
// grid range while its flag is on).
ExportView ExportViewOf(const WorldView& view, const DrawingArea& area);

// Text measuring for the export surfaces: extents as the device context measures them in a font
// slot of the window or in a label's own font, and the description of a slot's font.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual TSize SlotExtent(std::string_view text, int slot) = 0;
    virtual TSize FontExtent(std::string_view text, const LogFont& font) = 0;
    virtual ExportFont SlotFont(int slot) = 0;
};

// What the three formats share: the text state and the selected font, the palette, comments,
// the frame and the background of a frame.
//
// A line's palette index takes its colour by the rule the screen's pens follow: an index equal
// to the window's background index (`backgroundIndex`, -1 for none) is drawn in black, or in
// white on a black background, so that no line a window shows (axes, ticks, grid, box, curves,
// arrowheads) vanishes into the background of its export. Filled shapes (markers, dots,
// polygons) keep the palette colour of their index, as the screen fills them with the brush the
// drawer chose: a disc in the background's index paints the background (the inside of a ring).
class ExportSurface : public DrawingSurface {
public:
    ExportSurface(ExportWriter& writer, const Palette& palette, TextMeasure& measure, int backgroundIndex = -1);

    void Save() override;
    void Restore() override;
    void SelectPen(const SurfacePen&) override {}
    void SelectBrush(const SurfaceBrush&) override {}
    void SelectFont(int slot) override;
    void SelectFont(const SurfaceFont& font) override;
    void SetTextColour(TColor colour) override { state_.colour = colour; }
    void SetTextBackground(TColor colour) override { state_.background = colour; }
    void SetOpaqueText(bool opaque) override { state_.opaque = opaque; }
    void AlignTextTopLeft() override {}
    TSize TextExtent(std::string_view text) override;

    void Polyline(const Vec2* points, const TPoint* pixels, int count, const LineStyle& style) override;
    void Polyline(const Vec2* points, const TPoint* pixels, int count, const RgbLineStyle& pen) override;
    void Polygon(const Vec2* points, const TPoint* pixels, int count, const LineStyle& style) override;
    // The world points, filled and outlined one pixel wide.
    void PaintedPolygon(const Vec2* points, const TPoint* pixels, int count, TColor fill, TColor outline) override;
    void Marker(const Vec2& point, TPoint pixel, int shape, int halfSize, const LineStyle& style) override;
    // Arcs have no exported form: the polar grid's circles stay on the screen.
    void Arc(const SurfaceArc&) override {}
    // A text in the selected font at its pixel corner, opaque on the background when asked.
    void Text(const SurfaceText& text) override;
    // The edge of the picture, inside its bounding box.
    void Border(const Vec2 (&corners)[4], const TRect& area, int width) override;
    void Background(bool outlined, TColor fill, TColor outline) override;
    void Comment(std::string_view text) override { writer_.Comment(text); }
    void UseDottedLines(bool) override {}
    // The formats write a curve drawn point by point whole: its points gathered in the export
    // path, one polyline per unbroken run; the legs a drawer strokes itself stay on the device.
    void BeginCurve(const LineStyle& style, const CurveRun& run) override { path_.Begin(style, run); }
    void CurveTo(const Vec2& world, TPoint pixel, bool) override { path_.Add(*this, world, pixel); }
    void BreakCurve() override { path_.MarkBreak(); }
    void EndCurve() override { path_.End(*this); }
    void CurveLeg(const Vec2&, const Vec2&, TPoint, TPoint, const LineStyle&) override {}

    // The pen of a line's style, its colour after the contrast rule.
    RgbLineStyle Resolve(const LineStyle& style) const;
    // The pen of a filled shape's style, its colour the palette colour of the index.
    RgbLineStyle FillPen(const LineStyle& style) const;

protected:
    // A filled polygon outlined in its own colour, at least one pixel wide: the world points go
    // to the writer.
    void FilledPolygon(const Vec2* points, int count, const RgbLineStyle& pen);

    ExportWriter& writer_;

private:
    struct State {
        bool ownFont = false;
        int slot = 0;
        SurfaceFont font;
        TColor colour{0};
        TColor background{0xffffff};
        bool opaque = false;
    };
    const Palette& palette_;
    TextMeasure& measure_;
    int backgroundIndex_;
    State state_;
    std::vector<State> saved_;
    ExportPath path_;
};

// PiCTeX: world points throughout; rules and plots for segments, only those wholly in view;
// TeX typesets the texts; the line pattern is the picture's current one.
class PictexSurface : public ExportSurface {
public:
    PictexSurface(PictexWriter& writer, const Palette& palette, TextMeasure& measure, int backgroundIndex = -1);

    // A segment along an axis is first cut to the grid range; then it is written only when both
    // ends lie in view. The polar grid is not exported.
    void Segment(const Vec2& a, const Vec2& b, TPoint pa, TPoint pb, const LineStyle& style, SegmentRole role) override;
    void PixelSegment(TPoint, TPoint, const LineStyle&) override {}
    // A grid point is a small dot.
    void GridMarks(const Vec2* points, const TPoint* pixels, int count, int halfX, int halfY, int lead,
                   const LineStyle& style) override;
    // PiCTeX's arrow from the tip, direction and length (corners from the picture's aspect); a
    // head given by its corners alone has no PiCTeX form.
    void Arrowhead(const SurfaceArrowhead& head, const LineStyle& style) override;
    // The text at its anchor, on the side given.
    void Text(const SurfaceText& text) override;
    void UseDottedLines(bool dotted) override;
    // Painted surfaces have no PiCTeX form.
    void PaintedPolygon(const Vec2*, const TPoint*, int, TColor, TColor) override {}
    // Shadings are vshade strips here, never dots.
    void HatchDot(const Vec2&, TPoint, int, const LineStyle&) override {}
    void ShadeStrips(int code, const std::vector<std::vector<Vec3>>& strips) override;
    // One multiput list of the points.
    void PointList(const Vec2* points, int count, int size, const LineStyle& style) override;

    bool TypesetsTexts() const override { return true; }
    bool ShadesInStrips() const override { return true; }
    bool KeepsOnlySegmentsInView() const override { return true; }
    bool RecordsLabelBoxes() const override { return false; }
    std::string PiSign(char) const override { return "\\pi"; }

private:
    PictexWriter& pictex_;
};

// EPS: world points; pixel lines where only pixels are known; no polar grid and no grid marks.
class EpsSurface : public ExportSurface {
public:
    EpsSurface(EpsWriter& writer, const Palette& palette, TextMeasure& measure, int backgroundIndex = -1);

    void Segment(const Vec2& a, const Vec2& b, TPoint pa, TPoint pb, const LineStyle& style, SegmentRole role) override;
    void PixelSegment(TPoint a, TPoint b, const LineStyle& style) override;
    void GridMarks(const Vec2*, const TPoint*, int, int, int, int, const LineStyle&) override {}
    void Arrowhead(const SurfaceArrowhead& head, const LineStyle& style) override;
    // A filled circle at the world point, a fifth of a pixel in radius.
    void HatchDot(const Vec2& point, TPoint pixel, int half, const LineStyle& style) override;

    // A label drawn into an EPS frame keeps the box the screen last measured.
    bool RecordsLabelBoxes() const override { return false; }
    std::string PiSign(char) const override { return "p"; }

private:
    EpsWriter& eps_;
};

// SVG: user coordinates are the drawing area's pixels; world lines are mapped by the writer,
// filled shapes take the pixel images.
class SvgSurface : public ExportSurface {
public:
    SvgSurface(SvgWriter& writer, const Palette& palette, TextMeasure& measure, int backgroundIndex = -1);

    void Segment(const Vec2& a, const Vec2& b, TPoint pa, TPoint pb, const LineStyle& style, SegmentRole role) override;
    void PixelSegment(TPoint a, TPoint b, const LineStyle& style) override;
    void Polygon(const Vec2* points, const TPoint* pixels, int count, const LineStyle& style) override;
    // The pixel images, filled and outlined one pixel wide.
    void PaintedPolygon(const Vec2* points, const TPoint* pixels, int count, TColor fill, TColor outline) override;
    void GridMarks(const Vec2* points, const TPoint* pixels, int count, int halfX, int halfY, int lead,
                   const LineStyle& style) override;
    void Arrowhead(const SurfaceArrowhead& head, const LineStyle& style) override;
    // An ellipse of radius 1 at the pixel, filled and stroked in the colour.
    void HatchDot(const Vec2& point, TPoint pixel, int half, const LineStyle& style) override;

    // The pi sign of the labels' code page, which the writer turns into the Unicode pi.
    std::string PiSign(char) const override { return std::string(1, char(165)); }

private:
    void FilledPixelPolygon(const TPoint* pixels, int count, const RgbLineStyle& pen);
    SvgWriter& svg_;
};

}  // namespace marlith
