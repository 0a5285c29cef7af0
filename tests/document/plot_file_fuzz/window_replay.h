#pragma once
// The plot-file corpus replayed through a window's own open path: every input is written as a
// file of the window's extension, opened by the frame's command for that window kind (the
// window's reader, the rebuild of every item, the recomputed derived items) and, when it opened,
// drawn once into a bitmap of its drawing area. A refused file leaves an empty window behind,
// with its message answered by the dialog driver. Each input, from the command to the end of the
// drawing, has a time of its own, measured as the processor time of the test's thread, which
// other programs running beside the suite stretch little. (An input that held the window for
// good would still stop the suite at its timeout.)

#include <gtest/gtest.h>

#include <ctime>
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

// What one input may take to open (or be refused) and draw, in seconds of the thread's processor
// time, in the tests' build (optimised less than the program's own); the sanitizers make every
// step several times slower.
#if defined(__SANITIZE_ADDRESS__)
#define MARLITH_REPLAY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MARLITH_REPLAY_SANITIZED 1
#endif
#endif
#ifdef MARLITH_REPLAY_SANITIZED
constexpr double kReplaySlowdown = 10;
#else
constexpr double kReplaySlowdown = 1;
#endif
constexpr double kOpenAndDrawSeconds = 2;

inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Opens and draws every corpus input through the frame's `command`, as "caso<extension>", each
// within `seconds`; with `only`, just the inputs whose names begin so. `opened` counts the inputs
// the window took as its document.
inline void OpenAndDrawCorpus(int command, const std::string& extension, int& opened,
                              double seconds = kOpenAndDrawSeconds, const std::string& only = {}) {
    const std::vector<fuzz::Input> inputs = fuzz::ReadCorpus(PlotFileCorpus());
    ASSERT_FALSE(inputs.empty());
    TempDir dir;
    const std::string path = dir.file("caso" + extension);
    opened = 0;
    for (const fuzz::Input& in : inputs) {
        if (in.name.rfind(only, 0) != 0) continue;
        SCOPED_TRACE(in.name);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(in.bytes.data()), std::streamsize(in.bytes.size()));
        TDialogDriver driver;
        ProgramWindowSlots().Clear();
        const double start = ThreadSeconds();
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
        EXPECT_LT(ThreadSeconds() - start, seconds * kReplaySlowdown) << "seconds to open and draw";
        w->SetAutoDelete(false);
        w->Destroy();
        delete w;
        ProgramWindowSlots().Clear();
    }
}

}  // namespace marlith::test
