// The tests' bound on hanging: a loop past its guard stops the program with a message naming the
// test and the loop (run by ctest on its own, see tests/CMakeLists.txt); a guard not reached lets
// the test go on and gives the test's own bound back.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/core/hang_guard.h"

namespace marlith {
namespace {

TEST(HangGuard, DISABLED_StopsALoopThatNeverEnds) {
    const test::HangGuard guard("a loop that never ends", std::chrono::milliseconds(100));
    volatile bool forever = true;
    while (forever) {
    }
}

TEST(HangGuard, AGuardNotReachedLetsTheTestGoOn) {
    {
        const test::HangGuard guard("a short loop", std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    SUCCEED();
}

}  // namespace
}  // namespace marlith
