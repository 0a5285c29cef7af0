// Start records of the solution engine, the commands that add and query trajectories, the seed
// search of the level plotter, and the text tables of solutions.

#include <functional>
#include <memory>
#include <utility>

#include "analysis/core/solution_engine.h"
#include "base/text_helpers.h"
#include "document/core/item_kinds.h"
#include "formula/core/constants.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"

namespace marlith {

// ---- start records ---------------------------------------------------------------------------

namespace {

// Hands the record to the item's list and returns the list's head, which is the record just added,
// so callers can keep editing it through the reference.
InitialPoint& Push(PlotItem& item, std::unique_ptr<InitialPoint> record) {
    PushInitialPoint(item.SubCurves, std::move(record));
    return *item.SubCurves;
}

// A record made through InitInitialPoint with kind, selectors, method and letter narrowed to
// 16-bit fields; each New*Record then fills in the start, time span, step and pen it needs.
std::unique_ptr<InitialPoint> Fresh(int kind, int selX, int selY, int selZ, int method, int letter) {
    auto r = std::make_unique<InitialPoint>();
    InitInitialPoint(*r, std::int16_t(kind), std::int16_t(selX), std::int16_t(selY), std::int16_t(selZ),
                     std::int16_t(method), std::int16_t(letter), 1);
    return r;
}

// Colour and width narrowed to 16 bits, with the third field 0 for a solid line.
ItemPen Pen(int colour, int width) { return ItemPen{std::int16_t(colour), std::int16_t(width), 0}; }

}  // namespace

// Any direction that is not negative counts as forward here. For example, t0 = 2 and duration 5
// give End = 7 forward and End = -3 backward, and a negative duration becomes BigValue. Only a
// letter of 1 or above records the parameter's current value; any other letter records 0.
InitialPoint& SolutionEngine::NewTrajectoryRecord(int n, const Vec3& p, Real t0, int direction, int selX, int selY,
                                                  int selZ, int code, int letter, int width, Real duration) {
    PlotItem& item = Item(n);
    auto r = Fresh(item.Type, selX, selY, selZ, code, letter);
    if (duration < 0) duration = BigValue;
    r->Start = p;
    r->T0 = t0;
    r->End = direction < 0 ? t0 - duration : t0 + duration;
    r->LetterValue = letter >= 1 ? engine_.GetParam(letter) : 0;
    r->Step = 0;
    r->Pen = Pen(settings_.TrajectoryColour, width);
    return Push(item, std::move(r));
}

// A slope record has no selectors or letter, and spans the fixed times 0 to 20 with the given step
// h.
InitialPoint& SolutionEngine::NewSlopeRecord(int n, const Vec3& p, Real h, int colour, int method, int width) {
    auto r = Fresh(kItemOdeDyDx, kNoSelector, kNoSelector, kNoSelector, method, -1);
    r->Start = p;
    r->T0 = 0;
    r->End = 20;
    r->Step = h;
    r->Pen = Pen(colour, width);
    return Push(Item(n), std::move(r));
}

// For a recursion, End holds the last term number and T0 is term 0; the method and letter are -1.
InitialPoint& SolutionEngine::NewSequenceRecord(int n, const Vec3& p, int colour, int width, Real lastTerm) {
    auto r = Fresh(kItemRecursion, kNoSelector, kNoSelector, kNoSelector, -1, -1);
    r->Start = p;
    r->T0 = 0;
    r->End = lastTerm;
    r->Pen = Pen(colour, width);
    return Push(Item(n), std::move(r));
}

// The order goes into the letter slot of Fresh, and End is fixed at 50. Start is left as Fresh
// made it, because the start values come from the compiled list.
InitialPoint& SolutionEngine::NewXdotRecord(int n, const std::string& values, ExprTree compiledValues, Real t0,
                                            Real h, int order, int method, int width) {
    auto r = Fresh(kItemOdeOrderN, kNoSelector, kNoSelector, kNoSelector, method, order);
    r->T0 = t0;
    r->End = 50;
    r->Step = h;
    r->Pen = Pen(settings_.TrajectoryColour, width);
    r->Texts[0] = values;
    r->Trees[0] = std::move(compiledValues);
    return Push(Item(n), std::move(r));
}

// Walks the whole list, so every record of the item takes the colour, including records added
// earlier.
void SolutionEngine::SetTrajectoryColour(int n, int colour) {
    for (InitialPoint* r = Item(n).SubCurves.get(); r; r = r->Next) r->Pen.Colour = std::int16_t(colour);
}

void SolutionEngine::SetTrajectoryPenWidth(int n, int width) {
    for (InitialPoint* r = Item(n).SubCurves.get(); r; r = r->Next) r->Pen.Width = std::int16_t(width);
}

// ---- commands and queries --------------------------------------------------------------------

int SolutionEngine::AddTrajectory(int n, const Vec3& p, Real t0, int direction, int selX, int selY, int selZ,
                                  int code, int letter, int width, Real duration) {
    // Restores the parameters on return, so the runs' changes to T, X, Y, Z and the letter do not
    // leak to the caller.
    ParamGuard params(engine_.Params);
    int forward = 0, backward = 0;
    bool closed = false;
    Real time = 0;
    // Direction 0 runs forward first, and direction -1 skips this block.
    if (direction >= 0) {
        InitialPoint& r = NewTrajectoryRecord(n, p, t0, +1, selX, selY, selZ, code, letter, width, duration);
        forward = IntegrateTrajectory(n, r, closed, time, nullptr, 10, 5);
    }
    // With direction -1 the forward code stays 0 and closed stays false, so the backward run
    // always happens. A closed forward curve needs no backward half.
    if (direction <= 0 && forward != kStopKey && !closed) {
        InitialPoint& r = NewTrajectoryRecord(n, p, t0, -1, selX, selY, selZ, code, letter, width, duration);
        // The backward run's closure is reported in its own flag and is not used, because only the
        // forward closure decides whether to go on.
        bool backClosed = false;
        backward = IntegrateTrajectory(n, r, backClosed, time, nullptr, 10, 5);
    }
    return forward == kStopKey || backward == kStopKey ? kStopKey : 0;
}

// A point whose projection has no pixel counts as not drawn. Otherwise the 3x3 block of 9 pixels
// around it is tested.
bool SolutionEngine::IsPointAlreadyDrawn(const Vec3& p, const TColor* colour) {
    Vec2 s;
    canvas_.ProjectForDrawing(p, 0, s);
    TPoint pixel;
    if (!canvas_.PixelOf(s, pixel)) return false;
    const TColor background = canvas_.BackgroundColour();
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const TColor c = canvas_.PixelAt(TPoint(pixel.x + dx, pixel.y + dy));
            if (colour ? c == *colour : !(c == background)) return true;
        }
    return false;
}

