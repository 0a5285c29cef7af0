#pragma once
// The resource names of a plot window's own dialogs that differ between kinds of window.

#include <string>

namespace marlith {

struct WindowDialogNames {
    // The resource name of the settings dialog; the derived window sets it before set-up.
    std::string SettingsResource = "SETT2D";
};

}  // namespace marlith
