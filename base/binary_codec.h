#pragma once
// Little-endian codec shared by every binary file of the system (kx.ini, *.lf6, settings files,
// plot files). Records are written field by field; nothing dumps a C++ struct.
//
// Texts are byte strings in the documents' code page (Windows-1252) held in std::string.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/vectors.h"

namespace marlith {

class ByteWriter {
public:
    void u8(std::uint8_t v) { buf_.push_back(v); }
    void i16(std::int16_t v);
    void u16(std::uint16_t v);
    void i32(std::int32_t v);
    void u32(std::uint32_t v);
    // The 10 bytes of an x87 extended real as they lie in memory.
    void ext(long double v);
    void complex(const Complex& c) { ext(c.re); ext(c.im); }
    void bytes(const void* data, std::size_t n);
    void zeros(std::size_t n) { buf_.insert(buf_.end(), n, 0); }
    // A fixed field of `size` bytes: the text cut to size-1 bytes, then NUL padding.
    void fixedText(std::string_view text, std::size_t size);
    // A counted string: int16 length then the bytes (no terminator). Returns false, writing
    // nothing, when the text is longer than maxLen (or 32767).
    bool counted16(std::string_view text, std::size_t maxLen = 32767);

    const std::vector<std::uint8_t>& data() const { return buf_; }
    std::vector<std::uint8_t>& data() { return buf_; }
    std::size_t size() const { return buf_.size(); }

private:
    std::vector<std::uint8_t> buf_;
};

// Reader over a byte buffer. Every read checks the bytes that remain; after the first failed
// read ok() is false and every further read returns zero values.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}
    explicit ByteReader(const std::vector<std::uint8_t>& v) : p_(v.data()), n_(v.size()) {}

    std::uint8_t u8();
    std::int16_t i16();
    std::uint16_t u16();
    std::int32_t i32();
    std::uint32_t u32();
    long double ext();
    Complex complex() { Complex c; c.re = ext(); c.im = ext(); return c; }
    bool bytes(void* out, std::size_t n);
    bool skip(std::size_t n);
    // A fixed field of `size` bytes; the text ends at the first NUL or at the field's end.
    std::string fixedText(std::size_t size);
    // An int16-counted string; a negative length or one above maxLen or the bytes left fails.
    bool counted16(std::string& out, std::size_t maxLen = 32767);

    bool ok() const { return ok_; }
    std::size_t remaining() const { return ok_ ? n_ - pos_ : 0; }
    std::size_t position() const { return pos_; }
    bool atEnd() const { return pos_ == n_; }
    void fail() { ok_ = false; }

private:
    bool take(std::size_t n, const std::uint8_t*& at);
    const std::uint8_t* p_;
    std::size_t n_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Whole-file helpers (base/file_io.h). readWholeFile fails (false) when the path is not a
// regular file that opens (it never waits on a pipe), cannot be read, or is larger than maxBytes.
// writeFileAtomically writes a temporary file in the target's folder and renames it over the
// target only when everything was written and synced; on failure the old file is untouched and
// the temporary file removed. True when the new file is in place, also when its folder could not
// be synced afterwards (SaveFileAtomically in base/file_io.h tells the two apart).
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out,
                   std::size_t maxBytes = std::size_t(1) << 30);
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size);
inline bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& data) {
    return writeFileAtomically(path, data.data(), data.size());
}

}  // namespace marlith
