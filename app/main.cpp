#include "solid_windows.h"
#include "plot2d/plot2_win.h"
#include "plot3d/plot3_win.h"
#include "shell/program_entry.h"

int main(int argc, char* argv[]) {
    marlith::RegisterPlot2DWindows();
    marlith::RegisterPlot3Window();
    // The 3D windows of the 2D integration tools' solids.
    marlith::RegisterSolidWindows();
    return marlith::OwlMain(argc, argv);
}
