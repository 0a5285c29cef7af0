/*
 * Shared machinery of the export writers: the world-to-pixel mapping, placement of text cells,
 * visibility masks for hidden curve stretches, number and text formatting, and the frame text.
 * BeginFrame stores the view and starts out_ from the header; FinishFrame or EndFrame appends the
 * trailer.
 */
#include "canvas/core/export_writer.h"

#include "canvas/core/view_commands.h"
#include "base/text_helpers.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace marlith {

// Pixel w-1 spans the range: x0 0, x1 10 and w 11 give one unit per pixel, so x1 lands on the last
// column. A w of 0 or 1 divides by 1.
ExportView ExportView::FromCorners(Real x0, Real x1, Real y0, Real y1, int w, int h) {
    ExportView v;
    v.xMin = x0;
    v.xMax = x1;
    v.yMin = y0;
    v.yMax = y1;
    v.width = w;
    v.height = h;
    v.unitsPerPixelX = (x1 - x0) / (w > 1 ? w - 1 : 1);
    v.unitsPerPixelY = (y1 - y0) / (h > 1 ? h - 1 : 1);
    return v;
}

namespace {

// One coordinate of WorldToPixel: p in pixels from the area's first column (row).
bool PixelCoordinate(Real p, int size, int offset, int& out) {
    // NaN fails p >= 0 as well. Outside values go one pixel past the edge; values from 0 to size
    // round to offset through offset + size.
    if (!(p >= 0)) {  // below the area, or not a number
        out = offset - 1;
        return false;
    }
    if (p > size) {
        out = offset + size + 1;
        return false;
    }
    out = offset + RoundToInt(p);
    return true;
}

}  // namespace

// Rows count down from yMax, so yMax maps to row top. The result is true only when both
// coordinates lie in the area, but px and py are set either way.
bool ExportView::WorldToPixel(Vec2 p, int& px, int& py) const {
    const Real fx = unitsPerPixelX != 0 ? (p.x - xMin) / unitsPerPixelX : 0;
    const Real fy = unitsPerPixelY != 0 ? (yMax - p.y) / unitsPerPixelY : 0;
    const bool inX = PixelCoordinate(fx, width, left, px);
    const bool inY = PixelCoordinate(fy, height, top, py);
    return inX && inY;
}

// hAlign 1, 0 and -1 shift the cell by none, half or all of the width, and vAlign -1, 0 and 1 do
// the same with the height. A 40 by 10 text at (100, 50), centred both ways, gives a cell at (80,
// 45) and a baseline at row 53.
TextPlacement PlaceText(int x, int y, TSize extent, int escapement, int hAlign, int vAlign) {
    TextPlacement t;
    const Real w = extent.cx, h = extent.cy;
    const Real fx = (1 - hAlign) * 0.5L, fy = (vAlign + 1) * 0.5L;
    if (escapement == 0) {
        t.originX = RoundToInt(x - w * fx);
        t.originY = RoundToInt(y - h * fy);
        t.advanceX = extent.cx;
        t.advanceY = 0;
        t.upX = 0;
        t.upY = extent.cy;
        t.baselineX = t.originX;
        t.baselineY = RoundToInt(t.originY + 0.777L * h);
        return t;
    }
    const Real a = escapement * 3.14159265358979323846264338327950288L / 1800;
    const Real c = std::cos(a), s = std::sin(a);
    // The offset from the anchor to the cell's corner turns with the text.
    const Real ox = x - fx * w * c - fy * h * s;
    const Real oy = y + fx * w * s - fy * h * c;
    t.originX = RoundToInt(ox);
    t.originY = RoundToInt(oy);
    t.advanceX = int(std::trunc(w * c));
    t.advanceY = int(std::trunc(-w * s));
    t.upX = int(std::trunc(h * s));
    t.upY = int(std::trunc(h * c));
    t.baselineX = RoundToInt(t.originX + 0.777L * t.upX);
    t.baselineY = RoundToInt(t.originY + 0.777L * t.upY);
    return t;
}

// Visible points get -1; in a hidden run the first point gets 0 and the rest alternate 1, 0.
// Visible 1,0,0,0,1 gives -1,0,1,0,-1.
std::vector<int> VisibilityMask(const unsigned char* visible, int last) {
    std::vector<int> m(last >= 0 ? std::size_t(last) + 1 : 0);
    for (int k = 0; k <= last; ++k) {
        if (visible[k])
            m[k] = -1;
        else if (k == 0 || visible[k - 1])
            m[k] = 0;
        else
            m[k] = 1 - m[k - 1];
    }
    return m;
}

// Mode 0 draws every segment, and other modes draw segments between two visible points. Mode 1
// also draws a hidden segment from a 0 to a 1: with the mask above, only segment 2 of the four.
bool MaskedSegmentDrawn(const std::vector<int>& m, int i, int mode) {
    if (mode == 0) return true;
    if (m[i - 1] == -1 && m[i] == -1) return true;
    return mode == 1 && m[i - 1] == 0 && m[i] == 1;
}

// Infinite or NaN values are written as 0; negative widths and decimals count as 0.
std::string ExportNumber(Real value, int width, int decimals) {
    if (!std::isfinite(value)) value = 0;
    return FormatFixed(value, width < 0 ? 0 : width, decimals < 0 ? 0 : decimals);
}

std::string PadLeftText(std::string text, int width, char fill) {
    if (width > 0 && text.size() < std::size_t(width)) text.insert(0, std::size_t(width) - text.size(), fill);
    return text;
}

std::string_view ExportWriter::EndFrame() {
    out_ += trailer_;
    return out_;
}

// Bytes 128 to 159 are looked up in the table, where 0 marks a byte with no character; every other
// byte is its own code point.
char32_t Cp1252ToUnicode(unsigned char b) {
    static const char32_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (b >= 128 && b < 160) return high[b - 128];
    return b;
}

void ExportWriter::BeginFrame(const ExportView& view) {
    view_ = view;
    out_.assign(header_);
}

std::string ExportWriter::FinishFrame() {
    out_ += trailer_;
    std::string text = std::move(out_);
    out_.clear();
    return text;
}

// A single frame keeps world points; with two or more, points are taken from the view's centre and
// scaled by frameScale_.
Vec2 ExportWriter::ExportTransform(Vec2 p) const {
    if (frameCount_ < 2) return p;
    return {(p.x - view_.CentreX()) * frameScale_, (p.y - view_.CentreY()) * frameScale_};
}

void ExportWriter::Comment(std::string_view) {}

}  // namespace marlith
