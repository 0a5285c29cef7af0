#pragma once
// The special plane windows the launcher frame opens besides the plain 2D window: the n-body
// window ("&Planetas"), the logarithmic-axes windows (modes 1..3, .lkx files) and the
// guess-my-equation window.

namespace marlith {

// Registers their makers with the frame's window commands.
void RegisterSpecialPlaneWindows();

}  // namespace marlith
