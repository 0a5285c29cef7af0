#pragma once
// The solution engine of a plot window: trajectories of differential equations (210 in the
// plane, 310 in space, 317 intersection curves traced as the solution of a field, and the level
// plotter's tracings of 204 and 305), recursions (212, 312), n-th order equations (220), their
// start records, data lines and queries.
//
// Trajectories advance with an improved Euler (Heun) step whose time step shrinks where the field
// is strong (dt = h / (|v| + 1)), or covers a path of h in arc-length mode (dt = h / |v|). A run
// from a start record ends at the record's end time (the step that would pass it is cut to land
// on it), at a stop formula, at the view edge (with the item's edge stop), at a vanishing field
// or a reversal of the field, when the curve closes (arc-length mode), on S, and, like a stop
// rule, after the settings' step budget or at a step too small to advance the time (T + dt ==
// T). A record's first run fixes its end time to the time where it stopped, so every later run
// covers the same span.
//
// Formulas are sampled through flat evaluation programs (EvalProgram). The parameters T (time
// or term number) and X, Y, Z (the current point) are left as the last step set them, and a
// record's letter keeps its value; callers that must not disturb them save and restore the
// parameters around the call.
//
// Results of the runs are key codes: 0, the key that stopped the run (kStopKey for S and the
// interrupting events), or the codes the n-th order run documents. The loop control's key poll
// is asked once per step (never while an animation runs; the window's poll reports the
// interrupting events as S), and its budget bounds the steps of each run.

#include <array>
#include <cstdint>
#include <string>

#include "analysis/core/field_entry.h"
#include "analysis/core/solution_canvas.h"
#include "base/vectors.h"
#include "document/core/data_lines.h"
#include "document/core/inventory.h"
#include "document/core/loop_control.h"
#include "formula/core/eval_program.h"
#include "formula/core/expr_node.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"

namespace marlith {

class FormulaEngine;

// ---- the field of one run ----

// The trees of one integration: the three field components and up to two stop formulas, each
// with its flat program. All are owned here and freed with it.
struct TrajectoryField {
    TrajectoryField() = default;
    TrajectoryField(const TrajectoryField&) = delete;
    TrajectoryField& operator=(const TrajectoryField&) = delete;

    // A component whose selector is negative is the constant 0 (no tree, Zero set); a selected
    // tree that is empty makes the field undefined everywhere.
    std::array<ExprTree, 3> Components;
    std::array<bool, 3> Zero{};
    std::array<ExprTree, 2> Stops;

    // Lays out the programs; call after the trees are in place.
    void BuildPrograms();

    std::array<EvalProgram, 3> ComponentPrograms;
    std::array<EvalProgram, 2> StopPrograms;
    // Components that are plain numbers (or Zero) are not evaluated: their values.
    std::array<bool, 3> IsConstant{};
    std::array<Real, 3> Constant{};
    // Components that are a letter alone are read from the parameter (as the evaluator reads a
    // leaf): its index, or -1.
    std::array<int, 3> Letter{-1, -1, -1};
    // The components at one point in one call (see field_entry.h); made by BuildPrograms.
    FieldEntry Entry;
};

// Steps where a sign change is bisected at most (each halves the interval).
constexpr int kSignChangeBisections = 400;
// Pairs of points FindSignChange tries.
constexpr int kSignChangeTries = 15;

// Codes of the n-th order run besides 0 and the keys.
constexpr int kXdotUndefinedStart = 1;  // the right side cannot be evaluated at the start
constexpr int kXdotWrongRecord = 6;     // not an n-th order record, or an order outside 1..10
// The highest derivative the table of an n-th order equation holds.
constexpr int kXdotHighestOrder = 10;

// The point's coordinates into the variables X, Y (and Z in a 3D window) of the engine, or x + iy
// into Z while it evaluates in complex arithmetic.
inline void SetPointVariables(FormulaEngine& engine, Real x, Real y, Real z, int dimension) {
    auto& v = engine.Params.values;
    if (engine.ComplexEval) {
        v[ParamIndexZ] = Complex(x, y);
        return;
    }
    v[ParamIndexX].re = x;
    v[ParamIndexY].re = y;
    if (dimension == 3) v[ParamIndexZ].re = z;
}
inline void SetPointVariables(FormulaEngine& engine, const Vec3& p, int dimension) {
    SetPointVariables(engine, p.x, p.y, p.z, dimension);
}

// A copy of tree in which X stands for 10^X when the x axis is logarithmic and Y for 10^Y when
// the y axis is; for channel 'X' ('Y') on such an axis the copy is also multiplied by
// (1/ln 10) 0.1^X (0.1^Y): dx/dt = f becomes d(log x)/dt = f / (x ln 10). Null for null.
ExprTree CloneTreeForLogAxes(FormulaEngine& engine, bool logX, bool logY, const ExprNode* tree, char channel);

class SolutionEngine {
public:
    SolutionEngine(FormulaEngine& engine, Inventory& inventory, SolutionCanvas& canvas,
                   const SolutionSettings& settings, const LoopControl& loop);

