#pragma once
// Program entry: joins the command line into one file name, hands it to a running instance when
// there is one, and otherwise runs the application with the launcher frame.

#include <optional>
#include <string>

#include "platform/application.h"

namespace marlith {

// The application: its main window is the launcher frame titled "Marlith".
class TPlot : public TApplication {
public:
    using TApplication::TApplication;
    void InitMainWindow() override;
};

// The file named on the command line as the program takes it: the arguments joined with single
// blanks, made a full path from the working folder, so that the name handed to a running
// instance, kept in the recent-file lists and opened from them names the same file whatever
// folder the program runs in. Empty without arguments; no value when the joined arguments are
// longer than a file name can be here. A name whose full path would be too long stays as typed.
std::optional<std::string> CommandLineFileName(int argc, const char* const* argv);

// The program's main function; returns the exit code.
int OwlMain(int argc, char* argv[]);

// Second-start check: true when a running instance took the name (the caller then ends with 0).
bool HandOverToFirstInstance(const std::string& joinedName);

}  // namespace marlith
