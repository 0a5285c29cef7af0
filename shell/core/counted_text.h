#pragma once
// Counted strings, the string form inside documents: an int16 n = length + 1, then the n bytes
// of the text with its terminating zero.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/binary_codec.h"

namespace marlith {

// Writes `text` (up to its first zero byte) as a counted string. Returns false, writing
// nothing, when the text with its terminator does not fit the int16 count or `capacity`
// bytes.
bool WriteCountedText(ByteWriter& w, std::string_view text, std::size_t capacity = 32767);

// Reads a counted string into `out` (the text ends at its first zero byte). The stored length
// must be at least 1, at most `capacity` (the caller's buffer size, terminator included) and at
// most the bytes left; otherwise the read fails, the reader is marked failed and `out` is left
// empty: the document is damaged.
bool ReadCountedText(ByteReader& r, std::string& out, std::size_t capacity);

}  // namespace marlith
