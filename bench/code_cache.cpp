// Opening a plane document of 32,001 explicit curves, every one a formula of its own: the file
// read into the program's plane window and its first paint (every curve sampled through its flat
// program), then four repaints of the whole scene. The open should take at most 2 s. The machine
// code of the curves' programs is kept in a cache bounded in bytes: the first paints translate
// the programs that run often enough, later ones take what the cache kept and run the steps for
// the rest, without translating every program again.
//
// For comparison, one more paint with every program run by its steps (no machine code).
//
// Checked: the window holds the 32,001 items after the open, and every paint gives the first
// paint's picture pixel for pixel (the same work, with or without machine code); otherwise the
// bench refuses (status 3).
//
// Usage: bench_code_cache [--short]   (--short, or MARLITH_BENCH_SHORT=1: a document of 2,001 items)

#include "bench/agreement.h"
#include "bench/plane_document.h"
#include "bench/shown_window.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "base/binary_codec.h"
#include "base/file_io.h"
#include "document/core/inventory.h"
#include "document/core/plot_file.h"
#include "document/core/plot_file_items.h"
#include "formula/core/eval_program.h"
#include "formula/core/native/code_memory.h"
#include "platform/application.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"

using namespace marlith;

namespace {

constexpr int kWidth = 1280, kHeight = 1024;

// The plane window, opening files by name as the program's Open command does.
class TOpenWin : public bench::TBenchPlaneWin {
public:
    using TFileMsgWin::LoadNamed;
};

PlotDocument CurveDocument(int count) {
    PlotDocument doc = bench::PlaneDocument(count);
    for (int n = 0; n < count; ++n) {
        PlotItem& it = doc.items[std::size_t(n)];
        InitPlotItem(it, kItemExplicit, std::int16_t(1 + n % 20), 50);
        it.Texts[1] = "sin(x)*" + std::to_string(1 + n % 97) + "/" + std::to_string(n + 2) + "+x^2/" +
                      std::to_string(n + 3);
        it.Texts[6] = "-8;8";
        it.Shown = 1;
    }
    return doc;
}

struct Times {
    double wall = 0, cpu = 0;
};

template <class F>
Times Timed(F&& f) {
    const auto w0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    f();
    Times t;
    t.cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    return t;
}

std::vector<std::uint8_t> Picture(const TMemoryBitmap& b) {
    std::vector<std::uint8_t> bytes(std::size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const TColor c = b.Pixel(x, y);
            std::memcpy(&bytes[(std::size_t(y) * kWidth + std::size_t(x)) * 4], &c, sizeof c < 4 ? sizeof c : 4);
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const bool small = bench::ShortMode() || (argc > 1 && std::strcmp(argv[1], "--short") == 0);
    const int count = small ? 2001 : 32001;
    QApplication app(argc, argv);

    ByteWriter bytes;
    if (!WritePlotDocument(bytes, CurveDocument(count))) return 1;
    const std::string path = (std::filesystem::temp_directory_path() / "bench_code_cache.kx2").string();
    if (!writeFileAtomically(path, bytes.data())) return 1;

    TOpenWin w;
    bench::ShowAtSize(w, kWidth, kHeight);
    TMemoryBitmap screen(kWidth, kHeight);
    std::vector<std::int64_t> translated;
    std::vector<Times> times;
    std::vector<std::vector<std::uint8_t>> pictures;
    Times read;  // the open's read of the file and compile of its items, before the paint
    const auto paint = [&](bool open) {
        const std::int64_t before = EvalProgram::Translations();
        times.push_back(Timed([&] {
            if (open) {
                read = Timed([&] {
                    if (w.LoadNamed(path) != 0) bench::Refuse("open", "the file was refused");
                });
            }
            w.viewState.ViewValid = false;
            TDC dc(screen);
            w.RefreshFromBitmap(dc);
        }));
        translated.push_back(EvalProgram::Translations() - before);
        pictures.push_back(Picture(screen));
    };
    paint(true);
    if (w.LastIndex() != count - 1) {
        bench::Refuse("open", "the window holds " + std::to_string(w.LastIndex() + 1) + " items, not " +
                                  std::to_string(count));
    }
    for (int k = 0; k < 4; ++k) paint(false);
    // The same paint with every program run by its steps (no machine code at all).
    const int after = EvalProgram::NativeAfter();
    EvalProgram::SetNativeAfter(-1);
    paint(false);
    EvalProgram::SetNativeAfter(after);
    for (std::size_t k = 1; k < pictures.size(); ++k) {
        if (pictures[k] != pictures[0]) bench::Refuse("paint " + std::to_string(k + 1), "another picture than the first paint's");
    }

    std::printf("A plane document of %d explicit curves, each a formula of its own (%.1f MB), %d x %d\n", count,
                double(bytes.data().size()) / 1e6, kWidth, kHeight);
    const char* what[] = {"open and first paint", "second paint", "third paint", "fourth paint", "fifth paint",
                          "a paint by the steps"};
    for (std::size_t k = 0; k < times.size(); ++k) {
        std::printf("  %-22s %8.3f s wall %8.3f s CPU  programs translated %lld\n", what[k], times[k].wall, times[k].cpu,
                    static_cast<long long>(translated[k]));
    }
    std::printf("  (of the open: the file read and its items compiled %.3f s wall %.3f s CPU)\n", read.wall, read.cpu);
    std::printf("  open: ratio to the 2 s bound %.2f (target at most 1)\n", times[0].wall / 2);
    std::printf("  code kept by the cache %.2f MB; code alive %.2f MB in %zu mappings of %.2f MB\n",
                double(EvalProgram::NativeCacheBytes()) / 1048576, double(ExecutableCode::RoomInUse()) / 1048576,
                ExecutableCode::Mappings(), double(ExecutableCode::BytesMapped()) / 1048576);
    std::filesystem::remove(path);
    return bench::ExitStatus();
}
