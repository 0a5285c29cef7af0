/*
 * Traces one chosen curve of the owner window: a slider or a typed value picks the parameter, and
 * the dialog shows the point, the velocity, the curvature and, in space, the Frenet frame there.
 * Selecting an entry (EntrySelected) prepares the second-derivative trees for that curve. Each
 * slider move or OK runs EvaluateAt, which saves the window's parameters, fills state_ through the
 * intrinsic, integral or general evaluator, and then restores the parameters. ShowCoordinates and
 * ShowVelocityAndFrame format state_ as text. The check boxes choose between average velocity
 * against a base point, instant velocity and the frame, and the mark and Taylor commands add new
 * items to the window at a typed value.
 */
#include "analysis/trace_dialog.h"

#include <cmath>

#include "analysis/point_tools.h"
#include "base/geometry.h"
#include "base/text_helpers.h"
#include "document/core/animation.h"
#include "document/core/derived_items.h"
#include "document/core/intrinsic_curves.h"
#include "document/core/item_kinds.h"
#include "document/core/loop_control.h"
#include "document/derived_ops.h"
#include "document/inventory_ops.h"
#include "formula/core/params.h"
#include "formula/core/tokens.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Messages and strings.
constexpr int kOutOfLimitsMessage = 17;
constexpr int kUndefinedString = 85;     // "indefinido"
constexpr int kCurvatureString = 284;    // "curvatura"
constexpr int kSpeedString = 285;        // "velocidad"
constexpr int kVelocityString = 286;     // "velocidad"
constexpr int kSlopeString = 275;        // "pendiente"
constexpr int kDirectionString = 354;    // "direccion"
// The undefined text is cut to this many characters when it is loaded.
constexpr std::size_t kUndefinedChars = 79;
constexpr std::size_t kParamTextChars = 255;
// Below these a parameter difference, a secant or a speed counts as zero.
constexpr Real kTiny = 1e-16L;
constexpr Real kTinySpeed = 1e-13L;
// The Simpson density of an indefinite integral's value.
constexpr Real kIntegralDensity = 40;
// The degree list offers degrees 0 through 9.
constexpr int kDegreeCount = 10;

// Curves given as y = f(x) and integrals use x itself as their parameter, so they show slopes
// rather than velocity vectors.
bool IsExplicitType(int type) { return type == kItemExplicit || type == kItemIntegral; }

// The sum of absolute components, used only to test whether a vector is zero against kTiny.
Real Manhattan(const Vec3& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }

Real Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vec3 Scaled(const Vec3& v, Real k) { return Vec3(v.x * k, v.y * k, v.z * k); }

// A copy scaled to unit length, or the vector itself when it is too short.
Vec3 Unit(Vec3 v) {
    Vec3 u = v;
    // Vec3Normalize works on the copy. When it fails, the input comes back unchanged, so a zero
    // vector stays zero.
    return Vec3Normalize(u) ? u : v;
}

}  // namespace

// These are the kinds listed when the owner passes none, chosen by the owner's dimension.
const std::int16_t* const kCurveTraceKinds2D = KindsOfTool(kToolTraceList, 2);
const std::int16_t* const kCurveTraceKinds3D = KindsOfTool(kToolTraceList, 3);

DEFINE_RESPONSE_TABLE(TTraceDlg, TComboDlg)
    EV_COMMAND(kTraceAverageCheck, CmToggleVectors),
    EV_COMMAND(kTraceInstantCheck, CmToggleVectors),
    EV_COMMAND(kTraceThickCheck, CmToggleVectors),
    EV_COMMAND(kTraceFrenetCheck, CmToggleVectors),
    EV_COMMAND(kCmTraceTangent, CmTangent),
    EV_COMMAND(kCmTraceMarkPoint, CmMarkPoint),
    EV_COMMAND(kCmTraceBasePoint, CmBasePoint),
END_RESPONSE_TABLE;

// The dialog resource and space_ are both fixed from the owner's dimension at construction, for
// the dialog's whole life.
TTraceDlg::TTraceDlg(TPlot111Win& owner, const std::int16_t* kinds)
    : TComboDlg(&owner, owner.viewState.Dimension == 3 ? "TRACE3" : "TRACE",
                kinds ? kinds : owner.viewState.Dimension == 3 ? kCurveTraceKinds3D : kCurveTraceKinds2D),
      window_(owner),
      space_(owner.viewState.Dimension == 3) {
    listPolynomials = true;
    listDerived = true;
    // Loaded once; every undefined readout shows this text.
    undefined_ = res::LoadString(kUndefinedString).substr(0, kUndefinedChars);
}

