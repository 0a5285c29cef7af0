#pragma once
// What the long loops of a plot window (the parameter animations and the slide show) take from
// outside the program: the window's pending keys, the time of day, the passing of time in pauses,
// the animation timer, memory bitmaps and a budget of steps. A window uses the program's own
// environment unless one is installed in its place (the tests install a scripted key queue, a
// fixed clock and a bitmap factory with a cap); the loops do not know which one they have.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "document/core/loop_control.h"

namespace marlith {

class TMemoryBitmap;
class TPlotWin;

class TLoopEnvironment {
public:
    virtual ~TLoopEnvironment() = default;

    // One pending key of the window as PollKey gives it: 0 none, 83 ('S') for an accelerator key
    // (whose command runs after the loop).
    virtual int PollKey(TPlotWin& window);
    // The time of day in hundredths of a second.
    virtual std::int32_t ClockHundredths();
    // Lets a short time pass (a slice of a pause; the caller takes keys between slices).
    virtual void Sleep(std::chrono::microseconds duration);
    // How long BusyDelay(n) keeps the processor busy on this machine (measured once).
    virtual std::chrono::microseconds BusyDelayDuration(int n);
    // A bitmap of the size, or null when it cannot be made.
    virtual std::unique_ptr<TMemoryBitmap> MakeBitmap(int width, int height);
    // The timer of the real-time animation: false when it cannot be started; one pending tick
    // taken (ticks that were not taken in time count once, as a window's timer messages do).
    virtual bool StartTimer(TPlotWin& window, int id, int milliseconds);
    virtual bool TakeTimerTick(TPlotWin& window, int id);
    virtual void StopTimer(TPlotWin& window, int id);
    // The most steps (frames shown, slides prepared, polls while paused) one loop may take before
    // it ends as if S had been pressed.
    virtual std::int64_t StepBudget();
    // The most bytes of memory bitmaps a slide show may hold.
    virtual std::int64_t BitmapBudget();
};

// The environment of the running program.
TLoopEnvironment& ProgramLoopEnvironment();

// Slices of a pause: keys are taken at least this often.
constexpr std::chrono::microseconds kPauseSlice{10000};
// The pause after a watched step of a solution: `delay` x 100 sine evaluations, a twentieth of
// the busy pause of `delay` units.
constexpr int kWatchStepDivisor = 20;

// Every pause of the program's loops (the watched drawings, the animations, the slide shows and
// the spins): `length` passes in slices of at most kPauseSlice, and between two slices a key is
// taken through `poll` (the loop's own poll: S for an interrupt, a close request or a spent
// budget as well). The first key that ends the pause (S, or any key with PauseEnds::AtAnyKey) is
// returned at once; a key that does not end it is taken as the loop's own poll takes it, and the
// last such key is returned when the time has passed; 0 when none came. No key is taken after
// the last slice: the loop polls after its pause itself. However long the pause, S ends it within
// a slice.
int TakePause(TLoopEnvironment& env, std::chrono::microseconds length, const std::function<int()>& poll,
              PauseEnds ends);

}  // namespace marlith
