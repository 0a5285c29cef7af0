#pragma once
// The parameter animations under test: a scripted loop environment (a queue of keys, a clock that
// only moves when told, pauses that are recorded instead of waited, a bitmap factory with a cap,
// a timer whose ticks come on given polls), the program's own key polls with the formulas' loop
// steps noted at each, and a plot window that records, frame by frame, the parameter values its
// scene was drawn with.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/loop_environment.h"
#include "document/plot_win.h"
#include "formula/core/formula_engine.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/key_poll.h"

namespace marlith::test {

// A loop ended by S at a poll or by its budget of steps: the polls it takes.
struct StopCase {
    const char* what;
    int stopAt;  // S at this poll (0: none)
    std::int64_t budget;
    int polls;
};

class TScriptedLoop : public TLoopEnvironment {
public:
    // Keys in the order the loop polls; 0 is a poll that finds none. When the queue runs out
    // every poll finds `afterLast`.
    std::deque<int> keys;
    int afterLast = 0;
    int polls = 0;
    // S at the `at`-th poll from now (0: never), with `steps` to spend.
    void StopAt(int at, std::int64_t steps) {
        keys.assign(std::size_t(at > 1 ? at - 1 : 0), 0);
        afterLast = at > 0 ? kStopKey : 0;
        budget = steps;
    }
    int PollKey(TPlotWin&) override {
        ++polls;
        if (keys.empty()) return afterLast;
        const int k = keys.front();
        keys.pop_front();
        return k;
    }

    std::int32_t clock = 360000;  // 01:00:00.00
    std::int32_t ClockHundredths() override { return clock; }

    std::vector<std::chrono::microseconds> sleeps;
    // A key pressed while the window waits: it comes at the first poll after the first slice of
    // a pause (0: none).
    int keyInPause = 0;
    void Sleep(std::chrono::microseconds d) override {
        sleeps.push_back(d);
        if (keyInPause != 0 && sleeps.size() == 1) keys.push_front(keyInPause);
    }
    std::chrono::microseconds slept() const {
        std::chrono::microseconds total{0};
        for (auto d : sleeps) total += d;
        return total;
    }
    // One BusyDelay unit stands for 100 microseconds.
    std::chrono::microseconds BusyDelayDuration(int n) override {
        return std::chrono::microseconds(n > 0 ? std::int64_t(100) * n : 0);
    }

    int bitmapsLeft = 1000;
    int bitmapsMade = 0;
    std::unique_ptr<TMemoryBitmap> MakeBitmap(int width, int height) override {
        if (bitmapsLeft <= 0) return nullptr;
        --bitmapsLeft;
        ++bitmapsMade;
        return TLoopEnvironment::MakeBitmap(width, height);
    }

    bool timerWorks = true;
    bool timerRunning = false;
    // A tick is pending at these calls of TakeTimerTick (1 is the first).
    std::vector<int> tickAt;
    int tickCalls = 0;
    std::function<void()> onTick;
    bool StartTimer(TPlotWin&, int, int) override {
        timerRunning = timerWorks;
        return timerWorks;
    }
    bool TakeTimerTick(TPlotWin&, int) override {
        ++tickCalls;
        for (int t : tickAt)
            if (t == tickCalls) return true;
        return false;
    }
    void StopTimer(TPlotWin&, int) override { timerRunning = false; }

