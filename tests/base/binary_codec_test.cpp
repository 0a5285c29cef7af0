#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <limits>

#include "base/binary_codec.h"
#include "base/file_io.h"
#include "tests/support/core/test_paths.h"

using namespace marlith;

TEST(BinaryCodec, RoundTripsEveryFieldKind) {
    ByteWriter w;
    w.u8(0xAB);
    w.i16(-2);
    w.i32(-123456789);
    w.ext(1.0L);
    w.complex(Complex(-2.5L, 1e-4000L));
    w.fixedText("abc", 5);
    ASSERT_TRUE(w.counted16("xyz\xe9"));
    const std::vector<std::uint8_t> head(w.data().begin(), w.data().begin() + 17);
    EXPECT_EQ((std::vector<std::uint8_t>{0xAB, 0xFE, 0xFF, 0xEB, 0x32, 0xA4, 0xF8, 0, 0, 0, 0, 0, 0, 0,
                                          0x80, 0xFF, 0x3F}),
              head);

    ByteReader r(w.data());
    EXPECT_EQ(0xAB, r.u8());
    EXPECT_EQ(-2, r.i16());
    EXPECT_EQ(-123456789, r.i32());
    EXPECT_EQ(1.0L, r.ext());
    Complex c = r.complex();
    EXPECT_EQ(-2.5L, c.re);
    EXPECT_EQ(1e-4000L, c.im);
    EXPECT_EQ("abc", r.fixedText(5));
    std::string s;
    ASSERT_TRUE(r.counted16(s));
    EXPECT_EQ("xyz\xe9", s);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.atEnd());
}

TEST(BinaryCodec, NonCanonicalExtendedPatternsAreReadAsTheFpuTakesThem) {
    using Pattern = std::vector<std::uint8_t>;  // mantissa (8 bytes, low first), then sign and exponent
    const Pattern kDefaultNaN{0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xFF};
    const struct {
        const char* what;
        Pattern stored, read;
    } cases[] = {
        {"pseudo-NaN", {1, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x7F}, kDefaultNaN},
        {"pseudo-infinity", {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, kDefaultNaN},
        {"unnormal", {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F}, kDefaultNaN},
        {"pseudo-denormal", {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0x80}, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x80}},
        // Canonical patterns stay as they are.
        {"infinity", {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
        {"quiet NaN", {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F}, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F}},
        {"denormal", {1, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00}, {1, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00}},
        {"one", {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ByteReader r(c.stored);
        const long double v = r.ext();
        ASSERT_TRUE(r.ok());
        ByteWriter w;
        w.ext(v);
        EXPECT_EQ(c.read, w.data());
    }
    // The pseudo-denormal is the smallest normal number, -2^-16382.
    const Pattern pseudoDenormal{0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0x80};
    ByteReader r(pseudoDenormal);
    EXPECT_EQ(-std::numeric_limits<long double>::min(), r.ext());
}

TEST(BinaryCodec, FixedTextIsCutAndAlwaysTerminated) {
    ByteWriter w;
    w.fixedText("abcdef", 4);
    EXPECT_EQ((std::vector<std::uint8_t>{'a', 'b', 'c', 0}), w.data());
}

TEST(BinaryCodec, ReadsPastTheEndOrBadCountsFailWithoutOverrun) {
    const std::vector<std::uint8_t> shortBuf{1, 2, 3};
    ByteReader r(shortBuf);
    EXPECT_EQ(0, r.i32());
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(0, r.u8());  // stays failed

    // A count larger than the bytes left, a negative count, a count over the field's limit.
    for (std::vector<std::uint8_t> bad : {std::vector<std::uint8_t>{10, 0, 'a'},
                                          std::vector<std::uint8_t>{0xFF, 0xFF},
                                          std::vector<std::uint8_t>{3, 0, 'a', 'b', 'c'}}) {
        ByteReader rb(bad);
        std::string out;
        EXPECT_FALSE(rb.counted16(out, 2));
        EXPECT_FALSE(rb.ok());
    }
}

TEST(BinaryCodec, CountedStringExactlyAtItsLimit) {
    ByteWriter w;
    EXPECT_TRUE(w.counted16("ab", 2));
    EXPECT_FALSE(w.counted16("abc", 2));
    EXPECT_TRUE(w.counted16(std::string(32767, 'y')));
    EXPECT_FALSE(w.counted16(std::string(32768, 'y')));
    ByteReader r(w.data());
    std::string s;
    EXPECT_TRUE(r.counted16(s, 2));
    EXPECT_EQ("ab", s);
    EXPECT_TRUE(r.counted16(s));
    EXPECT_EQ(32767u, s.size());
    EXPECT_TRUE(r.atEnd());
    // A length one above the field's limit.
    const std::vector<std::uint8_t> three{3, 0, 'a', 'b', 'c'};
    ByteReader r3(three);
    EXPECT_TRUE(r3.counted16(s, 3));
    ByteReader r2(three);
    EXPECT_FALSE(r2.counted16(s, 2));
}

TEST(BinaryCodec, AtomicWriteReplacesOnlyOnSuccess) {
    test::TempDir dir;
    const std::string target = dir.file("doc.kx2");
    std::vector<std::uint8_t> first{1, 2, 3};
    ASSERT_TRUE(writeFileAtomically(target, first));
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(readWholeFile(target, back));
    EXPECT_EQ(first, back);

    // A target in a folder that does not exist cannot be written and nothing is left behind.
    EXPECT_FALSE(writeFileAtomically(dir.file("missing/doc.kx2"), first));
    // A read-only folder (made by the save seam, so that it holds when run as root too): the
    // save fails and the old file stays as it was.
    SetSaveFaultForTesting([](TSaveStep s) { return s == TSaveStep::CreateTemporary ? EROFS : 0; });
    EXPECT_FALSE(writeFileAtomically(target, std::vector<std::uint8_t>{9}));
    SetSaveFaultForTesting({});
    ASSERT_TRUE(readWholeFile(target, back));
    EXPECT_EQ(first, back);
    // A target that cannot be replaced (a folder of that name): failure, the folder untouched.
    std::filesystem::create_directory(dir.file("taken"));
    EXPECT_FALSE(writeFileAtomically(dir.file("taken"), first));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken")));
    std::filesystem::remove(dir.file("taken"));
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(1, entries);
}
