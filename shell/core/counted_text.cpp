/*
 * Writes and reads counted strings through ByteWriter and ByteReader. Both directions bound the
 * count, and the reader rejects a count that cannot fit before it allocates anything.
 */
#include "shell/core/counted_text.h"

#include <cstdint>
#include <vector>

namespace marlith {

bool WriteCountedText(ByteWriter& w, std::string_view text, std::size_t capacity) {
    // Text after an embedded zero is dropped, so "ab\0c" is stored with count 3.
    if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    const std::size_t n = text.size() + 1;
    // Checked before any byte goes out, so a refused text leaves the writer untouched.
    if (n > capacity || n > 32767) return false;
    w.i16(static_cast<std::int16_t>(n));
    w.bytes(text.data(), text.size());
    w.u8(0);
    return true;
}

bool ReadCountedText(ByteReader& r, std::string& out, std::size_t capacity) {
    out.clear();
    const std::int16_t stored = r.i16();
    if (!r.ok()) return false;
    if (stored < 1 || static_cast<std::size_t>(stored) > capacity ||
        static_cast<std::size_t>(stored) > r.remaining()) {
        r.fail();
        return false;
    }
    std::vector<char> buf(static_cast<std::size_t>(stored));
    if (!r.bytes(buf.data(), buf.size())) return false;
    std::size_t len = 0;
    while (len < buf.size() && buf[len] != 0) ++len;
    out.assign(buf.data(), len);
    return true;
}

}  // namespace marlith
