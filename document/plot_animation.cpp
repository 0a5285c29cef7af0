// The parameter animations of a plot window: the continuous animation (with the real-time run of
// '@'), the integer-step animation and the slide show, with the key, pause and interrupt handling
// of their loops.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "document/loop_environment.h"
#include "document/plot_win.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/key_poll.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Layers of the drawing surface: the display copy and the scene.
constexpr int kDisplay = 0;
constexpr int kScene = 1;
// "diapositiva #", followed by the slide's number and the number of slides.
constexpr int kSlideTitleString = 607;
// The keys R and L: the continuous run's speed factor, the integer run's frame delay and the
// slide show's slide delay.
constexpr Real kFaster = 1.25L;
constexpr Real kSlower = 0.8L;
constexpr int kFrameDelayStep = 50;
constexpr int kSlideDelayStep = 5;
// A real-time run ends at once when its stop value lies this close below '@'.
constexpr Real kStopValueMargin = 1e-13L;

// The end of every loop: the stale layer redrawn and shown at once, the title and the menu's
// check marks as they were.
void RepaintAfterLoop(TPlotWin& w, int staleLayer) {
    w.InvalidateLayer(staleLayer);
    if (w.IsCreated()) {
        w.Invalidate(false);
        w.UpdateWindow();
    }
    w.SetTitle(false);
    w.UpdateMenuChecks(true);
}

}  // namespace

// The set-up and the end that every loop shares: the window takes the focus and the mouse
// capture, input is held back from the rest of the program (deferred work such as an accelerator
// command or a close request waits) and the window's paints show only the loop's frames.
class TLoopRun {
public:
    explicit TLoopRun(TPlotWin& w) : w_(w) {
        w.loop_ = TPlotWin::LoopState{};
        w.loop_.active = true;
        w.loop_.stepsLeft = w.LoopEnvironment().StepBudget();
        // Stop events of earlier loops are spent; a close request is kept.
        if (TakeStopEvents(w).closeRequest) w.loop_.closeRequested = true;
        if (w.IsCreated()) {
            w.SetFocus();
            w.SetCapture();
            w.loop_.captured = w.HasCapture();
        }
    }
    ~TLoopRun() {
        if (w_.loop_.captured && w_.HasCapture()) w_.ReleaseCapture();
        w_.loop_.active = false;
        w_.loop_.frame = nullptr;
    }
    TLoopRun(const TLoopRun&) = delete;
    TLoopRun& operator=(const TLoopRun&) = delete;

private:
    TPlotWin& w_;
    TLongLoopScope scope_;
};

TLoopEnvironment& TPlotWin::LoopEnvironment() {
    return loopEnvironment_ ? *loopEnvironment_ : ProgramLoopEnvironment();
}

bool TPlotWin::InterruptRequested() {
    const TStopEvents e = TakeStopEvents(*this);
    if (e.closeRequest && loop_.active) loop_.closeRequested = true;
    if (e.rightClick || e.closeRequest) return true;
    if (loop_.active && loop_.closeRequested) return true;
    // The capture went elsewhere: the user started something else.
    return loop_.active && loop_.captured && !HasCapture();
}

int TPlotWin::RunAsLoop(const std::function<int()>& body) {
    if (loop_.active) return body();
    TLoopRun run(*this);
    return body();
}

bool TPlotWin::TakeTimerTick(int id) {
    if (id != kRealTimeTimerId || !timerTick_) return false;
    timerTick_ = false;
    return true;
}

void TPlotWin::EvTimer(int id) {
    if (id == kRealTimeTimerId) {
        timerTick_ = true;
        return;
    }
    TFuncWin::EvTimer(id);
}

void TPlotWin::ShowScreenPicture(const TMemoryBitmap& picture) {
    if (!IsCreated() || !IsVisible()) return;
    screenPicture_ = &picture;
    Invalidate(false);
    UpdateWindow();
    screenPicture_ = nullptr;
}