TTraceDlg::~TTraceDlg() = default;

// ---- the traced curve ----

int TTraceDlg::Curve() const {
    // Returns -1 when the list is empty or the selected index lies past the window's last item, so
    // callers never index an item that no longer exists.
    const int n = ItemIndex();
    if (LastPosition() < 0 || n < 0 || n > window_.LastIndex()) return -1;
    return n;
}

bool TTraceDlg::IsIntrinsic() const {
    const int n = Curve();
    if (n < 0) return false;
    const int type = window_.Item(n).Type;
    return type == kItemIntrinsic || type == kItemIntrinsic3D;
}

Real TTraceDlg::Lower() const {
    const int n = Curve();
    // With no curve the range is 0..1, which keeps the slider's width nonzero.
    return n < 0 ? 0 : window_.Item(n).RangeFrom.re;
}

Real TTraceDlg::Upper() const {
    const int n = Curve();
    return n < 0 ? 1 : window_.Item(n).RangeTo.re;
}

// The slider's resolution comes from the window's animation settings for the curve-trace slider.
int TTraceDlg::SliderUnits() const { return EffectiveUnits(window_.animation.SliderUnits[kSliderEntryCurveTrace]); }

Real TTraceDlg::ParamFromSlider() const {
    const Real lower = Lower();
    // A linear map from slider position to parameter. For example, range 0..10 with 100 units and
    // position 25 gives 0 + 25 * (10 / 100) = 2.5.
    return lower + GetScrollPos(kTraceSlider) * ((Upper() - lower) / SliderUnits());
}

// The inverse of ParamFromSlider, rounded to the nearest unit; u = 2.5 in 0..10 with 100 units
// gives position 25. A zero-width range leaves the slider where it is.
void TTraceDlg::PlaceSlider(Real u) {
    const Real width = Upper() - Lower();
    if (width == 0) return;
    SetScrollPos(kTraceSlider, RoundToInt(SliderUnits() * ((u - Lower()) / width)));
}

// ---- set-up and selection ----

void TTraceDlg::SetupWindow() {
    TComboDlg::SetupWindow();
    SetCheck(kTraceAverageCheck, 0);
    SetCheck(kTraceInstantCheck, 0);
    if (space_) SetCheck(kTraceFrenetCheck, 0);
    SetCheck(kTraceThickCheck, window_.toolDialogs.ThickVectors ? 1 : 0);
    // With a logarithmic axis only the coordinates remain: the point, tangent and vector controls
    // are hidden, and ShowVelocityAndFrame returns early.
    if (window_.view.logAxes > 0)
        for (int id : {kTraceDegreeLabel, kCmTraceTangent, kCmTraceBasePoint, kCmTraceMarkPoint, kTraceAverageCheck,
                       kTraceInstantCheck, kTraceThickCheck, kTraceDegreeList})
            ShowItem(id, false);
    ClearList(kTraceDegreeList);
    // Degree 1 is selected both in the list and in state_, so the Taylor command starts from the
    // tangent line.
    for (int k = 0; k < kDegreeCount; ++k) AddString(kTraceDegreeList, std::to_string(k));
    SetSelIndex(kTraceDegreeList, 1);
    state_.degree = 1;
    const int units = SliderUnits();
    SetScrollRange(kTraceSlider, 0, units);
    SetScrollPage(kTraceSlider, std::max(1, window_.animation.PageSteps[kSliderEntryCurveTrace]));
    // The slider starts at the middle of its range (100 units gives position 50), and SliderMoved
    // evaluates there at once.
    SetScrollPos(kTraceSlider, units / 2);
    SliderMoved();
    EnableButtons();
}

