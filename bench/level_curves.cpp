// The implicit-curve search against marching squares, in the same run: every piece of
// sin x sin y = 0.1 in a view of 1000 x 800 pixels (-10..10 by -8..8, 0.02 units per pixel).
//
// - search: DrawLevelCurves with the long search and a fixed seed, stopped (as by S) as soon as
//   the traced curves cover every piece: every grid cell that marching squares finds crossed lies
//   within two pixels of a traced pixel (checked whenever a new piece has been traced; the check
//   is not timed). Counters: the attempts it took and the pieces traced.
// - marching: one marching-squares pass over the same 1001 x 801 grid points, the function written
//   as long double C++ (not the program's formula) and evaluated whole at every point, its sines
//   through the engine's sine routine (RealSin) so that an evaluation costs both sides the same
//   (the runtime's sinl reduces every argument the slow way and would make the pass look slower
//   than it is), its segments drawn into a raster of the same size. What still differs is the
//   method: the pass evaluates every grid point (march_evals), the search only along the curves.
// The counters keep the fastest run of each and their ratio (search time over marching time;
// target at most 1). A search that ends without covering every piece has not drawn the same
// picture: the row is marked as not compared and the program ends with status 3.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "analysis/core/level_curves.h"
#include "bench/agreement.h"
#include "base/random.h"
#include "document/core/item_compile.h"
#include "formula/core/circular.h"
#include "formula/core/formula_engine.h"

namespace {

using namespace marlith;

constexpr int kWidth = 1000, kHeight = 800;
constexpr Real kUnit = 0.02L;  // units per pixel
constexpr Real kLeft = -10, kBottom = -8;

struct Raster {
    std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(std::size_t(kWidth + 1) * (kHeight + 1), 0);
    bool Pixel(Real x, Real y, int& i, int& j) const {
        i = int(std::lround((x - kLeft) / kUnit));
        j = int(std::lround((y - kBottom) / kUnit));
        return i >= 0 && j >= 0 && i <= kWidth && j <= kHeight;
    }
    std::uint8_t& At(int i, int j) { return cells[std::size_t(j) * (kWidth + 1) + std::size_t(i)]; }
    void Line(Vec2 a, Vec2 b) {
        const int steps = 1 + int(std::hypot(double(b.x - a.x), double(b.y - a.y)) / double(kUnit) * 2);
        for (int k = 0; k <= steps; ++k) {
            int i, j;
            if (Pixel(a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps, i, j)) At(i, j) = 1;
        }
    }
    void Clear() { std::fill(cells.begin(), cells.end(), 0); }
};

class RasterCanvas : public SolutionCanvas {
public:
    Raster raster;
    void ProjectForDrawing(const Vec3& p, Real, Vec2& out) override { out = Vec2(p.x, p.y); }
    bool IsPointVisible(const Vec3&) override { return true; }
    bool PixelOf(const Vec2& s, TPoint& pixel) override {
        int i, j;
        if (!raster.Pixel(s.x, s.y, i, j)) return false;
        pixel = TPoint(i, j);
        return true;
    }
    TColor PixelAt(TPoint p) override {
        if (p.x < 0 || p.y < 0 || p.x > kWidth || p.y > kHeight) return TColor(255, 255, 255);
        return raster.At(p.x, p.y) ? TColor(0, 0, 0) : TColor(255, 255, 255);
    }
    TColor BackgroundColour() override { return TColor(255, 255, 255); }
    void DrawTrajectorySegment(const Vec3& q, Real t, Vec2& current, Vec2& previous, int, int) override {
        ProjectForDrawing(q, t, current);
        raster.Line(previous, current);
    }
};

struct Bench {
    FormulaEngine engine;
    Inventory inventory{3};
    UsageBytes usage = UsageBytes(1000, 0);
    SolutionSettings settings;
    RasterCanvas canvas;
    std::vector<std::pair<int, int>> crossed;  // cells marching squares finds crossed

    Bench() {
        engine.SetupEngine();
        settings.View.centreX = 0;
        settings.View.centreY = 0;
        settings.View.halfWidth = kWidth * kUnit / 2;
        settings.View.halfHeight = kHeight * kUnit / 2;
        settings.View.corners = ViewBox2D(kLeft, -kLeft, kBottom, -kBottom);
        settings.View.unitsPerPixelX = settings.View.unitsPerPixelY = kUnit;
        settings.BaseStep = kUnit;
        settings.ZeroVectorTolerance = 0.1L * kUnit;
        settings.ClosedCurveTolerance = 0.7L * kUnit;
        settings.MinimumPath = 5 * kUnit;
        PlotItem& it = inventory.Items[std::size_t(++inventory.LastIndex)];
        InitPlotItem(it, kItemImplicit, 5, 50);
        it.Texts[2] = "sin(x)sin(y)-0.1";
        ItemCompileSettings s;
        ItemCompiler(engine, inventory, usage, s).CompileItem(0);
        if (!it.Trees[2]) std::abort();
    }

