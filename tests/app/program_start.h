// What the program's start installs, shared by the tests that drive the whole program through its
// frame and windows.

#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <typeinfo>

#include "app/solid_windows.h"
#include "platform/application.h"
#include "platform/window.h"
#include "plot2d/mapping/map2_win.h"
#include "plot2d/plot2_win.h"
#include "plot2d/special_windows.h"
#include "plot3d/plot3_win.h"
#include "shell/companions.h"
#include "shell/recent_lists.h"
#include "shell/service_window.h"
#include "shell/slots.h"

namespace marlith::test {

// The hooks, commands and window kinds main() installs (once for the whole test program).
inline void InstallProgram() {
    static bool done = false;
    if (done) return;
    done = true;
    InstallRecentFileHooks();
    InstallFrameWindowCommands();
    InstallCompanionServices();
    InstallServiceWindow();
    RegisterPlot2DWindows();
    RegisterPlot3Window();
    RegisterMappingWindows();
    RegisterSpecialPlaneWindows();
    RegisterSolidWindows();
}

// Lets the events a command posted (shows, paints, deferred closes) run.
inline void Settle() {
    for (int i = 0; i < 3; ++i) ProcessPendingEvents();
}

// The class name of a window: "TPlot2Win" from the Itanium name "N7marlith8TPlot2WinE".
inline std::string KindName(const TWindow& w) {
    const std::string n = typeid(w).name();
    std::string out;
    for (std::size_t i = 0; i < n.size();) {
        if (std::isdigit(static_cast<unsigned char>(n[i]))) {
            std::size_t len = 0;
            while (i < n.size() && std::isdigit(static_cast<unsigned char>(n[i]))) len = len * 10 + std::size_t(n[i++] - '0');
            out = n.substr(i, len);
            i += len;
        } else {
            ++i;
        }
    }
    return out.empty() ? n : out;
}

}  // namespace marlith::test
