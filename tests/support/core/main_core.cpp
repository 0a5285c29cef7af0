#include <gtest/gtest.h>

#include "tests/support/core/hang_guard.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    marlith::test::InstallTestLimit();
    return RUN_ALL_TESTS();
}
