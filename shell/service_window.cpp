/*
 * Plugs a hidden service window into the launcher frame. Setup creates a TOsbWin child and records
 * it in frame.serviceWindow, and destroy clears that pointer. Program help is shown through the
 * window, and messages use it as their dialog owner when it exists, otherwise the frame itself.
 */
#include "shell/service_window.h"

#include "shell/frame.h"
#include "shell/messages.h"
#include "shell/osb_win.h"
#include "shell/protection.h"

namespace marlith {

void InstallServiceWindow() {
    TPlotFrameHooks& hooks = PlotFrameHooks();
    hooks.setup = [next = hooks.setup](TPlotFrame& frame) {
        if (next) next(frame);
        // A child of the frame: it goes with the frame.
        auto* w = new TOsbWin(&frame, kServiceWindowTitle);
        w->programVersion = kServiceWindowVersion;
        if (w->Create()) {
            w->Show(TShowCmd::Hide);
            frame.serviceWindow = w;
        } else {
            // A window that fails to create is deleted and not recorded.
            delete w;
        }
    };
    hooks.destroy = [next = hooks.destroy](TPlotFrame& frame) {
        if (next) next(frame);
        frame.serviceWindow = nullptr;
    };
    hooks.programHelp = [next = hooks.programHelp](TPlotFrame& frame) {
        if (frame.serviceWindow) frame.serviceWindow->ShowHelp(kProgramHelpPage, "");
        if (next) next(frame);
    };
    // Assigned outright, so any showError hook set earlier is replaced rather than chained.
    hooks.showError = [](TPlotFrame& frame, int code) {
        ShowError(frame.serviceWindow ? DialogOwner(*frame.serviceWindow) : &frame, code);
    };
}

}  // namespace marlith
