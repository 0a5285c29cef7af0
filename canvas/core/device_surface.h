#pragma once
// The device-context side of the drawing surface (drawing_surface.h), in pixels: how a device
// context draws each drawing of the surface, written once on the few pixel primitives a device
// context has. TDeviceSurface (canvas/canvas_dc.h) supplies them from a TDC; the tests record
// them.
//
// The device takes the pixel images of a drawing and strokes them with its selected pen; it
// leaves out what only the exports write (comments, the background rectangle of a frame, the
// line pattern of PiCTeX).
//
// DeviceSurfaceOf<Device> finds the primitives on `Device` when it is compiled, so that a
// drawing costs one call however many primitives it takes. Device derives from it and has
//   void MoveTo(int x, int y);  void LineTo(int x, int y);         lines leave out their end pixel
//   void Rectangle(int l, int t, int r, int b);  void Ellipse(...)  boxes exclude right and bottom
//   void PolygonPixels(const TPoint*, int);
//   void ArcPixels(const TRect& box, TPoint start, TPoint end);    counter-clockwise arc
//   void TextAt(int x, int y, std::string_view text);              at the text's reference point
//   void Frame(const TRect& area, int width);                      the frame, in black
// and may have
//   void PixelAt(int x, int y);                                     one pixel in the pen's colour
//   void PixelsAt(const TPoint*, int count);                        PixelAt of each
//   void LineThrough(const TPoint*, int count);    MoveTo the first point, LineTo each next one
// and the state operations of DrawingSurface.

#include <string_view>
#include <vector>

#include "canvas/core/drawing_surface.h"
#include "canvas/core/world_view.h"

namespace marlith {

// An arc as the device draws it: a pixel arc (or whole ellipse) in its box; or, for a circle
// far larger than the device, the pieces in view of a polyline along it (a device's arcs lose
// their precision at such sizes).
struct DeviceArc {
    bool polyline = false;
    TRect box;
    bool whole = false;
    TPoint start, end;
    std::vector<TPoint> pieces;  // pairs of ends
};
DeviceArc DeviceArcOf(const WorldView& view, const DrawingArea& area, const SurfaceArc& arc);

// The pixel drawing of the point symbols (MarkerShape) about (x, y), half-size r; unknown shapes
// draw nothing.
template <class Device>
void DrawMarkerPixels(Device& d, int x, int y, int shape, int r) {
    auto line = [&](int x0, int y0, int x1, int y1) {
        d.MoveTo(x0, y0);
        d.LineTo(x1, y1);
    };
    auto outline = [&] {
        d.MoveTo(x - r, y - r);
        d.LineTo(x + r, y - r);
        d.LineTo(x + r, y + r);
        d.LineTo(x - r, y + r);
        d.LineTo(x - r, y - r);
    };
    auto triangle = [&](TPoint a, TPoint b, TPoint c) {
        const TPoint p[3] = {a, b, c};
        d.PolygonPixels(p, 3);
    };
    switch (shape) {
    case kMarkerFilledSquare:
        d.Rectangle(x - r, y - r, x + r + 1, y + r + 1);
        break;
    case kMarkerFilledCircle:
        d.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
        break;
    case kMarkerTriangleUp:
        triangle({x - r, y + r}, {x + r, y + r}, {x, y - r});
        break;
    case kMarkerTriangleDown:
        triangle({x - r, y - r}, {x + r, y - r}, {x, y + r});
        break;
    case kMarkerTriangleRight:
        triangle({x - r, y - r}, {x - r, y + r}, {x + r, y});
        break;
    case kMarkerTriangleLeft:
        triangle({x + r, y - r}, {x + r, y + r}, {x - r, y});
        break;
    case kMarkerPlusInSquare:
        line(x, y - r, x, y + r + 1);
        line(x - r, y, x + r + 1, y);
        outline();
        break;
    case kMarkerHollowSquare:
        outline();
        break;
    case kMarkerDiagonalCross:
        line(x - r, y - r, x + r + 1, y + r + 1);
        line(x - r, y + r, x + r + 1, y - r - 1);
        break;
    case kMarkerPlus:
        line(x, y - r, x, y + r);
        line(x - r, y, x + r, y);
        break;
    case kMarkerCrossInSquare:
        line(x - r, y - r, x + r, y + r);
        line(x - r, y + r, x + r, y - r);
        d.LineTo(x - r, y - r);
        d.LineTo(x - r, y + r);
        d.LineTo(x + r, y + r);
        d.LineTo(x + r, y - r);
        break;
    case kMarkerArrowFromAbove:
        line(x, y, x, y - 3 * r);
        line(x, y, x + r, y - r);
        line(x, y, x - r, y - r);
        break;
    case kMarkerArrowFromBelow:
        line(x, y, x, y + 3 * r);
        line(x, y, x + r, y + r);
        line(x, y, x - r, y + r);
        break;
    default:
        break;
    }
}

template <class Device>
class DeviceSurfaceOf : public DrawingSurface {
public:
    // The view and drawing area map the world points the device computes itself (arcs).
    DeviceSurfaceOf(const WorldView& view, const DrawingArea& area) : view_(view), area_(area) {}

