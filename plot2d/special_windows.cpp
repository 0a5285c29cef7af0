/*
 * Registers the makers of the n-body, guess and logarithmic-axes windows, in that order.
 */
#include "plot2d/special_windows.h"

#include "plot2d/guess_win.h"
#include "plot2d/log_win.h"
#include "plot2d/nbody_win.h"

namespace marlith {

void RegisterSpecialPlaneWindows() {
    RegisterNBodyWindow();
    RegisterGuessWindow();
    RegisterLogWindows();
}

}  // namespace marlith
