#include "canvas/core/export_path.h"

#include <algorithm>

namespace marlith {

namespace {
int Room(int points) { return std::clamp(points, -1, kMaxExportPathPoints - 1); }
}  // namespace

void ExportPath::Begin(const LineStyle& style, const CurveRun& run) {
    Close();
    style_ = style;
    if (style_.Width < 1) style_.Width = 1;
    restart_ = run.restart;
    Open(Room(run.points));
}

void ExportPath::Open(int capacity) {
    capacity_ = capacity;
    // Room for capacity + 1 points; buffers of an earlier, longer path are long enough.
    const std::size_t size = std::size_t(capacity_ + 1);
    if (world_.size() < size) {
        world_.resize(size);
        pixels_.resize(size);
        breaks_.resize(size);
    }
    open_ = true;
    last_ = -1;
}

bool ExportPath::Add(DrawingSurface& out, Vec2 world, TPoint pixel) {
    if (!open_) return false;
    if (last_ >= capacity_) {
        if (restart_ <= 0) return false;
        // The full path is written, and the curve goes on in a new one from its last point.
        const bool down = last_ >= 0 && !breaks_[std::size_t(last_)];
        const Vec2 lastWorld = last_ >= 0 ? world_[std::size_t(last_)] : Vec2();
        const TPoint lastPixel = last_ >= 0 ? pixels_[std::size_t(last_)] : TPoint();
        Write(out);
        Open(std::max(1, Room(restart_)));
        if (down) Add(out, lastWorld, lastPixel);
        return Add(out, world, pixel);
    }
    ++last_;
    const std::size_t i = std::size_t(last_);
    world_[i] = world;
    pixels_[i] = pixel;
    breaks_[i] = 0;
    return true;
}

void ExportPath::MarkBreak() {
    if (open_ && last_ >= 0) breaks_[std::size_t(last_)] = 1;
}

void ExportPath::Write(DrawingSurface& out) {
    if (!open_ || last_ < 0) return;
    int s = 0;
    do {
        int e = s;
        while (e < last_ && !breaks_[std::size_t(e)]) ++e;
        // A run of one point draws nothing.
        if (e > s) out.Polyline(&world_[std::size_t(s)], &pixels_[std::size_t(s)], e - s + 1, style_);
        s = e + 1;
    } while (s < last_);
}

void ExportPath::End(DrawingSurface& out) {
    Write(out);
    Close();
}

void ExportPath::Close() {
    open_ = false;
    // The buffers stay as they are for the next curve (a scene opens one path per line): a
    // path reads only the entries it has written since it opened.
    capacity_ = -1;
    last_ = -1;
}

}  // namespace marlith
