#pragma once
// The launcher frame's service window: a plot window that is created hidden at the frame's setup
// and never shown, through which the frame shows the program help (command 354) and its
// messages. It takes no window slot, has no link to the frame, no recent list and no settings
// file.

namespace marlith {

class TOsbWin;
class TPlotFrame;

// The title and the program version of the service window.
constexpr const char* kServiceWindowTitle = "name.ext";
constexpr int kServiceWindowVersion = 55;
// The page of the program help.
constexpr const char* kProgramHelpPage = "PROGHELP";

// Plugs the service window into the launcher frame's hooks: made at its setup, gone with it;
// the program help and the frame's messages go through it. Hooks already set stay and run after
// these. Call once before the frame starts.
void InstallServiceWindow();

}  // namespace marlith
