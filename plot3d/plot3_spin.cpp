// The spin of the 3D scene about the vertical through its box centre, on the screen and as the
// frame series of the exports; the slider animation of the section tool; the curve trace dialog.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "formula/core/constants.h"
#include "analysis/trace_dialog.h"
#include "base/virtual_keys.h"
#include "document/core/animation.h"
#include "document/loop_environment.h"
#include "plot3d/core/observer_moves.h"
#include "plot3d/core/turn_samples.h"
#include "plot3d/plot3_win.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kDisplay = 0;
constexpr int kScene = 1;
// "no hay memoria suficiente": fewer than two frames could be made.
constexpr int kMsgNoMemory = 3;
// "diapositiva #" and "presione S para salir".
constexpr int kSlideTitleString = 607;
constexpr int kPressSString = 601;
// The slider units that the section sliders move by.
constexpr int kSectionSliderEntry = 29;

// The observer, step angle and animation flag as they were, put back when the loop ends however
// it ends.
class TViewKeeper {
public:
    explicit TViewKeeper(TPlotRWin& w)
        : w_(w),
          observer_(w.Observer),
          cubic_(w.CubicObserver),
          step_(w.viewSpin.RotationStep),
          animating_(w.animation.Animating) {}
    ~TViewKeeper() {
        w_.Observer = observer_;
        w_.CubicObserver = cubic_;
        w_.viewSpin.RotationStep = step_;
        w_.animation.Animating = animating_;
        w_.ComputeViewConstants();
    }
    TViewKeeper(const TViewKeeper&) = delete;
    TViewKeeper& operator=(const TViewKeeper&) = delete;

private:
    TPlotRWin& w_;
    Vec3 observer_, cubic_;
    Real step_;
    bool animating_;
};

// One key of a loop: a pending key, S on an interrupt (a right click, a close request, the mouse
// capture lost) or when the loop's budget of steps is spent.
int LoopKeyOf(TPlotRWin& w, std::int64_t& budget) {
    int key = w.LoopEnvironment().PollKey(w);
    if (w.InterruptRequested()) key = kKeyStop;
    if (--budget <= 0) key = kKeyStop;
    return key;
}

// The pause between two shown frames, when the delay is above 0, and the key after it: the
// pause ends at any key, which is the frame's key then.
int SpinPause(TPlotRWin& w, std::int64_t& budget) {
    TLoopEnvironment& env = w.LoopEnvironment();
    const auto poll = [&w, &budget] { return LoopKeyOf(w, budget); };
    if (w.animation.PauseLength > 0)
        if (const int key = TakePause(env, env.BusyDelayDuration(w.animation.PauseLength), poll, PauseEnds::AtAnyKey))
            return key;
    return poll();
}

}  // namespace

bool TPlotRWin::SpinZ() {
    if (RunningLoop()) return false;
    TLoopEnvironment& env = LoopEnvironment();
    spinFrames.SpinFramesRendered = spinFrames.SpinFramesShown = 0;
    const int wanted = std::clamp<int>(viewSpin.SpinFrames, 2, 200);
    std::vector<std::unique_ptr<TMemoryBitmap>> frames;
    const int width = std::max(1, int(areaWidth)), height = std::max(1, int(areaHeight));
    for (int k = 0; k < wanted; ++k) {
        std::unique_ptr<TMemoryBitmap> b = env.MakeBitmap(width, height);
        if (!b) break;
        frames.push_back(std::move(b));
    }
    // A turn needs two frames at least; without them nothing turns and the count stays.
    if (frames.size() < 2) {
        ShowError(this, kMsgNoMemory);
        return false;
    }
    const int count = int(frames.size());
    // Fewer frames than asked: the turn has as many, and so has every later one.
    if (count < wanted) viewSpin.SpinFrames = std::int16_t(count);
    bool played = false;
    {
        TViewKeeper keeper(*this);
        viewSpin.RotationStep = TwoPi / count;
        animation.Animating = true;
        RunAsLoop([&] {
            std::int64_t budget = env.StepBudget();
            bool stopped = false;
            // Only the view turns: the frames share their surfaces' samples.
            TTurnSamples samples;
            for (int k = 0; k < count && !stopped; ++k) {
                RotateAboutZ(*this, viewSpin.RotationStep, true);
                ComputeViewConstants();
                samples.BeginFrame();
                {
                    TDC dc(*frames[std::size_t(k)]);
                    PaintBackground(dc);
                    dc.SetBkColor(ElementColour(0));
                    stopped = DrawScene(dc) == kKeyStop;
                }
                ++spinFrames.SpinFramesRendered;
                SetCaption(res::LoadString(kSlideTitleString) + std::to_string(k + 1) + "/" + std::to_string(count) +
                           " " + res::LoadString(kPressSString));
                if (!stopped && LoopKeyOf(*this, budget) == kKeyStop) stopped = true;
            }
            ShowStatusInTitle(*this, kStatusSpinKeys);
            if (stopped) return 0;
            played = true;
            int k = 0, direction = 1;
            for (;;) {
                ShowScreenPicture(*frames[std::size_t(k)]);
                ++spinFrames.SpinFramesShown;
                k = NextSpinFrame(k, direction, count);
                const int key = SpinPause(*this, budget);
                if (key == kKeyStop || key == VK_CONTROL) break;
                if (key == kSpinKeyReverse) direction = -direction;
                animation.PauseLength = SpinDelayAfterKey(animation.PauseLength, key);
            }
            return 0;
        });
        SetTitle(false);
    }
    frames.clear();
    InvalidateLayer(kScene);
    InvalidateLayer(kDisplay);
    RedrawSceneNow();
    SetTitle(false);
    UpdateMenuChecks(false);
    return played;
}

