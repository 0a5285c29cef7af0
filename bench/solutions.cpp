// Speed and accuracy of the solution engine, each against a hand-written long double loop of the
// same method on the same compiled formulas (their flat programs), and against the same method on
// the same right-hand sides written in C++ (long double; ratio_native, the figure that counts), in
// the same run:
// - IntegrateTrajectory, steps per second: the Lorenz system (310) in arc-length mode and the Van
//   der Pol oscillator (210) in time mode, 10^6 steps each, with a key poll per step, on a canvas
//   that projects every point and draws nothing;
// - PlotXdotSolution with Runge-Kutta on x''' = -x, 10^6 steps;
// - PlotSequence of the Henon map, 10^6 terms.
// These two draw: the engine's canvas takes every point it is given to its pixel and draws the
// segments (the terms' dots) into a picture of the bench's own (Picture), and both loops, on the
// flat programs and in C++, do the same work with their own code (the view test, the pixel, the
// segment or dot through the same Picture, so that a point costs each side the same, a cheap poll
// per step); the pictures and the counts of what was drawn must agree, or the row is not
// compared.
// Each iteration runs the engine and then the hand-written loop, so both meet the same spells of
// a shared machine; the counters keep the fastest run of each (steps per microsecond), their
// ratio (engine time over loop time; target at most 1.5) and whether both ended on the same
// numbers.
//
// Accuracy (Van der Pol, t from 0 to 20): the engine's end point against Boost.Odeint's
// Dormand-Prince solution at tolerances of 1e-16 (err_engine), Odeint's own Heun step (an
// explicit_generic_rk with Heun's tableau) on the engine's very time grid against the engine
// (diff_heun, different code doing the same arithmetic), and Odeint's second-order midpoint
// method at the engine's mean time step, with as many steps, against the reference
// (err_midpoint).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <boost/numeric/odeint.hpp>

#include "analysis/core/solution_engine.h"
#include "bench/agreement.h"
#include "formula/core/constants.h"
#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"

#include "bench/pictures.h"

