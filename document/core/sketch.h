#pragma once
// The freehand sketch of a plot window: strokes drawn with the mouse over the graph, kept as a
// list of records in drawing order. A stroke is a start record (its pen), the point records the
// mouse passed and an end record (the point where the button was released).
//
// File form: the sketch section is an i32 count followed by that many 26-byte records: a 20-byte
// body (start: 32-bit RGB colour, i16 width, i16 line type, 12 zero bytes; point and end: x and y
// as 10-byte reals), the i16 code and a 4-byte link written as zeros.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/binary_codec.h"
#include "base/vectors.h"

namespace marlith {

constexpr std::size_t kSketchRecordBytes = 26;

enum SketchCode : std::int16_t { kSketchStart = 0, kSketchPoint = 1, kSketchEnd = 2 };

struct SketchRecord {
    std::int16_t Code = kSketchStart;
    // Start records: the stroke's pen.
    std::uint32_t Colour = 0;  // 0x00BBGGRR
    std::int16_t Width = 1;
    std::int16_t LineType = 0;
    // Point and end records: the world point.
    Vec2 Point;
};

// Head first, tail last.
using SketchList = std::vector<SketchRecord>;

SketchRecord SketchStartRecord(std::uint32_t colour, std::int16_t width, std::int16_t lineType);
SketchRecord SketchPointRecord(Vec2 point, bool end);

// The stroke hit at world point `p`: the first segment between two consecutive point records
// onto which p projects strictly between its ends, at a distance below `tolerance`. The whole
// stroke goes: its start record and everything up to the next start record. Returns whether a
// stroke was removed.
bool EraseSketchStroke(SketchList& sketch, Vec2 p, Real tolerance);

// The sketch section. False, writing nothing, when the list is too long for the count.
bool WriteSketchSection(ByteWriter& w, const SketchList& sketch);
// Appends the records read to `sketch`. A negative count or one beyond the bytes left refuses
// the section: false, `sketch` unchanged.
bool ReadSketchSection(ByteReader& r, SketchList& sketch);

}  // namespace marlith
