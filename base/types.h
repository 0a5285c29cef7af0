#pragma once
// Small value types of the window-system layer: device points, sizes and rectangles in pixels
// (y downwards) and colour values in the Windows layout 0x00BBGGRR, which files store as int32.

#include <cstdint>

namespace marlith {

struct TPoint {
    int x = 0;
    int y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(int x_, int y_) : x(x_), y(y_) {}
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    constexpr TSize() = default;
    constexpr TSize(int w, int h) : cx(w), cy(h) {}
    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

// Rectangle with exclusive right and bottom edges, as device rectangles have always been.
struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool Contains(TPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

// Colour value 0x00BBGGRR.
struct TColor {
    std::uint32_t value = 0;
    constexpr TColor() = default;
    constexpr explicit TColor(std::uint32_t v) : value(v) {}
    constexpr TColor(int r, int g, int b)
        : value(std::uint32_t(r & 255) | (std::uint32_t(g & 255) << 8) | (std::uint32_t(b & 255) << 16)) {}
    constexpr int Red() const { return int(value & 255); }
    constexpr int Green() const { return int((value >> 8) & 255); }
    constexpr int Blue() const { return int((value >> 16) & 255); }
    friend constexpr bool operator==(const TColor&, const TColor&) = default;
};

}  // namespace marlith
