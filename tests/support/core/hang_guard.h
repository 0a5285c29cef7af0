#pragma once
// Bounds on how long a test may run. Past its bound a test does not wait for ctest's timeout
// (which names no test and, with the shards, stops many at once): the test program stops with a
// message that names the running test and what hung, and fails.
//
// Every test has the program-wide bound `kTestLimit`, armed by the test mains. A test that runs
// a loop until a key, a result or a count of its own sets a closer bound around the loop:
//
//     const test::HangGuard guard("the level search until S");
//     dialog().PressButton(kCmLevelSearch);

#include <chrono>
#include <string>

namespace marlith::test {

// The sanitizer build runs the tests several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kSlowdown = 3;
#else
constexpr int kSlowdown = 1;
#endif
#else
constexpr int kSlowdown = 1;
#endif
// Far above what any one test takes (the slowest about 10 s), below ctest's timeouts (300 s, and
// 600 s in the sanitizer build).
constexpr std::chrono::seconds kTestLimit{150 * kSlowdown};
// A loop's own bound: far above what the loops of the tests take.
constexpr std::chrono::seconds kLoopLimit{60 * kSlowdown};

class HangGuard {
public:
    explicit HangGuard(std::string what, std::chrono::milliseconds limit = kLoopLimit);
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::chrono::steady_clock::time_point outerDeadline_;
    std::string outerWhat_;
};

// Arms the program-wide bound of every test (the test mains call it once).
void InstallTestLimit(std::chrono::milliseconds limit = kTestLimit);

}  // namespace marlith::test
