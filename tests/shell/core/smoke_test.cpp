#include <gtest/gtest.h>

#include <cstring>
#include <limits>

// The extended real must be the x87 80-bit format: files store its first ten bytes.
TEST(Platform, LongDoubleIsX87Extended) {
    long double one = 1.0L;
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &one, sizeof one);
    const unsigned char expected[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xff, 0x3f};
    EXPECT_EQ(0, std::memcmp(bytes, expected, 10));
    EXPECT_EQ(64, std::numeric_limits<long double>::digits);
}
