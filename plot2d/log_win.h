#pragma once
// The logarithmic-axes window: a 2D window whose x axis (mode 1), y axis (mode 2) or both
// (mode 3) are logarithmic. World coordinates on a logarithmic axis are decimal logarithms of
// the plot values; the window keeps its data rectangle (world units) and view limits in plot
// units, reserves margins around the data for the tick labels, and draws decade grid lines.
// Its documents are .lkx files, its settings "kxlog.ini".

#include <string>

#include "plot2d/core/log_axes.h"
#include "plot2d/plot2_win.h"

namespace marlith {

class TLogWin : public TPlotEWin {
public:
    TLogWin(TWindow* parent, const std::string& fileName, int mode);

    void SetupWindow() override;
    // After a document was read: the data rectangle from the view limits it brought.
    void DocumentLoaded() override;
    // The view rebuilt from the data rectangle with room for the tick labels.
    void ReserveLabelMargins() override;
    void FontChanged(int slot) override;
    // A new size of the drawing area gives new label margins (they are measured in pixels).
    void RefreshAfterResize(TDC& dc) override;
    // Whole decades on a logarithmic axis.
    int AdjustTickSpacing() override;
    void DrawGridLines(TSurfacePass& pass, AxesRenderer& renderer, const LineStyle& grid, const LineStyle& thin) override;
    // "&Ultima ventana" gives back the data rectangle and limits with the view.
    void SaveView(ViewRecord& record) override;
    void RestoreView(const ViewRecord& record) override;

    int LogMode() const { return mode_; }
    // The data rectangle (the view's grid range) as a box.
    logaxes::Box DataRectangle() const;
    // Sets the data rectangle and the limits in plot units from it.
    void SetDataRectangle(const logaxes::Box& data);
    // The lines the grid draws (world units).
    std::vector<logaxes::GridLine> GridLineList() const;

private:
    // The point transform's ranges follow the limits in plot units.
    void SyncValueRanges();
    void KeepGridVisible();
    int mode_;
};

// Registers the log windows with the frame's commands 413..415 and .lkx files.
void RegisterLogWindows();

}  // namespace marlith
