#pragma once
// The export commands of a 2D window run through their dialogs, and the outside readers that
// check the files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/window.h"
#include "tests/support/core/test_paths.h"

namespace marlith::test {

inline bool HaveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs `command` in the folder; its exit status.
inline int RunIn(const TempDir& dir, const std::string& command) {
    return std::system(("cd '" + dir.path().string() + "' && " + command + " >/dev/null 2>&1").c_str());
}

// Export command `command` of the window to `path`: the save dialog, the format's options dialog
// (or frame-count prompt) when it has one, and the success message. The file's text.
inline std::string ExportThroughMenu(TWindow& w, int command, const char* options, const std::string& path) {
    TDialogDriver driver;
    driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
    if (options) driver.Expect(options).Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    w.ProcessCommand(command);
    EXPECT_TRUE(driver.Unexpected().empty()) << driver.Unexpected().front();
    return ReadText(path);
}

}  // namespace marlith::test
