#pragma once
// The plot-file corpus replayed through a window's own open path: every input is written as a
// file of the window's extension, opened by the frame's command for that window kind (the
// window's reader, the rebuild of every item, the recomputed derived items) and, when it opened,
// drawn once into a bitmap of its drawing area. A refused file leaves an empty window behind,
// with its message answered by the dialog driver. Nothing measures time here: an input that held
// the window would stop the suite at its timeout.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "shell/frame.h"
#include "document/plot_win.h"
#include "shell/slots.h"
#include "tests/platform/fuzz/fuzz_support.h"
#include "tests/support/core/test_paths.h"

namespace marlith::test {

// The corpus of the plot-file fuzz target, seen from a test program's data folder.
inline std::filesystem::path PlotFileCorpus() {
    return testDataDir().parent_path() / "document" / "plot_file_fuzz" / "corpus";
}

// Opens and draws every corpus input through the frame's `command`, as "caso<extension>".
// `opened` counts the inputs the window took as its document.
inline void OpenAndDrawCorpus(int command, const std::string& extension, int& opened) {
    const std::vector<fuzz::Input> inputs = fuzz::ReadCorpus(PlotFileCorpus());
    ASSERT_FALSE(inputs.empty());
    TempDir dir;
    const std::string path = dir.file("caso" + extension);
    opened = 0;
    for (const fuzz::Input& in : inputs) {
        SCOPED_TRACE(in.name);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(in.bytes.data()), std::streamsize(in.bytes.size()));
        TDialogDriver driver;
        ProgramWindowSlots().Clear();
        TPlotFrame frame(nullptr, "Marlith");
        RunFrameWindowCommand(frame, command, path);
        TPlotWin* w = nullptr;
        for (TWindow* slot : frame.windowSlots)
            if (auto* made = dynamic_cast<TPlotWin*>(slot)) w = made;
        ASSERT_NE(nullptr, w) << "the frame made no window";
        if (w->DocumentName() == path) {
            TMemoryBitmap bmp(w->areaWidth, w->areaHeight);
            TDC dc(bmp);
            w->DrawScene(dc);
            ++opened;
        }
        w->SetAutoDelete(false);
        w->Destroy();
        delete w;
        ProgramWindowSlots().Clear();
    }
}

}  // namespace marlith::test