// Lays out a fresh program on each call; a caller that searches many times should use the
// EvalProgram overload.
bool SolutionEngine::FindSignChange(ExprNode* F, const Vec3& corner, const Vec3& size, Vec3& out) {
    EvalProgram program(F);
    return FindSignChange(program, corner, size, out);
}

bool SolutionEngine::FindSignChange(EvalProgram& program, const Vec3& corner, const Vec3& size, Vec3& out) {
    // The bisection stops below a ten-thousandth of a pixel's width plus height. For example, 0.01
    // units per pixel on both axes give eps = 2e-6.
    const Real eps = (settings_.View.unitsPerPixelX + settings_.View.unitsPerPixelY) * Real(0.0001);
    // The sign of F at a point: whether its real part is > 0; false when it cannot be evaluated.
    auto signAt = [&](const Vec3& point, bool& positive) {
        SetXYZ(point);
        if (!program.Tree() || !program.Run(engine_)) return false;
        positive = program.Tree()->value.re > 0;
        return true;
    };
    // Between 0 and 1 from the window's generator (the program's when it has none), as
    // RandomBetween does.
    const std::function<int()>& generator = settings_.RandomNumber;
    // A generator value k from 0 to 999999 maps to the centre of the k-th of a million equal
    // cells. For example, k = 0 gives 5e-7 and k = 999999 gives 0.9999995.
    auto unit = [&] {
        if (!generator) return RandomBetween(0, 1);
        const int k = generator() % 1000000;
        return Real(2 * k + 1) * Real(5e-7);
    };
    auto randomPoint = [&] {
        const Real x = corner.x + unit() * size.x;
        const Real y = corner.y + unit() * size.y;
        const Real z = corner.z + unit() * size.z;
        return Vec3(x, y, z);
    };
    // A pair is skipped when either end cannot be evaluated or both ends have the same sign. Such
    // a pair still uses up one of the 15 tries.
    for (int tries = 0; tries < kSignChangeTries; ++tries) {
        Vec3 a = randomPoint();
        Vec3 b = randomPoint();
        bool sa = false, sb = false;
        if (!signAt(a, sa) || !signAt(b, sb) || sa == sb) continue;
        bool bisected = true;
        int halvings = 0;
        // out is written before each midpoint is tested. It may therefore be changed even when the
        // search ends with false.
        do {
            const Vec3 m = Vec3Midpoint(a, b);
            out = m;
            bool sm = false;
            // A midpoint where F fails abandons this pair, and the next try starts from two new
            // random points.
            if (!signAt(m, sm)) {
                bisected = false;
                break;
            }
            (sm == sa ? a : b) = m;
            // With no width left to halve (a view of zero size), the midpoint stands.
        } while (Vec3ManhattanDistance(a, b) > eps && ++halvings < kSignChangeBisections);
        if (bisected) return true;
    }
    return false;
}

