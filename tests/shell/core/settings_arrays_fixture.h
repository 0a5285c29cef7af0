#pragma once
// The per-element arrays of a per-kind settings file as the tests build them from the documented
// offsets: a byte image of the arrays after the block at the head of the file, filled entry by
// entry, and the arrays of a file written by the program, to compare with it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/binary_codec.h"
#include "shell/core/settings_block.h"

namespace marlith::test {

// Offsets of the arrays after the block at the head of the file.
constexpr std::size_t kI1 = 0, kI2 = 84, kI3 = 168, kL2 = 462, kI4 = 945, kArraysBytes = 1890;

struct SettingsArraysFixture {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kArraysBytes, 0);
    void I32(std::size_t array, int index, std::int32_t v) {
        const std::uint32_t u = static_cast<std::uint32_t>(v);
        for (int b = 0; b < 4; ++b) bytes[array + std::size_t(index) * 4 + std::size_t(b)] = std::uint8_t(u >> (8 * b));
    }
    void Ext(std::size_t array, int index, long double v) {
        unsigned char raw[sizeof(long double)] = {};
        std::memcpy(raw, &v, 10);
        std::memcpy(&bytes[array + std::size_t(index) * 10], raw, 10);
    }
};

// The whole settings file the program writes for the arrays, of the given file kind.
inline std::vector<std::uint8_t> SettingsFileOf(const SettingsArrays& a, std::int32_t fileKind) {
    ByteWriter w;
    SettingsBlock block;
    block.fileKind = fileKind;
    WriteSettingsFile(w, block, a);
    EXPECT_EQ(kSettingsFileBytes, w.size());
    return w.data();
}

// The arrays part of that file.
inline std::vector<std::uint8_t> ArraysOfFile(const SettingsArrays& a, std::int32_t fileKind) {
    const std::vector<std::uint8_t> file = SettingsFileOf(a, fileKind);
    return {file.begin() + std::ptrdiff_t(kSettingsBlockBytes), file.end()};
}

}  // namespace marlith::test