// Resets the per-curve state: the average-velocity box is cleared, the secant counts as zero and
// the base point is marked pending, so no secant from the previous curve is shown.
void TTraceDlg::EntrySelected() {
    const int n = Curve();
    if (n < 0) return;
    const PlotItem& item = window_.Item(n);
    state_.explicitItem = IsExplicitType(item.Type);
    state_.zeroSecant = true;
    SetCheck(kTraceAverageCheck, 0);
    state_.basePending = true;
    // Intrinsic curves are traced by arc length s, explicit and integral curves by x, and all
    // others by t.
    SetItemText(kTraceParamLabel, IsIntrinsic() ? "s =" : state_.explicitItem ? "x =" : "t =");
    if (!IsIntrinsic()) {
        // Both trees are emptied first. A curve lacking the needed source trees then leaves them
        // empty, and EvaluateSecondDerivative reports zero.
        xSecond_.reset();
        ySecond_.reset();
        FormulaEngine& e = window_.engine;
        // Derives the tree by the given letter and takes ownership of the optimized root; a
        // missing tree leaves out untouched.
        auto derive = [&e](const ExprNode* tree, int letter, ExprTree& out) {
            if (!tree) return;
            ExprNode* root = nullptr;
            e.DeriveAndOptimize(tree, letter, root);
            out.reset(root);
        };
        // For y = f(x), x'' is 0 and y'' is tree 5 derived by x. For an integral, y'' is a copy of
        // its own tree 5. Otherwise trees 4 and 5, the velocity components EvaluateCurve reads,
        // are derived by t.
        if (item.Type == kItemExplicit) {
            xSecond_.reset(ExprNumber(0));
            derive(item.Trees[5].get(), OpLetterX, ySecond_);
        } else if (item.Type == kItemIntegral) {
            xSecond_.reset(ExprNumber(0));
            ySecond_.reset(ExprClone(item.Trees[5].get()));
        } else {
            derive(item.Trees[4].get(), OpLetterT, xSecond_);
            derive(item.Trees[5].get(), OpLetterT, ySecond_);
        }
    }
    // The new curve is evaluated at the slider's current position; the slider is not moved back to
    // the middle.
    const bool defined = EvaluateAt(ParamFromSlider());
    ShowCoordinates(defined);
    ShowVelocityAndFrame();
    EnableButtons();
}

void TTraceDlg::RefreshEntries() {
    TComboDlg::RefreshEntries();
    EnableButtons();
}

// A slider notification of any code re-evaluates the curve, a degree-list change only stores the
// degree, and everything else goes to the base dialog.
void TTraceDlg::EvControlNotify(int id, TNotify code) {
    if (id == kTraceSlider) {
        SliderMoved();
        return;
    }
    if (id == kTraceDegreeList && code == TNotify::SelectionChanged) {
        const int k = GetSelIndex(kTraceDegreeList);
        if (k >= 0) state_.degree = std::int16_t(k);
        return;
    }
    TComboDlg::EvControlNotify(id, code);
}

// ---- evaluation ----

bool TTraceDlg::Eval(ExprNode* tree, Real& out) {
    // A missing tree gives false. Otherwise out takes the root's real part even when evaluation
    // fails, so callers must test the result.
    if (!tree) return false;
    const bool ok = window_.engine.Evaluate(tree);
    out = tree->value.re;
    return ok;
}

// Builds the secant from the base point to the current point, with z only in space. When scale is
// set and average velocity is shown for a parametric curve, the secant is divided by the parameter
// difference: base (0,0) at t=1 and point (4,2) at t=3 give (2,1), length about 2.236.
void TTraceDlg::MeasureSecant(bool zeroTest, bool scale) {
    TraceState& s = state_;
    s.secant = Vec3(s.point.x - s.base.x, s.point.y - s.base.y, space_ ? s.point.z - s.base.z : 0);
    // The zero test uses the difference before any scaling.
    if (zeroTest) s.zeroSecant = Manhattan(s.secant) <= kTiny;
    if (scale && ShowsAverageVelocity() && !s.explicitItem && std::fabs(s.t - s.baseT) > kTiny)
        s.secant = Scaled(s.secant, 1 / (s.t - s.baseT));
    s.secantLength = Length(s.secant);
}

void TTraceDlg::EvaluateSecondDerivative() {
    Real x = 0, y = 0;
    // Both trees must exist and both must evaluate; otherwise the second derivative is zero.
    const bool ok = xSecond_ && ySecond_ && Eval(xSecond_.get(), x) && Eval(ySecond_.get(), y);
    state_.secondDerivative = ok ? Vec2(x, y) : Vec2();
}

