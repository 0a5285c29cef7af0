#pragma once
// Short texts a plot window writes about its contents: number pairs and complex numbers, the
// coordinate read-out and where it goes, where an item's on-screen label goes, the
// coordinate-letter codes some items store, and the one-line description of a solution's start
// record.

#include <cstdint>
#include <string>

#include "base/types.h"
#include "base/vectors.h"

namespace marlith {

struct InitialPoint;

// The first characters of an item's description that its on-screen label shows.
inline constexpr std::size_t kItemLabelTextLimit = 60;

// The number format of a window: decimals and field width.
struct NumberTextFormat {
    int decimals = 5;
    int width = 7;
    bool complexWindow = false;
};

// A number pair (real window) or a complex number a + bi (complex window), after the opening
// character when one is given (non-zero). Real: with a closing character "a,b" and the closing
// character, without one "a b", both with the window's decimals. Complex: a, " - " or " + ", |b|
// and "i" with the window's number format, then the closing character when given.
std::string FormatNumberText(Real a, Real b, const NumberTextFormat& format, char open, char close);

// Where the read-out of a click goes: x is the text's left edge, y its bottom. The text (w x h
// pixels) is centred above the click, kept 4 pixels inside the drawing area's sides, and put
// below the click when there is no room above it.
TPoint ReadoutPlacement(TPoint click, TSize text, int areaWidth);

// Where item n's label goes: in columns from the top left, four across the drawing area, as
// many rows per column as text lines of height h fit (at least one, so a window lower than a
// text line still lays the labels out).
TPoint ItemLabelPosition(int n, int lineHeight, int areaWidth, int areaHeight);
// The rows per column of that layout.
int ItemLabelRowsPerColumn(int lineHeight, int areaHeight);

// The description cut to the label's 60 characters.
std::string ItemLabelText(const std::string& description);

// Coordinate-letter codes: for each of X, Y, Z, R, T, P (two bits each, X lowest) the group of
// the letter: 0 absent, 1 before the first '/', 2 up to the second '/', 3 after it.
// EncodeCoordinateLetters upper-cases the text in place and removes its blanks first.
std::int32_t EncodeCoordinateLetters(std::string& text);
std::string DecodeCoordinateLetters(std::int32_t code);

// What DescribeTrajectory needs of its window.
struct TrajectoryTextContext {
    int decimals = 5;
    int dimension = 2;
    int logMode = 0;  // the start point is shown undone from logarithmic axes
};
// One line describing a start record: its start values, then by kind the steps and method
// (211, 220), the term count (212), the direction (317), the level curve's axis (301, 305) or
// the time span.
std::string DescribeTrajectory(const InitialPoint& record, const TrajectoryTextContext& context);

}  // namespace marlith