void TPlotWin::ShowDrawingSoFar(TSurfacePass& pass) {
    if (!IsCreated() || !IsVisible() || areaWidth < 1 || areaHeight < 1) return;
    if (pass.Exporting() || printing || metafileDrawing) return;
    if (drawingSceneLayer_) {
        // The refresh draws on the scene's bitmap, which a paint shows as far as it is drawn.
        Invalidate(false);
        UpdateWindow();
        return;
    }
    TMemoryBitmap picture(areaWidth, areaHeight);
    pass.CopyDrawingTo(picture, areaWidth, areaHeight);
    ShowScreenPicture(picture);
}

void TPlotWin::EvPaint() {
    const bool wasInPaint = std::exchange(inPaint_, true);
    PaintWindow();
    inPaint_ = wasInPaint;
}

void TPlotWin::PaintWindow() {
    if (screenPicture_) {
        PaintOn([this](TDC& dc, const TRect&) {
            const TMemoryBitmap& p = *screenPicture_;
            dc.DrawBitmap(TRect(originX, originY, originX + p.Width(), originY + p.Height()), p,
                          TRect(0, 0, p.Width(), p.Height()));
        });
        return;
    }
    if (loop_.active) {
        // While a loop runs the window shows its frames and nothing else.
        PaintOn([this](TDC& dc, const TRect&) {
            const TMemoryBitmap* frame = loop_.frame;
            if (!frame) {
                BlitLayer(kDisplay, dc);
                return;
            }
            dc.DrawBitmap(TRect(originX, originY, originX + frame->Width(), originY + frame->Height()), *frame,
                          TRect(0, 0, frame->Width(), frame->Height()));
        });
        return;
    }
    TFuncWin::EvPaint();
    if (band_.active) PaintOn([this](TDC& dc, const TRect&) {
        TSurfacePass pass(*this, dc);
        DrawBand(pass);
    });
}

int TPlotWin::LoopKey() {
    int key = LoopEnvironment().PollKey(*this);
    if (InterruptRequested()) key = kKeyStop;
    if (--loop_.stepsLeft <= 0) key = kKeyStop;
    return key;
}

int TPlotWin::LoopPause(int units) {
    TLoopEnvironment& env = LoopEnvironment();
    const std::chrono::microseconds length = env.BusyDelayDuration(units);
    if (length.count() <= 0) return 0;
    if (const int key = TakePause(env, length, [this] { return LoopKey(); }, PauseEnds::AtAnyKey)) return key;
    // A key after the last slice as well.
    return LoopKey();
}

int TPlotWin::WatchedPause(int units, PauseEnds ends, int divisor) {
    if (animation.Animating || divisor < 1) return 0;
    TLoopEnvironment& env = LoopEnvironment();
    return TakePause(env, env.BusyDelayDuration(units) / divisor, [this] { return DrawingLoop().Poll(); }, ends);
}

int TPlotWin::LoopHold(TMemoryBitmap& frame) {
    {
        TDC dc(frame);
        DrawOverlays(dc);
    }
    ShowLoopFrame(frame);
    for (;;) {
        const int key = LoopKey();
        if (key == kKeyPause) return 0;
        // S ends every loop, the pause included; so do an interrupt and a close request.
        if (key == kKeyStop) return kKeyStop;
        LoopEnvironment().Sleep(kPauseSlice);
    }
}

int TPlotWin::DrawLoopFrame(TMemoryBitmap& bitmap, int letter, bool slideShow) {
    TDC dc(bitmap);
    PaintBackground(dc);
    dc.SetBkColor(ElementColour(0));
    ReevaluateItems();
    ResetImplicitCurves(letter);
    const int key = DrawScene(dc);
    if (slideShow && key == kKeyStop) return key;
    DrawOverlays(dc);
    if (!slideShow) InvalidateDependents();
    return key;
}

void TPlotWin::ShowLoopFrame(const TMemoryBitmap& bitmap) {
    loop_.frame = &bitmap;
    if (IsCreated() && IsVisible()) UpdateWindow();
}

