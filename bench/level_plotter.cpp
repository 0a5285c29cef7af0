// The level plotter's searches against a marching-squares pass over the same pixel grid, written
// here in plain long double C++ (the functions as C++, not as the program's formulas), in one run:
//
// - auto: the five levels -0.8, -0.4, 0, 0.4, 0.8 of sin(x) cos(y) on [-3, 3]^2 (600 x 600 pixels,
//   0.01 units per pixel), each searched as "auto" does it (25 attempts, a fixed seed) and traced;
// - intersection: the paraboloid z = x^2 + y^2 cut by the sphere x^2 + y^2 + z^2 = 6 (the circle
//   x^2 + y^2 = 2 at height 2), built by the intersection builder and searched in its (x, y) plane
//   (25 attempts).
//
// Both evaluate the functions whole at every point they need; the marching pass's sines and
// cosines go through the engine's routines (RealSin, RealCos), so that an evaluation costs both
// sides the same (the runtime's sinl reduces every argument the slow way). What still differs is
// the method: the pass evaluates every grid point (march_evals), the search only along the curves.
//
// Counters: the fastest time of each, their ratio (ours over marching squares; target at most 1),
// the curves (pieces) each finds, and the Hausdorff distance in pixels between the traced pixels
// and the marching-squares segments' pixels (target within a pixel). Pictures more than
// kSamePicturePixels apart are not the same picture: the row is marked as not compared and the
// program ends with status 3.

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
#include "plot3d/core/intersection_function.h"

namespace {

using namespace marlith;

constexpr int kSide = 600;
constexpr Real kUnit = 0.01L;
constexpr Real kLow = -3;
// How far apart (in pixels) two pictures of the same curves may lie.
constexpr double kSamePicturePixels = 2;

struct Raster {
    std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(std::size_t(kSide + 1) * (kSide + 1), 0);
    bool Pixel(Real x, Real y, int& i, int& j) const {
        i = int(std::lround((x - kLow) / kUnit));
        j = int(std::lround((y - kLow) / kUnit));
        return i >= 0 && j >= 0 && i <= kSide && j <= kSide;
    }
    std::uint8_t& At(int i, int j) { return cells[std::size_t(j) * (kSide + 1) + std::size_t(i)]; }
    void Line(Vec2 a, Vec2 b) {
        const int steps = 1 + int(std::hypot(double(b.x - a.x), double(b.y - a.y)) / double(kUnit) * 2);
        for (int k = 0; k <= steps; ++k) {
            int i, j;
            if (Pixel(a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps, i, j)) At(i, j) = 1;
        }
    }
    void Clear() { std::fill(cells.begin(), cells.end(), 0); }
    std::vector<std::pair<int, int>> Set() const {
        std::vector<std::pair<int, int>> out;
        for (int j = 0; j <= kSide; ++j)
            for (int i = 0; i <= kSide; ++i)
                if (cells[std::size_t(j) * (kSide + 1) + std::size_t(i)]) out.emplace_back(i, j);
        return out;
    }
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
        if (p.x < 0 || p.y < 0 || p.x > kSide || p.y > kSide) return TColor(255, 255, 255);
        return raster.At(p.x, p.y) ? TColor(0, 0, 0) : TColor(255, 255, 255);
    }
    TColor BackgroundColour() override { return TColor(255, 255, 255); }
    void DrawTrajectorySegment(const Vec3& q, Real t, Vec2& current, Vec2& previous, int, int) override {
        ProjectForDrawing(q, t, current);
        raster.Line(previous, current);
    }
};