    std::int64_t budget = 400;
    std::int64_t StepBudget() override { return budget; }
    std::int64_t bitmapBudget = std::int64_t(1) << 40;
    std::int64_t BitmapBudget() override { return bitmapBudget; }
};

// The program's own loop environment (real key polls, which let the window system's events in),
// with something done at chosen polls (a key typed into a window, a look at the screen).
class TActingLoop : public TLoopEnvironment {
public:
    std::function<void(int poll)> act;
    int polls = 0;
    int PollKey(TPlotWin& w) override {
        ++polls;
        if (act) act(polls);
        return TLoopEnvironment::PollKey(w);
    }
};

// The program's own loop environment (real key polls), noting at each poll the loop steps the
// formulas had taken so far (FormulaEngine::LoopStepsTaken), with S typed into the window right
// after the poll `typeAfter` (0: never): a key typed while the formulas run, taken at the next poll.
class TStepsAtPolls : public TLoopEnvironment {
public:
    int typeAfter = 0;
    std::vector<std::int64_t> steps;  // at each poll
    int PollKey(TPlotWin& w) override {
        const int key = TLoopEnvironment::PollKey(w);
        steps.push_back(FormulaEngine::LoopStepsTaken());
        if (int(steps.size()) == typeAfter) ScriptKeyChar(w, 'S');
        return key;
    }
    // The most steps taken between two polls, and the poll (counted from 1) after which they were.
    std::pair<std::int64_t, int> LargestGap() const {
        std::pair<std::int64_t, int> most{0, 0};
        for (std::size_t i = 1; i < steps.size(); ++i)
            if (steps[i] - steps[i - 1] > most.first) most = {steps[i] - steps[i - 1], int(i)};
        return most;
    }
};

// A plot window whose scene records the parameter values of each frame.
class TAnimPlotWin : public TPlotWin {
public:
    explicit TAnimPlotWin(const std::string& title = "anim.kx2") : TPlotWin(nullptr, title) {
        elementColours.index[0] = 1;
        SetDocumentName(title);
        SetAutoDelete(false);
        SetLoopEnvironment(&loop);
    }

    void Paint(TDC& dc, bool, const TRect&) override {
        if (DrawingAreaChanged()) RecomputeView();
        RefreshFromBitmap(dc);
    }
    void EvPaint() override {
        if (const TMemoryBitmap* frame = ShownLoopFrame()) {
            shownValues.push_back(GetParam(watched));
            shownFrames.push_back(int(frame->Pixel(0, 0).Red()));
        }
        TPlotWin::EvPaint();
    }
    int DrawScene(TDC& dc) override {
        ++scenes;
        if (!RunningLoop()) return 0;  // the window's own repaints
        Frame f;
        for (int i = 0; i < ParamCount; ++i) f.values[std::size_t(i)] = GetParam(i);
        f.title = GetCaption();
        frames.push_back(f);
        // The frame's number in the red of its first pixel.
        dc.SetPixel(0, 0, TColor(std::uint8_t(frames.size()), 0, 0));
        if (onScene) onScene(int(frames.size()));
        const int key = sceneKeys.empty() ? 0 : sceneKeys.front();
        if (!sceneKeys.empty()) sceneKeys.pop_front();
        return key;
    }
    int DrawOverlays(TDC&) override {
        ++overlays;
        return 0;
    }
    int ReevaluateItems() override {
        ++reevaluations;
        return 0;
    }
    void InvalidateDependents() override { ++dependents; }
    void ParameterChanged(int letter) override { changed.push_back(letter); }
    void UpdateMenuChecks(bool redraw) override {
        ++menuChecks;
        TPlotWin::UpdateMenuChecks(redraw);
    }

    struct Frame {
        std::array<Real, ParamCount> values{};
        std::string title;
    };
    // The values of letter n over the frames drawn.
    std::vector<Real> Values(int n) const {
        std::vector<Real> v;
        for (const Frame& f : frames) v.push_back(f.values[std::size_t(n)]);
        return v;
    }

    TScriptedLoop loop;
    std::vector<Frame> frames;
    std::deque<int> sceneKeys;           // what DrawScene returns, frame by frame
    std::function<void(int frame)> onScene;
    int watched = 1;                     // the letter whose value a loop's paints record
    std::vector<Real> shownValues;  // the watched letter's value at each paint of a loop's frame
    std::vector<int> shownFrames;   // the number of the frame each such paint showed
    int scenes = 0;
    int overlays = 0;
    int reevaluations = 0;
    int dependents = 0;
    int menuChecks = 0;
    std::vector<int> changed;

    void ResetCounts() {
        scenes = overlays = reevaluations = dependents = menuChecks = 0;
        frames.clear();
        shownValues.clear();
        shownFrames.clear();
    }
};

}  // namespace marlith::test
