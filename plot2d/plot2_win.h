#pragma once
// The plain 2D plot window that the launcher frame opens for "&2-dim" and for .kx2 files, and
// the layer it shares with the other plane windows (the dependent 2D window is theirs).

#include <string>

#include "plot2d/plot_layers_2d.h"

namespace marlith {

class TPlotEWin : public TPlotCWin {
public:
    using TPlotCWin::TPlotCWin;

    // The dependent 2D window that follows this one's parameters (null until opened).
    TWindow* DependentWindow = nullptr;

    // ---- the dependent window (plot2d/dependent_window.cpp) ----
    // "&Ventana dependiente ...": made and shown the first time, shown again when hidden.
    void CmDependentWindow();
    // The owner's change of a parameter, then its value copied into the dependent window, which
    // redraws as after a change of its own.
    void ParameterChanged(int letter) override;
    void Destroy() override;

    DECLARE_RESPONSE_TABLE(TPlotEWin);
};

class TPlot2Win : public TPlotEWin {
public:
    TPlot2Win(TWindow* parent, const std::string& fileName);

    // The document named at the start (or the newest recent one) is loaded; without one the
    // window starts empty with the 2D settings record applied.
    void SetupWindow() override;
};

// The mouse mode a 2D window starts in after its settings were applied: 121..126 stay, any
// other becomes 125.
std::int16_t StartMouseMode2D(std::int16_t mode);

// Registers the 2D window as what the frame opens for "&2-dim" and .kx2 files.
void RegisterPlot2DWindows();

}  // namespace marlith