namespace {

using namespace marlith;

// Steps of each run: 10^6 (10^4 in the short run of the test suite), or MARLITH_BENCH_STEPS
// (fewer for instruction counts under callgrind).
const std::int64_t kSteps = [] {
    const char* steps = std::getenv("MARLITH_BENCH_STEPS");
    const long long n = steps ? std::atoll(steps) : 0;
    return n > 0 ? std::int64_t(n) : std::int64_t(bench::ShortMode() ? 10'000 : 1'000'000);
}();

// How far the end points of the engine and of the same method written in C++ may lie apart (both
// do the same arithmetic in long double; they have agreed to the bit), and the engine's end point
// from Odeint's Heun steps on its time grid.
constexpr double kNativeTolerance = 1e-9, kHeunTolerance = 1e-12;

ExprNode* Compile(FormulaEngine& e, const std::string& text) {
    if (e.Compile(text) != 0) std::abort();
    return e.TakeCompileResult();
}

// A picture of a view: world points to pixels (the distance from the top left corner in pixels,
// cut to a whole number), segments drawn with the bench's own line drawer, dots set straight into
// the image. The engine's canvas and the loops written in C++ both draw through it, so each pays
// the same for a point, and little: the distance in double precision times the pixels per unit,
// truncated (never negative in the view), a few instructions, and a dot one store. (A long double
// floor and int conversion switch the x87 rounding mode twice each; in the C++ loop of the Henon
// map they took two thirds of a term's time, many times the recursion's own arithmetic.)
class Picture {
public:
    static constexpr QRgb kBackground = 0xFFFFFFFF, kInk = 0xFF000000;
    Picture(const ViewBox2D& view, int width, int height)
        : view_(view), raster_(width, height, kBackground), width_(width), height_(height),
          pixelsX_(double(width / (view.xHigh - view.xLow))), pixelsY_(double(height / (view.yHigh - view.yLow))) {
        Clear();
    }
    // Back to the background; the image's pixels (its own, not shared) for the dots.
    void Clear() {
        raster_.Fill(kBackground);
        bits_ = reinterpret_cast<std::uint32_t*>(raster_.image.bits());
        stride_ = raster_.image.bytesPerLine() / 4;
    }
    // The pixel of s; false for a point outside the view.
    bool Pixel(const Vec2& s, int& x, int& y) const {
        if (!(view_.xLow <= s.x && s.x <= view_.xHigh && view_.yLow <= s.y && s.y <= view_.yHigh)) return false;
        x = int(double(s.x - view_.xLow) * pixelsX_);
        y = int(double(view_.yHigh - s.y) * pixelsY_);
        return true;
    }
    void Segment(const Vec2& a, const Vec2& b) {
        int x0, y0, x1, y1;
        if (Pixel(a, x0, y0) && Pixel(b, x1, y1)) raster_.Line(x0, y0, x1, y1, kInk);
    }
    // The dot of s (a point on the view's right or bottom edge has none); false outside the view.
    bool Dot(const Vec2& s) {
        int x, y;
        if (!Pixel(s, x, y)) return false;
        if (x < width_ && y < height_) bits_[std::ptrdiff_t(y) * stride_ + x] = kInk;
        return true;
    }
    const ViewBox2D& View() const { return view_; }
    const QImage& Image() const { return raster_.image; }

private:
    ViewBox2D view_;
    bench::HandRaster raster_;
    int width_, height_;
    double pixelsX_, pixelsY_;
    std::uint32_t* bits_ = nullptr;
    std::ptrdiff_t stride_ = 0;
};

// The engine's picture and a loop's (loop: "on its flat programs" or "written in C++") show the
// same lines and as much was drawn into each; else the refusal (false).
bool ComparePictures(benchmark::State& state, const std::string& what, const Picture& engine, std::int64_t engineDrawn,
                     const Picture& other, std::int64_t otherDrawn, const std::string& loop, const std::string& name) {
    bench::KeepPicture(engine.Image(), name + "-engine");
    bench::KeepPicture(other.Image(), name + "-" + loop.substr(loop.rfind(' ') + 1));
    std::string why;
    state.counters["drawn"] = double(engineDrawn);
    if (engineDrawn != otherDrawn) {
        bench::Refuse(state, what,
                      "the engine drew " + std::to_string(engineDrawn) + " times, the loop " + loop + " " +
                          std::to_string(otherDrawn));
        return false;
    }
    if (!bench::SameLines(bench::InkOf(engine.Image(), Picture::kBackground),
                          bench::InkOf(other.Image(), Picture::kBackground), 1, 0.001, why)) {
        bench::Refuse(state, what, "the pictures of the engine and of the loop " + loop + " differ: " + why);
        return false;
    }
    return true;
}

// Projects every point and counts what is drawn; with a picture, draws it there.
class CountingCanvas : public SolutionCanvas {
public:
    int mode = 3;
    std::int64_t drawn = 0;
    Picture* picture = nullptr;
    std::vector<Real> times;  // when recording: the time of each drawn step
    bool record = false;
    void ProjectForDrawing(const Vec3& p, Real t, Vec2& out) override {
        out = mode == 7 ? Vec2(p.x - 0.5L * p.y, p.z - 0.3L * p.y) : Vec2(p.x, p.y);
    }
    bool IsPointVisible(const Vec3& p) override {
        return std::fabs(p.x) < 1000 && std::fabs(p.y) < 1000 && std::fabs(p.z) < 1000;
    }
    void DrawTrajectorySegment(const Vec3& q, Real t, Vec2& current, Vec2& previous, int, int) override {
        ProjectForDrawing(q, t, current);
        ++drawn;
        if (record) times.push_back(t);
    }
    void DrawWorldSegment(const Vec2& a, const Vec2& b, const LineStyle&) override {
        ++drawn;
        if (picture) picture->Segment(a, b);
    }
    bool DrawDot(const Vec2& s, int, int) override {
        ++drawn;
        return picture ? picture->Dot(s) : true;
    }
};

// A window: engine, inventory, settings over a wide view.
struct Window {
    FormulaEngine engine;
    Inventory inventory{3};
    SolutionSettings settings;
    CountingCanvas canvas;
    std::int64_t polls = 0;

    Window(int dimension) {
        engine.SetupEngine();
        settings.Dimension = dimension;
        settings.ProjectionMode = dimension == 3 ? 7 : 3;
        canvas.mode = settings.ProjectionMode;
        settings.View.corners = ViewBox2D(-1e9L, 1e9L, -1e9L, 1e9L);
        settings.View.unitsPerPixelX = settings.View.unitsPerPixelY = 0.01L;
        settings.ZeroVectorTolerance = 1e-9L;
        settings.ClosedCurveTolerance = 1e-9L;
        settings.MinimumPath = 0.05L;
    }
    PlotItem& Item(int type, const std::vector<std::string>& texts) {
        PlotItem& it = inventory.Items[std::size_t(++inventory.LastIndex)];
        InitPlotItem(it, type, 1, 50);
        for (std::size_t k = 0; k < texts.size(); ++k)
            if (!texts[k].empty()) it.Trees[k].reset(Compile(engine, texts[k]));
        it.StepDivisor = 1;
        it.Flag52 = 0;
        it.BoxMin = Vec3(-1000, -1000, -1000);
        it.BoxMax = Vec3(1000, 1000, 1000);
        return it;
    }
    SolutionEngine Solver(std::int64_t budget) {
        return SolutionEngine(engine, inventory, canvas, settings, LoopControl([this] { return ++polls, 0; }, budget));
    }
    Real& T() { return engine.Params.values[ParamIndexT].re; }
};

// ---- hand-written loops ----

// n Heun steps of the field (fx, fy, fz) from p, as the engine steps (arc length: dt = h / |v|,
// else h / (|v| + 1)).
Vec3 HandHeun(Window& w, EvalProgram* f, int components, Vec3 p, Real h, bool arcLength, std::int64_t n) {
    FormulaEngine& e = w.engine;
    auto& v = e.Params.values;
    Real& T = w.T();
    T = 0;
    auto field = [&](const Vec3& q, Vec3& out) {
        v[ParamIndexX].re = q.x;
        v[ParamIndexY].re = q.y;
        if (components == 3) v[ParamIndexZ].re = q.z;
        Real c[3] = {0, 0, 0};
        for (int k = 0; k < components; ++k) {
            f[k].Run(e);
            c[k] = f[k].Tree()->value.re;
        }
        out = Vec3(c[0], c[1], c[2]);
    };
    for (std::int64_t i = 0; i < n; ++i) {
        Vec3 v1, v2;
        field(p, v1);
        const Real s1 = std::sqrt(v1.x * v1.x + v1.y * v1.y + v1.z * v1.z);
        const Real dt = arcLength ? h / (s1 + Epsilon) : h / (s1 + 1);
        T = T + dt;
        field(Vec3(p.x + dt * v1.x, p.y + dt * v1.y, p.z + dt * v1.z), v2);
        p.x = p.x + (dt * v1.x + dt * v2.x) / 2;
        p.y = p.y + (dt * v1.y + dt * v2.y) / 2;
        p.z = p.z + (dt * v1.z + dt * v2.z) / 2;
    }
    return p;
}

// The same Heun steps on a field written in C++ (long double): what the method costs without an
// interpreter.
template <class Field>
Vec3 NativeHeun(Field field, Vec3 p, Real h, bool arcLength, std::int64_t n) {
    Real T = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        Vec3 v1, v2;
        field(p, v1);
        const Real s1 = std::sqrt(v1.x * v1.x + v1.y * v1.y + v1.z * v1.z);
        const Real dt = arcLength ? h / (s1 + Epsilon) : h / (s1 + 1);
        T = T + dt;
        field(Vec3(p.x + dt * v1.x, p.y + dt * v1.y, p.z + dt * v1.z), v2);
        p.x = p.x + (dt * v1.x + dt * v2.x) / 2;
        p.y = p.y + (dt * v1.y + dt * v2.y) / 2;
        p.z = p.z + (dt * v1.z + dt * v2.z) / 2;
    }
    benchmark::DoNotOptimize(T);
    return p;
}

void LorenzField(const Vec3& q, Vec3& out) {
    out = Vec3(10 * (q.y - q.x), q.x * (28 - q.z) - q.y, q.x * q.y - 8 * q.z / 3);
}
void VanDerPolField(const Vec3& q, Vec3& out) { out = Vec3(q.y, (1 - q.x * q.x) * q.y - q.x, 0); }

// The graph (t, x) of a solution drawn into the picture as the engine draws it: a segment from each
// point in the view to the next, none into or out of it; Next tells where the new point lies (0 in
// the view, 1 beside it vertically, 2 off it in t, where the run ends).
class GraphTrace {
public:
    GraphTrace(Picture& picture, const Vec2& start, std::int64_t& drawn) : picture_(picture), previous_(start), drawn_(drawn) {
        picture.Clear();
        drawn = 0;
        inside_ = Region(start) == 0;
    }
    int Next(const Vec2& point) {
        const int r = Region(point);
        if (inside_ && r != 0) {
            inside_ = false;
        } else if (inside_) {
            picture_.Segment(previous_, point);
            ++drawn_;
        } else {
            inside_ = r == 0;
        }
        previous_ = point;
        return r;
    }

private:
    int Region(const Vec2& s) const {
        const ViewBox2D& view = picture_.View();
        return !(view.xLow <= s.x && s.x <= view.xHigh) ? 2 : !(view.yLow <= s.y && s.y <= view.yHigh) ? 1 : 0;
    }
    Picture& picture_;
    Vec2 previous_;
    bool inside_ = false;
    std::int64_t& drawn_;
};

// Classical Runge-Kutta on the third-order equation x(3) = -x written in C++ (long double), the
// graph (t, x) drawn into the picture as GraphTrace draws it, the run ended where t leaves the view;
// a poll per step.
Real NativeRungeKutta(Real h, std::int64_t n, Picture& picture, std::int64_t& drawn) {
    std::array<Real, 4> E{1, 0, 0, -1}, A{}, P{}, Q{}, R{};
    const Real g = h / 2, sixth = Real(1) / 6;
    Real T = 0;
    GraphTrace trace(picture, Vec2(T, E[0]), drawn);
    std::int64_t polls = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        A = E;
        for (std::size_t k = 0; k < 3; ++k) E[k] = A[k] + g * A[k + 1];
        T = T + g;
        E[3] = -E[0];
        P = E;
        for (std::size_t k = 0; k < 3; ++k) E[k] = A[k] + g * P[k + 1];
        E[3] = -E[0];
        Q = E;
        T = T + g;
        for (std::size_t k = 0; k < 3; ++k) E[k] = A[k] + h * Q[k + 1];
        E[3] = -E[0];
        R = E;
        for (std::size_t k = 0; k < 3; ++k) E[k] = A[k] + h * (A[k + 1] + 2 * P[k + 1] + 2 * Q[k + 1] + R[k + 1]) * sixth;
        E[3] = -E[0];
        ++polls;
        if (trace.Next(Vec2(T, E[0])) == 2) break;
    }
    benchmark::DoNotOptimize(T);
    benchmark::DoNotOptimize(polls);
    return E[0];
}

