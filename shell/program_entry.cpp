/*
 * Starts the program. It takes the file name from the command line and lets a running instance
 * have it. Otherwise it seeds the random numbers, installs the hooks and services, and runs the
 * application with that name as its startup file.
 */
#include "shell/program_entry.h"

#include "shell/companions.h"
#include "shell/recent_lists.h"
#include "shell/service_window.h"
#include "shell/slots.h"

#include <cstdio>

#include "base/clock.h"
#include "base/file_io.h"
#include "base/random.h"
#include "platform/instance_channel.h"
#include "shell/core/frame_core.h"
#include "shell/frame.h"

namespace marlith {

void TPlot::InitMainWindow() { SetMainWindow(new TPlotFrame(nullptr, "Marlith")); }

bool HandOverToFirstInstance(const std::string& joinedName) { return HandOverToRunningInstance(joinedName, 10000); }

std::optional<std::string> CommandLineFileName(int argc, const char* const* argv) {
    std::optional<std::string> name = JoinArguments(argc, argv);
    // No value is passed straight back; the full path replaces the name only when it fits within
    // kMaxStartupName.
    if (!name) return name;
    std::string full = FullPathName(*name);
    if (full.size() <= kMaxStartupName) name = std::move(full);
    return name;
}

int OwlMain(int argc, char* argv[]) {
    std::string name;
    if (auto given = CommandLineFileName(argc, argv)) {
        name = *given;
    } else {
        // Longer than a file name can be here: refused, and the program starts without it.
        std::fprintf(stderr, "marlith: file name longer than %zu characters ignored\n", kMaxStartupName);
    }
    // The name is handed over even when empty. A successful hand-over ends this start with exit
    // code 0 before anything is installed.
    if (HandOverToFirstInstance(name)) return 0;
    SeedRandom(std::uint32_t(CalendarSeconds()));
    InstallRecentFileHooks();
    InstallFrameWindowCommands();
    InstallCompanionServices();
    InstallServiceWindow();
    TPlot app(argc, argv);
    // The startup name is stored after the application object is built and before it runs.
    StartupFileName() = name;
    return app.Run();
}

}  // namespace marlith
