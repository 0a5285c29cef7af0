#pragma once
// What a long computation of a plot window (an integral, an intrinsic curve) is given to stop
// early: the key poll it calls once per step, and a budget of steps it may take at most, so that
// no input, however large, holds the window without end and no result depends on the machine.

#include <cstdint>
#include <functional>
#include <utility>

namespace marlith {

// The key that stops a loop: 'S' (an accelerator key reads as 'S' too).
constexpr int kStopKey = 83;
// The code of a computation refused because it needs more steps than its budget allows
// (message 420, "demasiado grande").
constexpr int kTooManySteps = 20;

// Which keys end a pause of a loop before its time: S alone (the loop goes on after any other key
// and takes it in its own polls), or any key (the loop ends at any key).
enum class PauseEnds { AtStop, AtAnyKey };

struct LoopControl {
    LoopControl() = default;
    LoopControl(std::function<int()> poll, std::int64_t budget) : PollKey(std::move(poll)), StepsLeft(budget) {}

    // The next queued key, letters read as 'A'..'Z' (0: none). Empty: no key ever comes.
    std::function<int()> PollKey;
    // Steps the computation may still take.
    std::int64_t StepsLeft = 0;

    int Poll() const { return PollKey ? PollKey() : 0; }
    bool CanAfford(std::int64_t steps) const { return steps >= 0 && steps <= StepsLeft; }
    // Takes one step of the budget; false when none is left.
    bool Spend() {
        if (StepsLeft <= 0) return false;
        --StepsLeft;
        return true;
    }
};

// For its lifetime, a stop test that a computation asks once per step (a formula engine's
// StopRequested, which its integrals ask) takes a step of the loop's budget and then a key of
// `poll`: S or a spent budget stops the computation, and the test keeps answering so. The test
// found is put back at the end.
class LoopStopHook {
public:
    LoopStopHook(std::function<bool()>& hook, LoopControl& loop, std::function<int()> poll)
        : hook_(hook), kept_(std::move(hook)) {
        hook_ = [this, &loop, poll = std::move(poll)] {
            if (stopped_) return true;
            if (!loop.Spend()) {
                stopped_ = true;
            } else if (poll() == kStopKey) {
                stopped_ = true;
                key_ = kStopKey;
            }
            return stopped_;
        };
    }
    ~LoopStopHook() { hook_ = std::move(kept_); }
    LoopStopHook(const LoopStopHook&) = delete;
    LoopStopHook& operator=(const LoopStopHook&) = delete;

    bool Stopped() const { return stopped_; }
    // kStopKey when S stopped the computation, 0 otherwise.
    int Key() const { return key_; }

private:
    std::function<bool()>& hook_;
    std::function<bool()> kept_;
    bool stopped_ = false;
    int key_ = 0;
};

}  // namespace marlith