// n terms of the Henon map written in C++ (long double), as the formulas compute them (1.4 times
// the square), each term's dot drawn into the picture (the start's and the last's too), a poll per
// term; like the engine's parameters afterwards, the point the last term was computed from.
Vec3 NativeHenon(Vec3 p, std::int64_t n, Picture& picture, std::int64_t& drawn) {
    picture.Clear();
    drawn = 0;
    std::int64_t polls = 0;
    Vec3 from = p;
    for (std::int64_t i = 0; i < n; ++i) {
        picture.Dot(Vec2(p.x, p.y));
        ++drawn;
        from = p;
        p = Vec3(1 - 1.4L * (p.x * p.x) + p.y, 0.3L * p.x, 0);
        ++polls;
    }
    picture.Dot(Vec2(p.x, p.y));
    ++drawn;
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(polls);
    return from;
}

// n classical Runge-Kutta steps of x^(order) = f on the derivative table, the graph (t, x) drawn
// into the picture as NativeRungeKutta draws it, a poll per step.
Real HandRungeKutta(Window& w, EvalProgram& f, int order, Real h, std::int64_t n, Picture& picture,
                    std::int64_t& drawn) {
    auto& E = w.engine.XdotValues;
    Real& T = w.T();
    const std::size_t m = std::size_t(order);
    auto rhs = [&] {
        f.Run(w.engine);
        E[m] = f.Tree()->value.re;
    };
    GraphTrace trace(picture, Vec2(T, E[0]), drawn);
    std::int64_t polls = 0;
    std::array<Real, 11> A{}, P{}, Q{}, R{};
    const Real g = h / 2, sixth = Real(1) / 6;
    for (std::int64_t i = 0; i < n; ++i) {
        A = E;
        for (std::size_t k = 0; k < m; ++k) E[k] = A[k] + g * A[k + 1];
        T = T + g;
        rhs();
        P = E;
        for (std::size_t k = 0; k < m; ++k) E[k] = A[k] + g * P[k + 1];
        rhs();
        Q = E;
        T = T + g;
        for (std::size_t k = 0; k < m; ++k) E[k] = A[k] + h * Q[k + 1];
        rhs();
        R = E;
        for (std::size_t k = 0; k < m; ++k) E[k] = A[k] + h * (A[k + 1] + 2 * P[k + 1] + 2 * Q[k + 1] + R[k + 1]) * sixth;
        rhs();
        ++polls;
        if (trace.Next(Vec2(T, E[0])) == 2) break;
    }
    benchmark::DoNotOptimize(polls);
    return E[0];
}

