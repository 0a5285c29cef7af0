#pragma once
// The vector exports of a plot window as the tests of the 2D drawers run them: the command of a
// format through the scripted dialog driver into a file of a temporary folder, and the real
// readers of the format (latex with pictex, ghostscript, rsvg-convert and xmllint) on the file,
// where they are installed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "canvas/osb_wing.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/window.h"
#include "tests/canvas/one_frame_export.h"
#include "tests/support/core/test_paths.h"

namespace marlith::test {

struct VectorFormat {
    int command;
    const char* extension;
    const char* options;  // the options dialog, or the frame count's prompt, of the format
    const char* curve;    // what begins one curve in its text
};

inline const VectorFormat kVectorFormats[] = {
    {kCmExportPictex, ".tex", "PICTEX", "\\plot"},
    {kCmExportEps, ".eps", "ONEINPUT", "stroke"},
    {kCmExportSvg, ".svg", "SVG", "<path"},
};

inline bool HaveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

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

// Exports the window in the format to `stem` + extension in `dir`; the text written.
inline std::string ExportTo(TWindow& w, const VectorFormat& format, const TempDir& dir, const std::string& stem) {
    return ExportThroughMenu(w, format.command, format.options, dir.file(stem + format.extension));
}

// The readers of the format take the file `stem` + extension of `dir`.
inline void ExpectReadersTake(const VectorFormat& format, const TempDir& dir, const std::string& stem) {
    if (format.command == kCmExportPictex && HaveTool("latex")) {
        std::ofstream(dir.file("drv.tex")) << "\\documentclass{article}\\usepackage{pictex}\n\\begin{document}\n\\input{"
                                           << stem << "}\n\\end{document}\n";
        EXPECT_EQ(0, RunIn(dir, "latex -interaction=nonstopmode -halt-on-error drv.tex"));
    }
    if (format.command == kCmExportEps && HaveTool("gs")) {
        EXPECT_EQ(0, RunIn(dir, "gs -q -dBATCH -dNOPAUSE -dSAFER -dEPSCrop -sDEVICE=png16m -r72 -sOutputFile=" +
                                    stem + ".png " + stem + ".eps"));
    }
    if (format.command == kCmExportSvg && HaveTool("rsvg-convert")) {
        EXPECT_EQ(0, RunIn(dir, "rsvg-convert -o " + stem + ".png " + stem + ".svg"));
        if (HaveTool("xmllint")) {
            EXPECT_EQ(0, RunIn(dir, "xmllint --noout " + stem + ".svg"));
        }
    }
}

}  // namespace marlith::test
