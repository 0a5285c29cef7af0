#pragma once
// The companion windows of every plot window: its help window, its text window, its notebook and
// its colour window. The plot-window layer only knows them through its registry
// (TCompanionServices in shell/osb_win.h); this module fills that registry from the classes that
// make them. The program installs it at start-up, before any plot window is set up.

namespace marlith {

// Fills the companion registry. Installing twice changes nothing.
void InstallCompanionServices();

}  // namespace marlith
