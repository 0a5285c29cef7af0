#pragma once
// Pixel and world arithmetic of text labels: the hit test of a (possibly rotated) label box, the
// outline dragged with the mouse, where a drop is accepted, the angle and hyphen rules of the
// label dialog, hiding and showing a whole list, bringing stray frame labels back into view, and
// the column layout of the equation labels.

#include <cstdint>
#include <string>

#include "canvas/core/label_records.h"
#include "canvas/core/world_view.h"

namespace marlith {

// Escapement is kept in tenths of a degree, counter-clockwise.
constexpr int kFullTurnTenths = 3600;

// The two edges of a label box of w x h pixels turned by `escapement`: u runs along the text, v
// across it (downwards for an upright text). Coordinates are rounded to whole pixels.
struct LabelEdges {
    TPoint u;
    TPoint v;
};
LabelEdges EdgesOfLabelBox(int width, int height, int escapement);

// Whether a click `offset` pixels from the label's top-left corner falls inside its box of
// width x height pixels: strictly inside, edges excluded; a rotated box is tested along its edges.
bool LabelBoxHit(TPoint offset, int width, int height, int escapement);

// Whether a label dropped with its top-left corner at `topLeft` is kept there: the corner must lie
// in the drawing area (edges included).
bool DropInsideArea(TPoint topLeft, int areaWidth, int areaHeight);

// The escapement stored for an angle typed in degrees: (angle x 10) mod 3600, keeping the sign
// (370 gives 100, -30 gives -300). A value that is not finite gives 0.
int EscapementFromDegrees(Real degrees);
// The angle shown in the dialog: the escapement in whole degrees, to the nearest.
int DegreesFromEscapement(int escapement);

// Every "-" of the text replaced by the character `code` when 0 < code < 256; otherwise the text
// is returned as it is.
std::string ReplaceHyphens(const std::string& text, long code);

// Every label of the list takes the opposite of the first label's in-use flag. Nothing for an
// empty list.
void ToggleLabelList(LabelList& list);

// Frame-anchored labels whose top-left corner lies outside the view are stacked below the view's
// top-left corner: x = x min + 0.1 half-width, y = y max - k 0.1 half-height, k = 1, 2, ... over
// the moved labels; their stored positions stay relative to the view centre. Returns the number
// of labels moved.
int BringFrameLabelsIntoView(LabelList& list, const WorldView& view);

// Column layout of the equation labels (command "&Origen ecuaciones").
struct EquationLayout {
    Real rowHeight = 0;    // world y units
    int rowsPerColumn = 1;
    int columns = 1;
    Real columnWidth = 0;  // world x units
};
// `count` labels, `measuredHeight` the tallest in-use label in world y units (0 when none was
// measured: then a tenth of the half-height is used).
EquationLayout LayoutEquationLabels(int count, Real measuredHeight, const WorldView& view);
// The absolute top-left corner of the label in column `column`, row `row`.
Vec2 EquationLabelPlace(const EquationLayout& layout, const WorldView& view, int column, int row);

}  // namespace marlith