// n terms of a plane recursion, each term's dot drawn into the picture as NativeHenon draws it
// (the start's and the last's too), a poll per term.
Vec3 HandRecursion(Window& w, EvalProgram* f, Vec3 p, std::int64_t n, Picture& picture, std::int64_t& drawn) {
    auto& v = w.engine.Params.values;
    picture.Clear();
    drawn = 0;
    std::int64_t polls = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        picture.Dot(Vec2(p.x, p.y));
        ++drawn;
        v[ParamIndexX].re = p.x;
        v[ParamIndexY].re = p.y;
        f[0].Run(w.engine);
        f[1].Run(w.engine);
        p = Vec3(f[0].Tree()->value.re, f[1].Tree()->value.re, 0);
        ++polls;
    }
    picture.Dot(Vec2(p.x, p.y));
    ++drawn;
    benchmark::DoNotOptimize(polls);
    return p;
}

// ---- timing ----

struct Best {
    double engine = 1e300, hand = 1e300, native = 1e300;
    bool same = true;
    double nativeDiff = 0;  // largest difference of the end points from the C++ code's
};

Real LargestDifference(Real a, Real b) { return std::fabs(a - b); }
template <std::size_t N>
Real LargestDifference(const std::array<Real, N>& a, const std::array<Real, N>& b) {
    Real d = 0;
    for (std::size_t k = 0; k < N; ++k) d = std::max(d, std::fabs(a[k] - b[k]));
    return d;
}

