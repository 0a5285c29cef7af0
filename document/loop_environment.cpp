/*
 * Gives the running program's loops their outside world: keys and clock come from the platform
 * functions, pauses from the standard thread sleep, timers from the window, bitmaps from
 * TMemoryBitmap, and fixed budgets cap steps and bitmap memory. TakePause splits a pause into
 * slices and polls keys between them.
 */
#include "document/loop_environment.h"

#include <algorithm>
#include <thread>

#include "base/text_helpers.h"
#include "document/plot_win.h"
#include "platform/gdi/bitmap.h"
#include "platform/key_poll.h"

namespace marlith {

namespace {

// The busy pause measured once: BusyDelay units timed in one go.
constexpr int kCalibrationUnits = 50;
// Steps of one loop: at sixty frames a second, more than four months.
constexpr std::int64_t kProgramStepBudget = std::int64_t(1) << 30;
// Memory bitmaps of one slide show: 200 slides of 1024 x 640, or about 64 of 1920 x 1080.
constexpr std::int64_t kProgramBitmapBudget = std::int64_t(512) << 20;

// The mean of one unit over fifty; integer division truncates the nanoseconds.
std::chrono::nanoseconds MeasureBusyUnit() {
    const auto start = std::chrono::steady_clock::now();
    BusyDelay(kCalibrationUnits);
    const auto spent = std::chrono::steady_clock::now() - start;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(spent) / kCalibrationUnits;
}

}  // namespace

int TLoopEnvironment::PollKey(TPlotWin& window) { return marlith::PollKey(window); }

std::int32_t TLoopEnvironment::ClockHundredths() { return marlith::ClockHundredths(); }

void TLoopEnvironment::Sleep(std::chrono::microseconds duration) {
    if (duration.count() > 0) std::this_thread::sleep_for(duration);
}

std::chrono::microseconds TLoopEnvironment::BusyDelayDuration(int n) {
    if (n <= 0) return std::chrono::microseconds(0);
    // The static is measured on the first call with n above 0 and reused afterwards.
    static const std::chrono::nanoseconds unit = MeasureBusyUnit();
    return std::chrono::duration_cast<std::chrono::microseconds>(unit * n);
}

std::unique_ptr<TMemoryBitmap> TLoopEnvironment::MakeBitmap(int width, int height) {
    auto bitmap = std::make_unique<TMemoryBitmap>(width, height);
    // An empty bitmap comes back as null, so callers test only for null.
    if (bitmap->IsEmpty()) return nullptr;
    return bitmap;
}

bool TLoopEnvironment::StartTimer(TPlotWin& window, int id, int milliseconds) {
    // A window without its native window gets no timer and false.
    if (!window.IsCreated()) return false;
    window.SetTimer(id, milliseconds);
    return true;
}

bool TLoopEnvironment::TakeTimerTick(TPlotWin& window, int id) { return window.TakeTimerTick(id); }

void TLoopEnvironment::StopTimer(TPlotWin& window, int id) { window.KillTimer(id); }

std::int64_t TLoopEnvironment::StepBudget() { return kProgramStepBudget; }

std::int64_t TLoopEnvironment::BitmapBudget() { return kProgramBitmapBudget; }

int TakePause(TLoopEnvironment& env, std::chrono::microseconds length, const std::function<int()>& poll,
              PauseEnds ends) {
    int taken = 0;
    // With 25000 µs: sleep 10000, poll, sleep 10000, poll, sleep 5000, then stop without polling.
    // S, or any key under AtAnyKey, returns at once; other keys are kept, and the last is
    // returned.
    while (length.count() > 0) {
        const std::chrono::microseconds slice = std::min(length, kPauseSlice);
        env.Sleep(slice);
        length -= slice;
        if (length.count() <= 0) break;
        const int key = poll ? poll() : 0;
        if (key == 0) continue;
        if (key == kStopKey || ends == PauseEnds::AtAnyKey) return key;
        taken = key;
    }
    return taken;
}

TLoopEnvironment& ProgramLoopEnvironment() {
    static TLoopEnvironment environment;
    return environment;
}

}  // namespace marlith
