#pragma once
// TPlotSWin: a second 3D window over a document of its own. The main 3D window opens one as its
// dependent window ("&Ventana dependiente ...", titled "animlink.kx2.kx3"), which follows the main
// window's parameters and has no "A&nim" menu; the 2D window opens its own for a surface of
// revolution and for a solid of known cross-section and fills them through the 3D window's item
// operations. "&Cerrar" empties and hides the window.

#include <string>

#include "plot3d/plot3_win.h"

namespace marlith {

class TPlotSWin : public TPlotRWin {
public:
    TPlotSWin(TWindow* parent, const std::string& title);

    void SetupWindow() override;
    // The tool dialogs closed, the document emptied (its name kept), the window hidden.
    void HideAsClosed() override;
    // A close asked of it alone (a window manager's close button, Alt+F4) does what "&Cerrar"
    // does after the save question of a modified document, whose cancel keeps the window and its
    // document; the command that showed it shows it again. It is destroyed only with its owner.
    bool CloseWindow(int result = 0) override;

    // Set by the main 3D window: the window follows its parameters and has no "A&nim" menu.
    std::uint8_t ParameterLinked = 0;

private:
    std::string title_;
};

// The name of the main 3D window's dependent window: string 272 with ".kx3" in place of its
// extension.
std::string DependentWindowName3D();

}  // namespace marlith
