/*
 * One detached watchdog thread holds a single deadline and a label, and when that deadline passes
 * unchanged it prints the label to stderr and ends the process with status 1. The gtest listener
 * arms a deadline as each test starts and disarms it, by setting the largest time point, as the
 * test ends. HangGuard saves the current pair, arms a nearer deadline for its scope, and puts the
 * saved pair back in its destructor, so guards nest inside the per-test bound. The per-test bound
 * exists only once InstallTestLimit has appended the listener.
 */
#include "tests/support/core/hang_guard.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

namespace marlith::test {
namespace {

using Clock = std::chrono::steady_clock;

// One thread watches the deadline of what runs; the tests move it.
class Watchdog {
public:
    static Watchdog& Get() {
        // Never destroyed: the thread outlives main's return without a join.
        static Watchdog* w = new Watchdog;
        return *w;
    }
    void Set(Clock::time_point deadline, std::string what) {
        {
            const std::lock_guard<std::mutex> lock(m_);
            deadline_ = deadline;
            what_ = std::move(what);
        }
        cv_.notify_one();
    }
    std::pair<Clock::time_point, std::string> Current() {
        const std::lock_guard<std::mutex> lock(m_);
        return {deadline_, what_};
    }

private:
    Watchdog() { std::thread([this] { Watch(); }).detach(); }
    void Watch() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            if (deadline_ == Clock::time_point::max()) {
                cv_.wait(lock);
                continue;
            }
            const Clock::time_point deadline = deadline_;
            // Set's notify, or a spurious wakeup, loops back to read the deadline again. A
            // time-out counts only if the deadline is still the one waited on, so a bound moved
            // just before it runs out does not stop the program.
            if (cv_.wait_until(lock, deadline) == std::cv_status::timeout && deadline_ == deadline) {
                std::fprintf(stderr, "\nHANG: %s is still running after its bound: it hangs; stopped.\n",
                             what_.c_str());
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    Clock::time_point deadline_ = Clock::time_point::max();
    std::string what_;
};

std::string RunningTest() {
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test, the label names the program instead.
    return t ? std::string(t->test_suite_name()) + "." + t->name() : std::string("the test program");
}

class LimitListener : public ::testing::EmptyTestEventListener {
public:
    explicit LimitListener(std::chrono::milliseconds limit) : limit_(limit) {}
    void OnTestStart(const ::testing::TestInfo& t) override {
        Watchdog::Get().Set(Clock::now() + limit_, std::string(t.test_suite_name()) + "." + t.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { Watchdog::Get().Set(Clock::time_point::max(), ""); }

private:
    std::chrono::milliseconds limit_;
};

}  // namespace

HangGuard::HangGuard(std::string what, std::chrono::milliseconds limit) {
    std::tie(outerDeadline_, outerWhat_) = Watchdog::Get().Current();
    const Clock::time_point deadline = Clock::now() + limit;
    // A closer bound only: a loop's bound never lengthens the test's own.
    if (deadline < outerDeadline_) Watchdog::Get().Set(deadline, RunningTest() + ": " + what);
}

// When the constructor armed nothing, this sets the same pair again and the watchdog keeps waiting
// on it.
HangGuard::~HangGuard() { Watchdog::Get().Set(outerDeadline_, outerWhat_); }

void InstallTestLimit(std::chrono::milliseconds limit) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LimitListener(limit));
}

}  // namespace marlith::test