// engine: the solution engine; hand: the same method on the same flat programs (the engine's
// overhead); native: the same method on the right-hand sides written in C++ (the interpreter's
// cost too).
template <class Engine, class Hand, class Native>
void Time(benchmark::State& state, const std::string& what, Engine engine, Hand hand, Native native) {
    using Clock = std::chrono::steady_clock;
    Best best;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const auto a = engine();
        const auto t1 = Clock::now();
        const auto b = hand();
        const auto t2 = Clock::now();
        const auto c = native();
        const auto t3 = Clock::now();
        best.engine = std::min(best.engine, std::chrono::duration<double, std::micro>(t1 - t0).count());
        best.hand = std::min(best.hand, std::chrono::duration<double, std::micro>(t2 - t1).count());
        best.native = std::min(best.native, std::chrono::duration<double, std::micro>(t3 - t2).count());
        best.same = best.same && a == b;
        best.nativeDiff = std::max(best.nativeDiff, double(LargestDifference(a, c)));
    }
    state.counters["engine_steps_per_us"] = double(kSteps) / best.engine;
    state.counters["hand_steps_per_us"] = double(kSteps) / best.hand;
    state.counters["native_steps_per_us"] = double(kSteps) / best.native;
    state.counters["ratio"] = best.engine / best.hand;
    state.counters["ratio_native"] = best.engine / best.native;
    state.counters["same"] = best.same ? 1 : 0;
    state.counters["native_diff"] = best.nativeDiff;
    if (!best.same) bench::Refuse(state, what, "the engine and the loop on its flat programs end on other numbers");
    else if (!(best.nativeDiff <= kNativeTolerance))
        bench::Refuse(state, what, "the engine and the loop written in C++ end over 1e-9 apart");
}