bool TTraceDlg::EvaluateIntrinsic(const PlotItem& item, Real u) {
    TraceState& s = state_;
    // The arc length is stored as t, so the parameter readout shows s.
    s.t = u;
    FormulaEngine& e = window_.engine;
    // The walk from arc length 0 takes a key at each step: S ends it, the point undefined.
    LoopControl loop = window_.DrawingLoop();
    bool ok = false;
    if (item.Type == kItemIntrinsic) {
        Vec2 P, T;
        Real k = 0;
        ok = IntrinsicPointAt2D(e, item, u, k, P, T, &loop);
        if (ok) {
            s.point = Vec3(P.x, P.y, 0);
            s.velocity = Vec3(T.x, T.y, 0);
            s.curvature = k;
            // The unit normal to the left.
            s.secondDerivative = Vec2(-T.y, T.x);
        }
    } else {
        Vec3 P, T, N;
        Real k = 0, torsion = 0;
        ok = IntrinsicPointAt3D(e, item, u, k, torsion, P, T, N, &loop);
        if (ok) {
            s.point = P;
            s.velocity = T;
            s.normal = N;
            s.curvature = k;
        }
    }
    // A start or a curvature that cannot be evaluated, or S, leaves nothing defined (nothing of
    // the last evaluation is shown as this one's).
    if (!ok) s.secondDerivative = Vec2();
    // Speed is 1 by definition when the parameter is arc length.
    s.speed = 1;
    MeasureSecant(true, true);
    s.pointDefined = s.velocityDefined = s.curvatureDefined = ok;
    if (space_) s.frameDefined = ok;
    return ok;
}

bool TTraceDlg::EvaluateIntegral(const PlotItem& item, Real u) {
    TraceState& s = state_;
    FormulaEngine& e = window_.engine;
    // The integral starts at the value held in tree 0's root (not evaluated again here).
    const Real a = item.Trees[0] ? item.Trees[0]->value.re : 0;
    // For an integral, t holds the lower bound a and x the upper limit u, so the point is (u, the
    // integral from a to u).
    s.t = a;
    s.point.x = u;
    Real y = 0;
    {
        // The integral from a to u takes a key at each step: S ends it, the point undefined.
        LoopControl loop = window_.DrawingLoop();
        // The hook lets the engine's stop test poll the window's drawing key during the Simpson
        // sum.
        const LoopStopHook stop(e.StopRequested, loop, [this] { return window_.DrawingKey(); });
        s.pointDefined =
            item.Trees[1] && e.SimpsonIntegral(item.Trees[1].get(), ParamIndexX, a, u, kIntegralDensity, y);
    }
    s.point.y = y;
    Real f = 0;
    s.velocityDefined = item.Trees[1] && e.EvaluateAt(item.Trees[1].get(), ParamIndexX, u, f);
    // The integrand value is dy/dx, so the velocity is (1, f) and the speed is sqrt(1 + f
    // squared).
    s.velocity = Vec3(1, f, 0);
    s.speed = Length(s.velocity);
    Real k = 0;
    const bool parentOk = item.Parent >= 0 && item.Parent <= window_.LastIndex();
    ExprNode* curvature = parentOk ? window_.Item(item.Parent).Trees[5].get() : nullptr;
    // The parent item's tree 5 evaluated at u serves as y''. The graph's curvature is y'' / (1 +
    // y' squared)^(3/2): f = 1 and k = 2 give 2 / 2.828, about 0.707.
    s.curvatureDefined = curvature && e.EvaluateAt(curvature, ParamIndexX, u, k);
    const Real root = std::sqrt(f * f + 1);
    s.curvature = k / (root * root * root);
    // The secant is never scaled here, because the integral is traced by x like an explicit curve.
    MeasureSecant(true, false);
    // x'' and y'' at this x, every time: never the values of another curve or position.
    e.SetParam(ParamIndexX, u);
    EvaluateSecondDerivative();
    return s.pointDefined;
}

