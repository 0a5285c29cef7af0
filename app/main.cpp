#include "plot2d/mapping/map2_win.h"
#include "solid_windows.h"
#include "plot2d/plot2_win.h"
#include "plot2d/special_windows.h"
#include "plot3d/plot3_win.h"
#include "shell/program_entry.h"

int main(int argc, char* argv[]) {
    marlith::RegisterPlot2DWindows();
    marlith::RegisterPlot3Window();
    marlith::RegisterMappingWindows();
    // The n-body, logarithmic-axes and guess windows.
    marlith::RegisterSpecialPlaneWindows();
    // The 3D windows of the 2D integration tools' solids.
    marlith::RegisterSolidWindows();
    return marlith::OwlMain(argc, argv);
}