    void Segment(const Vec2&, const Vec2&, TPoint pa, TPoint pb, const LineStyle&, SegmentRole) override {
        D().MoveTo(pa.x, pa.y);
        D().LineTo(pb.x, pb.y);
    }
    void PixelSegment(TPoint a, TPoint b, const LineStyle&) override {
        D().MoveTo(a.x, a.y);
        D().LineTo(b.x, b.y);
    }
    // From point to point, as a device context's drawing goes.
    void Polyline(const Vec2*, const TPoint* pixels, int count, const LineStyle&) override {
        PolylineThrough(pixels, count);
    }
    void Polyline(const Vec2*, const TPoint* pixels, int count, const RgbLineStyle&) override {
        PolylineThrough(pixels, count);
    }
    // With the brush, outlined with the pen.
    void Polygon(const Vec2*, const TPoint* pixels, int count, const LineStyle&) override {
        D().PolygonPixels(pixels, count);
    }
    void PaintedPolygon(const Vec2*, const TPoint* pixels, int count, TColor, TColor) override {
        D().PolygonPixels(pixels, count);
    }
    void Marker(const Vec2&, TPoint pixel, int shape, int halfSize, const LineStyle&) override {
        DrawMarkerPixels(D(), pixel.x, pixel.y, shape, halfSize);
    }
    // A filled circle; on the screen a dot of radius 0 is the one pixel, in the pen's colour
    // (through the device's PixelAt when it has one).
    void Dot(const Vec2&, TPoint pixel, int radius, const LineStyle&) override {
        if (radius > 0 || area_.printing) {
            DrawMarkerPixels(D(), pixel.x, pixel.y, kMarkerFilledCircle, radius);
        } else if constexpr (requires(Device& d) { d.PixelAt(0, 0); }) {
            D().PixelAt(pixel.x, pixel.y);
        } else {
            D().MoveTo(pixel.x, pixel.y);
            D().LineTo(pixel.x + 1, pixel.y);
        }
    }
    // One pixel on the screen; a filled square on a printer page or in a metafile.
    void HatchDot(const Vec2&, TPoint pixel, int half, const LineStyle&) override {
        if (area_.printing || area_.metafile) {
            D().Rectangle(pixel.x - half, pixel.y - half, pixel.x + half + 1, pixel.y + half + 1);
        } else if constexpr (requires(Device& d) { d.PixelAt(0, 0); }) {
            D().PixelAt(pixel.x, pixel.y);
        } else {
            D().MoveTo(pixel.x, pixel.y);
            D().LineTo(pixel.x + 1, pixel.y);
        }
    }
    // On the screen the pixels in one call of the device's PixelsAt when it has one.
    void HatchDots(const Vec2* points, const TPoint* pixels, int count, int half, const LineStyle& style) override {
        if constexpr (requires(Device& d) { d.PixelsAt(pixels, count); }) {
            if (!area_.printing && !area_.metafile) {
                D().PixelsAt(pixels, count);
                return;
            }
        }
        for (int i = 0; i < count; ++i) HatchDot(points[i], pixels[i], half, style);
    }
    void GridMarks(const Vec2*, const TPoint* pixels, int count, int hx, int hy, int lead,
                   const LineStyle&) override {
        for (int i = 0; i < count; ++i) {
            const TPoint p = pixels[i];
            D().MoveTo(p.x - hx - lead, p.y);
            D().LineTo(p.x + hx + 1, p.y);
            D().MoveTo(p.x, p.y - hy - lead);
            D().LineTo(p.x, p.y + hy + 1);
        }
    }
    // Filled: a polygon with the brush; else its two sides.
    void Arrowhead(const SurfaceArrowhead& h, const LineStyle&) override {
        if (h.filled) {
            D().PolygonPixels(h.pixels, 3);
            return;
        }
        D().MoveTo(h.pixels[0].x, h.pixels[0].y);
        D().LineTo(h.pixels[1].x, h.pixels[1].y);
        D().MoveTo(h.pixels[1].x, h.pixels[1].y);
        D().LineTo(h.pixels[2].x, h.pixels[2].y);
    }
    // A whole circle is an ellipse with a hollow brush.
    void Arc(const SurfaceArc& arc) override {
        const DeviceArc d = DeviceArcOf(view_, area_, arc);
        if (d.polyline) {
            for (std::size_t i = 0; i + 1 < d.pieces.size(); i += 2) {
                D().MoveTo(d.pieces[i].x, d.pieces[i].y);
                D().LineTo(d.pieces[i + 1].x, d.pieces[i + 1].y);
            }
        } else if (d.whole) {
            this->SelectBrush(SurfaceBrush::Hollow());
            D().Ellipse(d.box.left, d.box.top, d.box.right, d.box.bottom);
        } else {
            D().ArcPixels(d.box, d.start, d.end);
        }
    }
    void Text(const SurfaceText& text) override { D().TextAt(text.pixel.x, text.pixel.y, text.text); }
    void Border(const Vec2 (&)[4], const TRect& area, int width) override { D().Frame(area, width); }
    void Background(bool, TColor, TColor) override {}
    void Comment(std::string_view) override {}
    void UseDottedLines(bool) override {}

    const WorldView& View() const { return view_; }
    const DrawingArea& Area() const { return area_; }

private:
    Device& D() { return static_cast<Device&>(*this); }
    void PolylineThrough(const TPoint* pixels, int count) {
        if (count < 2) return;
        if constexpr (requires(Device& d) { d.LineThrough(pixels, count); }) {
            D().LineThrough(pixels, count);
            return;
        }
        D().MoveTo(pixels[0].x, pixels[0].y);
        for (int i = 1; i < count; ++i) D().LineTo(pixels[i].x, pixels[i].y);
    }
    WorldView view_;
    DrawingArea area_;
};

}  // namespace marlith
