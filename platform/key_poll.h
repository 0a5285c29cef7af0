#pragma once
// Input during long computations. The program has one thread; a long loop calls PollKey between
// steps instead of returning to the main loop. While it polls, input to the program's windows is
// held back: key presses are queued for the window they were meant for, mouse clicks only raise
// a stop flag, a close request waits for the main loop. Work that must not run on a loop's stack
// (the command of an accelerator key, a file handed over by a second start) is deferred with
// RunFromMainLoop and runs once no loop is active.

#include <functional>

#include "platform/window.h"

namespace marlith {

// Processes pending window-system events without delivering input and takes the first queued
// key press for the window (or its frame). An accelerator key of the window has its command
// deferred to the main loop and gives 83 ('S'); otherwise the result is the character typed, or
// the virtual-key code for keys without one; 'a'..'z' come back as 'A'..'Z'. 0 when none.
// Inside a paint no window-system events are processed: only keys queued before are taken.
// Between two askings of the window system a poll reads no clock: a timer of the polling thread
// (its signal SIGALRM, which the program uses for nothing else) marks when to ask again.
int PollKey(TWindow& window);

// Whether PollKey may give anything now: false where its call would give 0 without asking the
// window system (no key queued, no stop event, and its alarm has not rung since it last asked). A
// loop whose steps take well under a microsecond, and whose way to the poll is long, asks this
// before each step and its whole key poll only where it says so: it takes S at the same step as a
// loop that polls at every step, and spends little on the steps between.
bool KeyPollMayAnswer();

// Stop events seen while polling: a mouse click in the window, or a right-click. Taking clears it.
struct TStopEvents {
    bool leftClick = false;
    bool rightClick = false;
    bool closeRequest = false;
};
TStopEvents TakeStopEvents(TWindow& window);

// Marks a long computation for as long as it lives (nesting allowed). While one is alive,
// deferred work waits; PollKey also counts as a long loop while it runs.
class TLongLoopScope {
public:
    TLongLoopScope();
    ~TLongLoopScope();
    TLongLoopScope(const TLongLoopScope&) = delete;
    TLongLoopScope& operator=(const TLongLoopScope&) = delete;
};
bool InLongLoop();

// While it lives, key polls that process window-system events have the window painted again every
// tenth of a second: a long drawing outside a paint shows what it has drawn so far.
class TProgressPaints {
public:
    explicit TProgressPaints(TWindow& window);
    ~TProgressPaints();
    TProgressPaints(const TProgressPaints&) = delete;
    TProgressPaints& operator=(const TProgressPaints&) = delete;

private:
    TWindow& window_;
};

// Runs `work` from the main loop once no long loop is active (soon, never on the caller's stack).
void RunFromMainLoop(std::function<void()> work);
// Runs all deferred work whose time has come (tests call this instead of a main loop).
void RunDeferredWork();

// Test seam: key presses and clicks for polling loops, queued as if typed into the window.
void ScriptKeyPress(TWindow& window, const TKeyPress& key);
void ScriptKeyChar(TWindow& window, char character);  // a character key, e.g. 'S' or ' '
void ScriptRightClick(TWindow& window);
// Drops every queued key and stop event.
void ClearPolledInput();
// Test seam: while on, every poll of every window finds S, so each long loop ends at its first
// poll (keys already queued stay queued).
void ScriptStopAtEveryPoll(bool on);

}  // namespace marlith
