#pragma once
// The application object and its main loop. Derive from TApplication, override InitMainWindow to
// create the main window and hand it over with SetMainWindow; Run shows it and runs the loop until
// the main window closes.

#include <memory>

#include "platform/window.h"

namespace marlith {

class TApplication : public TEventHandler {
public:
    // Creates the window-system connection unless one exists already (tests make their own).
    TApplication(int& argc, char** argv);
    TApplication();
    ~TApplication() override;

    virtual void InitMainWindow() {}
    // InitMainWindow, then creates and shows the main window; false when there is none.
    bool Start();
    // Start, then the main loop; returns the exit code when the main window has closed.
    int Run();

    // Takes ownership of the window; closing it ends the main loop.
    void SetMainWindow(TFrameWindow* window);
    TFrameWindow* GetMainWindow() const { return main_; }

    static TApplication* Current();

private:
    struct Private;
    std::unique_ptr<Private> d_;
    TFrameWindow* main_ = nullptr;
};

// Processes pending window-system events once (tests use it to let posted work run).
void ProcessPendingEvents();

}  // namespace marlith
