#pragma once
// Little-endian patches into a byte buffer, for building and damaging file records in tests.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace marlith::test {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::size_t at, int v) {
    b[at] = std::uint8_t(v & 0xFF);
    b[at + 1] = std::uint8_t((v >> 8) & 0xFF);
}

inline void Put32(Bytes& b, std::size_t at, std::int64_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t((v >> (8 * i)) & 0xFF);
}

}  // namespace marlith::test