// One marching-squares pass of f - level over the grid into the raster; the pieces found (cells
// linked through shared crossed edges, counted by a flood over the crossed cells).
template <class F>
int March(F f, Real level, Raster& raster) {
    std::vector<long double> row0(kSide + 1), row1(kSide + 1);
    auto fill = [&](std::vector<long double>& row, int j) {
        const long double y = kLow + j * kUnit;
        for (int i = 0; i <= kSide; ++i) row[std::size_t(i)] = f(kLow + i * kUnit, y) - level;
    };
    std::vector<std::uint8_t> crossed(std::size_t(kSide) * kSide, 0);
    fill(row0, 0);
    for (int j = 0; j < kSide; ++j) {
        fill(row1, j + 1);
        for (int i = 0; i < kSide; ++i) {
            const long double c[4] = {row0[std::size_t(i)], row0[std::size_t(i + 1)], row1[std::size_t(i + 1)],
                                      row1[std::size_t(i)]};
            const Vec2 corner[4] = {Vec2(i, j), Vec2(i + 1, j), Vec2(i + 1, j + 1), Vec2(i, j + 1)};
            Vec2 cut[4];
            int cuts = 0;
            for (int e = 0; e < 4; ++e) {
                const long double a = c[e], b = c[(e + 1) % 4];
                if ((a > 0) == (b > 0)) continue;
                const long double s = a / (a - b);
                const Vec2 p = corner[e], q = corner[(e + 1) % 4];
                cut[cuts++] = Vec2(kLow + (p.x + s * (q.x - p.x)) * kUnit, kLow + (p.y + s * (q.y - p.y)) * kUnit);
            }
            if (cuts >= 2) {
                raster.Line(cut[0], cut[1]);
                if (cuts == 4) raster.Line(cut[2], cut[3]);
                crossed[std::size_t(j) * kSide + std::size_t(i)] = 1;
            }
        }
        std::swap(row0, row1);
    }
    // Pieces: connected groups of crossed cells (8-neighbours).
    int pieces = 0;
    std::vector<int> stack;
    for (int start = 0; start < kSide * kSide; ++start) {
        if (crossed[std::size_t(start)] != 1) continue;
        ++pieces;
        stack.push_back(start);
        crossed[std::size_t(start)] = 2;
        while (!stack.empty()) {
            const int k = stack.back();
            stack.pop_back();
            const int i = k % kSide, j = k / kSide;
            for (int dj = -1; dj <= 1; ++dj)
                for (int di = -1; di <= 1; ++di) {
                    const int x = i + di, y = j + dj;
                    if (x < 0 || y < 0 || x >= kSide || y >= kSide) continue;
                    std::uint8_t& c = crossed[std::size_t(y) * kSide + std::size_t(x)];
                    if (c == 1) {
                        c = 2;
                        stack.push_back(y * kSide + x);
                    }
                }
        }
    }
    return pieces;
}

// The directed distance (pixels) from every set pixel of a to the nearest of b, largest of them.
double Directed(const std::vector<std::pair<int, int>>& a, const Raster& b) {
    double worst = 0;
    for (const auto& [i, j] : a) {
        double best = 1e9;
        for (int r = 0; r <= 20 && best > r; ++r)
            for (int dj = -r; dj <= r; ++dj)
                for (int di = -r; di <= r; ++di) {
                    if (std::max(std::abs(di), std::abs(dj)) != r) continue;
                    const int x = i + di, y = j + dj;
                    if (x < 0 || y < 0 || x > kSide || y > kSide) continue;
                    if (b.cells[std::size_t(y) * (kSide + 1) + std::size_t(x)])
                        best = std::min(best, std::hypot(double(di), double(dj)));
                }
        worst = std::max(worst, best);
    }
    return worst;
}

double Hausdorff(const Raster& a, const Raster& b) { return std::max(Directed(a.Set(), b), Directed(b.Set(), a)); }

struct Bench {
    FormulaEngine engine;
    Inventory inventory{6};
    UsageBytes usage = UsageBytes(1000, 0);
    SolutionSettings settings;
    RasterCanvas canvas;

    explicit Bench(int dimension) {
        engine.SetupEngine();
        settings.Dimension = dimension;
        settings.View.centreX = settings.View.centreY = 0;
        settings.View.halfWidth = settings.View.halfHeight = kSide * kUnit / 2;
        settings.View.corners = ViewBox2D(kLow, -kLow, kLow, -kLow);
        settings.View.unitsPerPixelX = settings.View.unitsPerPixelY = kUnit;
        settings.BaseStep = kUnit;
        settings.ZeroVectorTolerance = 0.1L * kUnit;
        settings.ClosedCurveTolerance = 0.7L * kUnit;
        settings.MinimumPath = 5 * kUnit;
        settings.IsLevelPlotter = true;
        settings.ProjectionMode = 3;
    }
    int Add(int type, std::initializer_list<std::string> texts) {
        const int n = ++inventory.LastIndex;
        PlotItem& it = inventory.Items[std::size_t(n)];
        InitPlotItem(it, type, 5, 50);
        int k = 0;
        for (const std::string& t : texts) it.Texts[std::size_t(k++)] = t;
        ItemCompileSettings s;
        s.dimension = 3;
        ItemCompiler(engine, inventory, usage, s).CompileItem(n);
        return n;
    }
    int Search(int n, Real level, int axis) {
        settings.SectionAxis = axis;
        settings.SectionValue = level;
        settings.SectionTolerance = 1e-3L;
        PlotItem& it = inventory.Items[std::size_t(n)];
        it.Opt56 = 1;
        LevelSearchWindow window;
        window.PollKey = [] { return 0; };
        SolutionEngine solver(engine, inventory, canvas, settings, LoopControl([] { return 0; }, kSolutionStepBudget));
        return DrawLevelCurves(solver, engine, inventory, n, window);
    }
};

constexpr Real kLevels[] = {-0.8L, -0.4L, 0, 0.4L, 0.8L};

