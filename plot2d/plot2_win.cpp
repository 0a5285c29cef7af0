#include "plot2d/plot2_win.h"

#include "shell/messages.h"
#include "shell/slots.h"

namespace marlith {

namespace {

constexpr std::int16_t kFirstStartMouseMode = 121;
constexpr std::int16_t kLastStartMouseMode = 126;

}  // namespace

std::int16_t StartMouseMode2D(std::int16_t mode) {
    return mode >= kFirstStartMouseMode && mode <= kLastStartMouseMode ? mode : kPlot2MouseModeAfterSettings;
}

TPlot2Win::TPlot2Win(TWindow* parent, const std::string& fileName) : TPlotEWin(parent, fileName) {}

void TPlot2Win::SetupWindow() {
    TPlotEWin::SetupWindow();
    if (LoadStartupFile() != 0) {
        // A named file that could not be read: the reader's message, then an empty document.
        if (StartupFileCode() > 0) ShowError(this, StartupFileCode());
        ClearDocument();
        UnpackSettings();
        mouseMode = StartMouseMode2D(mouseMode);
        PlaceWindow(placement.x, placement.y, placement.width, placement.height, placement.maximised);
        // The settings may have asked for a view given by its corners.
        FitNewView();
    }
    RecomputeView();
    UpdateMenuChecks(false);
    BringToTop();
}

void RegisterPlot2DWindows() {
    WindowMakers().plot2D = [](const std::string& name) -> TOsbWin* { return new TPlot2Win(nullptr, name); };
}

}  // namespace marlith