bool TPlotRWin::ExportFrames(ExportKind kind) {
    spinFrames.SpinSeriesFrames = exportSession.State(kind).frameCount;
    const bool completed = TPlotQWin::ExportFrames(kind);
    spinFrames.SpinSeriesFrames = 1;
    return completed;
}

namespace {

// The frame writer of the running vector series, kept while the series runs.
class TWriterScope {
public:
    TWriterScope(TPlotRWin& w, bool (TOsbWing::*writer)(TOsbWing::TSurfacePass&, int)) : w_(w) {
        w.SpinFrameWriter = writer;
    }
    ~TWriterScope() { w_.SpinFrameWriter = nullptr; }
    TWriterScope(const TWriterScope&) = delete;
    TWriterScope& operator=(const TWriterScope&) = delete;

private:
    TPlotRWin& w_;
};

}  // namespace

bool TPlotRWin::ExportSvgFrames() {
    TWriterScope scope(*this, &TOsbWing::WriteSvgFrame);
    return TPlotQWin::ExportSvgFrames();
}

bool TPlotRWin::ExportPictexFrames() {
    TWriterScope scope(*this, &TOsbWing::WritePictexFrame);
    return TPlotQWin::ExportPictexFrames();
}

bool TPlotRWin::ExportEpsFrames() {
    TWriterScope scope(*this, &TOsbWing::WriteEpsFrame);
    return TPlotQWin::ExportEpsFrames();
}

bool TPlotRWin::ExportSpinFrames(TSurfacePass& pass) {
    const auto writer = SpinFrameWriter;
    if (!writer) return false;
    return RunSpinSeries(spinFrames.SpinSeriesFrames, [&](int i) { return (this->*writer)(pass, i); });
}

void TPlotRWin::ExportSpinFramesBmp() {
    RunSpinSeries(spinFrames.SpinSeriesFrames, [&](int i) { return WriteBmpFrame(i); });
}

void TPlotRWin::ExportSpinFramesEmf() {
    RunSpinSeries(spinFrames.SpinSeriesFrames, [&](int i) { return WriteEmfFrame(i); });
}

bool TPlotRWin::RunSpinSeries(int frames, const std::function<bool(int)>& write) {
    const int n = std::max(1, frames);
    TViewKeeper keeper(*this);
    viewSpin.RotationStep = TwoPi / n;
    animation.Animating = true;
    std::int64_t budget = LoopEnvironment().StepBudget();
    // Only the view turns: the frames share their surfaces' samples.
    TTurnSamples samples;
    int i = 0;
    for (; i < n; ++i) {
        samples.BeginFrame();
        if (!write(i)) break;
        const int key = LoopKeyOf(*this, budget);
        RotateAboutZ(*this, viewSpin.RotationStep, false);
        ComputeViewConstants();
        if (key == kKeyStop) {
            ++i;
            break;
        }
    }
    return i == n;
}

void TPlotRWin::RunSliderAnimation(Real& lo, Real& v, Real& hi, bool backAndForth) {
    if (RunningLoop()) return;
    const int m = std::max<std::int32_t>(1, animation.SliderUnits[kSectionSliderEntry]);
    const Real step = (hi - lo) / m;
    SliderStep s{SliderPositionOf(lo, v, hi, m), 1};
    const bool animating = animation.Animating;
    animation.Animating = true;
    TLoopEnvironment& env = LoopEnvironment();
    RunAsLoop([&] {
        ShowStatusInTitle(*this, kStatusPressS);
        std::int64_t budget = env.StepBudget();
        for (;;) {
            v = s.position * step + lo;
            InvalidateLayer(kDisplay);
            {
                TMemoryBitmap scratch(1, 1);
                TDC dc(scratch);
                RefreshFromBitmap(dc);
            }
            if (IsCreated()) {
                Invalidate(false);
                UpdateWindow();
            }
            s = NextSliderPosition(s, m, backAndForth);
            const int key = SpinPause(*this, budget);
            if (key == kKeyStop) break;
            if (key == kSpinKeyReverse) s.direction = -s.direction;
            animation.PauseLength = SpinDelayAfterKey(animation.PauseLength, key);
        }
        return 0;
    });
    SetTitle(false);
    animation.Animating = animating;
}

void TPlotRWin::OpenTrace3D() {
    static const std::int16_t kTraceKinds[] = {kItemSpaceCurve, kItemIntrinsic3D, -1};
    OpenCurveTrace(kTraceKinds, true);
}

TTraceDialogView* TPlotRWin::CreateCurveTraceDialog(const std::int16_t* kinds) {
    return MakeCurveTraceDialog(*this, kinds);
}

}  // namespace marlith
