// The frame series of the five exports of a plot window: the letters chosen for the series, the
// loop that writes frame after frame with the letters stepped between their bounds, and the
// drawing of one frame for each format.

#include <algorithm>
#include <cctype>
#include <string>

#include "document/loop_environment.h"
#include "document/plot0_win.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"

namespace marlith {

namespace {

// Layers of the drawing surface: the scene.
constexpr int kScene = 1;
// Animation kinds of an export: letters stepped, the view turned.
constexpr int kAnimateLetters = 1;
constexpr int kAnimateViewTurn = 2;

}  // namespace

int TPlot0Win::SelectAnimationParameters(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    int kind = 0;
    const std::size_t backslash = upper.find('\\');
    if (backslash != std::string::npos && upper.find("VTURN", backslash + 1) != std::string::npos)
        kind = kAnimateViewTurn;
    windowOptions.ExportLetters.fill(0);
    ParamTable& params = engine.Params;
    bool taken = false;
    for (const char c : upper) {
        if (c < 'A' || c > 'W') continue;
        const int letter = c - '@';
        if (!IsLetterInUse(letter)) continue;
        windowOptions.ExportLetters[std::size_t(letter)] = 1;
        params.values[std::size_t(letter)] = params.lower[std::size_t(letter)];
        taken = true;
    }
    if (kind == 0 && taken) kind = kAnimateLetters;
    return kind;
}

bool TPlot0Win::ExportFrames(ExportKind kind) {
    seriesFrames_ = exportSession.State(kind).frameCount;
    const bool completed = TPlotWin::ExportFrames(kind);
    seriesFrames_ = 1;
    return completed;
}

bool TPlot0Win::RunFrameSeries(const std::function<bool(int)>& write, const std::function<bool()>& spin) {
    const int frames = seriesFrames_;
    // The export command shows "presione S para salir" in the title for a series.
    const bool series = frames > 1;
    if (series) {
        if (IsCreated()) SetFocus();
        animation.Animating = true;
    }
    bool completed = true;
    if (exportSession.animationKind == kAnimateViewTurn) {
        completed = spin();
    } else {
        ParamTable& params = engine.Params;
        SaveParams();
        bool stepped = false;
        int i = 0;
        while (i < frames) {
            if (!write(i)) break;
            ++i;
            if (i < frames && LoopEnvironment().PollKey(*this) == kKeyStop) break;
            if (!series) continue;
            for (int letter = 1; letter < kAnimatedLetterCount; ++letter) {
                if (!windowOptions.ExportLetters[std::size_t(letter)]) continue;
                const Real lower = params.lower[std::size_t(letter)].re;
                const Real upper = params.upper[std::size_t(letter)].re;
                params.values[std::size_t(letter)].re = lower + Real(i) * (upper - lower) / Real(frames - 1);
                stepped = true;
            }
            if (stepped) ReevaluateItems();
        }
        completed = i == frames;
        RestoreParams();
        if (stepped) {
            // The bitmaps and the items' values follow the letters back.
            ReevaluateItems();
            InvalidateLayer(kScene);
            if (IsCreated()) Invalidate(false);
        }
    }
    if (series) animation.Animating = false;
    return completed;
}

bool TPlot0Win::RunVectorSeries(bool (TOsbWing::*write)(TSurfacePass&, int)) {
    return RunVectorFrames([&](TSurfacePass& pass) {
        return RunFrameSeries([&](int i) { return (this->*write)(pass, i); }, [&] { return ExportSpinFrames(pass); });
    });
}

bool TPlot0Win::ExportSvgFrames() { return RunVectorSeries(&TOsbWing::WriteSvgFrame); }

bool TPlot0Win::ExportPictexFrames() { return RunVectorSeries(&TOsbWing::WritePictexFrame); }

bool TPlot0Win::ExportEpsFrames() { return RunVectorSeries(&TOsbWing::WriteEpsFrame); }

bool TPlot0Win::ExportBmpFrames() {
    return RunFrameSeries(
        [&](int i) { return WriteBmpFrame(i); },
        [&] {
            ExportSpinFramesBmp();
            return true;
        });
}

bool TPlot0Win::ExportEmfFrames() {
    return RunFrameSeries(
        [&](int i) { return WriteEmfFrame(i); },
        [&] {
            ExportSpinFramesEmf();
            return true;
        });
}

void TPlot0Win::DrawFrameContents(TSurfacePass& pass) {
    TDC& dc = pass.FrameContext();
    DrawBorder(dc);
    DrawScene(dc);
    DrawOverlays(dc);
}

void TPlot0Win::DrawPictexFrame(TSurfacePass& pass, int) {
    if (seriesFrames_ > 1 && view.halfWidth > 0)
        exportSession.SetMultiFrameScale(exportSession.referenceHalfWidth / view.halfWidth);
    DrawFrameContents(pass);
}

void TPlot0Win::DrawEpsFrame(TSurfacePass& pass, int) {
    if (seriesFrames_ > 1 && view.halfWidth > 0)
        exportSession.SetMultiFrameScale(exportSession.referenceHalfWidth / view.halfWidth);
    WriteExportBackground();
    DrawFrameContents(pass);
}

void TPlot0Win::DrawSvgFrame(TSurfacePass& pass, int) {
    WriteExportBackground();
    DrawFrameContents(pass);
}

void TPlot0Win::DrawBmpFrame() {
    // The frame is drawn into the window's bitmaps, which the BMP writer saves.
    InvalidateLayer(kScene);
    TMemoryBitmap scratch(1, 1);
    TDC dc(scratch);
    RefreshFromBitmap(dc);
    if (IsCreated()) Invalidate(false);
}

}  // namespace marlith
