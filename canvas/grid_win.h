#pragma once
// TGridWin: the layer above TOsbWing that owns the grid and view dialogs of a graph window, the
// reset, square and view commands, the default view, and the fitting of tick intervals to the view.

#include <cstdint>
#include <string>

#include "canvas/osb_wing.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TGridDlg;
class TViewDlg;

// The forms of the view dialog.
enum : std::int32_t { kViewFormCentre = 0, kViewFormCorners = 1, kViewFormBoth = 2 };

class TGridWin : public TOsbWing {
public:
    TGridWin(TWindow* parent, const std::string& title);
    ~TGridWin() override;

    // ---- virtual operations introduced here ----
    // Creates the grid dialog on first use, then shows it.
    virtual void OpenGridDialog();
    // The view and axis settings of a new or reset window; clears the view history.
    virtual void DefaultView();

    // ---- overrides ----
    void Destroy() override;
    void RecomputeView() override;
    // Fits the tick intervals and label decimals to the view and computes the tick index bounds:
    // 0, 16 (an interval grew) or 4 (an index beyond 32 bits: ticks switched off).
    int AdjustTickSpacing() override;

    // ---- commands ----
    void CmResetView();
    void CmView();
    void CmSquare();
    void CmGridDialog() { OpenGridDialog(); }
    void CeSquare(TCommandEnabler& ce) { ce.Enable(view.viewMode == kViewCorners); }
    void CeZoom(TCommandEnabler& ce) { ce.Enable(true); }
    void CePreviousView(TCommandEnabler& ce) { ce.Enable(!history.Empty()); }

    // The tick geometry in world units, from the view and the settings.
    void CacheTickSpacing() { CacheTickGeometry(); }

    // The view of a window with logarithmic axes from limits in user units: whole decades on a
    // logarithmic axis. Undoable; nothing happens when the limits shown stay the same.
    void SetLogViewFromValues(Real minX, Real maxX, Real minY, Real maxY);

    TGridDlg* GridDialog() const { return gridDlg; }
    TViewDlg* ViewDialog() const { return viewDlg; }

    // ---- fields ----
    TGridDlg* gridDlg = nullptr;  // created on first use, owned as a child window
    TViewDlg* viewDlg = nullptr;
    std::int32_t viewDialogForm = kViewFormBoth;
    std::string gridDialogName = "SETGRID";
    // The true view limits of a window with logarithmic axes, in user units (10 to the exponent
    // on a logarithmic axis); the window rebuilds its world view from them in ReserveLabelMargins.
    ViewBox2D logViewLimits{0.1L, 10, 0.1L, 10};

    DECLARE_RESPONSE_TABLE(TGridWin);
};

}  // namespace marlith
