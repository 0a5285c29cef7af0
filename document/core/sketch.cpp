/*
 * Builds the start and point records of a freehand sketch, erases the stroke under a clicked
 * point, and writes and reads the sketch section. Every record's 20-byte body is laid out by its
 * code, which follows the body in the file.
 */
#include "document/core/sketch.h"

#include <cstdint>
#include <limits>

#include "base/geometry.h"

namespace marlith {

namespace {
constexpr std::size_t kStartPadBytes = 12;
constexpr std::size_t kLinkBytes = 4;
}  // namespace

SketchRecord SketchStartRecord(std::uint32_t colour, std::int16_t width, std::int16_t lineType) {
    SketchRecord r;
    r.Code = kSketchStart;
    r.Colour = colour;
    r.Width = width;
    r.LineType = lineType;
    return r;
}

SketchRecord SketchPointRecord(Vec2 point, bool end) {
    SketchRecord r;
    r.Code = end ? kSketchEnd : kSketchPoint;
    r.Point = point;
    return r;
}

bool EraseSketchStroke(SketchList& sketch, Vec2 p, Real tolerance) {
    std::size_t strokeStart = 0;
    // Reset by start and end records, so a segment only joins two point records in a row; a and b
    // hold the last two points.
    int run = 0;  // consecutive point records
    Vec2 a, b;
    for (std::size_t i = 0; i < sketch.size(); ++i) {
        const SketchRecord& r = sketch[i];
        if (r.Code == kSketchStart) {
            strokeStart = i;
            run = 0;
            continue;
        }
        if (r.Code != kSketchPoint) {
            run = 0;
            continue;
        }
        a = b;
        b = r.Point;
        if (++run < 2) continue;
        Vec2 foot;
        Real t = 0;
        // The negated tests make a NaN t or a NaN distance count as a miss.
        if (!ProjectOnLine(p, a, b, foot, t) || !(t > 0 && t < 1)) continue;
        if (!(Vec2Distance(p, foot) < tolerance)) continue;
        // The stroke ends just before the next start record or at the list's end, so its end
        // record goes with it.
        std::size_t end = i + 1;
        while (end < sketch.size() && sketch[end].Code != kSketchStart) ++end;
        sketch.erase(sketch.begin() + std::ptrdiff_t(strokeStart), sketch.begin() + std::ptrdiff_t(end));
        return true;
    }
    return false;
}

bool WriteSketchSection(ByteWriter& w, const SketchList& sketch) {
    if (sketch.size() > std::size_t(std::numeric_limits<std::int32_t>::max())) return false;
    w.i32(std::int32_t(sketch.size()));
    for (const SketchRecord& r : sketch) {
        if (r.Code == kSketchStart) {
            w.u32(r.Colour);
            w.i16(r.Width);
            w.i16(r.LineType);
            w.zeros(kStartPadBytes);
        } else {
            w.ext(r.Point.x);
            w.ext(r.Point.y);
        }
        w.i16(r.Code);
        w.zeros(kLinkBytes);
    }
    return true;
}

bool ReadSketchSection(ByteReader& r, SketchList& sketch) {
    const std::int32_t count = r.i32();
    // At 26 bytes a record, a count above remaining / 26 is refused before any memory is reserved.
    if (!r.ok() || count < 0 || std::size_t(count) > r.remaining() / kSketchRecordBytes) {
        r.fail();
        return false;
    }
    SketchList read;
    read.reserve(std::size_t(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t body[20];
        r.bytes(body, sizeof body);
        SketchRecord rec;
        rec.Code = r.i16();
        r.skip(kLinkBytes);
        // The code comes after the body, so the body is buffered and parsed with a second reader
        // once the code is known.
        ByteReader b(body, sizeof body);
        if (rec.Code == kSketchStart) {
            rec.Colour = b.u32();
            rec.Width = b.i16();
            rec.LineType = b.i16();
        } else {
            rec.Point.x = b.ext();
            rec.Point.y = b.ext();
        }
        read.push_back(rec);
    }
    if (!r.ok()) return false;
    // Appended only after the whole section was read without error.
    sketch.insert(sketch.end(), read.begin(), read.end());
    return true;
}

}  // namespace marlith
