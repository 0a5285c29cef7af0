#pragma once
// TTraceDlg: the curve trace dialog of a plot window (TRACE in the plane, TRACE3 in space;
// modeless, created once per window and kept). It moves a point along one curve: the user picks
// the curve, moves the slider over the curve's parameter range or types a parameter value, and
// reads the point's coordinates; on request also the average velocity (the secant from a base
// point divided by the parameter difference), the instantaneous velocity with the speed and the
// curvature, the slope of a graph, and in space the Frenet frame T, N, B. From the typed value it
// adds a marked point, or a Taylor polynomial (in space a tangent line), to the inventory.
//
// The dialog keeps the traced point, the base point, the vectors and the flags (TraceState); the
// 2D and 3D windows' painters draw the point, the base point, the secant or tangent vectors and
// the frame from it.
//
// A graph (201) and an indefinite integral (206) are traced in x itself; an intrinsic curve
// (225, 325) in its arc length s; the other curves in t.

#include <cstdint>

#include "base/vectors.h"
#include "document/combo_dlg.h"
#include "document/plot111_win.h"
#include "document/trace_views.h"
#include "resources/core/command_ids.h"

namespace marlith {

// Controls of the trace dialog.
constexpr int kTraceParamEdit = 211;
constexpr int kTraceParamLabel = 231;
constexpr int kTraceCoordinates = 232;
constexpr int kTraceVelocity = 233;
constexpr int kTraceSlider = 297;
constexpr int kTraceDegreeList = 298;
constexpr int kTraceDegreeLabel = 3;
// The curves the trace dialog lists in a plane and in a space window, each ended by -1.
extern const std::int16_t* const kCurveTraceKinds2D;
extern const std::int16_t* const kCurveTraceKinds3D;

// What the trace dialog computed at the current parameter, read by the painters.
struct TraceState {
    // The point P: x, y and the third coordinate (z in space, r of a polar curve), at parameter t.
    Vec3 point;
    Real t = 0;
    // The base point of the average velocity, at parameter baseT.
    Vec3 base;
    Real baseT = 0;
    bool pointDefined = false;
    bool velocityDefined = false;
    bool baseVelocityDefined = false;
    bool curvatureDefined = false;
    bool frameDefined = false;         // space: N is valid
    bool zeroSecant = true;            // the secant is null or not yet measured
    bool basePending = true;           // the next switch-on of the average velocity takes a base point
    bool explicitItem = false;         // 201 or 206: the parameter is x
    Real curvature = 0;
    Real speed = 0;
    Real secantLength = 0;
    Vec3 velocity;
    Vec3 secant;                       // P minus the base point, divided by t - baseT when shown
    Vec3 baseVelocity;
    Vec3 normal;                       // space: the principal normal N
    std::int16_t degree = 0;           // of the Taylor polynomial
    Vec2 secondDerivative;             // (x'', y'') at P; (0, 0) where it cannot be evaluated
};

class TTraceDlg : public TComboDlg, public TTraceDialogView {
public:
    // The window's dimension chooses TRACE or TRACE3; `kinds` (ended by -1) the curves listed,
    // those of the window's dimension when null.
    explicit TTraceDlg(TPlot111Win& owner, const std::int16_t* kinds = nullptr);
    ~TTraceDlg() override;

    // ---- the window's view of the dialog ----
    TDlg& TraceDialog() override { return *this; }
    bool IsClosedFlag() const override { return TDlg::IsClosedFlag(); }
    void ClearClosedFlag() override { TDlg::ClearClosedFlag(); }
    void ResetSliderRange() override { SliderFromText(); }

    // ---- virtual operations ----
    void SetupWindow() override;
    // A curve chosen (or chosen again after the inventory changed): the vectors start afresh,
    // the label and the range are the curve's, its second-derivative trees are built, and the
    // point is evaluated at the slider.
    void EntrySelected() override;
    // Enter in the value edit: the point at the typed value; 17 outside the curve's range.
    void CmOk() override;
    void RefreshEntries() override;
    void EvControlNotify(int id, TNotify code) override;

    // ---- operations ----
    // The parameter at the slider's position.
    Real ParamFromSlider() const;
    // P and everything derived from it at parameter u; whether P is defined.
    bool EvaluateAt(Real u);
    void SliderMoved();
    void ShowCoordinates(bool defined);
    void ShowVelocityAndFrame();
    // The slider's range from the window's slider units, placed at the typed value (the middle
    // when the text is not a value of the range). Nothing is evaluated.
    void SliderFromText();
    void SetBasePoint();

    // ---- commands ----
    void CmBasePoint();
    void CmToggleVectors();
    // A point of the curve at the typed value.
    void CmMarkPoint() { AddAtTypedValue(true); }
    // The Taylor polynomial of the chosen degree (a tangent line for curves in t) at the typed
    // value.
    void CmTangent() { AddAtTypedValue(false); }
    // "marcar punto" and the Taylor command: not for an intrinsic curve, and only with room.
    bool CanAddItems() const;

    // ---- for the painters ----
    bool ShowsAverageVelocity() const { return GetCheck(kTraceAverageCheck) == 1; }
    bool ShowsInstantVelocity() const { return GetCheck(kTraceInstantCheck) == 1; }
    bool ShowsFrenetFrame() const { return space_ && GetCheck(kTraceFrenetCheck) == 1; }
    const TraceState& State() const { return state_; }
    // The traced curve's inventory index, -1 when there is none.
    int Curve() const;
    bool InSpace() const { return space_; }

    DECLARE_RESPONSE_TABLE(TTraceDlg);

private:
    bool IsIntrinsic() const;
    Real Lower() const;
    Real Upper() const;
    int SliderUnits() const;
    void PlaceSlider(Real u);
    void EnableButtons();
    // The marked point (`mark`) or the Taylor polynomial at the value typed, a number or a number
    // linked to a parameter letter ("2@A"): the letter then takes the value, its dialog opens and
    // the new item follows the letter. A value that does not read gives its message.
    void AddAtTypedValue(bool mark);
    // The secant from the base point; scaled by 1/(t - base t) for a curve in t when the average
    // velocity is shown; its length.
    void MeasureSecant(bool zeroTest, bool scale);
    bool EvaluateIntrinsic(const PlotItem& item, Real u);
    bool EvaluateIntegral(const PlotItem& item, Real u);
    bool EvaluateCurve(int n, Real u);
    void EvaluateSecondDerivative();
    bool Eval(ExprNode* tree, Real& out);

    TPlot111Win& window_;
    const bool space_;
    TraceState state_;
    // The undefined text "indefinido".
    std::string undefined_;
    // x'' and y'' of the traced curve (none for an intrinsic curve).
    ExprTree xSecond_;
    ExprTree ySecond_;
};

// The curve trace dialog of a 2D or 3D window (TRACE or TRACE3 by its dimension) over `kinds`,
// for layer 111's factory (CreateCurveTraceDialog); the window owns it.
TTraceDialogView* MakeCurveTraceDialog(TPlot111Win& window, const std::int16_t* kinds);
// The trace dialog follows its curve again after the window's parameters or items changed (when
// it exists and is not closed).
void FollowCurveTrace(TTraceDialogView* view);

}  // namespace marlith
