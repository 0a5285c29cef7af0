#pragma once
// The two modeless dialogs of a graph window: the grid dialog (axes, ticks, labels and grids) and
// the view dialog (the view rectangle as centre and width, as corners, or both). The window
// creates each on first use and keeps it; "cerrar" only hides it. Changes take effect on
// "aplicar" and can be undone with the view history. Numbers are read through the window's
// TextToNumber, so plot windows accept formulas in them.

#include <cstdint>
#include <string>

#include "canvas/core/grid_dialog_values.h"
#include "shell/dialogs/generic_dialogs.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TGridWin;

// Control ids of the grid dialog.
inline constexpr int kGridClose = 2;
inline constexpr int kGridTickLength = 211;
inline constexpr int kGridIntervalX = 212;
inline constexpr int kGridDecimalsX = 213;
inline constexpr int kGridFreqX = 214;
inline constexpr int kGridIntervalY = 215;
inline constexpr int kGridDecimalsY = 216;
inline constexpr int kGridFreqY = 217;
inline constexpr int kGridSectors = 218;
inline constexpr int kGridTickLengthLabel = 231;
inline constexpr int kGridRowXLabel = 232;
inline constexpr int kGridRowYLabel = 233;
inline constexpr int kGridIntervalLabel = 234;
inline constexpr int kGridScaleLabel = 235;
inline constexpr int kGridDecimalsLabel = 236;
inline constexpr int kGridFreqLabel = 237;
inline constexpr int kGridPiLabel = 238;
inline constexpr int kGridQuadrantsLabel = 239;
inline constexpr int kGridScaleOnLabel = 240;
inline constexpr int kGridModeBoth = 251;
inline constexpr int kGridModeX = 252;
inline constexpr int kGridModeY = 253;
inline constexpr int kGridModePolar = 254;
inline constexpr int kGridScaleOnAxes = 255;
inline constexpr int kGridScaleOnFrame = 256;
inline constexpr int kGridAxes = 271;
inline constexpr int kGridTicks = 272;
inline constexpr int kGridArrows = 273;
inline constexpr int kGridPoints = 274;
inline constexpr int kGridLabels = 275;
inline constexpr int kGridNumbersX = 276;
inline constexpr int kGridPiX = 277;
inline constexpr int kGridNumbersY = 278;
inline constexpr int kGridPiY = 279;
inline constexpr int kGridPolarCheck = 280;
inline constexpr int kGridRectangularCheck = 281;
inline constexpr int kGridQuadrantI = 282;
inline constexpr int kGridDottedCheck = 286;

class TGridDlg : public TDlg {
public:
    TGridDlg(TGridWin* window, const std::string& templateName);

    void SetupWindow() override;
    // Sets every control from the window's settings.
    void Refresh();
    // The tick interval and label frequency fields from the window.
    void RefreshIntervals();
    // The decimals fields from the window.
    void RefreshDecimals();
    // The controls' values into `r` (which holds the window's settings on entry).
    void ReadControls(ViewRecord& r);
    // Whether `r` differs from the window's settings in a way that is applied; a changed tick
    // interval resets the window's tick-interval notice.
    bool SettingsChanged(const ViewRecord& r);
    void CmApply();
    void CmCancel() override { HideAsClosed(); }
    void CmOk() override {}
    void EvControlNotify(int id, TNotify code) override;

    DECLARE_RESPONSE_TABLE(TGridDlg);

private:
    // Shows or hides the controls that depend on the check boxes and the axes' kind.
    void ShowDependentControls();
    GridControls Controls() const;

    TGridWin* window_;
    std::int32_t logAxes_;
    int screenWidth_ = 1024;
};

// Control ids of the view dialog.
inline constexpr int kViewClose = 2;
inline constexpr int kViewLeft = 211;
inline constexpr int kViewRight = 212;
inline constexpr int kViewBottom = 213;
inline constexpr int kViewTop = 214;
inline constexpr int kViewCentreX = 215;
inline constexpr int kViewCentreY = 216;
inline constexpr int kViewWidth = 217;
inline constexpr int kViewCentreRadio = 251;
inline constexpr int kViewCornersRadio = 252;

class TViewDlg : public TDlg {
public:
    // `form`: 0 centre and width (VIEWCEN), 1 corners (VIEWCOR), 2 both (VIEWALL).
    TViewDlg(TGridWin* window, const std::string& templateName, std::int32_t form);

    void SetupWindow() override;
    // Fills the fields from the window's view; with `select` the centre-x text is selected.
    void Fill(bool select);
    // Reads and checks the fields; reports an error and returns false, or returns whether the
    // values differ from the window's view.
    bool ReadFields(ViewFieldValues& values);
    void CmApply();
    void CmOk() override { CmApply(); }
    void CmCancel() override { HideAsClosed(); }
    void EvControlNotify(int id, TNotify code) override;

    std::int32_t Form() const { return form_; }

    DECLARE_RESPONSE_TABLE(TViewDlg);

private:
    TGridWin* window_;
    std::int32_t form_;
    std::int32_t logAxes_;
};

// The template of the view dialog's form.
const char* ViewDialogTemplate(std::int32_t form);

}  // namespace marlith