    const SolutionSettings& Settings() const { return settings_; }
    SolutionCanvas& Canvas() { return canvas_; }
    SolutionSettings& Settings() { return settings_; }
    // The start of the record being integrated during a run, its final point afterwards.
    Vec3 LastTrajectoryPoint;

    // ---- evaluation ----
    // X := x, Y := y (real parts) and in 3D Z := z; while the engine evaluates in complex
    // arithmetic Z := x + iy instead, and X and Y are left alone (SetPointVariables).
    void SetXYZ(const Vec3& p) { SetPointVariables(engine_, p, settings_.Dimension); }
    // The stop-formula test: true (the curve may go on) when the formula cannot be evaluated at
    // p or its real part is > 0.
    bool IsOutsideRegion(const Vec3& p, EvalProgram& stop);
    // The field at (x, y): X, Y (and while evaluating in complex arithmetic Z = x + iy) set, both
    // programs run; (0, 0) and false when either fails.
    bool EvaluateField2D(Real x, Real y, EvalProgram& fx, EvalProgram& fy, Vec2& out);
    // The field at p; (0, 0, 0) and false when a component fails.
    bool EvaluateField3D(const Vec3& p, TrajectoryField& field, Vec3& out);
    // The point of the parametric surface of item n at (t, u) = (p.x, p.y): its trees 0, 1, 2
    // with T and U set (and then restored); the zero vector when one fails.
    void EvaluateSurfacePoint(int n, const Vec3& p, Vec3& out);
    // A formula-started record (Kind >= 1000) takes its start point and time from its four
    // trees (in a logarithmic-axes window the point's (x, y) through the point transform); a
    // tree that cannot be evaluated leaves its value as it was. Other records are left alone.
    void EvaluateStartTrees(InitialPoint& record);
    // A copy of tree in which X stands for 10^X on a logarithmic x axis and Y for 10^Y on a
    // logarithmic y axis; for channel 'X' ('Y') on such an axis the copy is also multiplied by
    // (1/ln 10) 0.1^X (0.1^Y): dx/dt = f becomes d(log x)/dt = f / (x ln 10). Null for null.
    ExprTree CloneForLogAxes(const ExprNode* tree, char channel);
    // The 2D plane point transform, or the 3D one, of a start point; with logarithmic axes the
    // point is already in the window's coordinates (true, unchanged).
    bool TransformStartPoint(Vec3& p) {
        // Only logarithmic-axes and mapping range windows transform their points.
        return settings_.LogMode > 0 || !settings_.UsesPointTransform || transformPoint(p);
    }
    // The projected point lies in the view.
    bool IsProjectedPointInView(const Vec3& p);