// The end point of a trajectory, as one comparable value.
std::array<Real, 3> Point(const Vec3& p) { return {p.x, p.y, p.z}; }

void Trajectory(benchmark::State& state, bool lorenz) {
    Window w(lorenz ? 3 : 2);
    const std::vector<std::string> texts =
        lorenz ? std::vector<std::string>{"10(y-x)", "x(28-z)-y", "xy-8z/3"} : std::vector<std::string>{"y", "(1-x^2)y-x"};
    PlotItem& item = w.Item(lorenz ? kItemOdeSystem3D : kItemOdeDxDt, texts);
    if (!lorenz) item.Trees[2].reset(ExprNumber(0));
    item.Flag53 = lorenz;
    w.settings.BaseStep = lorenz ? 0.01L : 0.005L;
    const Vec3 start = lorenz ? Vec3(1, 1, 1) : Vec3(2, 0, 0);
    EvalProgram programs[3];
    for (std::size_t k = 0; k < 3; ++k) programs[k].Build(item.Trees[k].get());
    Time(
        state, lorenz ? "Lorenz trajectory" : "Van der Pol trajectory",
        [&] {
            auto record = std::make_unique<InitialPoint>();
            InitInitialPoint(*record, item.Type, 0, 1, 2, 0, 0, 1);
            record->Start = start;
            record->End = BigValue;
            w.engine.Params.values[ParamIndexZ].re = 0;
            SolutionEngine solver = w.Solver(kSteps);
            bool closed = false;
            Real time = 0;
            solver.IntegrateTrajectory(0, *record, closed, time, nullptr, 10, 5);
            return Point(solver.LastTrajectoryPoint);
        },
        [&] {
            w.engine.Params.values[ParamIndexZ].re = 0;
            return Point(HandHeun(w, programs, lorenz ? 3 : 2, start, w.settings.BaseStep, lorenz, kSteps));
        },
        [&] {
            return Point(lorenz ? NativeHeun(LorenzField, start, w.settings.BaseStep, true, kSteps)
                                : NativeHeun(VanDerPolField, start, w.settings.BaseStep, false, kSteps));
        });
    state.counters["polls"] = double(w.polls) / double(state.iterations());
}

