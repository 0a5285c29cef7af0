#pragma once
// The mesh-line samples of a turn of the view. While only the observer moves (the frames of a
// spin, on the screen or as a frame series), a surface's points are the same in every frame: a
// TTurnSamples, while it lives, is the current one of its thread and keeps the points of each
// mesh line that the first frame computes, in the order the frames draw their lines. A later
// frame reads a line back from the place it has in that order when the line kept there is the
// same line (item, direction, fixed value and running values to the bit); any other line is
// computed and kept at that place instead. Lines beyond kMaxPoints points in all are not kept.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/vectors.h"

namespace marlith {

class TTurnSamples {
public:
    static constexpr std::size_t kMaxPoints = std::size_t(1) << 20;

    // One mesh line: what its samples give (ok, point) and whether their programs reported a
    // jump.
    struct Line {
        const void* item = nullptr;
        int direction = 0;
        Real fixed = 0;
        std::vector<Real> ts;
        std::vector<Vec3> points;
        std::vector<std::uint8_t> ok;
        bool jumped = false;
    };

    TTurnSamples() : outer_(current()) { current() = this; }
    ~TTurnSamples() { current() = outer_; }
    TTurnSamples(const TTurnSamples&) = delete;
    TTurnSamples& operator=(const TTurnSamples&) = delete;

    static TTurnSamples* Current() { return current(); }

    // A frame begins: its lines come again from the first place.
    void BeginFrame() { place_ = 0; }

    // The line kept at the next place when it is this one (the place moves on either way);
    // null when it has to be computed.
    const Line* Next(const void* item, int direction, Real fixed, const std::vector<Real>& ts) {
        last_ = place_++;
        if (last_ >= lines_.size()) return nullptr;
        const Line& l = lines_[last_];
        if (l.item != item || l.direction != direction || !SameBits(l.fixed, fixed) || l.ts.size() != ts.size())
            return nullptr;
        for (std::size_t i = 0; i < ts.size(); ++i)
            if (!SameBits(l.ts[i], ts[i])) return nullptr;
        return &l;
    }

    // Room for the line just looked for with Next, to be filled by the caller; null when the
    // limit of kept points would be passed.
    Line* Keep(const void* item, int direction, Real fixed, const std::vector<Real>& ts) {
        if (last_ > lines_.size()) return nullptr;
        std::size_t points = kept_ + ts.size();
        if (last_ < lines_.size()) points -= lines_[last_].ts.size();
        if (points > kMaxPoints) return nullptr;
        if (last_ == lines_.size()) lines_.emplace_back();
        kept_ = points;
        Line& l = lines_[last_];
        l.item = item;
        l.direction = direction;
        l.fixed = fixed;
        l.ts = ts;
        l.points.resize(ts.size());
        l.ok.resize(ts.size());
        l.jumped = false;
        return &l;
    }

private:
    static TTurnSamples*& current() {
        static thread_local TTurnSamples* c = nullptr;
        return c;
    }
    static bool SameBits(Real a, Real b) { return a == b && std::signbit(a) == std::signbit(b); }

    TTurnSamples* outer_;
    std::vector<Line> lines_;
    std::size_t place_ = 0, last_ = 0, kept_ = 0;
};

}  // namespace marlith