    // ---- trajectories ----
    // The field of a record of item n: components by the record's selectors (negative: 0; 0..6
    // the item's tree; 8..14 minus the tree of selector - 8), stop formula A the item's tree 3
    // when it has a condition, B the implicit stop k - |F| of 204 and 305; in the parameter-plane
    // mode of 317 the rectangle of its parameters. In a logarithmic-axes window the x and y
    // components and the stops go through CloneForLogAxes.
    void BuildTrajectoryField(int n, const InitialPoint& record, bool parameterPlane, TrajectoryField& field);
    // One Heun step (see the header comment): p, h and the parameter T advance, the step that
    // would pass `end` is cut to land on it (h shrinks) and clears `cont`; a stop formula, the
    // view edge (edgeStop) or a step that cannot advance the time clear `cont` and leave p.
    // `zero` reports a vanishing field (arc-length mode) or a reversal.
    void TrajectoryStep(TrajectoryField& field, Vec3& p, Real& h, Real end, bool& zero, bool& cont, bool arcLength,
                        bool edgeStop, bool parameterPlane);
    // The step of item n's records: the window's base step divided by the item's step divisor
    // (multiplied by its absolute value when negative; 0 counts as 1); kept in Values r15 outside
    // logarithmic-axes windows. A mapping's range window uses the kept step (the base step when
    // none was kept yet).
    Real TrajectoryStepOf(int n);
    // Integrates and draws (or with `data` tabulates) one record of item n; `time` receives the
    // time where it stopped and `closed` whether the curve closed. The key code.
    int IntegrateTrajectory(int n, InitialPoint& record, bool& closed, Real& time, std::string* data, int width,
                            int decimals);
    // Every record of item n, oldest first; the first non-zero code ends it.
    int PlotTrajectoriesOf(int n);
    // The point of the record's solution at time t (held to the record's span), integrated again
    // from its start without drawing; where the solution stops earlier, that point. The key that
    // stopped it (the loop polls keys), or kTooManySteps when the step budget ran out before t
    // (out is then where the budget ended).
    int TrajectoryPointAt(int n, InitialPoint& record, Real t, Vec3& out);
    // Integrates the record (drawing on this engine's canvas) and gives its last point; with
    // `useRecordEnd` clear it runs to `time` and leaves the record as it was. The parameters are
    // restored. The key code.
    int ComputeTrajectoryEnd(int n, InitialPoint& record, Vec3& out, Real& time, bool useRecordEnd);

    // ---- start records ----
    // A fresh trajectory record of item n at the head of its list: Kind the item's type, the
    // selectors, Method = code, the letter with its current value, End = t0 +- duration (a
    // negative duration: no limit, e^42), pen (trajectory colour, width, solid).
    InitialPoint& NewTrajectoryRecord(int n, const Vec3& p, Real t0, int direction, int selX, int selY, int selZ,
                                      int code, int letter, int width, Real duration);
    InitialPoint& NewSlopeRecord(int n, const Vec3& p, Real h, int colour, int method, int width);
    InitialPoint& NewSequenceRecord(int n, const Vec3& p, int colour, int width, Real lastTerm);
    // The n-th order record: the start-value list as text 0 and its compiled list as tree 0.
    InitialPoint& NewXdotRecord(int n, const std::string& values, ExprTree compiledValues, Real t0, Real h,
                                int order, int method, int width);
    // A trajectory forward (direction +1), backward (-1) or both (0, the backward one only when
    // the forward one neither was stopped nor closed); the parameters are restored. kStopKey
    // when either run was stopped, else 0.
    int AddTrajectory(int n, const Vec3& p, Real t0, int direction, int selX, int selY, int selZ, int code,
                      int letter, int width, Real duration);
    void SetTrajectoryColour(int n, int colour);
    void SetTrajectoryPenWidth(int n, int width);
    // Whether the pixel of p or one around it is drawn: any colour but the background, or
    // exactly `colour` when given.
    bool IsPointAlreadyDrawn(const Vec3& p, const TColor* colour);
    // A point where tree F changes sign, bisected from up to 15 random pairs in the box.
    bool FindSignChange(ExprNode* F, const Vec3& corner, const Vec3& size, Vec3& out);
    // The same with F's program, laid out once by a caller that searches many times.
    bool FindSignChange(EvalProgram& F, const Vec3& corner, const Vec3& size, Vec3& out);

    // ---- recursions and n-th order equations ----
    int PlotSequence(int n, InitialPoint& record, std::string* data, int width, int decimals);
    // One step of the n-th order equation on the engine's derivative table and T: 0, or 1 when
    // the right side cannot be evaluated.
    int XdotStep(EvalProgram& rightSide, int method, int order, Real h, std::array<std::array<Real, 11>, 4>& work);
    // The table from the record's start-value list; every entry starts at 0, and a value that
    // cannot be evaluated stays 0. kXdotWrongRecord when the record is not an n-th order one.
    int LoadXdotStartValues(const InitialPoint& record);
    int PlotXdotSolution(int n, InitialPoint& record, std::string* data, int width, int decimals);
    int PlotXdotSolutionsOf(int n);
    // 0 inside the view (edges included), 2 when x lies outside it, 1 when x is inside and y is
    // not.
    int ViewRegionOf(const Vec2& p) const;

    // ---- family loops ----
    int PlotTrajectoryFamily(int n);
    int PlotSequenceFamily(int n);
    int PlotXdotFamily(int n);