void TPlotWin::ResetImplicitCurves(int letter) {
    for (int n = 0; n <= LastIndex(); ++n) {
        PlotItem& item = Item(n);
        if (item.Type != kItemImplicit) continue;
        if (item.IsFamily && item.FamilyLetter == letter) continue;
        FreeItemSubCurves(item);
        item.Opt56 = 1;
        item.Opt55 = 0;
        item.Opt57 = 0;
    }
}

void TPlotWin::AnimateParameters(int letter, bool reverse, bool stopAtValue, Real stopValue) {
    TLoopEnvironment& env = LoopEnvironment();
    ParamTable& params = engine.Params;
    Complex& at = params.values[0];
    bool realTime = animation.RealTimeAnimation;
    animation.RealTimeAnimation = false;
    if (letter < 0 || letter >= kAnimatedLetterCount || loop_.active) return;
    // A stop value already reached: nothing to do.
    if (realTime && stopAtValue && stopValue < at.re + kStopValueMargin) return;
    std::unique_ptr<TMemoryBitmap> bitmap = env.MakeBitmap(areaWidth, areaHeight);
    if (!bitmap) return;
    if (realTime && !env.StartTimer(*this, kRealTimeTimerId, kRealTimeTimerPeriod)) realTime = false;
    timerTick_ = false;

    RealTimeClock clock;
    clock.startValue = at.re;
    LetterSteps steps = ContinuousSteps(params, animation.AnimationSpeed, animation.SliderUnits[std::size_t(letter)],
                                        animation.ClockCalibrated ? at.im : kUncalibratedTimeStep);
    const AnimatedGroup group = CollectAnimatedLetters(animation.SimultaneousLetters, letter);
    {
        TLoopRun run(*this);
        animation.Animating = true;
        ShowStatusInTitle(*this, realTime ? kStatusPressS : kStatusAnimationKeys);
        clock.start = env.ClockHundredths();
        bool stop = false;
        while (!stop) {
            StepGroup(params, group, steps, reverse);
            if (animation.ClockCalibrated && stopAtValue && realTime && at.re > stopValue) {
                at.re = stopValue;
                stop = true;
            }
            if (realTime && env.TakeTimerTick(*this, kRealTimeTimerId)) {
                clock.Tick(env.ClockHundredths(), at.re, steps[0]);
                animation.ClockCalibrated = true;
            }
            DrawLoopFrame(*bitmap, letter, false);
            const int key = LoopKey();
            if (key == kKeyStop) {
                stop = true;
            } else if (!realTime) {
                switch (key) {
                    case kKeyReverse:
                        for (int g = group.first; g <= group.last; ++g) steps[std::size_t(g)] = -steps[std::size_t(g)];
                        break;
                    case kKeyFaster:
                    case kKeySlower: {
                        const Real f = key == kKeyFaster ? kFaster : kSlower;
                        animation.AnimationSpeed *= f;
                        for (int g = group.first; g <= group.last; ++g) steps[std::size_t(g)] *= f;
                        break;
                    }
                    case kKeyPause:
                        if (LoopHold(*bitmap) == kKeyStop) stop = true;
                        break;
                    default: break;
                }
            }
            // The frames of a real-time run before the clock's first tick are not shown.
            if (!realTime || animation.ClockCalibrated) ShowLoopFrame(*bitmap);
        }
        if (realTime) {
            env.StopTimer(*this, kRealTimeTimerId);
            at.im = std::fabs(steps[0]);
        }
        animation.Animating = false;
    }
    bitmap.reset();
    RepaintAfterLoop(*this, kScene);
}

