#include "analysis/core/solution_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "base/text_helpers.h"
#include "formula/core/constants.h"
#include "formula/core/formula_engine.h"
#include "formula/core/native_heun_step.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"

namespace marlith {

namespace {

// The square root of a sum of squares (never negative, perhaps NaN): the FPU's own instruction
// inline, which is what the library's long double square root computes.
[[gnu::always_inline]] inline Real SquareRoot(Real x) {
#if defined(__x86_64__) && defined(__GNUC__)
    asm("fsqrt" : "+t"(x));
    return x;
#else
    return std::sqrt(x);
#endif
}
template <class V>
[[gnu::always_inline]] inline Real Norm(const V& v) { return SquareRoot(v.x * v.x + v.y * v.y + v.z * v.z); }
// The field's value within a step: every coordinate is written by the field's run before it is
// read, so nothing is set beforehand.
struct FieldValue {
    Real x, y, z;
};
// Vec3ManhattanDistance and ItemBoxContains, inline in the loops.
[[gnu::always_inline]] inline Real Manhattan(const Vec3& a, const Vec3& b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}
[[gnu::always_inline]] inline bool InBox(const PlotItem& item, const Vec3& p) {
    return item.BoxMin.x <= p.x && p.x <= item.BoxMax.x && item.BoxMin.y <= p.y && p.y <= item.BoxMax.y &&
           item.BoxMin.z <= p.z && p.z <= item.BoxMax.z;
}

}  // namespace

void TrajectoryField::BuildPrograms() {
    for (std::size_t k = 0; k < Components.size(); ++k) {
        const ExprNode* tree = Components[k].get();
        ComponentPrograms[k].Build(Components[k].get());
        IsConstant[k] = Zero[k] || (tree && ExprIsPlainConstant(tree) && !tree->left && !tree->right);
        Constant[k] = Zero[k] || !tree ? 0 : tree->value.re;
        const bool leaf = tree && !tree->left && !tree->right && !tree->third && !tree->fourth;
        Letter[k] = !Zero[k] && leaf && IsLetterCode(tree->op) ? tree->op - OpLetterAt : -1;
    }
    for (std::size_t k = 0; k < Stops.size(); ++k) StopPrograms[k].Build(Stops[k].get());
    Entry.Build({Components[0].get(), Components[1].get(), Components[2].get()}, IsConstant, Constant, Letter,
                ComponentPrograms);
}

SolutionEngine::SolutionEngine(FormulaEngine& engine, Inventory& inventory, SolutionCanvas& canvas,
                               const SolutionSettings& settings, const LoopControl& loop)
    : engine_(engine), inventory_(inventory), canvas_(canvas), settings_(settings), loop_(loop) {}

int SolutionEngine::PollStep(LoopControl& loop) { return settings_.Animating ? 0 : loop.Poll(); }

namespace {
// A solution's curve: pieces of 2000 points in an export, each beginning at the last point of the
// one before; the legs are the canvas's steps.
constexpr CurveRun kSolutionRun{2000, 2000, false};
}  // namespace

void SolutionEngine::BeginCurve(const LineStyle& style) {
    if (DrawingSurface* s = canvas_.Surface()) s->BeginCurve(style, kSolutionRun);
}

void SolutionEngine::CurveTo(const Vec2& point) { CurveOn(canvas_.Surface(), point); }

void SolutionEngine::CurveOn(DrawingSurface* s, const Vec2& point) {
    if (!s) return;
    TPoint pixel;
    const bool inArea = canvas_.PixelOf(point, pixel);
    s->CurveTo(point, pixel, inArea);
}

void SolutionEngine::BreakCurve() {
    if (DrawingSurface* s = canvas_.Surface()) s->BreakCurve();
}

void SolutionEngine::EndCurve() {
    if (DrawingSurface* s = canvas_.Surface()) s->EndCurve();
}

LineStyle SolutionEngine::PenOf(const InitialPoint& record) {
    LineStyle style;
    style.ColourIndex =
        static_cast<std::int16_t>(settings_.DrawInBlack ? 0 : canvas_.EffectiveColourIndex(record.Pen.Colour));
    style.Width = record.Pen.Width;
    style.LineType = record.Pen.LineType;
    return style;
}

// ---- evaluation ------------------------------------------------------------------------------


bool SolutionEngine::IsOutsideRegion(const Vec3& p, EvalProgram& stop) {
    SetXYZ(p);
    if (!stop.Tree() || !stop.Run(engine_)) return true;
    return stop.Tree()->value.re > 0;
}

bool SolutionEngine::EvaluateField2D(Real x, Real y, EvalProgram& fx, EvalProgram& fy, Vec2& out) {
    auto& v = engine_.Params.values;
    v[ParamIndexX].re = x;
    v[ParamIndexY].re = y;
    if (engine_.ComplexEval) v[ParamIndexZ] = Complex(x, y);
    Real vx = 0, vy = 0;
    if (!fx.Tree() || !fy.Tree() || !fx.Run(engine_, vx) || !fy.Run(engine_, vy)) {
        out = Vec2();
        return false;
    }
    out = Vec2(vx, vy);
    return true;
}

// The body of EvaluateField3D, inline in the steps.
[[gnu::always_inline]] inline bool SolutionEngine::fieldAt(const Vec3& p, TrajectoryField& field, Vec3& out) {
    SetXYZ(p);
    return field.Entry.Run(engine_, out);
}

bool SolutionEngine::EvaluateField3D(const Vec3& p, TrajectoryField& field, Vec3& out) { return fieldAt(p, field, out); }

void SolutionEngine::EvaluateSurfacePoint(int n, const Vec3& p, Vec3& out) {
    auto& v = engine_.Params.values;
    const std::size_t t = ParamIndexT, u = OpLetterU - OpLetterAt;
    const Complex savedT = v[t], savedU = v[u];
    v[t].re = p.x;
    v[u].re = p.y;
    const PlotItem& item = Item(n);
    Real c[3] = {0, 0, 0};
    bool ok = true;
    for (std::size_t k = 0; k < 3 && ok; ++k) {
        ExprNode* tree = item.Trees[k].get();
        ok = tree && engine_.Evaluate(tree);
        if (ok) c[k] = tree->value.re;
    }
    out = ok ? Vec3(c[0], c[1], c[2]) : Vec3();
    v[t] = savedT;
    v[u] = savedU;
}

void SolutionEngine::EvaluateStartTrees(InitialPoint& record) {
    if (record.Kind < kFormulaStartKind) return;
    Real value[kStartTextCount] = {record.Start.x, record.Start.y, record.Start.z, record.T0};
    for (int k = 0; k < kStartTextCount; ++k) {
        ExprNode* tree = record.Trees[std::size_t(k)].get();
        if (tree && engine_.Evaluate(tree)) value[k] = tree->value.re;
    }
    Vec2 xy(value[0], value[1]);
    if (settings_.LogMode > 0) canvas_.TransformPoint(xy);
    record.Start = Vec3(xy.x, xy.y, value[2]);
    record.T0 = value[3];
}

ExprTree CloneTreeForLogAxes(FormulaEngine& engine, bool logX, bool logY, const ExprNode* tree, char channel) {
    if (!tree) return nullptr;
    ExprTree copy(ExprClone(tree));
    if (logX) {
        ExprTree fallback(engine.TenPowXTree ? nullptr : ExprBinary(OpPow, ExprNumber(10), ExprLeaf(OpLetterX)));
        ExprSubstitute(copy.get(), OpLetterX, engine.TenPowXTree ? engine.TenPowXTree : fallback.get());
    }
    if (logY) {
        ExprTree fallback(engine.TenPowYTree ? nullptr : ExprBinary(OpPow, ExprNumber(10), ExprLeaf(OpLetterY)));
        ExprSubstitute(copy.get(), OpLetterY, engine.TenPowYTree ? engine.TenPowYTree : fallback.get());
    }
    const int axis = channel == 'X' && logX ? 0 : channel == 'Y' && logY ? 1 : -1;
    if (axis < 0) return copy;
    // f (1/ln 10) 0.1^X: the window's wrapper with f in its empty left slot.
    const ExprNode* wrapper = engine.LogAxisTemplates[std::size_t(axis)];
    ExprNode* scale = wrapper && wrapper->right
                          ? ExprClone(wrapper->right)
                          : ExprBinary(OpMul, ExprNumber(InvLn10),
                                       ExprBinary(OpPow, ExprNumber(0.1L), ExprLeaf(axis == 0 ? OpLetterX : OpLetterY)));
    return ExprTree(ExprBinary(OpMul, copy.release(), scale));
}

ExprTree SolutionEngine::CloneForLogAxes(const ExprNode* tree, char channel) {
    return CloneTreeForLogAxes(engine_, settings_.XIsLog(), settings_.YIsLog(), tree, channel);
}

bool SolutionEngine::transformPoint(Vec3& p) {
    if (settings_.Dimension == 3) return canvas_.TransformPoint3(p);
    Vec2 q(p.x, p.y);
    const bool ok = canvas_.TransformPoint(q);
    p.x = q.x;
    p.y = q.y;
    return ok;
}

bool SolutionEngine::IsProjectedPointInView(const Vec3& p) {
    Vec2 s;
    canvas_.ProjectForDrawing(p, 0, s);
    return IsInView(settings_.View, s);
}

// ---- trajectories ----------------------------------------------------------------------------

void SolutionEngine::BuildTrajectoryField(int n, const InitialPoint& record, bool parameterPlane,
                                          TrajectoryField& field) {
    const PlotItem& item = Item(n);
    const std::int16_t selectors[3] = {record.SelX, record.SelY, record.SelZ};
    for (std::size_t k = 0; k < 3; ++k) {
        const int sel = selectors[k];
        field.Zero[k] = sel < 0;
        field.Components[k].reset();
        if (sel < 0) continue;
        const int tree = sel >= 8 ? sel - 8 : sel;
        // Selector 7 and those beyond 14 name no tree: the field is undefined.
        if (tree >= kItemTreeCount) continue;
        ExprNode* copy = ExprClone(item.Trees[std::size_t(tree)].get());
        if (sel >= 8 && copy) copy = ExprBinary(OpMul, ExprNumber(-1), copy);
        field.Components[k].reset(copy);
    }
    field.Stops[0].reset(item.HasCondition ? ExprClone(item.Trees[3].get()) : nullptr);
    field.Stops[1].reset();
    if (item.Type == kItemImplicit || item.Type == kItemImplicitSurface) {
        // k - |F|: the curve ends where |F| reaches one pixel's width in x.
        Real k = settings_.View.unitsPerPixelX;
        if (settings_.LogMode > 0) k = std::pow(Real(10), k);
        const ExprNode* F = item.Trees[std::size_t(settings_.Dimension == 3 ? 3 : 2)].get();
        if (F) field.Stops[1].reset(ExprBinary(OpSub, ExprNumber(k), ExprUnary(KwAbs, ExprClone(F))));
    }
    if (parameterPlane) {
        ExprTree x(ExprLeaf(OpLetterX)), y(ExprLeaf(OpLetterY));
        field.Stops[0].reset(ExprDifferenceProduct(x.get(), item.RangeFrom.re, item.RangeTo.re));
        field.Stops[1].reset(ExprDifferenceProduct(y.get(), item.RangeFrom.im, item.RangeTo.im));
    }
    if (settings_.LogMode > 0) {
        field.Components[0] = CloneForLogAxes(field.Components[0].get(), 'X');
        field.Components[1] = CloneForLogAxes(field.Components[1].get(), 'Y');
        for (ExprTree& stop : field.Stops) stop = CloneForLogAxes(stop.get(), 0);
    }
    field.BuildPrograms();
}

namespace {

// Whether every present stop formula lets the curve go on at p.
template <class Engine>
bool StopsAllow(Engine& e, TrajectoryField& field, const Vec3& p) {
    for (EvalProgram& stop : field.StopPrograms)
        if (stop.Tree() && !e.IsOutsideRegion(p, stop)) return false;
    return true;
}

}  // namespace

// What every step of a run reads, fixed for the run.
struct SolutionEngine::StepRules {
    Real* T;                  // the time parameter
    bool edge;                // the view's edge stops the run
    bool parameterPlane;
    bool arcLength;
    bool zeroTest;            // a vanishing field stops the run (arc-length mode, not a time window)
    bool reversalTest;        // a reversal of the field stops the run
    bool stops;               // a stop formula is present
    Real zeroTolerance;
};

SolutionEngine::StepRules SolutionEngine::RulesOf(const TrajectoryField& field, bool arcLength, bool edgeStop,
                                                  bool parameterPlane) {
    const bool timeWindow = settings_.IsTimeWindow;
    StepRules r;
    r.T = &engine_.Params.values[ParamIndexT].re;
    r.edge = edgeStop && !settings_.IsRangeWindow();
    r.parameterPlane = parameterPlane;
    r.arcLength = arcLength;
    r.zeroTest = arcLength && !timeWindow;
    r.reversalTest = settings_.StopOnReversal && !timeWindow;
    r.stops = false;
    for (const EvalProgram& stop : field.StopPrograms) r.stops = r.stops || stop.Tree();
    r.zeroTolerance = settings_.ZeroVectorTolerance;
    return r;
}

template <bool OwnClock>
[[gnu::always_inline]] inline bool SolutionEngine::step(const StepRules& r, TrajectoryField& field, Vec3& p, Real& h,
                                                        Real& T, Real end, bool& zero, bool& cont) {
    zero = false;
    if (!r.parameterPlane) cont = !r.edge || IsProjectedPointInView(p);
    if (cont && r.stops) cont = StopsAllow(*this, field, p);
    if (!cont) return false;

    FieldValue v1;
    SetXYZ(p);
    field.Entry.Run(engine_, v1.x, v1.y, v1.z);
    const Real s1 = Norm(v1);
    if (r.zeroTest) zero = s1 < r.zeroTolerance;
    Real dt = r.arcLength ? h / (s1 + Epsilon) : h / (s1 + 1);
    Real next = T + dt;
    bool cut = false;
    if ((h > 0 && next > end) || (h < 0 && next < end)) {
        const Real q = (end - T) / dt;
        next = end;
        h *= q;
        dt *= q;
        cut = true;
    } else if (next == T) {
        // The step cannot advance the time: the run would never end.
        cont = false;
        return false;
    }
    T = next;
    // A caller that keeps the time in its own variable: the parameter follows it, for the
    // formulas that read T.
    if constexpr (OwnClock) *r.T = next;

    if (!zero) {
        if (r.edge || r.stops) {
            const Vec3 predicted(p.x + dt * v1.x, p.y + dt * v1.y, p.z + dt * v1.z);
            if (!r.parameterPlane && r.edge) cont = IsProjectedPointInView(predicted) && IsProjectedPointInView(p);
            if (cont && r.stops) cont = StopsAllow(*this, field, p);
        }
        if (cont) {
            // The predicted point goes straight into the parameters (not through a copy of it).
            SetPointVariables(engine_, p.x + dt * v1.x, p.y + dt * v1.y, p.z + dt * v1.z, settings_.Dimension);
            FieldValue v2;
            field.Entry.Run(engine_, v2.x, v2.y, v2.z);
            const Real s2 = Norm(v2);
            if (r.zeroTest) zero = s2 < r.zeroTolerance;
            if (r.reversalTest && !zero) zero = v1.x * v2.x + v1.y * v2.y + v1.z * v2.z < 0;
            p.x = p.x + (dt * v1.x + dt * v2.x) / 2;
            p.y = p.y + (dt * v1.y + dt * v2.y) / 2;
            p.z = p.z + (dt * v1.z + dt * v2.z) / 2;
        }
    }
    if (cut) cont = false;
    return cut;
}

void SolutionEngine::TrajectoryStep(TrajectoryField& field, Vec3& p, Real& h, Real end, bool& zero, bool& cont,
                                    bool arcLength, bool edgeStop, bool parameterPlane) {
    const StepRules rules = RulesOf(field, arcLength, edgeStop, parameterPlane);
    step<false>(rules, field, p, h, *rules.T, end, zero, cont);
}

namespace {

// The window's base step by the item's step divisor: divided when positive, multiplied by its
// absolute value otherwise; a divisor of 0 counts as 1 (no zero step).
Real DividedStep(Real base, int divisor) {
    if (divisor > 0) return base / divisor;
    return divisor == 0 ? base : base * -divisor;
}

}  // namespace

Real SolutionEngine::TrajectoryStepOf(int n) {
    PlotItem& item = Item(n);
    const Real computed = DividedStep(settings_.BaseStep, item.StepDivisor);
    if (settings_.IsRangeWindow()) return item.Values[15] > 0 ? item.Values[15] : computed;
    if (settings_.LogMode == 0) item.Values[15] = computed;
    return computed;
}

// The loop of a plain run (see IntegrateTrajectory): its state in variables of its own, read from
// the caller's at the start and p, closed and the key handed back.
int SolutionEngine::runPlain(const PlainRun& run, const PlotItem& item, TrajectoryField& field,
                             const StepRules& rules, LoopControl& loop, Vec3& point, Real h, Real path, Vec2 s,
                             Vec2 previousS, bool drawn, bool visible, bool zero, bool cont, bool& closed) {
    const SolutionSettings& st = settings_;
    DrawingSurface* const surface = canvas_.Surface();
    const bool polls = !st.Animating, levelPlotter = st.IsLevelPlotter, boxed = st.SectionAxis <= 0;
    const bool closingDrawn = !st.IsTimeWindow, threeD = run.threeD, arcLength = run.arcLength;
    const Real minimumPath = st.MinimumPath, end = run.end, closedTolerance = run.closedTolerance;
    const int colour = run.colour, dotSize = run.dotSize;
    // The point, step and time where the step's machine code takes them.
    HeunState state;
    state.p = point;
    state.h = h;
    state.T = *rules.T;
    state.end = end;
    state.zeroTolerance = rules.zeroTolerance;
    // (h changes only in the step that ends the run)
    state.direction = h > 0 ? 1 : h < 0 ? -1 : 0;
    Vec3& p = state.p;
    Real& t = state.T;
    // The step as machine code where it covers the run, made once the run has taken as many
    // steps as a program runs before its own machine code.
    std::unique_ptr<NativeHeunStep> code;
    int stepsBeforeCode = -1;
    std::array<NativeHeunStep::Part, 3> parts;
    // (a point parameter with an imaginary part keeps it through the run: its formulas go to the
    // tree at every step)
    const auto& values = engine_.Params.values;
    const bool realPoint = values[ParamIndexX].im == 0 && values[ParamIndexY].im == 0 &&
                           (st.Dimension != 3 || values[ParamIndexZ].im == 0);
    if (!rules.edge && !rules.stops && !rules.parameterPlane && !engine_.ComplexEval && realPoint &&
        EvalProgram::NativeAvailable() && EvalProgram::NativeAfter() >= 0 && field.Entry.HeunParts(parts))
        stepsBeforeCode = EvalProgram::NativeAfter();
    Complex* const params = engine_.Params.values.data();
    bool done = false, pathDone = false, drewAny = drawn;
    int key = 0;
    while (cont && !zero && !done && key != kStopKey) {
        if (!loop.Spend()) break;
        if (stepsBeforeCode >= 0 && stepsBeforeCode-- == 0) {
            NativeHeunStep::Rules heun;
            heun.arcLength = rules.arcLength;
            heun.zeroTest = rules.zeroTest;
            heun.reversalTest = rules.reversalTest;
            heun.dimension = st.Dimension;
            heun.boxTest = threeD && !levelPlotter && boxed;
            heun.boxMin = item.BoxMin;
            heun.boxMax = item.BoxMax;
            heun.closureTest = arcLength;
            heun.last = LastTrajectoryPoint;
            heun.closedTolerance = closedTolerance;
            code = NativeHeunStep::Make(parts, heun);
        }
        const int outcome = code ? code->Run(state, params) : 0;
        if ((outcome & NativeHeunStep::kJumped) && engine_.WatchJumps) engine_.JumpSeen = true;
        // The step cut to land on the end time ends the run and is drawn.
        bool landed;
        if (outcome & NativeHeunStep::kDone) {
            ++machineCodeSteps_;
            zero = (outcome & NativeHeunStep::kZero) != 0;
            landed = (outcome & NativeHeunStep::kLanded) != 0;
            cont = (outcome & (NativeHeunStep::kCut | NativeHeunStep::kStalled)) == 0;
        } else {
            const Real before = t;
            const bool cut = step<true>(rules, field, p, state.h, t, end, zero, cont);
            landed = cut && t != before;
        }
        // (the path only grows: once past the least, it stays past)
        if (!pathDone) {
            path += std::fabs(state.h);
            pathDone = path > minimumPath;
        }
        // (the machine code tested the moved point already)
        const bool tested = (outcome & NativeHeunStep::kTested) != 0;
        if (threeD)
            visible = levelPlotter || (canvas_.IsPointVisible(p) &&
                                       (!boxed || (tested ? (outcome & NativeHeunStep::kInBox) != 0 : InBox(item, p))));
        if (drawn && !visible) {
            BreakCurve();
            drawn = false;
        }
        if (!visible && BlankStepEnds(drewAny)) break;
        if (visible && (cont || landed)) {
            if (drawn) {
                canvas_.DrawTrajectorySegment(p, t, s, previousS, colour, dotSize);
                CurveOn(surface, s);
            } else {
                canvas_.ProjectForDrawing(p, t, s);
            }
            drawn = true;
            drewAny = true;
            previousS = s;
        }
        if (polls) key = loop.Poll();
        if (pathDone)
            done = arcLength && (tested ? (outcome & NativeHeunStep::kClosed) != 0
                                        : Manhattan(p, LastTrajectoryPoint) < closedTolerance);
        if (done && visible && closingDrawn) {
            const Vec3 w = LastTrajectoryPoint;
            canvas_.DrawTrajectorySegment(w, t, s, previousS, colour, dotSize);
            CurveOn(surface, s);
        }
    }
    point = p;
    closed = done;
    return key;
}

int SolutionEngine::IntegrateTrajectory(int n, InitialPoint& record, bool& closed, Real& time, std::string* data,
                                        int width, int decimals) {
    PlotItem& item = Item(n);
    const SolutionSettings& st = settings_;
    const bool threeD = st.Dimension == 3;
    const bool parameterPlane = item.Type == kItemIntersection && item.Derivation > 151 && !st.IsLevelPlotter;
    // A piece of a 2D implicit curve found before (its first tracing fixed where it ends) is
    // drawn where it lies whatever the view: traced from its start to its end, also outside the
    // view, and drawn where it is in the view. The view's edge stops only a first tracing.
    const bool keptPiece = !threeD && item.Type == kItemImplicit && !record.Fresh && !parameterPlane;
    const bool arcLength = item.Flag53 != 0, edgeStop = item.Flag52 != 0 && !keptPiece;
    const int lineCode = item.Type == kItemIntersection ? kLineIntersection : threeD ? kLineSpaceTime : kLinePlaneTime;
    const bool timed = lineCode != kLineIntersection;

    // Pen, dot size and the quick trace's steps.
    const int dotSize = canvas_.StroboscopeDotSize();
    std::int64_t quickStepsLeft = kQuickTraceSteps;
    const LineStyle style = PenOf(record);
    const int colour = style.ColourIndex;
    canvas_.SelectPen(style);

    // The field and its stops; the record's letter.
    TrajectoryField field;
    BuildTrajectoryField(n, record, parameterPlane, field);
    if (record.Letter >= 1 && record.Letter < ParamCount) engine_.SetParam(record.Letter, record.LetterValue);
    Real h = TrajectoryStepOf(n);

    EvaluateStartTrees(record);
    LastTrajectoryPoint = record.Start;
    Vec3 p = record.Start;
    Real& T = engine_.Params.values[ParamIndexT].re;
    T = record.T0;
    time = record.T0;
    const Real E = record.End;
    if (record.T0 > E) h = -h;
    const bool backward = h < 0;
    // A start or end time that is no finite number leaves no span to run over (only a damaged
    // document holds one: a run without limit ends at e^42): nothing is drawn.
    if (!std::isfinite(record.T0) || !std::isfinite(E)) {
        canvas_.RestorePen();
        return 0;
    }

    // The drawn point of p: through the plane or space transform, or the surface point.
    auto drawnPoint = [&](const Vec3& point, Vec3& q) {
        q = point;
        if (parameterPlane)
            EvaluateSurfacePoint(n, point, q);
        else
            TransformStartPoint(q);
    };
    Vec3 q;
    drawnPoint(p, q);
    Vec2 s;
    canvas_.ProjectForDrawing(q, T, s);
    Vec2 previousS = s;

    Real closedTolerance = st.ClosedCurveTolerance;
    if (st.QuickTrace) {
        Vec3 v;
        EvaluateField3D(p, field, v);
        if (Norm(v) < 0.1L) closedTolerance *= 6;
    }

    bool drawn = false, zero = false;
    int key = 0;
    closed = false;
    bool cont = (keptPiece || IsInView(st.View, s)) && StopsAllow(*this, field, p);
    bool visible = cont && (!keptPiece || IsInView(st.View, s));
    if (threeD) visible = canvas_.IsPointVisible(parameterPlane ? q : p);
    Real path = 0, strobe = T;
    BeginCurve(style);

    if (visible) {
        CurveTo(s);
        drawn = true;
        if (data)
            AppendDataLine(*data, lineCode, width, decimals, timed ? &T : nullptr, q);
        else if (st.Stroboscope)
            canvas_.DrawTrajectorySegment(q, T, s, previousS, colour, dotSize);
    }

    LoopControl loop = RunControl();
    if (sharedSteps_) loop.StepsLeft = std::min(std::max<std::int64_t>(*sharedSteps_, 0), loop.StepsLeft);
    const std::int64_t stepsBefore = loop.StepsLeft;
    const StepRules rules = RulesOf(field, arcLength, edgeStop, parameterPlane);
    // Whether TransformStartPoint can change or refuse a point in this window.
    const bool transforms = st.LogMode <= 0 && st.UsesPointTransform;
    const bool forward = st.LiveDrawing && !st.Stroboscope && (item.Type == kItemOdeDxDt || item.Type == kItemOdeSystem3D);
    const bool againstTime = st.ProjectionMode == st.Dimension + 9;
    const Real strobeStep = backward ? -st.StroboscopeInterval : st.StroboscopeInterval;
    Vec3 previous = p;
    // Only drawing against time and forwarding read the point before the step.
    const bool keepsPrevious = againstTime || forward;
    // The time of the last stroboscope dot; a run interrupted between two dots ends at it, so
    // that a second run shows the same dots.
    Real lastStrobe = strobe;
    bool interrupted = false;
    // Whether the run has drawn a point (its pieces of curve may have ended since).
    bool drewAny = drawn;
    // A plain run (drawn, without the stroboscope, a point transform, a parameter plane, a kept
    // piece, drawing against time, watch mode or a quick trace) takes the same steps and draws the
    // same points in a loop of its own: the time in a variable of the loop (the parameter T
    // follows it), the rules read once and the surface taken once.
    const bool plain = !data && !st.Stroboscope && !st.UsesPointTransform && !parameterPlane && !keptPiece &&
                       !againstTime && !st.LiveDrawing && !st.QuickTrace;
    if (plain) {
        const PlainRun run{E, closedTolerance, colour, dotSize, threeD, arcLength};
        key = runPlain(run, item, field, rules, loop, p, h, path, s, previousS, drawn, visible, zero, cont, closed);
    } else {
        while (cont && !zero && !closed && key != kStopKey) {
            if (!loop.Spend()) break;
            int innerKey = 0;
            bool landed = false;
            if (st.Stroboscope) {
                // Steps up to the next strobe time, toward the end time, polling keys on the way.
                Real hs = h;
                lastStrobe = strobe;
                strobe += strobeStep;
                bool inner = true;
                while (inner) {
                    step<false>(rules, field, p, hs, T, strobe, zero, inner);
                    if (!inner) break;
                    innerKey = PollStep(loop);
                    if (innerKey == kStopKey || !loop.Spend()) {
                        interrupted = true;
                        cont = false;
                        break;
                    }
                }
                path += std::fabs(hs);
            } else {
                const bool cut = step<false>(rules, field, p, h, T, E, zero, cont);
                path += std::fabs(h);
                // The step cut to land on the end time ends the run and is drawn.
                landed = cut && T != time;
            }

            if (threeD) {
                // The point itself, or on a parameter plane the surface's point at it.
                Vec3 surfacePoint;
                if (parameterPlane) EvaluateSurfacePoint(n, p, surfacePoint);
                const Vec3& w = parameterPlane ? surfacePoint : p;
                visible = st.IsLevelPlotter || (canvas_.IsPointVisible(w) && (st.SectionAxis > 0 || InBox(item, w)));
            } else if (keptPiece) {
                Vec3 w = p;
                Vec2 at;
                const bool mapped = TransformStartPoint(w);
                canvas_.ProjectForDrawing(w, T, at);
                visible = mapped && IsInView(st.View, at);
            }
            if (drawn && !visible) {
                BreakCurve();
                drawn = false;
            }
            q = p;
            if (visible && transforms && !TransformStartPoint(q)) visible = false;
            if (!visible && BlankStepEnds(drewAny)) break;
            if (visible && (cont || landed)) {
                drewAny = true;
                if (parameterPlane) EvaluateSurfacePoint(n, p, q);
                if (drawn) {
                    if (data)
                        AppendDataLine(*data, lineCode, width, decimals, timed ? &T : nullptr, q);
                    else if (againstTime)
                        canvas_.DrawStepAgainstT(time, T, q, previous, style);
                    else {
                        canvas_.DrawTrajectorySegment(q, T, s, previousS, colour, dotSize);
                        CurveTo(s);
                    }
                } else {
                    canvas_.ProjectForDrawing(q, T, s);
                }
                drawn = true;
                if (st.UsesPointTransform) visible = IsInView(st.View, s);
                previousS = s;
                if (forward) canvas_.ForwardTrajectoryPoint(time, T, previous, p, record.Pen);
            }

            if (innerKey == kStopKey)
                key = kStopKey;
            else if (interrupted)
                key = 0;
            else if (!st.Animating)
                key = loop.Poll();
            // A quick trace ends after its steps as if S had been pressed: the same curve on every
            // machine, however fast.
            if (st.QuickTrace && --quickStepsLeft <= 0) key = kStopKey;
            // A run that S has ended does not pause; S ends the pause too.
            if (st.LiveDrawing && key != kStopKey && !interrupted)
                if (const int paused = canvas_.WatchPause(st.TrajectoryDelay, PauseEnds::AtStop)) key = paused;

            if (path > st.MinimumPath) closed = arcLength && Manhattan(p, LastTrajectoryPoint) < closedTolerance;
            if (closed && visible && !st.IsTimeWindow) {
                Vec3 w;
                drawnPoint(LastTrajectoryPoint, w);
                if (data)
                    AppendDataLine(*data, lineCode, width, decimals, timed ? &T : nullptr, w);
                else {
                    canvas_.DrawTrajectorySegment(w, T, s, previousS, colour, dotSize);
                    CurveTo(s);
                }
            }
            // The last dot is the first at or past the end time (at: a second run ends where the
            // first one fixed the end).
            if (st.Stroboscope && (backward ? strobe <= E : strobe >= E)) cont = false;
            time = T;
            if (keepsPrevious) previous = p;
        }
    }

    EndCurve();
    if (sharedSteps_) *sharedSteps_ -= stepsBefore - loop.StepsLeft;
    if (record.Fresh) {
        record.End = interrupted ? lastStrobe : T;
        record.Fresh = 0;
    }
    time = T;
    canvas_.RestorePen();
    LastTrajectoryPoint = p;
    if (item.Type == kItemOdeDxDt || item.Type == kItemOdeSystem3D) canvas_.StartTrajectory(n, record);
    return key;
}

int SolutionEngine::PlotTrajectoriesOf(int n) {
    std::vector<InitialPoint*> records;
    for (InitialPoint* r = Item(n).SubCurves.get(); r; r = r->Next) records.push_back(r);
    const SolutionSettings& st = settings_;
    const bool filter = st.IsLevelPlotter && st.SectionAxis > 0 && !st.SectionFilterOff;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        InitialPoint& record = **it;
        if (filter && (record.Method != st.SectionAxis ||
                       !(std::fabs(InitialPointCoordinate(record) - st.SectionValue) < st.SectionTolerance)))
            continue;
        bool closed = false;
        Real time = 0;
        if (const int key = IntegrateTrajectory(n, record, closed, time, nullptr, 10, 5)) return key;
    }
    return 0;
}

