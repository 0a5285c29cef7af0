#pragma once
// SHA-256, HMAC-SHA-256 and PBKDF2-HMAC-SHA-256, enough for storing password checks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace marlith {

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
public:
    Sha256();
    void Update(const void* data, std::size_t n);
    void Update(std::string_view s) { Update(s.data(), s.size()); }
    Sha256Digest Finish();

private:
    void Block(const std::uint8_t* p);
    std::array<std::uint32_t, 8> h_;
    std::array<std::uint8_t, 64> buf_{};
    std::size_t used_ = 0;
    std::uint64_t total_ = 0;
};

Sha256Digest Sha256Of(std::string_view data);
Sha256Digest HmacSha256(std::string_view key, std::string_view message);
// One 32-byte block of PBKDF2 with HMAC-SHA-256.
Sha256Digest Pbkdf2Sha256(std::string_view password, std::string_view salt, std::uint32_t iterations);

}  // namespace marlith
