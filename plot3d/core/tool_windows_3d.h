#pragma once
// The tool windows and dialogs a 3D window keeps, grouped by what they work on. Each is made on
// first use by its command, kept, and deleted with the window or when its items are gone (null
// until made).

#include <array>
#include <cstdint>

namespace marlith {

class TIntSSDlg;
class TLevelDlg;
class TLevelWin;
class TIntCSDlg;
class TSliceDlg;
class TRiem3Dlg;
class TRDSDlg;
class TRDSWin;

// The level curves and surface intersections: the list of an intersection's pieces, the level
// values dialog, the level plotter and the intersection plane (child windows).
struct LevelTools {
    TIntSSDlg* IntersectionList = nullptr;
    TLevelDlg* LevelDialog = nullptr;
    TLevelWin* LevelPlotter = nullptr;
    TLevelWin* IntersectionPlane = nullptr;
    // Element colours 0 and 1 (background, cursor) a level plotter last drew with; the next one
    // made starts with them.
    std::array<std::int16_t, 2> LevelPlotterColours{19, 0};
};

// The curve-surface intersections and the section tool, drawn over the display copy.
struct SurfaceToolDialogs {
    TIntCSDlg* CurveSurfaceDialog = nullptr;
    TSliceDlg* SectionDialog = nullptr;
};

// The double integral dialogs, one per mode, and the random-dot stereogram with its dialog.
struct IntegralToolWindows {
    std::array<TRiem3Dlg*, 3> DoubleIntegralDialogs{};
    TRDSDlg* StereogramDialog = nullptr;
    TRDSWin* StereogramWindow = nullptr;
};

}  // namespace marlith
