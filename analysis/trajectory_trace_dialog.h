#pragma once
// The trajectory trace dialog ("traza", TRACETRAJ): moves a marker along one stored solution of a
// differential equation (210 in a plane window, 310 in a space window). The user picks the item
// and one of its start records, then drags the slider over the record's time span or types a
// time; the dialog shows the point of the solution at that time and the velocity there, the
// owner's overlays draw the point and a velocity arrow scaled to length 1 (unless the speed is at
// most 1e-13), and "punto" makes a point item that follows the solution at that time (kind 78).
//
// The solution is integrated again from its start at each move (TrajectoryPointAt, held to the
// record's span and the step budget); the window's parameters are left as they were. A typed
// time outside the record's span is refused with 417 "fuera de límites", by Enter and by "punto"
// alike.
//
// The dialog never keeps a record its owner has freed: the owner refreshes it after every change
// of its items or their trajectories (RefreshTrajectories, RefreshEntries), which selects again
// from the current lists, and without a listed item the dialog holds no record.

#include <cstdint>

#include "base/vectors.h"
#include "document/combo_dlg.h"
#include "document/plot111_win.h"
#include "document/trace_views.h"
#include "resources/core/command_ids.h"

namespace marlith {

// Controls of the trajectory trace dialog.
constexpr int kTraceRecordList = 294;
constexpr int kTrajectoryTraceSlider = 297;
constexpr int kTraceTime = 211;
constexpr int kTraceTimeLabel = 231;
constexpr int kTraceReadout = 232;
constexpr int kTrajectoryTraceThickCheck = 273;
constexpr int kTraceLengthCheck = 274;
constexpr int kTraceLength = 212;

class TTraceTrajDlg : public TComboDlg, public TTraceDialogView {
public:
    // `kinds`: (210, -1) in a plane window, (310, -1) in a space window.
    TTraceTrajDlg(TPlot11Win* owner, const std::int16_t* kinds);

    // ---- the view through which the window drives it ----
    TDlg& TraceDialog() override { return *this; }
    bool IsClosedFlag() const override { return closed_; }
    void ClearClosedFlag() override { closed_ = false; }
    void ResetSliderRange() override { SliderFromText(); }
    void RefreshTrajectories() override { RefreshEntries(); }

    // ---- overrides ----
    void SetupWindow() override;
    void EntrySelected() override;
    void RefreshEntries() override;
    // Enter: go to the typed time.
    void CmOk() override;
    void EvControlNotify(int id, TNotify code) override;

    // ---- operations ----
    void SelectTrajectory();
    void SliderMoved();
    // "ancho vectores" clicked (also after a new record was selected).
    void TrajectoryChanged();
    // "punto": a point item at the typed time.
    void CmMakeCurve78();
    // Whether "punto" can act: a record is selected and the inventory has room.
    bool CanMakePoint();
    // The slider's range and position from the typed time (the middle of the span when the text
    // is no time inside it).
    void SliderFromText();
    Real TimeFromSlider() const;
    // The traced point, velocity and arrow at time t; false without a record.
    bool EvaluateAt(Real t);
    // The time edit and the readout from the traced point.
    void ShowPoint();
    // The arrow length: -1 when arrows keep the velocity's length, the parse code, 17 for a length
    // below 1e-13, else 0.
    int ReadStep();
    void MakeDerivedCurve(int kind);

    // The item whose records are listed, or -1.
    int ListedItem() const;
    // TracedRecord while it is still one of the listed item's records; a record freed behind
    // the dialog's back is dropped, never used.
    InitialPoint* CurrentRecord();

    // ---- what the overlay painters read ----
    Vec3 TracedPoint;          // in log coordinates in a logarithmic-axes window
    Real TracedTime = 0;
    Vec3 TracedVelocity;       // its x and y a direction on logarithmic axes there
    Vec3 ArrowVector;          // the velocity, or the velocity scaled to VectorLength
    Vec2 MarkerPoint;          // (x, y) of the traced point as values
    Vec2 RawVelocity;          // x and y of the velocity before the logarithmic scaling
    Real TracedSpeed = 0;
    Real VectorLength = 1;
    InitialPoint* TracedRecord = nullptr;  // not owned
    // The slider's span: the record's T0 and End, or the view's x limits before a record.
    Real TimeLow = 0;
    Real TimeHigh = 0;

    DECLARE_RESPONSE_TABLE(TTraceTrajDlg);

private:
    int Units() const;
    // No record: the time controls hidden, "seleccione algo".
    void ShowNoRecord();
    void EnablePointCommand();
    bool InSpan(Real t) const;
    void MoveSliderTo(Real t);
    void RepaintOwner();

    TPlot11Win* plot_;
};

// The trajectory trace dialog of a plot window, not yet created (the window creates, shows and
// deletes it): what the 2D and 3D windows' factory returns.
TTraceDialogView* MakeTrajectoryTraceDialog(TPlot11Win& owner, const std::int16_t* kinds);

}  // namespace marlith