void RungeKutta(benchmark::State& state) {
    Window w(2);
    PlotItem& item = w.Item(kItemOdeOrderN, {"", "", "-xdot(0)"});
    EvalProgram rhs(item.Trees[2].get());
    const Real h = 1e-3L;
    // The view: t over the whole run, x as far as it grows (about e^(t/2)): every step is drawn.
    const ViewBox2D view(-1, h * Real(kSteps) * 1.001L + 1, -1e220L, 1e220L);
    w.settings.View.corners = view;
    Picture enginePicture(view, 500, 200), handPicture(view, 500, 200), nativePicture(view, 500, 200);
    w.canvas.picture = &enginePicture;
    std::int64_t handDrawn = 0, nativeDrawn = 0;
    Time(
        state, "Runge-Kutta x''' = -x",
        [&] {
            auto record = std::make_unique<InitialPoint>();
            InitInitialPoint(*record, kItemOdeOrderN, -1, -1, -1, 2, 3, 1);
            record->Texts[0] = "1;0;0;";
            record->Step = h;
            enginePicture.Clear();
            w.canvas.drawn = 0;
            SolutionEngine solver = w.Solver(kSteps);
            solver.PlotXdotSolution(0, *record, nullptr, 10, 5);
            return w.engine.XdotValues[0];
        },
        [&] {
            auto& E = w.engine.XdotValues;
            E.fill(0);
            E[0] = 1;
            w.T() = 0;
            const std::int16_t count = w.engine.XdotCount;
            w.engine.XdotCount = 10;
            rhs.Run(w.engine);
            E[3] = rhs.Tree()->value.re;
            const Real x = HandRungeKutta(w, rhs, 3, h, kSteps, handPicture, handDrawn);
            w.engine.XdotCount = count;
            return x;
        },
        [&] { return NativeRungeKutta(h, kSteps, nativePicture, nativeDrawn); });
    if (ComparePictures(state, "Runge-Kutta x''' = -x", enginePicture, w.canvas.drawn, handPicture, handDrawn,
                        "on its flat programs", "solutions-runge-kutta"))
        ComparePictures(state, "Runge-Kutta x''' = -x", enginePicture, w.canvas.drawn, nativePicture, nativeDrawn,
                        "written in C++", "solutions-runge-kutta");
}

void Henon(benchmark::State& state) {
    Window w(2);
    w.settings.ClosedCurveTolerance = 0;
    PlotItem& item = w.Item(kItemRecursion, {"1-1.4x^2+y", "0.3x"});
    EvalProgram programs[2];
    for (std::size_t k = 0; k < 2; ++k) programs[k].Build(item.Trees[k].get());
    const Vec3 start(0.1L, 0.1L, 0);
    const ViewBox2D view(-1.5L, 1.5L, -0.45L, 0.45L);
    w.settings.View.corners = view;
    Picture enginePicture(view, 600, 180), handPicture(view, 600, 180), nativePicture(view, 600, 180);
    w.canvas.picture = &enginePicture;
    std::int64_t handDrawn = 0, nativeDrawn = 0;
    Time(
        state, "Henon map",
        [&] {
            enginePicture.Clear();
            w.canvas.drawn = 0;
            SolutionEngine solver = w.Solver(kSteps);
            InitialPoint& r = solver.NewSequenceRecord(0, start, 1, 1, Real(kSteps - 1));
            solver.PlotSequence(0, r, nullptr, 8, 4);
            Vec3 last(w.engine.Params.values[ParamIndexX].re, w.engine.Params.values[ParamIndexY].re, 0);
            FreeItemSubCurves(item);
            return Point(last);
        },
        [&] {
            // The engine evaluates the term after its last one too: as many evaluations here.
            HandRecursion(w, programs, start, kSteps - 1, handPicture, handDrawn);
            return Point(Vec3(w.engine.Params.values[ParamIndexX].re, w.engine.Params.values[ParamIndexY].re, 0));
        },
        [&] { return Point(NativeHenon(start, kSteps - 1, nativePicture, nativeDrawn)); });
    if (ComparePictures(state, "Henon map", enginePicture, w.canvas.drawn, handPicture, handDrawn, "on its flat programs",
                        "solutions-henon"))
        ComparePictures(state, "Henon map", enginePicture, w.canvas.drawn, nativePicture, nativeDrawn, "written in C++",
                        "solutions-henon");
}

