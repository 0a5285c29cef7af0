#pragma once
// TPlot111Win: the last plot-window layer that the 2D and the 3D windows share. It opens the
// curve trace dialog and the trajectory trace dialog (both made by the 2D and 3D windows through
// the factories below, and kept in the window's toolWindows), the command that sets how finely
// the parameter sliders move, and the slider settings handed to every open slider when that
// changes.

#include <cstdint>

#include "document/plot11_win.h"
#include "document/trace_views.h"
#include "resources/core/command_ids.h"

namespace marlith {

// Entries of the slider settings: the one the user sets, the curve trace dialog's and the
// trajectory trace dialog's.
constexpr int kSliderEntryUser = 0;
constexpr int kSliderEntryCurveTrace = 27;
constexpr int kSliderEntryTrajectoryTrace = 28;
// The direction slider of a 3D window's level plotter.
constexpr int kSliderEntryLevelDirection = 30;
// The protection bit that guards the slider settings.
constexpr int kProtectBarUnits = 2;
// Limits of the slider units.
constexpr std::int32_t kMinSliderUnits = 2;
constexpr std::int32_t kMaxSliderUnits = 2147483647;

class TPlot111Win : public TPlot11Win {
public:
    TPlot111Win(TWindow* parent, const std::string& title, bool complexWindow = false);
    ~TPlot111Win() override;

    // ---- virtual operations introduced here, in slot order ----
    // Entry 0 of the slider settings changed: every open slider that moves by it takes it.
    virtual void SliderUnitsChanged();
    // The curve trace dialog opened (the 2D and 3D windows; nothing here).
    virtual void OpenTrace3D() {}

    // ---- factories of the trace dialogs (null: not available) ----
    // The curve trace dialog over the item types `kinds` (ended by -1).
    virtual TTraceDialogView* CreateCurveTraceDialog(const std::int16_t* kinds) { return nullptr; }
    // The trajectory trace dialog over the item types `kinds` (ended by -1).
    virtual TTraceDialogView* CreateTrajectoryTraceDialog(const std::int16_t* kinds) { return nullptr; }

    // ---- operations ----
    // The curve trace dialog over `kinds` shown: made on first use; its list is read again at a
    // later opening, or at every opening with `refreshEveryOpening`. What OpenTrace3D runs.
    void OpenCurveTrace(const std::int16_t* kinds, bool refreshEveryOpening);
    // Whether an item of the window's differential-equation type has a trajectory.
    bool HasTrajectory() const;
    // The slider units and the page of entry 0 from the two values of the slider-settings
    // dialog; false (nothing changed) when they are out of bounds.
    bool SetBarUnits(Real units, Real pages);

    // ---- commands and enablers ----
    void CmTrajectoryTrace();
    void CeTrajectoryTrace(TCommandEnabler& ce);
    void CmBarUnits();
    void CmCurveTrace() { OpenTrace3D(); }

    // ---- overrides ----
    void Destroy() override;
    void TrajectoriesChanged() override;

    DECLARE_RESPONSE_TABLE(TPlot111Win);

protected:
    // Closes and deletes a trace dialog and clears its pointer.
    static void DropView(TTraceDialogView*& view);

private:
    // Creates the dialog's window after a factory made it; false (and the view dropped) when it
    // cannot be.
    static bool CreateView(TTraceDialogView*& view);
    // Shows a trace dialog and brings it to the front.
    static void ShowView(TTraceDialogView& view);
    static bool ViewShown(const TTraceDialogView* view);
};

}  // namespace marlith