    // One marching-squares pass of sin x sin y - 0.1 into the canvas's raster; the cells crossed.
    std::vector<std::pair<int, int>> March() {
        std::vector<Real> row0(kWidth + 1), row1(kWidth + 1);
        auto fill = [&](std::vector<Real>& row, int j) {
            const long double y = kBottom + j * kUnit;
            for (int i = 0; i <= kWidth; ++i) row[std::size_t(i)] = RealSin(kLeft + i * kUnit) * RealSin(y) - 0.1L;
        };
        std::vector<std::pair<int, int>> cells;
        fill(row0, 0);
        for (int j = 0; j < kHeight; ++j) {
            fill(row1, j + 1);
            for (int i = 0; i < kWidth; ++i) {
                const Real c[4] = {row0[std::size_t(i)], row0[std::size_t(i + 1)], row1[std::size_t(i + 1)],
                                   row1[std::size_t(i)]};
                const Vec2 corner[4] = {Vec2(i, j), Vec2(i + 1, j), Vec2(i + 1, j + 1), Vec2(i, j + 1)};
                Vec2 cut[4];
                int cuts = 0;
                for (int e = 0; e < 4; ++e) {
                    const Real a = c[e], b = c[(e + 1) % 4];
                    if ((a > 0) == (b > 0)) continue;
                    const Real s = a / (a - b);
                    const Vec2 p = corner[e], q = corner[(e + 1) % 4];
                    cut[cuts++] = Vec2(kLeft + (p.x + s * (q.x - p.x)) * kUnit, kBottom + (p.y + s * (q.y - p.y)) * kUnit);
                }
                if (cuts >= 2) {
                    canvas.raster.Line(cut[0], cut[1]);
                    if (cuts == 4) canvas.raster.Line(cut[2], cut[3]);
                    cells.emplace_back(i, j);
                }
            }
            std::swap(row0, row1);
        }
        return cells;
    }

    bool Covered() {
        for (const auto& [i, j] : crossed) {
            bool near = false;
            for (int di = -2; di <= 3 && !near; ++di)
                for (int dj = -2; dj <= 3 && !near; ++dj) {
                    const int x = i + di, y = j + dj;
                    near = x >= 0 && y >= 0 && x <= kWidth && y <= kHeight && canvas.raster.At(x, y);
                }
            if (!near) return false;
        }
        return true;
    }

    int Pieces() {
        int k = 0;
        for (const InitialPoint* r = inventory.Items[0].SubCurves.get(); r; r = r->Next) ++k;
        return k;
    }
};

void BM_SearchAgainstMarchingSquares(benchmark::State& state) {
    Bench b;
    using Clock = std::chrono::steady_clock;
    double bestSearch = 1e300, bestMarch = 1e300;
    std::int64_t attempts = 0;
    int pieces = 0;
    bool covered = false;
    b.crossed = b.March();
    for (auto _ : state) {
        // Marching squares.
        b.canvas.raster.Clear();
        const auto m0 = Clock::now();
        benchmark::DoNotOptimize(b.March());
        const auto m1 = Clock::now();
        bestMarch = std::min(bestMarch, std::chrono::duration<double, std::milli>(m1 - m0).count());

        // The search, stopped when everything is covered (the coverage checks are not timed).
        b.canvas.raster.Clear();
        PlotItem& it = b.inventory.Items[0];
        FreeItemSubCurves(it);
        it.Opt55 = it.Opt56 = 1;
        SeedRandom(12345);
        std::int64_t polls = 0;
        int seenPieces = 0;
        double untimed = 0;
        LevelSearchWindow window;
        window.SearchBudget = 200000;
        window.PollKey = [&] {
            ++polls;
            const int now = b.Pieces();
            if (now == seenPieces) return 0;
            seenPieces = now;
            const auto c0 = Clock::now();
            const bool done = b.Covered();
            untimed += std::chrono::duration<double, std::milli>(Clock::now() - c0).count();
            return done ? kStopKey : 0;
        };
        SolutionEngine solver(b.engine, b.inventory, b.canvas, b.settings,
                              LoopControl([] { return 0; }, kSolutionStepBudget));
        const auto s0 = Clock::now();
        const int key = DrawLevelCurves(solver, b.engine, b.inventory, 0, window);
        const auto s1 = Clock::now();
        bestSearch = std::min(bestSearch, std::chrono::duration<double, std::milli>(s1 - s0).count() - untimed);
        attempts = polls;
        pieces = b.Pieces();
        covered = key == kStopKey;
    }
    state.counters["search_ms"] = bestSearch;
    state.counters["marching_ms"] = bestMarch;
    state.counters["ratio"] = bestSearch / bestMarch;
    state.counters["attempts"] = double(attempts);
    state.counters["pieces"] = pieces;
    state.counters["covered"] = covered ? 1 : 0;
    state.counters["march_evals"] = double(kWidth + 1) * (kHeight + 1);
    state.SetLabel("same function cost; marching evaluates every grid point, the search along the curves");
    if (!covered) bench::Refuse(state, "level curves", "the search did not trace every piece marching squares found");
}
BENCHMARK(BM_SearchAgainstMarchingSquares)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

MARLITH_BENCH_MAIN();