bool TTraceDlg::EvaluateCurve(int n, Real u) {
    TraceState& s = state_;
    PlotItem& item = window_.Item(n);
    FormulaEngine& e = window_.engine;
    auto& T = item.Trees;
    Real x = 0, y = 0, third = 0;
    // Explicit curves set x and read y from tree 1. The others set t and read x and y from trees 0
    // and 1, plus tree 2 in space or for polar curves, where it is shown as r.
    if (item.Type == kItemExplicit) {
        e.SetParam(ParamIndexX, u);
        x = u;
        s.pointDefined = Eval(T[1].get(), y);
    } else {
        e.SetParam(ParamIndexT, u);
        s.t = u;
        s.pointDefined = Eval(T[0].get(), x) && Eval(T[1].get(), y);
        if (space_ || item.Type == kItemPolar) s.pointDefined = Eval(T[2].get(), third) && s.pointDefined;
    }
    s.point = Vec3(x, y, third);
    s.velocityDefined = false;
    if (s.pointDefined) {
        // Tangent lines of curves and surfaces in space are straight, so their curvature is 0 and
        // they have no frame.
        if (space_ && (item.Derivation == kDerivedCurveTangent || item.Derivation == kDerivedSurfaceTangentLines)) {
            s.curvatureDefined = true;
            s.curvature = 0;
            s.frameDefined = false;
            s.normal = Vec3();
        } else if (space_) {
            // Other space curves get their tangent, normal, speed and curvature from the derived
            // builder, each with its own validity flag.
            const CurveTriple c = WindowDerivedBuilder(window_).EvaluateCurveTriple(n, u);
            s.velocity = c.tangent;
            s.normal = c.normal;
            s.speed = c.speed;
            s.curvature = c.curvature;
            s.velocityDefined = c.velocityOk;
            s.curvatureDefined = c.curvatureOk;
            s.frameDefined = c.normalOk;
        } else {
            // For plane curves, trees 4 and 5 give the velocity and tree 3 the curvature.
            Real vx = 0, vy = 0, k = 0;
            s.velocityDefined = Eval(T[4].get(), vx) && Eval(T[5].get(), vy);
            s.velocity = Vec3(vx, vy, 0);
            s.speed = Length(s.velocity);
            s.curvatureDefined = Eval(T[3].get(), k);
            s.curvature = k;
        }
        // zeroSecant is not recomputed here. It is only cleared below once the secant is nonzero,
        // and it is set again by a new base point or a new entry.
        MeasureSecant(false, true);
        EvaluateSecondDerivative();
    } else {
        // An undefined point leaves a zero secant.
        s.secant = Vec3();
    }
    if (Manhattan(s.secant) > kTiny) s.zeroSecant = false;
    return s.pointDefined;
}

// The item type selects the evaluator, between SaveParams and RestoreParams. Setting x or t for
// the trace therefore leaves the window's parameter values as they were before.
bool TTraceDlg::EvaluateAt(Real u) {
    const int n = Curve();
    if (n < 0) return false;
    const PlotItem& item = window_.Item(n);
    window_.SaveParams();
    bool defined = false;
    if (item.Type == kItemIntrinsic || item.Type == kItemIntrinsic3D) defined = EvaluateIntrinsic(item, u);
    else if (item.Type == kItemIntegral) defined = EvaluateIntegral(item, u);
    else defined = EvaluateCurve(n, u);
    window_.RestoreParams();
    return defined;
}

void TTraceDlg::SliderMoved() {
    // Each slider move re-evaluates the curve and refreshes both readouts.
    const bool defined = EvaluateAt(ParamFromSlider());
    ShowCoordinates(defined);
    ShowVelocityAndFrame();
}

// ---- readouts ----

void TTraceDlg::ShowCoordinates(bool defined) {
    // The parameter field shows x for explicit curves and t (or s) otherwise. The lines shown are
    // y alone for explicit curves, then r, x and y for polar curves, and x and y (plus z in space)
    // otherwise.
    const TraceState& s = state_;
    TPlot1Win& w = window_;
    SetItemText(kTraceParamEdit, w.FormatValue(s.explicitItem ? s.point.x : s.t));
    auto line = [&](const char* label, Real v) {
        return std::string(label) + (defined ? w.FormatValue(v) : undefined_) + "\r\n";
    };
    const std::string x = line("x = ", s.point.x), y = line("y = ", s.point.y);
    const std::string third = line(space_ ? "z = " : "r = ", s.point.z);
    const int n = Curve();
    std::string text;
    if (s.explicitItem) text = y;
    else if (n >= 0 && w.Item(n).Type == kItemPolar) text = third + x + y;
    else text = x + y + (space_ ? third : std::string());
    SetItemText(kTraceCoordinates, text);
    // The plot is invalidated so the window redraws with the new trace state.
    w.InvalidatePlot();
}

