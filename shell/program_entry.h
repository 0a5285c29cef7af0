#pragma once
// Program entry: joins the command line into one file name, hands it to a running instance when
// there is one, and otherwise runs the application with the launcher frame.

#include <string>

#include "platform/application.h"

namespace marlith {

// The application: its main window is the launcher frame titled "Marlith".
class TPlot : public TApplication {
public:
    using TApplication::TApplication;
    void InitMainWindow() override;
};

// The program's main function; returns the exit code.
int OwlMain(int argc, char* argv[]);

// Second-start check: true when a running instance took the name (the caller then ends with 0).
bool HandOverToFirstInstance(const std::string& joinedName);

}  // namespace marlith
