#pragma once
// The device-context side of the drawing surface (drawing_surface.h), in pixels: how a device
// context draws each drawing of the surface, written on the few pixel primitives a device
// context has. TDeviceSurface (canvas/canvas_dc.h) supplies them from a TDC; the tests record
// them.
//
// The device takes the pixel images of a drawing and strokes them with its selected pen; it
// leaves out what only the exports write (comments, the background rectangle of a frame, the
// line pattern of PiCTeX).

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

class DeviceSurface : public DrawingSurface {
public:
    // The view and drawing area map the world points the device computes itself (arcs).
    DeviceSurface(const WorldView& view, const DrawingArea& area) : view_(view), area_(area) {}

    // ---- the device context's pixel primitives: lines leave out their end pixel; boxes have
    // exclusive right and bottom edges ----
    virtual void MoveTo(int x, int y) = 0;
    virtual bool LineTo(int x, int y) = 0;
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    virtual void PolylinePixels(const TPoint* points, int count) = 0;
    virtual void PolygonPixels(const TPoint* points, int count) = 0;
    // Counter-clockwise arc of the ellipse in the box from the direction of `start` to `end`.
    virtual void ArcPixels(const TRect& box, TPoint start, TPoint end) = 0;
    // A text with its reference point (top-left while AlignTextTopLeft holds) at (x, y).
    virtual void TextAt(int x, int y, std::string_view text) = 0;
    // The frame around the drawing area, drawn in black `width` pixels wide.
    virtual void Frame(const TRect& area, int width) = 0;

    // ---- the surface's drawings ----
    void Segment(Vec2 a, Vec2 b, TPoint pa, TPoint pb, const LineStyle& style, SegmentRole role) override;
    void PixelSegment(TPoint a, TPoint b, const LineStyle& style) override;
    void Polyline(const Vec2* points, const TPoint* pixels, int count, const LineStyle& style) override;
    void Polygon(const Vec2* points, const TPoint* pixels, int count, const LineStyle& style) override;
    // The thirteen point symbols about the pixel; unknown shapes draw nothing.
    void Marker(Vec2 point, TPoint pixel, int shape, int halfSize, const LineStyle& style) override;
    void GridMark(Vec2 point, TPoint pixel, int halfX, int halfY, int lead, const LineStyle& style) override;
    // Filled: a polygon with the brush; else its two sides.
    void Arrowhead(const SurfaceArrowhead& head, const LineStyle& style) override;
    // A whole circle is an ellipse with a hollow brush.
    void Arc(const SurfaceArc& arc) override;
    void Text(const SurfaceText& text) override { TextAt(text.pixel.x, text.pixel.y, text.text); }
    void Border(const Vec2 (&corners)[4], const TRect& area, int width) override { Frame(area, width); }
    void Background(bool, TColor, TColor) override {}
    void Comment(std::string_view) override {}
    void UseDottedLines(bool) override {}

    const WorldView& View() const { return view_; }
    const DrawingArea& Area() const { return area_; }

private:
    WorldView view_;
    DrawingArea area_;
};

}  // namespace marlith
