/*
 * Checks the counted-text encoding shared by ByteWriter and ByteReader. The encoding is a
 * little-endian int16 count equal to the text length plus one, then the text bytes, then a zero.
 * Writing refuses text that, with its terminator, exceeds an optional capacity, and in that case
 * it emits nothing. Reading refuses a count that is not positive, exceeds the caller's capacity or
 * exceeds the bytes left. A refused read marks the reader as failed and clears the output.
 * Accepted text stops at its first zero, but the whole counted field is still consumed.
 */
#include "shell/core/counted_text.h"

#include <gtest/gtest.h>

using namespace marlith;

TEST(CountedText, WritesLengthPlusOneAndTerminator) {
    ByteWriter w;
    ASSERT_TRUE(WriteCountedText(w, "abc"));
    const std::vector<std::uint8_t> expect = {4, 0, 'a', 'b', 'c', 0};
    EXPECT_EQ(expect, w.data());
    ByteWriter e;
    ASSERT_TRUE(WriteCountedText(e, ""));
    EXPECT_EQ((std::vector<std::uint8_t>{1, 0, 0}), e.data());
    ByteWriter big;
    // Three characters plus the terminator need four bytes, which is one over the capacity of 3,
    // so the write fails and the writer stays empty.
    EXPECT_FALSE(WriteCountedText(big, "abc", 3));  // needs 4 with the terminator
    EXPECT_EQ(0u, big.size());
}

TEST(CountedText, RoundTrip) {
    ByteWriter w;
    ASSERT_TRUE(WriteCountedText(w, "autor \xe9"));
    ASSERT_TRUE(WriteCountedText(w, "x"));
    // Both fields are read back in the order written, and the reader must then be exactly at the
    // end, so no padding follows a field.
    ByteReader r(w.data());
    std::string a, b;
    ASSERT_TRUE(ReadCountedText(r, a, 101));
    ASSERT_TRUE(ReadCountedText(r, b, 101));
    EXPECT_EQ("autor \xe9", a);
    EXPECT_EQ("x", b);
    EXPECT_TRUE(r.atEnd());
}

TEST(CountedText, BadLengthsAreDamage) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::size_t capacity;
    };
    // The pair 0xff 0xff reads as -1, and 0xff 0x7f is 32767, far more than the bytes that follow;
    // a single byte cannot even hold the count.
    const Case cases[] = {
        {"zero length", {0, 0}, 101},
        {"negative length", {0xff, 0xff, 'a', 0}, 101},
        {"longer than the buffer", {5, 0, 'a', 'b', 'c', 'd', 0}, 4},
        {"longer than the bytes left", {10, 0, 'a', 'b', 0}, 101},
        {"huge", {0xff, 0x7f, 'a'}, 101},
        {"no count", {3}, 101},
    };
    for (const Case& c : cases) {
        ByteReader r(c.bytes);
        // The output starts non-empty so that each case proves a refused read clears it rather
        // than keeping the old text.
        std::string out = "old";
        EXPECT_FALSE(ReadCountedText(r, out, c.capacity)) << c.what;
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

TEST(CountedText, TextEndsAtItsFirstZero) {
    // The count 5 covers 'a', 0, 'z', 'z', 0. The text stops at the first zero and gives "a", and
    // the trailing 7 is the first byte after the field.
    const std::vector<std::uint8_t> bytes = {5, 0, 'a', 0, 'z', 'z', 0, 7};
    ByteReader r(bytes);
    std::string out;
    ASSERT_TRUE(ReadCountedText(r, out, 5));
    EXPECT_EQ("a", out);
    EXPECT_EQ(7, r.u8());  // the whole counted field was consumed
}

TEST(CountedText, LengthExactlyAtTheLimits) {
    // Capacity: a stored length equal to it is read, one more is refused.
    for (std::size_t capacity : {std::size_t(4), std::size_t(3)}) {
        const std::vector<std::uint8_t> bytes = {4, 0, 'a', 'b', 'c', 0};
        ByteReader r(bytes);
        std::string out;
        EXPECT_EQ(capacity == 4, ReadCountedText(r, out, capacity)) << capacity;
        EXPECT_EQ(capacity == 4 ? "abc" : "", out);
        EXPECT_EQ(capacity == 4, r.atEnd());
    }
    // The bytes left: a length equal to them is read, one more is refused.
    for (std::uint8_t stored : {std::uint8_t(3), std::uint8_t(4)}) {
        // A stored 3 covers 'a', 'b', 0, exactly the three bytes left after the count; a stored 4
        // asks for one byte more than remain.
        const std::vector<std::uint8_t> bytes = {stored, 0, 'a', 'b', 0};
        ByteReader r(bytes);
        std::string out;
        EXPECT_EQ(stored == 3, ReadCountedText(r, out, 100)) << int(stored);
    }
    // Writing: the text with its terminator exactly filling the capacity, and the int16 count at
    // its largest (32767 = 32766 characters and the zero).
    ByteWriter w;
    EXPECT_TRUE(WriteCountedText(w, "abc", 4));
    EXPECT_TRUE(WriteCountedText(w, std::string(32766, 'x')));
    EXPECT_FALSE(WriteCountedText(w, std::string(32767, 'x')));
    ByteReader r(w.data());
    std::string a, b;
    ASSERT_TRUE(ReadCountedText(r, a, 4));
    ASSERT_TRUE(ReadCountedText(r, b, 32767));
    EXPECT_EQ(32766u, b.size());
    EXPECT_TRUE(r.atEnd());
}
