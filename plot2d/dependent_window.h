#pragma once
// TPlotDWin: the dependent 2D window, a full 2D window with its own document that a plain or
// special 2D window opens ("&Ventana dependiente ...") and that follows the owner's parameters.
// Its menu bar ends with "&Cerrar" and has no "A&nim"; "&Cerrar" empties its document and hides
// it. It has no slot of the frame.

#include <cstdint>
#include <string>

#include "plot2d/plot_layers_2d.h"

namespace marlith {

class TPlotDWin : public TPlotCWin {
public:
    TPlotDWin(TWindow* owner, const std::string& documentName);

    void SetupWindow() override;
    // "&Cerrar": the tools closed, the document emptied, the window hidden.
    void HideAsClosed() override;
    // The window has no close box: a close asked of it alone (a window manager's close button,
    // Alt+F4) does what its "&Cerrar" command does (a modified document is offered for saving
    // first, and a cancel keeps it), so that "&Ventana dependiente ..." shows it again. It is
    // destroyed only with its owner.
    bool CloseWindow(int result = 0) override;
    // After polynomial editing gave the window its menu again: "&Cerrar" and no "A&nim" again.
    void MenuRestored() override;

    // Set by the owner before the window is made.
    std::uint8_t IsDependent = 0;

private:
    void AdjustMenu();
};

// The name of a new dependent window: string 272 with its extension replaced by ".kx2".
std::string DependentWindowName2D();

}  // namespace marlith