int SolutionEngine::TrajectoryPointAt(int n, InitialPoint& record, Real t, Vec3& out) {
    PlotItem& item = Item(n);
    TrajectoryField field;
    BuildTrajectoryField(n, record, false, field);
    field.Stops[1].reset();
    field.StopPrograms[1].Build(nullptr);
    if (record.Letter >= 1 && record.Letter < ParamCount) engine_.SetParam(record.Letter, record.LetterValue);
    const Real computed = DividedStep(settings_.BaseStep, item.StepDivisor);
    // The kept step is 0 until the item has been drawn.
    Real h = settings_.LogMode < 1 && item.Values[15] > 0 ? item.Values[15] : computed;
    EvaluateStartTrees(record);
    out = record.Start;
    Real& T = engine_.Params.values[ParamIndexT].re;
    T = record.T0;
    if (record.End < record.T0) h = -h;
    // Held to the record's span.
    const Real low = std::fmin(record.T0, record.End), high = std::fmax(record.T0, record.End);
    if (t < low) t = low;
    if (t > high) t = high;

    // No span to run over: the start.
    bool cont = std::isfinite(record.T0) && std::isfinite(record.End) && !std::isnan(t), zero = false;
    if (cont && field.StopPrograms[0].Tree()) cont = IsOutsideRegion(out, field.StopPrograms[0]);
    LoopControl loop = RunControl();
    int key = 0;
    const StepRules rules = RulesOf(field, item.Flag53 != 0, item.Flag52 != 0, false);
    while (cont && !zero && key != kStopKey) {
        // Out of steps short of t: the point reached is not the solution's point at t.
        if (!loop.Spend()) return kTooManySteps;
        step<false>(rules, field, out, h, T, t, zero, cont);
        key = PollStep(loop);
    }
    return key;
}

int SolutionEngine::ComputeTrajectoryEnd(int n, InitialPoint& record, Vec3& out, Real& time, bool useRecordEnd) {
    ParamGuard params(engine_.Params);
    const Real end = record.End;
    const std::uint8_t fresh = record.Fresh;
    if (!useRecordEnd) record.End = time;
    bool closed = false;
    const int key = IntegrateTrajectory(n, record, closed, time, nullptr, 10, 5);
    if (!useRecordEnd) {
        record.End = end;
        record.Fresh = fresh;
    }
    out = LastTrajectoryPoint;
    return key;
}

}  // namespace marlith