void TPlotWin::AnimateIntegerParameter(int letter, bool reverse, int steps) {
    TLoopEnvironment& env = LoopEnvironment();
    if (letter < 1 || letter >= kAnimatedLetterCount || steps < 1 || loop_.active) return;
    Complex& value = engine.Params.values[std::size_t(letter)];
    const Real lower = engine.Params.lower[std::size_t(letter)].re;
    std::unique_ptr<TMemoryBitmap> bitmap = env.MakeBitmap(areaWidth, areaHeight);
    if (!bitmap) return;
    IntegerStepper stepper;
    stepper.n = RoundToInt(value.re - lower);
    {
        TLoopRun run(*this);
        animation.Animating = true;
        ShowStatusInTitle(*this, kStatusAnimationKeys);
        int pending = 0;
        for (;;) {
            stepper.Next(steps, reverse);
            value.re = lower + stepper.n;
            DrawLoopFrame(*bitmap, letter, false);
            int key = pending ? pending : LoopKey();
            pending = 0;
            if (key == kKeyStop) {
                ShowLoopFrame(*bitmap);
                break;
            }
            switch (key) {
                case kKeyReverse: stepper.up = !stepper.up; break;
                case kKeyFaster: animationDelay -= kFrameDelayStep; break;
                case kKeySlower: animationDelay += kFrameDelayStep; break;
                case kKeyPause: key = LoopHold(*bitmap); break;
                default: break;
            }
            if (key == kKeyStop) {
                ShowLoopFrame(*bitmap);
                break;
            }
            if (animationDelay < 0) animationDelay = 0;
            pending = LoopPause(animationDelay);
            ShowLoopFrame(*bitmap);
            if (pending == kKeyStop) break;
        }
        animation.Animating = false;
    }
    bitmap.reset();
    RepaintAfterLoop(*this, kScene);
}

void TPlotWin::RunSlideShow(int letter, bool reverse, int intervals) {
    TLoopEnvironment& env = LoopEnvironment();
    if (letter < 0 || letter >= kAnimatedLetterCount || intervals < 0 || loop_.active) return;
    // As many slides as asked, as memory allows and as the budget of bitmap memory holds.
    const std::int64_t slideBytes = std::int64_t(std::max(areaWidth, 1)) * std::max(areaHeight, 1) * 4;
    const std::int64_t budget = env.BitmapBudget();
    std::vector<std::unique_ptr<TMemoryBitmap>> slides;
    for (int j = 0; j <= intervals; ++j) {
        if (slideBytes * (j + 1) > budget) break;
        std::unique_ptr<TMemoryBitmap> b = env.MakeBitmap(areaWidth, areaHeight);
        if (!b) break;
        slides.push_back(std::move(b));
    }
    if (slides.empty()) return;
    const int last = int(slides.size()) - 1;
    ParamTable& params = engine.Params;
    const AnimatedGroup group = CollectAnimatedLetters(animation.SimultaneousLetters, letter);
    SaveParams();
    const LetterSteps steps = SlideSteps(params, group, last);
    {
        TLoopRun run(*this);
        bool stopped = false;
        for (int j = 0; j <= last && !stopped; ++j) {
            for (int g = group.first; g <= group.last; ++g)
                if (group.Has(g))
                    params.values[std::size_t(g)].re = params.lower[std::size_t(g)].re + Real(j) * steps[std::size_t(g)];
            SetCaption(res::LoadString(kSlideTitleString) + std::to_string(j + 1) + "/" + std::to_string(last + 1));
            const int key = DrawLoopFrame(*slides[std::size_t(j)], letter, true);
            if (key == kKeyStop || InterruptRequested() || --loop_.stepsLeft <= 0) stopped = true;
        }
        if (!stopped) {
            ShowStatusInTitle(*this, kStatusPressS);
            SlideStepper stepper;
            int pending = 0;
            for (;;) {
                ShowLoopFrame(*slides[std::size_t(stepper.k)]);
                stepper.Next(last, reverse);
                if (animation.PauseLength >= 1) pending = LoopPause(animation.PauseLength);
                const int key = pending ? pending : LoopKey();
                pending = 0;
                if (key == kKeyStop) break;
                if (key == kKeyReverse) stepper.direction = -stepper.direction;
                if (key == kKeySlower) animation.PauseLength += kSlideDelayStep;
                if (key == kKeyFaster && animation.PauseLength > kSlideDelayStep)
                    animation.PauseLength -= kSlideDelayStep;
            }
        }
    }
    RestoreParams();
    SetTitle(false);
    slides.clear();
    // The scene still holds the picture of the values now restored.
    RepaintAfterLoop(*this, kDisplay);
}

}  // namespace marlith
