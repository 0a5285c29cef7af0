/*
 * Turns the canvas's drawing calls into export writer calls. ExportViewOf copies the world view
 * and drawing area into the ExportView a writer works in. ExportSurface holds the state shared by
 * all formats: font choice, colours and opacity. Save and Restore keep that state on a stack, and
 * palette indices become RGB pens here. PictexSurface, EpsSurface and SvgSurface override single
 * calls to use their writer's own commands. PiCTeX and EPS work from world points. SVG draws
 * polygons, hatch dots and grid marks from the pixel points.
 */
#include "canvas/core/export_surfaces.h"

#include "canvas/core/canvas_geometry.h"
#include "shell/core/plot_base.h"

namespace marlith {

// A nonzero gridRangeOn turns the grid range on, and CutToGridRange later cuts axis-parallel
// segments to it.
ExportView ExportViewOf(const WorldView& view, const DrawingArea& area) {
    ExportView v;
    v.xMin = view.corners.xLow;
    v.xMax = view.corners.xHigh;
    v.yMin = view.corners.yLow;
    v.yMax = view.corners.yHigh;
    v.unitsPerPixelX = view.unitsPerPixelX;
    v.unitsPerPixelY = view.unitsPerPixelY;
    v.width = area.width;
    v.height = area.height;
    v.left = area.left;
    v.top = area.top;
    v.useGridRange = view.gridRangeOn != 0;
    v.gridXMin = view.gridRange.xLow;
    v.gridXMax = view.gridRange.xHigh;
    v.gridYMin = view.gridRange.yLow;
    v.gridYMax = view.gridRange.yHigh;
    return v;
}

// ---------------------------------------------------------------------------------------------
// What the formats share

ExportSurface::ExportSurface(ExportWriter& writer, const Palette& palette, TextMeasure& measure, int backgroundIndex)
    : writer_(writer), palette_(palette), measure_(measure), backgroundIndex_(backgroundIndex) {}

// Save pushes a copy of the whole state. Restore brings back the last copy, and a Restore with no
// matching Save is ignored.
void ExportSurface::Save() { saved_.push_back(state_); }

void ExportSurface::Restore() {
    if (saved_.empty()) return;
    state_ = saved_.back();
    saved_.pop_back();
}

// A slot choice only clears ownFont; the last own font stays stored but unused until the next
// SelectFont(font).
void ExportSurface::SelectFont(int slot) {
    state_.ownFont = false;
    state_.slot = slot;
}

void ExportSurface::SelectFont(const SurfaceFont& font) {
    state_.ownFont = true;
    state_.font = font;
}

// Measures with whichever font the last SelectFont chose, so Text and TextExtent always agree.
TSize ExportSurface::TextExtent(std::string_view text) {
    return state_.ownFont ? measure_.FontExtent(text, state_.font.font) : measure_.SlotExtent(text, state_.slot);
}

// Width and line type come from FillPen. The colour is replaced by the palette entry of the index
// ContrastColourIndex gives for the style's colour and the background index. FillPen keeps the
// style's own palette colour.
RgbLineStyle ExportSurface::Resolve(const LineStyle& style) const {
    RgbLineStyle r = FillPen(style);
    r.Colour = TColor(palette_.PaletteColour(ContrastColourIndex(style.ColourIndex, backgroundIndex_, false)));
    return r;
}

RgbLineStyle ExportSurface::FillPen(const LineStyle& style) const {
    RgbLineStyle r;
    r.Colour = TColor(palette_.PaletteColour(style.ColourIndex));
    r.Width = style.Width;
    // The line type is narrowed to the 16-bit field of RgbLineStyle.
    r.LineType = static_cast<std::int16_t>(style.LineType);
    return r;
}

void ExportSurface::Polyline(const Vec2* points, const TPoint* pixels, int count, const LineStyle& style) {
    Polyline(points, pixels, count, Resolve(style));
}

// The writer takes the index of the last point, so 5 points pass 4; fewer than two points write
// nothing. Pixel points are ignored.
void ExportSurface::Polyline(const Vec2* points, const TPoint*, int count, const RgbLineStyle& pen) {
    if (count >= 2) writer_.Polyline(points, count - 1, pen);
}

// Outline and fill share the pen colour, and the outline width is raised to at least 1.
void ExportSurface::FilledPolygon(const Vec2* points, int count, const RgbLineStyle& pen) {
    const TColor colour = pen.Colour;
    writer_.Polygon(points, count, false, colour, pen.Width < 1 ? 1 : pen.Width, colour, 0);
}

void ExportSurface::Polygon(const Vec2* points, const TPoint*, int count, const LineStyle& style) {
    FilledPolygon(points, count, FillPen(style));
}

void ExportSurface::PaintedPolygon(const Vec2* points, const TPoint*, int count, TColor fill, TColor outline) {
    writer_.Polygon(points, count, false, fill, 1, outline, 0);
}

// Markers use the unresolved palette colour of the style.
void ExportSurface::Marker(const Vec2& point, TPoint, int shape, int halfSize, const LineStyle& style) {
    writer_.Marker(point, shape, halfSize, FillPen(style).Colour);
}

// An own font is described from its LogFont and point size; a slot font comes from the measurer.
// Both colours are masked to their low 24 bits. The background goes to the writer only in opaque
// mode, and the alignment is fixed at 1 and -1.
void ExportSurface::Text(const SurfaceText& t) {
    ExportFont font;
    if (state_.ownFont) {
        const LogFont& lf = state_.font.font;
        font.face = lf.Face();
        font.pointSize = state_.font.points;
        font.weight = lf.weight;
        font.italic = lf.italic != 0;
        font.escapement = lf.escapement;
    } else {
        font = measure_.SlotFont(state_.slot);
    }
    const TColor background(state_.background.value & 0x00FFFFFFu);
    writer_.Text(t.pixel.x, t.pixel.y, t.text, TextExtent(t.text), font, TColor(state_.colour.value & 0x00FFFFFFu), 1,
                 -1, state_.opaque ? &background : nullptr, t.math);
}

// The corners and rectangle are not used; the border is always black.
void ExportSurface::Border(const Vec2 (&)[4], const TRect&, int width) { writer_.Border(width, TColor(0, 0, 0)); }

void ExportSurface::Background(bool outlined, TColor fill, TColor outline) {
    writer_.Background(outlined, fill, outline);
}

// ---------------------------------------------------------------------------------------------
// PiCTeX

namespace {

// Cuts an axis-parallel segment, from its lower to its upper end, to the grid range of the view
// while the range is on; false when nothing of it is left. Other segments pass unchanged.
bool CutToGridRange(const ExportView& v, Vec2& a, Vec2& b) {
    // Only a segment given lower end first is cut. Example: a=(1,-5), b=(1,5) with grid y from -2
    // to 3 becomes (1,-2) to (1,3). From -10 to -8 gives false, because b stays below the range. A
    // segment given upper end first passes uncut.
    if (!v.useGridRange) return true;
    if (a.x == b.x && a.y <= b.y) {
        if (a.y < v.gridYMin) a.y = v.gridYMin;
        if (b.y > v.gridYMax) b.y = v.gridYMax;
        return !(b.y < v.gridYMin || a.y > v.gridYMax);
    }
    if (a.y == b.y && a.x <= b.x) {
        if (a.x < v.gridXMin) a.x = v.gridXMin;
        if (b.x > v.gridXMax) b.x = v.gridXMax;
        return !(b.x < v.gridXMin || a.x > v.gridXMax);
    }
    return true;
}

// Centre and any other side give an empty options string.
const char* PictexSide(TextSide side) {
    switch (side) {
    case TextSide::Top: return "[t]";
    case TextSide::Left: return "[l]";
    case TextSide::Bottom: return "[b]";
    case TextSide::LeftTop: return "[lt]";
    case TextSide::RightTop: return "[rt]";
    case TextSide::Centre: break;
    }
    return "";
}

}  // namespace

PictexSurface::PictexSurface(PictexWriter& writer, const Palette& palette, TextMeasure& measure, int backgroundIndex)
    : ExportSurface(writer, palette, measure, backgroundIndex), pictex_(writer) {}

// Polar rays are left out. A segment is written only when both of its cut ends lie in the view;
// one partly outside is dropped, not clipped. The style is ignored, and the pattern is the one
// last set through UseDottedLines.
void PictexSurface::Segment(const Vec2& from, const Vec2& to, TPoint, TPoint, const LineStyle&, SegmentRole role) {
    if (role == SegmentRole::PolarRay) return;
    const ExportView& v = pictex_.View();
    Vec2 a = from, b = to;
    if (!CutToGridRange(v, a, b)) return;
    // Rules for the axis-parallel pieces, plots for the others, in the current line pattern.
    if (v.IsInView(a) && v.IsInView(b)) pictex_.PictexSegment(a, b, 0);
}

// Each mark is a size-0 marker at its world point; pixel offsets and style are ignored.
void PictexSurface::GridMarks(const Vec2* points, const TPoint*, int count, int, int, int, const LineStyle&) {
    for (int i = 0; i < count; ++i) pictex_.PictexMarker(points[i], 0, false);
}

// Begin, the points, then End form one multiput group; an empty list opens no group.
void PictexSurface::PointList(const Vec2* points, int count, int size, const LineStyle&) {
    if (count < 1) return;
    pictex_.PictexMultiputBegin(size);
    for (int i = 0; i < count; ++i) pictex_.PictexMultiputPoint(points[i]);
    pictex_.PictexMultiputEnd();
}

// The negated test also skips a NaN length. The corners depend on the view's aspect ratio, and
// null corners are passed when ArrowheadPoints fails.
void PictexSurface::Arrowhead(const SurfaceArrowhead& head, const LineStyle&) {
    if (!(head.length > 0)) return;
    Vec2 corners[2];
    const bool ok = ArrowheadPoints(head.direction, head.length, pictex_.View().AspectRatio(), corners[0], corners[1]);
    pictex_.PictexArrowhead(head.direction, head.tip, head.length, head.filled, ok ? corners : nullptr);
}

void PictexSurface::Text(const SurfaceText& t) { pictex_.PictexText(t.text, PictexSide(t.side), t.anchor, t.math, t.userTex); }

void PictexSurface::ShadeStrips(int code, const std::vector<std::vector<Vec3>>& strips) {
    pictex_.PictexShadeStrips(code, strips);
}

// Dotted selects line type 1 with the solid flag off.
void PictexSurface::UseDottedLines(bool dotted) { pictex_.PictexLineStyle(1, !dotted); }

// ---------------------------------------------------------------------------------------------
// EPS

EpsSurface::EpsSurface(EpsWriter& writer, const Palette& palette, TextMeasure& measure, int backgroundIndex)
    : ExportSurface(writer, palette, measure, backgroundIndex), eps_(writer) {}

void EpsSurface::Segment(const Vec2& a, const Vec2& b, TPoint, TPoint, const LineStyle& style, SegmentRole role) {
    if (role == SegmentRole::PolarRay) return;
    eps_.EpsSegment(a, b, Resolve(style));
}

void EpsSurface::PixelSegment(TPoint a, TPoint b, const LineStyle& style) {
    eps_.EpsPixelSegment(a.x, a.y, b.x, b.y, Resolve(style));
}

// An open head is drawn as two resolved segments, left to tip and tip to right. A filled one
// becomes a world-point triangle through FilledPolygon.
void EpsSurface::Arrowhead(const SurfaceArrowhead& h, const LineStyle& style) {
    if (!h.filled) {
        eps_.EpsSegment(h.left, h.tip, Resolve(style));
        eps_.EpsSegment(h.tip, h.right, Resolve(style));
        return;
    }
    const Vec2 world[3] = {h.left, h.tip, h.right};
    FilledPolygon(world, 3, Resolve(style));
}

// ---------------------------------------------------------------------------------------------
// SVG

SvgSurface::SvgSurface(SvgWriter& writer, const Palette& palette, TextMeasure& measure, int backgroundIndex)
    : ExportSurface(writer, palette, measure, backgroundIndex), svg_(writer) {}

// Unlike PiCTeX and EPS, SVG also draws polar rays.
void SvgSurface::Segment(const Vec2& a, const Vec2& b, TPoint, TPoint, const LineStyle& style, SegmentRole) {
    svg_.SvgWorldLine(a, b, Resolve(style));
}

void SvgSurface::PixelSegment(TPoint a, TPoint b, const LineStyle& style) {
    svg_.SvgPixelLine(a.x, a.y, b.x, b.y, Resolve(style));
}

// The radius is a fifth of a pixel in world x units: with 0.01 units per pixel it is 0.002.
void EpsSurface::HatchDot(const Vec2& point, TPoint, int, const LineStyle& style) {
    eps_.EpsFillCircle(point, 0.2L * eps_.View().unitsPerPixelX, FillPen(style).Colour, 0);
}

// A circle of radius 1 at the pixel point, filled and outlined in the style's palette colour.
void SvgSurface::HatchDot(const Vec2&, TPoint pixel, int, const LineStyle& style) {
    const TColor colour = FillPen(style).Colour;
    svg_.SvgEllipse(pixel.x, pixel.y, 1, colour, colour);
}

// SVG polygons use the pixel points; the world points are ignored.
void SvgSurface::FilledPixelPolygon(const TPoint* pixels, int count, const RgbLineStyle& pen) {
    const TColor colour = pen.Colour;
    svg_.SvgPolygon(pixels, count, false, colour, pen.Width < 1 ? 1 : pen.Width, colour, 0);
}

void SvgSurface::Polygon(const Vec2*, const TPoint* pixels, int count, const LineStyle& style) {
    FilledPixelPolygon(pixels, count, FillPen(style));
}

void SvgSurface::PaintedPolygon(const Vec2*, const TPoint* pixels, int count, TColor fill, TColor outline) {
    svg_.SvgPolygon(pixels, count, false, fill, 1, outline, 0);
}

// Only the horizontal half-size is passed, and the colour is the resolved one.
void SvgSurface::GridMarks(const Vec2*, const TPoint* pixels, int count, int halfX, int, int, const LineStyle& style) {
    const TColor colour = Resolve(style).Colour;
    for (int i = 0; i < count; ++i) svg_.SvgGridMark(pixels[i].x, pixels[i].y, halfX, colour, false);
}

void SvgSurface::Arrowhead(const SurfaceArrowhead& h, const LineStyle& style) {
    if (!h.filled) {
        svg_.SvgWorldLine(h.left, h.tip, Resolve(style));
        svg_.SvgWorldLine(h.tip, h.right, Resolve(style));
        return;
    }
    // A filled head is drawn from its three pixel corners.
    FilledPixelPolygon(h.pixels, 3, Resolve(style));
}

}  // namespace marlith