// ---- accuracy against Boost.Odeint ----

namespace ode = boost::numeric::odeint;
using State2 = std::array<long double, 2>;

void VanDerPol(const State2& x, State2& dx, long double) {
    dx[0] = x[1];
    dx[1] = (1 - x[0] * x[0]) * x[1] - x[0];
}

long double Distance(const State2& a, const State2& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

void Accuracy(benchmark::State& state) {
    constexpr long double kEnd = 20;
    Window w(2);
    PlotItem& item = w.Item(kItemOdeDxDt, {"y", "(1-x^2)y-x", "0"});
    item.Flag53 = 0;
    w.settings.BaseStep = 1.0L / state.range(0);
    w.canvas.record = true;
    State2 engineEnd{}, reference{2, 0}, heun{2, 0}, midpoint{2, 0};
    std::vector<Real> grid;
    for (auto _ : state) {
        auto record = std::make_unique<InitialPoint>();
        InitInitialPoint(*record, kItemOdeDxDt, 0, 1, 2, 0, 0, 1);
        record->Start = Vec3(2, 0, 0);
        record->End = kEnd;
        w.canvas.times.clear();
        SolutionEngine solver = w.Solver(kSolutionStepBudget);
        bool closed = false;
        Real time = 0;
        solver.IntegrateTrajectory(0, *record, closed, time, nullptr, 10, 5);
        engineEnd = {solver.LastTrajectoryPoint.x, solver.LastTrajectoryPoint.y};
        grid = w.canvas.times;
    }
    ode::integrate_adaptive(ode::make_controlled(1e-16L, 1e-16L, ode::runge_kutta_dopri5<State2, long double>()),
                            VanDerPol, reference, 0.0L, kEnd, 1e-4L);
    // Heun's tableau: one stage at c = 1 with a = 1, weights 1/2 and 1/2.
    const boost::array<long double, 1> a1 = {{1}};
    const boost::fusion::vector<boost::array<long double, 1>> a(a1);
    const boost::array<long double, 2> b = {{0.5L, 0.5L}}, c = {{0, 1}};
    ode::explicit_generic_rk<2, 2, State2, long double> heunStepper(a, b, c);
    long double t = 0;
    for (Real next : grid) {
        heunStepper.do_step(VanDerPol, heun, t, next - t);
        t = next;
    }
    const std::size_t n = grid.size();
    ode::integrate_n_steps(ode::modified_midpoint<State2, long double>(), VanDerPol, midpoint, 0.0L,
                           kEnd / static_cast<long double>(n), n);
    state.counters["steps"] = double(n);
    state.counters["err_engine"] = double(Distance(engineEnd, reference));
    state.counters["diff_heun"] = double(Distance(engineEnd, heun));
    state.counters["err_midpoint"] = double(Distance(midpoint, reference));
    if (!(Distance(engineEnd, heun) <= kHeunTolerance))
        bench::Refuse(state, "Van der Pol accuracy", "the engine's Heun steps and Odeint's end over 1e-12 apart");
}

}  // namespace

BENCHMARK_CAPTURE(Trajectory, lorenz_arc_length, true)->Unit(benchmark::kMillisecond)->Iterations(bench::Rounds(7));
BENCHMARK_CAPTURE(Trajectory, van_der_pol_time, false)->Unit(benchmark::kMillisecond)->Iterations(bench::Rounds(7));
BENCHMARK(RungeKutta)->Unit(benchmark::kMillisecond)->Iterations(bench::Rounds(7));
BENCHMARK(Henon)->Unit(benchmark::kMillisecond)->Iterations(bench::Rounds(7));
BENCHMARK(Accuracy)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1);

MARLITH_BENCH_MAIN();
