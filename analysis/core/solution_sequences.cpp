// Recursions (212, 312) and n-th order equations (220) of the solution engine, and the family
// loops of all solution items.

#include <climits>
#include <cmath>
#include <vector>

#include "analysis/core/solution_engine.h"
#include "base/text_helpers.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"

namespace marlith {

namespace {

// Dots of a sequence go to an output that lists them in chunks of this many, so that no list
// grows with the term count.
constexpr std::size_t kDotChunk = 4096;

// Joining of consecutive terms: 0 dots only, 1 dots joined by segments, 3 segments with
// arrowheads and no dots.
int SequenceMode(const PlotItem& item) {
    if (!item.Opt60) return 0;
    return item.Opt59 ? 3 : 1;
}

// The derivative table may be read up to its highest entry while an n-th order solution runs.
class XdotRange {
public:
    explicit XdotRange(FormulaEngine& e) : e_(e), saved_(e.XdotCount) { e.XdotCount = kXdotHighestOrder; }
    ~XdotRange() { e_.XdotCount = saved_; }
    XdotRange(const XdotRange&) = delete;
    XdotRange& operator=(const XdotRange&) = delete;

private:
    FormulaEngine& e_;
    std::int16_t saved_;
};

// The terms of a real recursion in the plane drawn as dots, in a window that neither transforms
// its points nor lists its dots: the calls of the general loop of PlotSequence, in its order,
// without the tests and copies that case never needs. In a function of its own, so that the
// formula runs are taken inline and the loop's state stays in registers.
struct PlainDotSequence {
    SolutionEngine& solver;
    SolutionCanvas& canvas;
    FormulaEngine& engine;
    EvalProgram* programs;
    LoopControl& loop;
    int colour, dotSize;
    std::int32_t last;
    bool animating;
    Real closedTolerance;
    bool edgeStop;

