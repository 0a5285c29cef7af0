#pragma once
// A solution canvas that records what the solvers draw, over a plain view: the projection modes
// of the plane and time windows, (x, y) for the perspective mode, a view box for 3D visibility,
// logarithmic axes by the canvas's log mode, and a pixel grid for the drawn-point test.

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "analysis/core/solution_canvas.h"
#include "base/geometry.h"
#include "formula/core/constants.h"
#include "tests/canvas/core/recording_surface.h"

namespace marlith::test {

class RecordingCanvas : public SolutionCanvas {
public:
    struct Call {
        char kind;  // see the members below
        Vec2 a, b;  // plane points (from, to) or the dot
        Vec3 q;     // the raw point of a trajectory segment
        Real t = 0;
        int value = 0;  // colour, size, parts or delay
    };

    // ---- set-up ----
    SolutionSettings* settings = nullptr;  // for the projection mode and log axes
    Vec3 boxMin{-5, -5, -5}, boxMax{5, 5, 5};
    bool pictex = false;    // lists dots
    int dotSize = 2;
    std::function<bool(Vec2&)> transform;  // the plane point transform; none: identity

    // ---- what was drawn ----
    std::vector<Call> calls;
    int pauses = 0, starts = 0, forwards = 0, fields = 0, pens = 0, restores = 0;
    std::vector<Vec2> listedDots;
    std::vector<std::size_t> dotChunks;
    std::map<std::pair<int, int>, TColor> pixels;

    // 'T' trajectory segments (b the current point), 'D' dots, 'A' arrows, 'W' world segments,
    // 'S' steps against time, 'P' points of a curve (with the curve's colour), 'B' breaks of a
    // curve; "" for all kinds.
    std::vector<Call> Of(const std::string& kinds) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (kinds.find(c.kind) != std::string::npos) out.push_back(c);
        return out;
    }
    std::size_t Count(char kind) const { return Of(std::string(1, kind)).size(); }

    // ---- SolutionCanvas ----
    void ProjectForDrawing(const Vec3& p, Real t, Vec2& out) override {
        const int mode = settings ? settings->ProjectionMode : 3;
        const int dimension = settings ? settings->Dimension : 2;
        switch (mode) {
            case 3: case 7: out = Vec2(p.x, p.y); break;
            case 5: out = Vec2(p.z, p.x); break;
            case 6: out = Vec2(p.y, p.z); break;
            case 9: out = Vec2(t, p.x); break;
            case 10: out = Vec2(t, p.y); break;
            case 11: out = Vec2(t, dimension == 3 ? p.z : p.x); break;
            case 12: out = Vec2(t, p.z); break;
            default: break;
        }
    }
    bool IsPointVisible(const Vec3& p) override {
        return boxMin.x <= p.x && p.x <= boxMax.x && boxMin.y <= p.y && p.y <= boxMax.y && boxMin.z <= p.z &&
               p.z <= boxMax.z;
    }
    bool TransformPoint(Vec2& p) override {
        if (transform) return transform(p);
        if (!settings || settings->LogMode == 0) return true;
        if (settings->XIsLog()) {
            if (!(p.x > 0)) return false;
            p.x = std::log10(p.x);
        }
        if (settings->YIsLog()) {
            if (!(p.y > 0)) return false;
            p.y = std::log10(p.y);
        }
        return true;
    }
    void FromLogCoordinates(Vec2& p) override {
        if (!settings) return;
        if (settings->XIsLog()) p.x = std::exp(p.x * Ln10);
        if (settings->YIsLog()) p.y = std::exp(p.y * Ln10);
    }
    bool PixelOf(const Vec2& s, TPoint& pixel) override {
        if (!(std::fabs(s.x) < 100 && std::fabs(s.y) < 100)) return false;
        pixel = TPoint(int(std::lround(s.x * 10)), int(std::lround(s.y * 10)));
        return true;
    }
    TColor PixelAt(TPoint p) override {
        auto it = pixels.find({p.x, p.y});
        return it == pixels.end() ? TColor(255, 255, 255) : it->second;
    }
    TColor BackgroundColour() override { return TColor(255, 255, 255); }
    void SelectPen(const LineStyle&) override { ++pens; }
    void RestorePen() override { ++restores; }
    int StroboscopeDotSize() override { return dotSize; }
    int DeviceLineWidth(int width) override { return width; }
    DrawingSurface* Surface() override { return &surface_; }
    void DrawTrajectorySegment(const Vec3& q, Real t, Vec2& current, Vec2& previous, int colour, int size) override {
        ProjectForDrawing(q, t, current);
        calls.push_back({'T', previous, current, q, t, size});
    }
    void DrawStepAgainstT(Real previousT, Real t, const Vec3& current, const Vec3& previous,
                          const LineStyle&) override {
        calls.push_back({'S', Vec2(previousT, previous.x), Vec2(t, current.x), current, t, 0});
    }
    bool DrawDot(const Vec2& s, int colour, int size) override {
        calls.push_back({'D', s, s, {}, 0, size});
        return settings ? IsInView(settings->View, s) : true;
    }
    void DrawArrow(const Vec2& a, const Vec2& b, Real, const LineStyle&, bool, int parts) override {
        calls.push_back({'A', a, b, {}, 0, parts});
    }
    void DrawWorldSegment(const Vec2& a, const Vec2& b, const LineStyle&) override {
        calls.push_back({'W', a, b, {}, 0, 0});
    }
    bool CollectsDots() override { return pictex; }
    void WriteDots(const Vec2* dots, std::size_t count, int) override {
        listedDots.insert(listedDots.end(), dots, dots + count);
        dotChunks.push_back(count);
    }
    void ForwardTrajectoryPoint(Real, Real, const Vec3& previous, const Vec3& current, const ItemPen&) override {
        ++forwards;
        forwarded.push_back({previous, current});
    }
    std::vector<std::pair<Vec3, Vec3>> forwarded;  // each forwarded step: from, to
    void StartTrajectory(int, InitialPoint&) override { ++starts; }
    int WatchPause(int delay, PauseEnds) override {
        ++pauses;
        lastDelay = delay;
        return 0;
    }
    int DrawDirectionField(int) override { return ++fields, fieldResult; }

    int lastDelay = 0;
    int fieldResult = 0;

private:
    // The canvas's surface: the points and breaks of the curves among the canvas's calls.
    class CurveSurface : public RecordingSurface {
    public:
        explicit CurveSurface(std::vector<Call>& calls) : calls_(calls) {}
        void BeginCurve(const LineStyle& style, const CurveRun&) override { colour_ = style.ColourIndex; }
        void CurveTo(const Vec2& s, TPoint, bool) override { calls_.push_back({'P', s, s, {}, 0, colour_}); }
        void BreakCurve() override { calls_.push_back({'B', {}, {}, {}, 0, 0}); }
        void EndCurve() override {}

    private:
        std::vector<Call>& calls_;
        int colour_ = 0;
    };
    CurveSurface surface_{calls};
};

}  // namespace marlith::test
