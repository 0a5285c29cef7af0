#pragma once
// TCentroidDlg: the implicit-region dialog of a 2D plot window (template CENTROID, modeless,
// created once and kept). From the window's implicit curves it makes regions (the side where
// lhs < rhs or lhs > rhs of a curve's equation), intersects, shows, hides and deletes them; in
// centroid mode it throws random darts into the view at one region and shows the mean of the
// darts that landed inside.

#include <cstdint>
#include <string>
#include <vector>

#include "document/plot_win.h"
#include "resources/core/command_ids.h"
#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

// Commands and controls.
constexpr int kDartCountEdit = 212;
constexpr int kCentroidText = 231;
constexpr int kDartsLabel = 232;
constexpr int kDartsFrame = 233;
constexpr int kCurveList = 295;
constexpr int kRegionList = 296;
constexpr int kShowDartsCheck = 272;
// A region line stops taking members at this length.
constexpr std::size_t kRegionLineLimit = 1800;
constexpr int kRegionSelectionLimit = 100;

class TCentroidDlg : public TDlg {
public:
    explicit TCentroidDlg(TPlotWin* owner);

    // ---- virtual operations, in slot order ----
    // Cancel (2, "cerrar", Esc): closes the colour window when this dialog opened it and hides
    // the dialog; the window is not repainted.
    void CmCancel() override;
    // Nothing.
    void CmOk() override {}
    // After the window's inventory changed: the dart count, the mode, both lists.
    virtual void Refresh();

    void SetupWindow() override;
    void EvControlNotify(int id, TNotify code) override;

    // ---- commands ----
    void CmLess() { MakeRegion(1); }
    void CmGreater() { MakeRegion(0); }
    void CmIntersect();
    void CmShown();
    void CmDelete();
    void CmThrow();
    void CmColour();
    void CmHelp();
    void CmMode();

    // For the window's painters: "centroide" and "mostrar dardos" both checked; the region at
    // the single selected position (null unless exactly one is selected).
    bool ShowsDarts() const;
    const RegionRecord* SelectedRegion() const;

    // The selected positions of the region list, ascending (at most 101 kept).
    const std::vector<int>& SelectedPositions() const { return selected_; }
    // The line of a region in list 296.
    std::string RegionLine(const RegionRecord& region) const;
    int RegionCount() const { return regionCount_; }

    DECLARE_RESPONSE_TABLE(TCentroidDlg);

private:
    TPlotWin& W() const { return *owner_; }
    void FillCurves();
    void FillRegions();
    void TakeSelection();
    // "intersección" with more than one region selected, "gráfico" and "borrar" with some,
    // "lanzar" with exactly one.
    void EnableButtons();
    // The mode switch: dart controls shown in centroid mode, result cleared, the window's mode
    // set (modified when it changes) and its scene redrawn.
    void SwitchMode();
    void MakeRegion(int sense);
    // The lists after a change of the regions.
    void RefillAfterChange();

    TPlotWin* owner_;
    std::vector<std::int16_t> curveMap_;
    bool usesColourWindow_ = false;
    int regionCount_ = 0;
    std::vector<int> selected_;
};

}  // namespace marlith
