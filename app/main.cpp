#include "shell/program_entry.h"

#include "plot3d/plot3_win.h"

int main(int argc, char* argv[]) {
    marlith::RegisterPlot3Window();
    return marlith::OwlMain(argc, argv);
}