    // Draws from p on (lastDrawn: the number of the last term drawn); the key of the last poll.
    [[gnu::noinline]] int Draw(Vec3 p, const Vec3& start, int& lastDrawn) {
        // The run's fixed state and the term count in locals: the canvas's calls cannot reach them,
        // so they need not be read back from memory after each call.
        SolutionCanvas& canvas = this->canvas;
        FormulaEngine& engine = this->engine;
        EvalProgram* const programs = this->programs;
        LoopControl& loop = this->loop;
        const int colour = this->colour, dotSize = this->dotSize;
        const std::int32_t last = this->last;
        const bool animating = this->animating, edgeStop = this->edgeStop;
        const Real closedTolerance = this->closedTolerance;
        int term = lastDrawn;
        auto& v = engine.Params.values;
        // Both formulas there: each term runs them straight (else the first missing one fails).
        const bool both = programs[0].Tree() && programs[1].Tree();
        auto run = [&](int k, Real& value) { return programs[k].Tree() && programs[k].Run(engine, value); };
        const bool closes = closedTolerance > 0;
        // Every term's projection overwrites it: made once, not zeroed again at each term.
        Vec2 s;
        int key = 0;
        bool stop = false, returned = false;
        do {
            if (!loop.Spend()) break;
            ++term;
            canvas.ProjectForDrawing(p, Real(term), s);
            canvas.DrawDot(s, colour, dotSize);
            stop = last <= term || returned;
            bool advanced = false;
            if (!stop) {
                v[ParamIndexX].re = p.x;
                v[ParamIndexY].re = p.y;
                // The values go straight into the term (p is not read again once a formula fails).
                advanced = both ? programs[0].Run(engine, p.x) && programs[1].Run(engine, p.y)
                                : run(0, p.x) && run(1, p.y);
                if (advanced)
                    p.z = 0;
                else
                    stop = true;
            }
            if (!animating) key = loop.Poll();
            if (advanced) {
                // (a distance is never below a tolerance of 0 or less)
                if (closes && std::fabs(p.x - start.x) + std::fabs(p.y - start.y) + std::fabs(p.z - start.z) <
                                  closedTolerance)
                    returned = true;
                if (edgeStop && !solver.IsProjectedPointInView(p)) stop = true;
            }
        } while (!stop && key != kStopKey);
        lastDrawn = term;
        return key;
    }
};

}  // namespace

int SolutionEngine::ViewRegionOf(const Vec2& p) const {
    const ViewBox2D& r = settings_.View.RectInUse();
    if (!(r.xLow <= p.x && p.x <= r.xHigh)) return 2;
    if (!(r.yLow <= p.y && p.y <= r.yHigh)) return 1;
    return 0;
}

// ---- recursions ------------------------------------------------------------------------------

int SolutionEngine::PlotSequence(int n, InitialPoint& record, std::string* data, int width, int decimals) {
    PlotItem& item = Item(n);
    const SolutionSettings& st = settings_;
    const bool space = st.Dimension == 3;
    const int mode = SequenceMode(item);
    EvaluateStartTrees(record);
    Vec3 p = record.Start;
    const Vec3 start = p;

    const LineStyle pen = PenOf(record);
    const int colour = pen.ColourIndex;
    const int dotSize = canvas_.DeviceLineWidth(record.Pen.Width);
    LineStyle joining = pen;
    joining.Width = 1;
    canvas_.SelectPen(joining);

    const std::int32_t N = RoundToInt(record.End);
    const bool listDots = !data && canvas_.CollectsDots();
    std::vector<Vec2> dots;
    auto listDot = [&](const Vec2& s) {
        if (!listDots || !IsInView(st.View, s)) return;
        dots.push_back(s);
        if (dots.size() == kDotChunk) {
            canvas_.WriteDots(dots.data(), dots.size(), dotSize);
            dots.clear();
        }
    };
    if (mode != 0) BeginCurve(pen);

    EvalProgram programs[3];
    for (std::size_t k = 0; k < 3; ++k) programs[k].Build(item.Trees[k].get());
    // The real value of formula k; false when it fails.
    auto run = [&](int k, Real& value) {
        EvalProgram& program = programs[k];
        if (!program.Tree() || !program.Run(engine_, value)) return false;
        return true;
    };
    // The next term from p; false (p unchanged) when a formula cannot be evaluated or, with
    // logarithmic axes, the new point has no image.
    const bool logAxes = st.LogMode > 0;
    auto nextTerm = [&]() {
        auto& v = engine_.Params.values;
        if (!logAxes && !space && !engine_.ComplexEval) {
            // The common case first: a real recursion in the plane (no stores besides the terms').
            v[ParamIndexX].re = p.x;
            v[ParamIndexY].re = p.y;
            Real x, y;
            if (!run(0, x) || !run(1, y)) return false;
            p = Vec3(x, y, 0);
            return true;
        }
        Real x = 0, y = 0, z = 0;
        if (logAxes) {
            Vec2 xy(p.x, p.y);
            canvas_.FromLogCoordinates(xy);
            v[ParamIndexX].re = xy.x;
            v[ParamIndexY].re = xy.y;
            if (!run(0, x) || !run(1, y)) return false;
            Vec2 image(x, y);
            if (!canvas_.TransformPoint(image)) return false;
            p = Vec3(image.x, image.y, 0);
            return true;
        }
        if (engine_.ComplexEval) {
            v[ParamIndexZ] = Complex(p.x, p.y);
            if (!run(0, x) || (space && !run(2, z))) return false;
            y = programs[0].Tree()->value.im;
        } else {
            SetXYZ(p);
            if (!run(0, x) || !run(1, y) || (space && !run(2, z))) return false;
        }
        p = Vec3(x, y, z);
        return true;
    };

    // Drawing state per plotted coordinate: x (the projection), y and z against the term.
    const bool againstTerm = st.ProjectionMode == st.Dimension + 9;
    Vec2 previousS[3];
    bool previousDrawn[3] = {false, false, false};
    const bool complexRun = st.IsComplexWindow && item.Opt55;
    // Settings the loop reads at every term, read once (the canvas's calls cannot change them).
    const bool animating = st.Animating;
    const Real closedTolerance = st.ClosedCurveTolerance;
    const bool edgeStop = item.Flag52 != 0;
    LoopControl loop = RunControl();
    int key = 0, term = -1;
    bool stop = false, returned = false;
    // The common case, a real recursion drawn as dots in the plane of a window that neither
    // transforms its points nor lists its dots, in a loop of its own: the same calls in the same
    // order as the general loop below, without the tests and copies that case never needs.
    const bool plainDots = !data && !space && mode == 0 && !againstTerm && !complexRun && !logAxes &&
                           !st.UsesPointTransform && !listDots && !engine_.ComplexEval;
    if (plainDots) {
        PlainDotSequence run{*this, canvas_, engine_, programs, loop, colour, dotSize, N, animating, closedTolerance,
                             edgeStop};
        key = run.Draw(p, start, term);
        stop = true;
    }
    if (!stop) do {
        if (!loop.Spend()) break;
        ++term;
        const Real t = term;
        if (complexRun) engine_.ComplexEval = true;
        Vec3 q = p;
        TransformStartPoint(q);
        Vec2 s;
        canvas_.ProjectForDrawing(q, t, s);
        const bool drawable = !space || (IsInView(st.View, s) && !canvas_.IsPointHidden(p));
        if (drawable && data) {
            AppendDataLine(*data, space ? kLineSpaceTerm : kLinePlaneTerm, width, decimals, &t, q);
        } else if (drawable) {
            const bool drawn = mode == 3 ? IsInView(st.View, s) : canvas_.DrawDot(s, colour, dotSize);
            listDot(s);
            if (mode != 0 && drawn && previousDrawn[0])
                canvas_.DrawArrow(previousS[0], s, st.ArrowHeadSize, joining, false, mode);
            previousS[0] = s;
            previousDrawn[0] = drawn;
            if (againstTerm) {
                const Real coordinates[3] = {q.x, q.y, q.z};
                for (int k = 1; k < (space ? 3 : 2); ++k) {
                    const Vec2 c(t, coordinates[k]);
                    const bool drawnK = canvas_.DrawDot(c, colour, dotSize);
                    listDot(c);
                    if (item.Opt60 && drawnK && previousDrawn[k]) canvas_.DrawWorldSegment(previousS[k], c, joining);
                    previousS[k] = c;
                    previousDrawn[k] = drawnK;
                }
            }
        }
        if (N <= term || returned) stop = true;
        const bool advanced = !stop && nextTerm();
        if (!stop && !advanced) stop = true;
        if (!animating) key = loop.Poll();
        if (advanced) {
            // (a distance is never below a tolerance of 0 or less)
            const Real fromStart = closedTolerance > 0 ? std::fabs(p.x - start.x) + std::fabs(p.y - start.y) +
                                                             std::fabs(p.z - start.z)
                                                       : 0;
            if (fromStart < closedTolerance) {
                returned = true;
                if (!data && mode != 0 && previousDrawn[0]) {
                    Vec2 back;
                    canvas_.ProjectForDrawing(p, 0, back);
                    canvas_.DrawWorldSegment(previousS[0], back, joining);
                }
            }
            if (space ? !ItemBoxContains(item, p) : edgeStop && !IsProjectedPointInView(p)) stop = true;
        }
    } while (!stop && key != kStopKey);

    if (!dots.empty()) canvas_.WriteDots(dots.data(), dots.size(), dotSize);
    engine_.ComplexEval = false;
    if (mode != 0) EndCurve();
    if (record.Fresh) {
        record.End = term;
        record.Fresh = 0;
    }
    canvas_.RestorePen();
    return key;
}

// ---- n-th order equations --------------------------------------------------------------------

int SolutionEngine::XdotStep(EvalProgram& rightSide, int method, int order, Real h,
                             std::array<std::array<Real, 11>, 4>& work) {
    auto& E = engine_.XdotValues;
    Real& T = engine_.Params.values[ParamIndexT].re;
    const std::size_t m = static_cast<std::size_t>(order);
    auto f = [&]() {
        if (!rightSide.Tree() || !rightSide.Run(engine_, E[m])) return false;
        return true;
    };
    auto& A = work[0];
    for (std::size_t k = 0; k <= m; ++k) A[k] = E[k];
    switch (method) {
        case 0:  // Euler
            for (std::size_t k = 0; k < m; ++k) E[k] = E[k] + h * E[k + 1];
            T = T + h;
            return f() ? 0 : 1;
        case 1:  // modified Euler
            for (std::size_t k = 0; k < m; ++k) E[k] = E[k] + h * E[k + 1];
            T = T + h;
            if (!f()) return 1;
            for (std::size_t k = 0; k < m; ++k) E[k] = A[k] + h * (A[k + 1] + E[k + 1]) / 2;
            return f() ? 0 : 1;
        default: {  // classical Runge-Kutta
            auto& P = work[1];
            auto& Q = work[2];
            auto& R = work[3];
            const Real g = h / 2;
            for (std::size_t k = 0; k < m; ++k) E[k] = A[k] + g * A[k + 1];
            T = T + g;
            if (!f()) return 1;
            P = E;
            for (std::size_t k = 0; k < m; ++k) E[k] = A[k] + g * P[k + 1];
            if (!f()) return 1;
            Q = E;
            T = T + g;
            for (std::size_t k = 0; k < m; ++k) E[k] = A[k] + h * Q[k + 1];
            if (!f()) return 1;
            R = E;
            const Real sixth = Real(1) / 6;
            for (std::size_t k = 0; k < m; ++k)
                E[k] = A[k] + h * (A[k + 1] + 2 * P[k + 1] + 2 * Q[k + 1] + R[k + 1]) * sixth;
            return f() ? 0 : 1;
        }
    }
}

int SolutionEngine::LoadXdotStartValues(const InitialPoint& record) {
    if (record.Kind != kItemOdeOrderN) return kXdotWrongRecord;
    // Only the entries the text gives a value are set: an entry with no part, or with a part
    // that cannot be evaluated, keeps what it held.
    auto& E = engine_.XdotValues;
    const std::string text = record.Texts[0].value_or(std::string());
    std::size_t from = 0;
    for (std::size_t k = 0; k < E.size(); ++k) {
        const std::size_t end = text.find(';', from);
        if (end == std::string::npos) break;
        Real value = 0;
        if (engine_.TextToNumber(text.substr(from, end - from), value) == 0) E[k] = value;
        from = end + 1;
    }
    return 0;
}

int SolutionEngine::PlotXdotSolution(int n, InitialPoint& record, std::string* data, int width, int decimals) {
    PlotItem& item = Item(n);
    const SolutionSettings& st = settings_;
    const int order = record.Letter;
    if (record.Kind != kItemOdeOrderN || order < 1 || order > kXdotHighestOrder) return kXdotWrongRecord;
    XdotRange range(engine_);
    std::array<std::array<Real, 11>, 4> work{};
    const Real h = record.Step;
    const int method = record.Method;
    std::int64_t N = RoundToInt(record.End);
    if (N < 2 || !data) N = INT32_MAX;

    LoadXdotStartValues(record);
    auto& E = engine_.XdotValues;
    Real& T = engine_.Params.values[ParamIndexT].re;
    T = record.T0;
    EvalProgram rightSide(item.Trees[2].get());
    if (!rightSide.Tree() || !rightSide.Run(engine_, E[std::size_t(order)])) return kXdotUndefinedStart;

    const LineStyle pen = PenOf(record);
    canvas_.SelectPen(pen);
    // The drawn point of the graph and where it lies against the view. A time the transform
    // cannot map counts as off the view vertically.
    auto locate = [&](Vec2& point) {
        point = Vec2(T, E[0]);
        if (!canvas_.TransformPoint(point)) return 1;
        return ViewRegionOf(point);
    };
    // Tables list the computed values themselves: no logarithmic conversion.
    auto line = [&](int code) {
        DataLineCode(*data, code, width, decimals, &T, Vec3(E[0], E[1], 0), st.ColumnSeparator);
    };
    Vec2 point;
    int region = locate(point);
    bool inside = region == 0;
    bool stop = !data && (region == 2 || (region == 1 && item.Flag52));
    if (data) line(kLinePlaneTime);
    BeginCurve(pen);
    if (inside) CurveTo(point);

    LoopControl loop = RunControl();
    Vec2 previous = point;
    std::int64_t steps = 0;
    int key = 0;
    while (!stop && key == 0) {
        if (!loop.Spend() || T + h == T) break;
        if (XdotStep(rightSide, method, order, h, work) != 0) break;
        region = locate(point);
        if (!data && (region == 2 || (region == 1 && item.Flag52))) stop = true;
        if (data) {
            line(kLinePlane);
        } else if (inside && region != 0) {
            inside = false;
            BreakCurve();
        } else if (inside) {
            CurveTo(point);
            canvas_.DrawWorldSegment(previous, point, pen);
        } else {
            inside = region == 0;
        }
        previous = point;
        if (++steps >= N) stop = true;
        if (!st.Animating) key = loop.Poll();
        // Any key ends the run, in the pause as well; a run a key has ended does not pause.
        if (st.LiveDrawing && key == 0) key = canvas_.WatchPause(st.TrajectoryDelay, PauseEnds::AtAnyKey);
    }
    EndCurve();
    canvas_.RestorePen();
    return key;
}

int SolutionEngine::PlotXdotSolutionsOf(int n) {
    for (InitialPoint* r = Item(n).SubCurves.get(); r; r = r->Next)
        if (const int code = PlotXdotSolution(n, *r, nullptr, 10, 5)) return code;
    return 0;
}

// ---- family loops ----------------------------------------------------------------------------

namespace {

// One drawing of the item for each value of its family parameter (once without a family); the
// parameter is left at its last value. An item with more than 29,999 points is not drawn in a
// transformed plane.
template <class Member>
int FamilyLoop(FormulaEngine& e, const SolutionSettings& st, const PlotItem& item, Member member) {
    if (st.UsesPointTransform && item.Count34 > 29999) return 0;
    const bool family = item.IsFamily && item.FamilyLetter >= 0 && item.FamilyLetter < ParamCount;
    int count = 0;
    Real step = 0;
    if (family) {
        count = std::abs(int(item.FamilySteps));
        e.SetParam(item.FamilyLetter, item.FamilyFrom);
        if (count > 0) step = (item.FamilyTo - item.FamilyFrom) / count;
    }
    int result = 0;
    for (int i = 0; i <= count && result == 0; ++i) {
        result = member();
        if (family) e.AddToParam(item.FamilyLetter, step);
    }
    return result;
}

}  // namespace

int SolutionEngine::PlotTrajectoryFamily(int n) {
    return FamilyLoop(engine_, settings_, Item(n), [&] {
        const int key = canvas_.DrawDirectionField(n);
        return key ? key : PlotTrajectoriesOf(n);
    });
}

int SolutionEngine::PlotSequenceFamily(int n) {
    return FamilyLoop(engine_, settings_, Item(n), [&] {
        int key = 0;
        for (InitialPoint* r = Item(n).SubCurves.get(); r && key == 0; r = r->Next)
            key = PlotSequence(n, *r, nullptr, 8, 4);
        return key;
    });
}

int SolutionEngine::PlotXdotFamily(int n) {
    if (settings_.UsesPointTransform && Item(n).Count34 > 29999) return 0;
    return PlotXdotSolutionsOf(n);
}

}  // namespace marlith
