/*
 * Builds device pens from line styles and runs the drawing surface of a device context. Pen widths
 * get the extra printing width first and the metafile scale after it. While a curve gathers, legs
 * that each continue from the last gathered point collect in gathered_ and are stroked together
 * through LineThrough. Every other drawing call or state change strokes that run first, so
 * held-back legs keep their order and the pen they were gathered with.
 */
#include "canvas/canvas_dc.h"

#include <span>

#include "shell/font_win.h"
#include "shell/osb_win.h"

namespace marlith {

TLineType DeviceLineType(int lineType) {
    switch (lineType) {
    case LineDotted:
        return TLineType::Dot;
    case LineDashed:
        return TLineType::Dash;
    case LineDashDot:
        return TLineType::DashDot;
    case LineDashDotDot:
        return TLineType::DashDotDot;
    case LineNone:
        return TLineType::None;
    default:
        return TLineType::Solid;
    }
}

TPen CreateStylePen(const PenContext& c, std::uint32_t packed, int lineType) {
    // The low half is a signed 16-bit colour index and the high half a signed width: packed
    // 0x0002FFFF gives index -1 and width 2.
    const int index = std::int16_t(std::uint16_t(packed & 0xffff));
    int width = std::int16_t(std::uint16_t(packed >> 16));
    if (c.printing) width += c.extraLineWidth;
    // The scale applies after the extra width: width 1, extra 1 and scale 4 give (1 + 1) * 4 = 8.
    if (c.metafile) width *= c.metafileScale;
    // Black stays when printing without a colour printer, or when no contrast colour function is
    // set.
    TColor colour(0u);
    if ((!c.printing || c.colourPrinter) && c.contrastColour) colour = TColor(c.contrastColour(index));
    return TPen(colour, width, DeviceLineType(lineType));
}

TPen CreateColourPen(const PenContext& c, std::int16_t colourIndex, std::int16_t width, std::int16_t lineType) {
    LineStyle s;
    SetPenSpec(s, colourIndex, width, lineType);
    return CreateStylePen(c, s.Packed(), s.LineType);
}

TPen CreateScaledPen(const PenContext& c, TColor colour, int width, TLineType type) {
    if (c.printing) width += c.extraLineWidth;
    if (c.metafile) width *= c.metafileScale;
    return TPen(colour, width, type);
}

// ---------------------------------------------------------------------------------------------
// TDeviceSurface

namespace {
// The most points of a gathered run: what the screen shows of a curve while it is drawn stays
// at most this many legs behind.
constexpr std::size_t kGatheredPoints = 129;
}  // namespace

void TDeviceSurface::StrokeGathered() {
    // A lone point draws nothing, so a run under two points is dropped; the buffer is emptied
    // either way.
    if (gathered_.size() >= 2) dc_.LineThrough(gathered_);
    gathered_.clear();
}

void TDeviceSurface::Segment(const Vec2& a, const Vec2& b, TPoint pa, TPoint pb, const LineStyle& style,
                             SegmentRole role) {
    if (!gathering_) {
        DeviceSurfaceOf::Segment(a, b, pa, pb, style, role);
        return;
    }
    GatherLeg(pa, pb);
}

void TDeviceSurface::GatherLeg(TPoint pa, TPoint pb) {
    // A leg that does not start at the last gathered point opens a new run, so the earlier run is
    // stroked first.
    if (gathered_.empty() || !(gathered_.back() == pa)) {
        StrokeGathered();
        gathered_.push_back(pa);
    }
    gathered_.push_back(pb);
    // At 129 points the run holds 128 legs; after stroking, pb starts the next run so no gap
    // appears.
    if (gathered_.size() >= kGatheredPoints) {
        StrokeGathered();
        gathered_.push_back(pb);  // the next leg goes on from here
    }
}

void TDeviceSurface::BeginCurve(const LineStyle& style, const CurveRun& run) {
    StrokeGathered();
    // Gathering needs the run to ask for it and the device context to have no sink.
    gathering_ = run.gathers && !dc_.Sink();
    // The buffer is reserved once, on the first gathering curve.
    if (gathered_.capacity() == 0 && gathering_) gathered_.reserve(kGatheredPoints);
    DeviceSurfaceOf::BeginCurve(style, run);
}

void TDeviceSurface::CurveTo(const Vec2& world, TPoint pixel, bool inArea) {
    if (!gathering_) {
        DeviceSurfaceOf::CurveTo(world, pixel, inArea);
        return;
    }
    TPoint from;
    // A leg joins the run only when PenStepTo reports a drawn step, which also supplies its start
    // point.
    if (PenStepTo(pixel, inArea, from)) GatherLeg(from, pixel);
}

void TDeviceSurface::BreakCurve() {
    StrokeGathered();
    DeviceSurfaceOf::BreakCurve();
}

void TDeviceSurface::EndCurve() {
    StrokeGathered();
    // Cleared so that later segments outside a curve go straight to the device.
    gathering_ = false;
    DeviceSurfaceOf::EndCurve();
}

void TDeviceSurface::SelectPen(const SurfacePen& pen) {
    StrokeGathered();
    // LineNone selects the null pen rather than a pen of type None.
    dc_.SelectPen(pen.lineType == LineNone ? TPen::Null()
                                           : TPen(pen.colour, pen.width, DeviceLineType(pen.lineType)));
}

void TDeviceSurface::SelectBrush(const SurfaceBrush& brush) {
    StrokeGathered();
    dc_.SelectBrush(brush.hollow ? TBrush::Null() : TBrush(brush.colour));
}

void TDeviceSurface::SelectFont(int slot) {
    StrokeGathered();
    // Slots outside 0 to kCanvasFontSlots - 1 fall back to slot 0.
    if (slot < 0 || slot >= kCanvasFontSlots) slot = 0;
    dc_.SelectFont(tools_.fonts[std::size_t(slot)]);
}

void TDeviceSurface::SelectFont(const SurfaceFont& font) {
    StrokeGathered();
    dc_.SelectFont(TFont(ToDeviceLogFont(font.font)));
}

void TDeviceSurface::SetTextBackground(TColor colour) {
    StrokeGathered();
    if (!tools_.metafileOpaqueText) dc_.SetBkColor(colour);
}

void TDeviceSurface::SetOpaqueText(bool opaque) {
    StrokeGathered();
    dc_.SetBkMode(opaque || tools_.metafileOpaqueText ? TBkMode::Opaque : TBkMode::Transparent);
}

TSize TDeviceSurface::TextExtent(std::string_view text) {
    const TSize s = dc_.GetTextExtent(text);
    return {s.cx, s.cy};
}

void TDeviceSurface::PolygonPixels(const TPoint* points, int count) {
    StrokeGathered();
    // A zero or negative count gives an empty span.
    dc_.Polygon(std::span<const TPoint>(points, count > 0 ? std::size_t(count) : 0));
}

void TDeviceSurface::Frame(const TRect& area, int width) {
    StrokeGathered();
    DrawPictureFrame(dc_, area, width);
}

}  // namespace marlith
