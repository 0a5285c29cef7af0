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
#include "shell/frame.h"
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

// The program's launcher frame as main() makes it, with no document window in the program's slots
// yet; shown on the screen when `show`.
inline TPlotFrame* StartFrame(bool show) {
    ProgramWindowSlots().Clear();
    auto* frame = new TPlotFrame(nullptr, "Marlith");
    frame->SetAutoDelete(false);
    frame->Create();
    if (show) frame->Show();
    Settle();
    return frame;
}

// Destroys a window the test owns, letting the events of its going run.
inline void DestroyOwned(TWindow* t) {
    if (!t) return;
    t->SetAutoDelete(false);
    t->Destroy();
    Settle();
    delete t;
    Settle();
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