void TTraceDlg::ShowVelocityAndFrame() {
    // Shows at most one readout, in this priority: average velocity, then instant velocity, then
    // the Frenet frame. With no box checked the text is emptied.
    if (window_.view.logAxes > 0) return;
    const TraceState& s = state_;
    TPlot1Win& w = window_;
    const std::string sep = " " + w.listSeparator + " ";
    const std::string& ut = undefined_;
    // Direction mode needs both the frame box and the instant box checked; it then shows the unit
    // velocity under the direction label.
    const bool direction = ShowsFrenetFrame() && ShowsInstantVelocity();
    const std::string speedLabel = res::LoadString(kSpeedString);
    const std::string second =
        res::LoadString(s.explicitItem ? kSlopeString : direction ? kDirectionString : kVelocityString);
    const std::string curvatureLabel = res::LoadString(kCurvatureString);
    auto f = [&w](Real v) { return w.FormatValue(v); };
    auto vector = [&](const Vec3& v) {
        return "[ " + f(v.x) + sep + f(v.y) + (space_ ? sep + f(v.z) : std::string()) + " ]";
    };
    std::string text;
    if (ShowsAverageVelocity()) {
        if (s.explicitItem) {
            // Explicit curves show the secant slope y/x, which is undefined when |x| is below
            // 1e-16.
            text = second + ": " + (std::fabs(s.secant.x) < kTiny ? ut : f(s.secant.y / s.secant.x));
        } else {
            text = second + ": " + (s.zeroSecant ? ut : vector(s.secant)) + "\r\n" + speedLabel + ": " +
                   (s.zeroSecant ? ut : f(s.secantLength));
        }
    } else if (ShowsInstantVelocity()) {
        text = second + ": ";
        if (!s.velocityDefined) {
            text += ut;
        } else if (s.explicitItem) {
            text += std::fabs(s.velocity.x) < kTiny ? ut : f(s.velocity.y / s.velocity.x);
        } else {
            // The direction is the velocity scaled to unit length (the space curves' velocity
            // is often the unit tangent already: dividing it by the speed again would shorten it).
            if (!direction) text += vector(s.velocity);
            else text += s.speed < kTinySpeed ? ut : vector(Unit(s.velocity));
            text += "\r\n" + speedLabel + ": " + f(s.speed);
        }
        text += "\r\n" + curvatureLabel + ": " + (s.curvatureDefined ? f(s.curvature) : ut);
    } else if (ShowsFrenetFrame()) {
        // Each frame vector is normalized, and B is the normalized cross product of the unit T and
        // N: T = (1,0,0) and N = (0,1,0) give B = (0,0,1).
        const Vec3 t = Unit(s.velocity);
        const Vec3 n = Unit(s.normal);
        const Vec3 b = Unit(Vec3Cross(t, n));
        text = "T = " + vector(t) + "\r\nN = " + vector(n) + "\r\nB = " + vector(b);
    }
    SetItemText(kTraceVelocity, text);
}

// A valid number inside a nonzero range places the slider in proportion, so 6 in 5..10 with 100
// units gives position 20. Anything else puts the slider at the middle.
void TTraceDlg::SliderFromText() {
    Real f = 0.5L;
    Real u = 0;
    const Real lower = Lower(), upper = Upper();
    if (window_.TextToNumber(GetItemText(kTraceParamEdit), u) == 0 && lower <= u && u <= upper && upper != lower)
        f = (u - lower) / (upper - lower);
    const int units = SliderUnits();
    SetScrollRange(kTraceSlider, 0, units);
    SetScrollPage(kTraceSlider, std::max(1, window_.animation.PageSteps[kSliderEntryCurveTrace]));
    SetScrollPos(kTraceSlider, RoundToInt(units * f));
}

// ---- commands ----

