#include "canvas/canvas_dc.h"

#include <vector>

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
    const int index = std::int16_t(std::uint16_t(packed & 0xffff));
    int width = std::int16_t(std::uint16_t(packed >> 16));
    if (c.printing) width += c.extraLineWidth;
    if (c.metafile) width *= c.metafileScale;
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

void SetBackgroundPens(CanvasTools& tools, const AxisPens& pens, int metafileScale) {
    (void)metafileScale;  // the styles already carry the metafile scale
    tools.axisPen = TPen(TColor(pens.axisColour), pens.axisStyle.Width, TLineType::Solid);
    tools.axisBrush = TBrush(TColor(pens.axisColour));
    const TLineType gridType = pens.gridStyle.LineType == LineDashed ? TLineType::Dot : TLineType::Solid;
    tools.gridPen = TPen(TColor(pens.gridColour), pens.gridStyle.Width, gridType);
    tools.thinGridPen = TPen(TColor(pens.gridColour), pens.thinStyle.Width, gridType);
    tools.labelPen = TPen(TColor(pens.axisColour), 1, TLineType::Solid);
}

void TCanvasDevice::Polygon(const PixelPoint* points, int count) {
    std::vector<TPoint> p;
    p.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) p.emplace_back(points[i].x, points[i].y);
    dc_.Polygon(p);
}

void TCanvasDevice::Arc(const PixelBox& box, PixelPoint start, PixelPoint end) {
    dc_.Arc(TRect(box.left, box.top, box.right, box.bottom), TPoint(start.x, start.y), TPoint(end.x, end.y));
}

void TCanvasDevice::SelectPen(CanvasPen pen) {
    switch (pen) {
    case CanvasPen::Axis:
        dc_.SelectPen(tools_.axisPen);
        break;
    case CanvasPen::Grid:
        dc_.SelectPen(tools_.gridPen);
        break;
    case CanvasPen::ThinGrid:
        dc_.SelectPen(tools_.thinGridPen);
        break;
    case CanvasPen::Label:
        dc_.SelectPen(tools_.labelPen);
        break;
    }
}

void TCanvasDevice::SelectBrush(CanvasBrush brush) {
    dc_.SelectBrush(brush == CanvasBrush::Axis ? tools_.axisBrush : TBrush::Null());
}

void TCanvasDevice::SelectFont(int slot) {
    if (slot < 0 || slot >= kCanvasFontSlots) slot = 0;
    dc_.SelectFont(tools_.fonts[std::size_t(slot)]);
}

PixelSize TCanvasDevice::TextExtent(const std::string& text) {
    const TSize s = dc_.GetTextExtent(text);
    return {s.cx, s.cy};
}

void TCanvasDevice::Text(int x, int y, const std::string& text, ColourRef colour, const ColourRef* background) {
    dc_.SetTextAlign(kTaLeft | kTaTop);
    dc_.SetTextColor(TColor(colour));
    if (tools_.metafileOpaqueText) {
        dc_.SetBkMode(TBkMode::Opaque);
    } else if (background) {
        dc_.SetBkColor(TColor(*background));
        dc_.SetBkMode(TBkMode::Opaque);
    } else {
        dc_.SetBkMode(TBkMode::Transparent);
    }
    dc_.TextOut(x, y, text);
}

void DrawBackgroundLayer(TDC& dc, const CanvasState& st, CanvasTools tools, CanvasWriter* writer,
                         PixelBox& firstLabelBox) {
    const AxisSettings& s = st.axis;
    if (!s.axes && !s.gridPoints && s.gridFlags == 0) return;
    const AxisPens pens = ComputeAxisPens(st);
    SetBackgroundPens(tools, pens, st.area.metafileScale);
    dc.SaveDC();
    TCanvasDevice dev(dc, tools);
    AxesRenderer r(st, dev, writer, firstLabelBox);
    r.DrawBackground(pens);
    dc.RestoreDC(-1);
}

void DrawTickLabelOverlay(TDC& dc, const CanvasState& st, CanvasTools tools, CanvasWriter* writer,
                          PixelBox& firstLabelBox) {
    SetBackgroundPens(tools, ComputeAxisPens(st), st.area.metafileScale);
    // The overlay's pen is one pixel wide in the axes colour, whatever the axis width.
    dc.SaveDC();
    TCanvasDevice dev(dc, tools);
    AxesRenderer r(st, dev, writer, firstLabelBox);
    r.DrawTickLabels();
    dc.RestoreDC(-1);
}

}  // namespace marlith