    // ---- tables ----
    // Computes the record of item n into the buffer (nothing for other kinds).
    void SolveEntry(std::string& buffer, int n, InitialPoint& record, int width, int decimals);
    // The table of an indefinite integral: x and the integral of tree 1 from tree 0's value to x,
    // for TableSteps + 1 points from SavedFrom to SavedTo. A key is taken after each row: S (or
    // the run's budget spent) ends the table there.
    void TabulateIndefiniteIntegral(std::string& buffer, int n, int width, int decimals);
    // DataLineCode with the window's separator, the coordinates taken back from logarithmic axes.
    void AppendDataLine(std::string& buffer, int code, int width, int decimals, const Real* leading, const Vec3& p);

    // Steps of plain runs that the step's machine code took (the rest ran step by step).
    std::int64_t MachineCodeSteps() const { return machineCodeSteps_; }

    // While a count is shared, every trajectory run takes at most the steps it holds and counts
    // off those it took, besides keeping to its own budget: a search that traces many pieces
    // holds them all to one budget. Null: each run keeps to its own budget alone.
    void ShareStepBudget(std::int64_t* steps) { sharedSteps_ = steps; }
    // While a count of blank steps is shared, every trajectory run counts off the steps it takes
    // to points it does not draw (hidden, outside its box or the view), and a run that has drawn
    // nothing yet ends when the count is spent. The steps it draws are its own budget's alone: a
    // search that traces many pieces is held to one budget where its pieces draw nothing, and
    // draws every piece that shows whole. Null: no count.
    void ShareBlankStepBudget(std::int64_t* steps) { blankSteps_ = steps; }

private:
    std::int64_t machineCodeSteps_ = 0;
    std::int64_t* sharedSteps_ = nullptr;
    std::int64_t* blankSteps_ = nullptr;
    // A step to a point not drawn, in a run that has drawn (or not) before it: true when the run
    // ends there, the shared blank steps spent.
    bool BlankStepEnds(bool drewBefore) { return blankSteps_ && --*blankSteps_ < 0 && !drewBefore; }
    PlotItem& Item(int n) { return inventory_.Items[std::size_t(n)]; }
    // The key taken after a step: kStopKey on an interrupt, else the next key; 0 while animating.
    int PollStep(LoopControl& loop);
    LineStyle PenOf(const InitialPoint& record);
    // The curve of a run on the canvas's surface: its points gathered by the exports (and
    // written in pieces of 2000 points), its legs drawn by the canvas's own steps.
    void BeginCurve(const LineStyle& style);
    void CurveTo(const Vec2& s);
    void CurveOn(DrawingSurface* surface, const Vec2& s);  // nothing without a surface
    void BreakCurve();
    void EndCurve();
    // Each run spends from its own copy of the loop control: every run has the whole budget, so
    // a second run of a record takes the same steps as the first.
    LoopControl RunControl() const { return loop_; }

    // The steps of a run: the rules read once, then each step with the field evaluated inline.
    bool transformPoint(Vec3& p);
    struct StepRules;
    StepRules RulesOf(const TrajectoryField& field, bool arcLength, bool edgeStop, bool parameterPlane);
    // T is the run's clock: the time parameter itself, or with OwnClock a variable of the caller
    // that the step copies into the parameter whenever it advances. True when the step was cut
    // to land on `end`.
    template <bool OwnClock>
    bool step(const StepRules& rules, TrajectoryField& field, Vec3& p, Real& h, Real& T, Real end, bool& zero,
              bool& cont);
    bool fieldAt(const Vec3& p, TrajectoryField& field, Vec3& out);
    // What a plain run of IntegrateTrajectory reads and does not change.
    struct PlainRun {
        Real end, closedTolerance;
        int colour, dotSize;
        bool threeD, arcLength;
    };
    [[gnu::noinline]] int runPlain(const PlainRun& run, const PlotItem& item, TrajectoryField& field,
                                   const StepRules& rules, LoopControl& loop, Vec3& point, Real h, Real path, Vec2 s,
                                   Vec2 previousS, bool drawn, bool visible, bool zero, bool cont, bool& closed);

    FormulaEngine& engine_;
    Inventory& inventory_;
    SolutionCanvas& canvas_;
    SolutionSettings settings_;
    LoopControl loop_;
};

}  // namespace marlith