void TTraceDlg::CmOk() {
    Real u = 0;
    // TextToNumber returns 0 on success and a message code otherwise; a number outside the curve's
    // range becomes the out-of-limits message.
    int code = window_.TextToNumber(GetItemText(kTraceParamEdit).substr(0, kParamTextChars), u);
    if (code == 0 && (u < Lower() || u > Upper())) code = kOutOfLimitsMessage;
    if (code > 0) {
        ShowError(this, code);
        return;
    }
    const bool defined = EvaluateAt(u);
    PlaceSlider(u);
    // When the point is undefined, the velocity readout keeps its previous text.
    if (defined) ShowVelocityAndFrame();
    ShowCoordinates(defined);
}

// The current point, its parameter and its velocity become the base, and the secant restarts at
// zero.
void TTraceDlg::SetBasePoint() {
    TraceState& s = state_;
    s.base = s.point;
    s.baseT = s.t;
    s.secant = Vec3();
    s.zeroSecant = true;
    s.baseVelocityDefined = s.velocityDefined;
    s.baseVelocity = s.velocity;
}

void TTraceDlg::CmBasePoint() {
    // The base point is set only while average velocity is shown.
    if (!ShowsAverageVelocity()) return;
    SetBasePoint();
    window_.InvalidatePlot();
}

// Turning average velocity on takes the current point as the base once, through basePending.
// Turning it off re-arms that for the next time and zeroes the secant.
void TTraceDlg::CmToggleVectors() {
    TraceState& s = state_;
    window_.toolDialogs.ThickVectors = GetCheck(kTraceThickCheck) == 1;
    if (ShowsAverageVelocity()) {
        if (s.basePending) {
            SetBasePoint();
            s.basePending = false;
        }
    } else {
        s.basePending = true;
        s.zeroSecant = true;
    }
    ShowVelocityAndFrame();
    window_.InvalidatePlot();
}

bool TTraceDlg::CanAddItems() const {
    // Adding needs a curve that is not intrinsic and room in the window, that is, LastIndex below
    // MaxIndex.
    return Curve() >= 0 && !IsIntrinsic() && window_.LastIndex() < window_.MaxIndex();
}

void TTraceDlg::EnableButtons() {
    const bool on = CanAddItems();
    EnableItem(kCmTraceMarkPoint, on);
    EnableItem(kCmTraceTangent, on);
}

void TTraceDlg::AddAtTypedValue(bool mark) {
    const int n = Curve();
    if (n < 0 || !CanAddItems()) return;
    // A number, or a number linked to a parameter letter ("2@A").
    std::string text = GetItemText(kTraceParamEdit).substr(0, kParamTextChars);
    Real u = 0;
    int letter = 0;
    // A nonzero result is an error code. letter stays 0 when the text names no parameter letter.
    if (const int code = window_.EvalTextWithLetter(text, u, letter)) {
        ShowError(this, code);
        return;
    }
    // A point is marked only where the curve is defined; the Taylor command shows the point last
    // evaluated.
    if (mark && !EvaluateAt(u)) return;
    PlaceSlider(u);
    ShowCoordinates(true);
    if (letter > 0) {
        // The new item follows the letter, which takes the value.
        text.assign(1, char('A' + letter - 1));
        window_.engine.Params.values[std::size_t(letter)].re = u;
        window_.OpenParamDialog(letter);
    }
    if (mark) {
        // Only marked points set the added-by-tool flag.
        window_.toolDialogs.AddedByTool = true;
        AddMarkedPoint(window_, n, text, WindowItemHooks(window_));
    } else {
        AddTaylorApproximation(window_, n, state_.degree, text, WindowItemHooks(window_));
    }
    // The buttons are checked again because the new item may fill the window up to MaxIndex.
    EnableButtons();
}

// ---- the factory ----

TTraceDialogView* MakeCurveTraceDialog(TPlot111Win& window, const std::int16_t* kinds) {
    return new TTraceDlg(window, kinds);
}

void FollowCurveTrace(TTraceDialogView* view) {
    // A null view, a view of another type, or a dialog that is not created or is closed is
    // ignored; otherwise the current entry is selected again.
    auto* d = dynamic_cast<TTraceDlg*>(view);
    if (d && d->IsCreated() && !d->IsClosedFlag()) d->EntrySelected();
}

}  // namespace marlith
