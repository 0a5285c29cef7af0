#pragma once
// Data lines: the text form of a solution curve that the table window lists in place of drawing
// it, one line per computed point, the time, arc length or term number first and the coordinates
// after it.

#include <cstddef>
#include <string>

#include "base/types.h"
#include "base/vectors.h"

namespace marlith {

// Data-line layout codes.
enum DataLineLayout : int {
    kLinePlaneTime = 10,     // t x y
    kLinePlane = 11,         // x y (or t x y of the later lines of an n-th order solution)
    kLinePlaneTerm = 12,     // term x y
    kLineSpaceTime = 30,     // t x y z
    kLineSpaceTerm = 32,     // term x y z
    kLineIntersection = 37,  // x y z
};
// A data buffer holds less than this many characters; lines that would not fit are dropped.
constexpr std::size_t kDataBufferCapacity = 1'000'000;

// Appends one data line: the leading value (none when null; an integer for the term codes 12
// and 32), then two coordinates (codes below 30) or three, each with `decimals` decimals, right-
// aligned in `width` characters when width > 0 (a wider value widens its column, never cut), or
// each preceded by the separator when width < 0; "\r\n" ends the line. Nothing is appended when
// the buffer would reach its capacity.
void DataLineCode(std::string& buffer, int code, int width, int decimals, const Real* leading, const Vec3& p,
                  char separator);

}  // namespace marlith
