/*
 * Buffers a curve's world and pixel points between Begin and End and hands them to the surface as
 * polylines split at marked breaks. Close releases the buffers and resets the indices.
 */
#include "document/core/export_path.h"

#include <algorithm>

#include "canvas/core/drawing_surface.h"

namespace marlith {

void ExportPath::Begin(DrawingSurface& surface, int n) {
    Close();
    if (!surface.TakesCurvesWhole()) return;
    // An n of 9 gives capacity 9 and room for 10 points; a negative n gives capacity -1, so every
    // Add fails.
    capacity_ = std::clamp(n, -1, kMaxExportPathPoints - 1);
    const std::size_t size = std::size_t(capacity_ + 1);
    world_.resize(size);
    pixels_.resize(size);
    breaks_.resize(size);
    surface_ = &surface;
    last_ = -1;
}

bool ExportPath::Add(Vec2 world, TPoint pixel) {
    if (!surface_) return true;
    if (last_ >= capacity_) return false;
    ++last_;
    const std::size_t i = std::size_t(last_);
    world_[i] = world;
    pixels_[i] = pixel;
    breaks_[i] = 0;
    return true;
}

void ExportPath::MarkBreak() {
    if (surface_ && last_ >= 0) breaks_[std::size_t(last_)] = 1;
}

void ExportPath::End(const LineStyle& style) {
    if (surface_ && last_ >= 0) {
        LineStyle pen = style;
        if (pen.Width < 1) pen.Width = 1;
        int s = 0;
        // A break closes a run at the marked point itself: with last_ 3 and a break at 1, points
        // 0..1 and 2..3 are drawn.
        do {
            int e = s;
            while (e < last_ && !breaks_[std::size_t(e)]) ++e;
            // A run of one point draws nothing.
            if (e > s) surface_->Polyline(&world_[std::size_t(s)], &pixels_[std::size_t(s)], e - s + 1, pen);
            s = e + 1;
        } while (s < last_);
    }
    Close();
}

void ExportPath::Close() {
    surface_ = nullptr;
    // Swapping with empty vectors frees the memory, which clear would keep.
    std::vector<Vec2>().swap(world_);
    std::vector<TPoint>().swap(pixels_);
    std::vector<std::uint8_t>().swap(breaks_);
    capacity_ = -1;
    last_ = -1;
}

}  // namespace marlith