void BM_AutoLevelsAgainstMarchingSquares(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Bench b(3);
    const int n = b.Add(kItemExplicitSurface, {"", "", "sin(x)cos(y)"});
    PlotItem& it = b.inventory.Items[std::size_t(n)];
    it.BoxMin = Vec3(-3, -3, -1);
    it.BoxMax = Vec3(3, 3, 1);
    Raster marching;
    double bestOurs = 1e300, bestMarch = 1e300, distance = 0;
    int ours = 0, theirs = 0;
    for (auto _ : state) {
        marching.Clear();
        const auto m0 = Clock::now();
        theirs = 0;
        for (const Real level : kLevels)
            theirs += March([](long double x, long double y) { return RealSin(x) * RealCos(y); }, level, marching);
        bestMarch = std::min(bestMarch, std::chrono::duration<double, std::milli>(Clock::now() - m0).count());

        b.canvas.raster.Clear();
        FreeItemSubCurves(it);
        SeedRandom(2024);
        const auto s0 = Clock::now();
        for (const Real level : kLevels) b.Search(n, level, 26);
        bestOurs = std::min(bestOurs, std::chrono::duration<double, std::milli>(Clock::now() - s0).count());
        ours = CountInitialPoints(it.SubCurves.get());
        distance = Hausdorff(b.canvas.raster, marching);
    }
    state.counters["ours_ms"] = bestOurs;
    state.counters["marching_ms"] = bestMarch;
    state.counters["ratio"] = bestOurs / bestMarch;
    state.counters["ours_pieces"] = ours;
    state.counters["marching_pieces"] = theirs;
    state.counters["hausdorff_px"] = distance;
    state.counters["march_evals"] = double(kSide + 1) * (kSide + 1) * std::size(kLevels);
    state.SetLabel("same function cost; marching evaluates every grid point, the search along the curves");
    if (distance > kSamePicturePixels)
        bench::Refuse(state, "level plotter", "the traced curves and marching squares' lie apart");
}
BENCHMARK(BM_AutoLevelsAgainstMarchingSquares)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IntersectionAgainstMarchingSquares(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Bench b(3);
    const int sphere = b.Add(kItemImplicitSurface, {"", "", "", "x^2+y^2+z^2-6"});
    b.inventory.Items[std::size_t(sphere)].BoxMin = Vec3(-3, -3, -3);
    b.inventory.Items[std::size_t(sphere)].BoxMax = Vec3(3, 3, 3);
    const int bowl = b.Add(kItemExplicitSurface, {"", "", "x^2+y^2"});
    b.inventory.Items[std::size_t(bowl)].BoxMin = Vec3(-3, -3, 0);
    b.inventory.Items[std::size_t(bowl)].BoxMax = Vec3(3, 3, 18);
    const int n = ++b.inventory.LastIndex;
    PlotItem& it = b.inventory.Items[std::size_t(n)];
    InitPlotItem(it, kItemIntersection, 5, 50);
    it.Parent = std::int16_t(sphere);
    it.Parent2 = std::int16_t(bowl);
    it.Derivation = 144;
    if (!BuildIntersectionFunction(b.engine, b.inventory, n, false, 1e-13L)) std::abort();
    b.settings.IsLevelPlotter = true;
    Raster marching;
    double bestOurs = 1e300, bestMarch = 1e300, distance = 0;
    int ours = 0, theirs = 0;
    for (auto _ : state) {
        marching.Clear();
        const auto m0 = Clock::now();
        theirs = March(
            [](long double x, long double y) {
                const long double z = x * x + y * y;
                return x * x + y * y + z * z - 6;
            },
            0, marching);
        bestMarch = std::min(bestMarch, std::chrono::duration<double, std::milli>(Clock::now() - m0).count());

        b.canvas.raster.Clear();
        FreeItemSubCurves(it);
        SeedRandom(2024);
        const auto s0 = Clock::now();
        b.Search(n, 0, 26);
        bestOurs = std::min(bestOurs, std::chrono::duration<double, std::milli>(Clock::now() - s0).count());
        ours = CountInitialPoints(it.SubCurves.get());
        distance = Hausdorff(b.canvas.raster, marching);
    }
    state.counters["ours_ms"] = bestOurs;
    state.counters["marching_ms"] = bestMarch;
    state.counters["ratio"] = bestOurs / bestMarch;
    state.counters["ours_pieces"] = ours;
    state.counters["marching_pieces"] = theirs;
    state.counters["hausdorff_px"] = distance;
    state.counters["march_evals"] = double(kSide + 1) * (kSide + 1);
    state.SetLabel("same function cost; marching evaluates every grid point, the search along the curves");
    if (distance > kSamePicturePixels)
        bench::Refuse(state, "level plotter", "the traced curves and marching squares' lie apart");
}
BENCHMARK(BM_IntersectionAgainstMarchingSquares)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

MARLITH_BENCH_MAIN();
