#pragma once
// Text labels of a graph window: the `TextLabel` record with its 179-byte file layout, the small
// list operations the canvas and the plot documents use, and the anchor arithmetic.
//
// Lists are held in display order in a std::vector; the record's link field is written as zero
// and ignored when read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "canvas/core/world_view.h"
#include "base/binary_codec.h"
#include "base/log_font.h"
#include "base/vectors.h"

namespace marlith {

constexpr std::size_t kTextLabelBytes = 179;
constexpr std::size_t kLabelTextBytes = 61;   // text field, NUL included
constexpr std::size_t kLabelTextLimit = 59;   // characters the dialog accepts

// `LabelAnchor`: -2 frame, -1 figure, n >= 0 item n of the inventory.
using LabelAnchor = std::int16_t;
constexpr LabelAnchor kAnchorFrame = -2;
constexpr LabelAnchor kAnchorFigure = -1;

constexpr std::int16_t kNoEvaluatedText = -1;
constexpr std::int16_t kEvaluatedTextIndexBase = 1000;

// The size field holds the point size plus this mark when the label hides with its item. Sizes
// are kept in 1..99 so the mark can never be mistaken for a size.
constexpr std::int16_t kHiddenWithItemMark = 100;
constexpr std::int16_t kMinLabelPointSize = 1;
constexpr std::int16_t kMaxLabelPointSize = 99;

struct TextLabel {
    std::int16_t index = 0;
    std::uint8_t noBox = 0;          // 1 = transparent background
    std::string text;                // Windows-1252, at most 60 bytes are stored
    std::uint32_t colour = 0;        // 0x00BBGGRR
    Real x = 0;                      // top-left corner, relative to the anchor point
    Real boxRight = 0;               // absolute, refreshed at each screen drawing
    Real boxBottom = 0;
    Real y = 0;
    LogFont font;                    // escapement = angle in tenths of a degree
    std::int16_t sizeField = 0;      // point size, + kHiddenWithItemMark when hidden with item
    LabelAnchor anchor = kAnchorFigure;
    std::uint8_t inUse = 0;
    std::int16_t evaluatedText = kNoEvaluatedText;  // 1000 + slot, or -1

    friend bool operator==(const TextLabel&, const TextLabel&) = default;
};

using LabelList = std::vector<TextLabel>;

// Size rule.
std::int16_t ClampLabelPointSize(std::int32_t points);
int LabelPointSize(const TextLabel& l);
// Size = tenths / 10, brought into 1..99, keeping the hidden-with-item mark.
void SetLabelPointSize(TextLabel& l, std::int32_t tenths);
bool IsLabelHiddenWithItem(const TextLabel& l);
void SetLabelHiddenWithItem(TextLabel& l, bool hidden);

// List operations.
// The last label in use (or the last at all with `any`); null for an empty list or none in use.
const TextLabel* FindLastLabel(const LabelList& list, bool any);
void NumberLabels(LabelList& list, int first);
// Removes the first label whose index is not below `index`, then renumbers from 0. False when
// there is none.
bool RemoveLabel(LabelList& list, int index);

// File records. Write gives exactly kTextLabelBytes bytes. Read refuses (false, label untouched,
// reader failed) a record that is short or whose text field holds no terminating NUL.
void WriteTextLabel(ByteWriter& w, const TextLabel& l);
bool ReadTextLabel(ByteReader& r, TextLabel& l);

// A label list: int16 count, then the records. False, writing nothing, for more than 32767
// labels.
bool WriteLabels(ByteWriter& w, const LabelList& list);
// A count of 0 or less gives an empty list. A count larger than the records the bytes left can
// hold, or a damaged record, refuses the whole list (false, `out` untouched). Labels are marked
// in use unless `keepInUse`, and numbered from 0.
bool ReadLabels(ByteReader& r, LabelList& out, bool keepInUse);

// Anchor arithmetic. `itemPoint` is the anchor point of the item for anchors n >= 0 (the window
// supplies it); it is ignored for the frame and figure anchors.
// The point a stored position is relative to: the view centre for the frame, the origin for the
// figure (and any other negative value), the item's point for an item.
Vec2 AnchorOrigin(const WorldView& v, LabelAnchor anchor, Vec2 itemPoint);
void LabelToAbsolute(TextLabel& l, const WorldView& v, Vec2 itemPoint);
void LabelToRelative(TextLabel& l, const WorldView& v, Vec2 itemPoint);
// Rescales the stored positions of the frame-anchored labels from the old half-extents to the
// new ones, so they keep their place in the window. Zero or non-finite old extents leave them.
void ScaleFrameLabels(LabelList& list, Vec2 newHalf, Vec2 oldHalf);

}  // namespace marlith