// ---- tables ----------------------------------------------------------------------------------

void SolutionEngine::AppendDataLine(std::string& buffer, int code, int width, int decimals, const Real* leading,
                                    const Vec3& p) {
    // Only x and y come back from logarithmic coordinates; z is written as it stands.
    Vec3 values = p;
    if (settings_.LogMode > 0) {
        Vec2 xy(p.x, p.y);
        canvas_.FromLogCoordinates(xy);
        values.x = xy.x;
        values.y = xy.y;
    }
    DataLineCode(buffer, code, width, decimals, leading, values, settings_.ColumnSeparator);
}

// A type with no kind entry, or a kind without a solution, appends nothing. The runs' key codes
// are dropped, so a stopped run leaves the rows written so far.
void SolutionEngine::SolveEntry(std::string& buffer, int n, InitialPoint& record, int width, int decimals) {
    const ItemKind* kind = FindItemKind(Item(n).Type);
    switch (kind ? kind->solution : SolutionMethod::None) {
        case SolutionMethod::Trajectory: {
            bool closed = false;
            Real time = 0;
            IntegrateTrajectory(n, record, closed, time, &buffer, width, decimals);
            break;
        }
        case SolutionMethod::Slope: canvas_.DrawSlopeSolution(n, record, &buffer, width, decimals); break;
        case SolutionMethod::Sequence: PlotSequence(n, record, &buffer, width, decimals); break;
        case SolutionMethod::Xdot: PlotXdotSolution(n, record, &buffer, width, decimals); break;
        case SolutionMethod::None: break;
    }
}

// The lower bound is evaluated once, before any row, and the ParamGuard undoes the X that the
// integrations set.
void SolutionEngine::TabulateIndefiniteIntegral(std::string& buffer, int n, int width, int decimals) {
    constexpr Real kDensity = 40;  // Simpson sub-intervals per unit of length
    constexpr int kVariableX = ParamIndexX;
    const PlotItem& item = Item(n);
    ExprNode* integrand = item.Trees[1].get();
    ExprNode* lower = item.Trees[0].get();
    ParamGuard params(engine_.Params);
    if (!integrand || !lower || !engine_.Evaluate(lower)) return;
    const Real a = lower->value.re;
    const int steps = item.TableSteps;
    Real x = item.SavedFrom, F = 0;
    // Each integral takes a step of the table's budget and a key after each of its own steps: S
    // ends the table at the last row integrated whole.
    LoopControl loop = RunControl();
    const LoopStopHook stop(engine_.StopRequested, loop, [this, &loop] { return PollStep(loop); });
    // The first row is the integral from a to SavedFrom. With a = 1 and SavedFrom = 3 it covers
    // 1..3, and later rows add to it. A failed integral ends the table without a row.
    if (!engine_.SimpsonIntegral(integrand, kVariableX, a, x, kDensity, F)) return;
    DataLineCode(buffer, kLinePlane, width, decimals, nullptr, Vec3(x, F, 0), settings_.ColumnSeparator);
    // A table with fewer than 1 step has only the first row.
    if (steps < 1) return;
    const Real step = (item.SavedTo - item.SavedFrom) / steps;
    // Each row integrates the formula afresh: a key after each, and S ends the table there.
    for (int i = 1; i <= steps && loop.Spend() && PollStep(loop) != kStopKey; ++i) {
        // The last row lands exactly on SavedTo instead of summing steps. For example, SavedFrom
        // 0, SavedTo 1 and 4 steps give rows at 0, 0.25, 0.5, 0.75 and 1, which is TableSteps + 1
        // rows.
        const Real next = i == steps ? item.SavedTo : x + step;
        Real piece = 0;
        if (!engine_.SimpsonIntegral(integrand, kVariableX, x, next, kDensity, piece)) return;
        // F adds up the pieces, so each row holds the integral from a to its x without integrating
        // again from a.
        F += piece;
        x = next;
        DataLineCode(buffer, kLinePlane, width, decimals, nullptr, Vec3(x, F, 0), settings_.ColumnSeparator);
    }
}

}  // namespace marlith
