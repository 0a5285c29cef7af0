/*
 * Encodes and decodes little-endian fields. ByteWriter appends each value to a growing byte
 * vector. ByteReader walks a borrowed buffer through take, which checks the bytes left, advances
 * the position and latches failure, so a reader can make a whole series of reads and check ok()
 * once at the end. Extended reals travel as their first 10 in-memory bytes and are brought into a
 * form the FPU handles when they are read. The two whole-file helpers pass straight through to
 * base/file_io.
 */
#include "base/binary_codec.h"

#include <cstring>

#include "base/file_io.h"

namespace marlith {

void ByteWriter::i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
// Low byte first: 0x1234 goes out as 34 12.
void ByteWriter::u16(std::uint16_t v) {
    buf_.push_back(static_cast<std::uint8_t>(v));
    buf_.push_back(static_cast<std::uint8_t>(v >> 8));
}
void ByteWriter::i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
// Byte i is v shifted right by 8*i, so 0x11223344 goes out as 44 33 22 11.
void ByteWriter::u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) buf_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void ByteWriter::ext(long double v) {
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &v, sizeof v);
    buf_.insert(buf_.end(), raw, raw + 10);
}
void ByteWriter::bytes(const void* data, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(data);
    buf_.insert(buf_.end(), b, b + n);
}
// The text stops at its first NUL and is cut to size-1 bytes. With size 4, "abcdef" writes "abc"
// and one zero byte, so the field always holds at least one terminator; size 0 writes nothing at
// all.
void ByteWriter::fixedText(std::string_view text, std::size_t size) {
    if (size == 0) return;
    std::size_t n = text.size();
    if (auto nul = text.find('\0'); nul != std::string_view::npos) n = nul;
    if (n > size - 1) n = size - 1;
    bytes(text.data(), n);
    zeros(size - n);
}
// The 32767 bound keeps the length positive once it is cast to int16, and both limits are checked
// before any byte is appended.
bool ByteWriter::counted16(std::string_view text, std::size_t maxLen) {
    if (text.size() > maxLen || text.size() > 32767) return false;
    i16(static_cast<std::int16_t>(text.size()));
    bytes(text.data(), text.size());
    return true;
}

// Compares n with the bytes left rather than pos_ + n with n_, so a huge n cannot wrap around.
// Once ok_ is false every call fails without moving pos_.
bool ByteReader::take(std::size_t n, const std::uint8_t*& at) {
    if (!ok_ || n > n_ - pos_) {
        ok_ = false;
        return false;
    }
    at = p_ + pos_;
    pos_ += n;
    return true;
}
std::uint8_t ByteReader::u8() {
    const std::uint8_t* at;
    return take(1, at) ? at[0] : 0;
}
std::uint16_t ByteReader::u16() {
    const std::uint8_t* at;
    if (!take(2, at)) return 0;
    // The bytes are promoted to int before shifting, so at[1] << 8 keeps its bits until the final
    // cast.
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
std::int16_t ByteReader::i16() { return static_cast<std::int16_t>(u16()); }
std::uint32_t ByteReader::u32() {
    const std::uint8_t* at;
    if (!take(4, at)) return 0;
    return std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8) | (std::uint32_t(at[2]) << 16) |
           (std::uint32_t(at[3]) << 24);
}
std::int32_t ByteReader::i32() { return static_cast<std::int32_t>(u32()); }
namespace {

// An 80-bit pattern as the FPU takes it. A nonzero exponent with the integer bit clear (unnormals,
// pseudo-NaNs, pseudo-infinities) is an invalid operand, whose every use gives the default NaN;
// a zero exponent with the integer bit set (a pseudo-denormal) is read as the exponent 1. Every
// value read is thus one the arithmetic handles like any other.
void CanonicalExtended(unsigned char (&raw)[10]) {
    const bool integerBit = (raw[7] & 0x80) != 0;
    const int exponent = (raw[8] | (raw[9] << 8)) & 0x7FFF;
    if (exponent != 0 && !integerBit) {
        static constexpr unsigned char kDefaultNaN[10] = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xFF};
        std::memcpy(raw, kDefaultNaN, 10);
    } else if (exponent == 0 && integerBit) {
        // Only the low exponent byte changes and raw[9] keeps the sign bit, so a pseudo-denormal
        // of either sign becomes the same pattern with exponent 1.
        raw[8] = 1;
    }
}

}  // namespace

long double ByteReader::ext() {
    const std::uint8_t* at;
    long double v = 0;
    // A short buffer gives 0 and leaves ok() false.
    if (!take(10, at)) return 0;
    unsigned char bytes[10];
    std::memcpy(bytes, at, 10);
    CanonicalExtended(bytes);
    // Bytes past the tenth, where long double is wider than 10 bytes, stay zero.
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, bytes, 10);
    std::memcpy(&v, raw, sizeof v);
    return v;
}
bool ByteReader::bytes(void* out, std::size_t n) {
    const std::uint8_t* at;
    if (!take(n, at)) return false;
    std::memcpy(out, at, n);
    return true;
}
bool ByteReader::skip(std::size_t n) {
    const std::uint8_t* at;
    return take(n, at);
}
// The whole field is consumed even when the text ends early at a NUL, so the next read starts
// right after the field.
std::string ByteReader::fixedText(std::size_t size) {
    const std::uint8_t* at;
    if (!take(size, at)) return {};
    std::size_t n = 0;
    while (n < size && at[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(at), n);
}
bool ByteReader::counted16(std::string& out, std::size_t maxLen) {
    std::int16_t len = i16();
    if (!ok_) return false;
    // A negative length, or one above maxLen, fails the reader just as a short buffer does, so
    // later reads return zeros too.
    if (len < 0 || static_cast<std::size_t>(len) > maxLen) {
        ok_ = false;
        return false;
    }
    const std::uint8_t* at;
    if (!take(static_cast<std::size_t>(len), at)) return false;
    out.assign(reinterpret_cast<const char*>(at), static_cast<std::size_t>(len));
    return true;
}

// out is replaced only when ReadRegularFile reports Ok; on any failure it keeps its previous
// contents.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes) {
    return ReadRegularFile(path, out, maxBytes) == TReadResult::Ok;
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size) {
    return WriteFileAtomically(path, data, size);
}

}  // namespace marlith
