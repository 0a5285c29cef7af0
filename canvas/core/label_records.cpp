/*
 * Keeps text labels in a vector and moves them to and from their fixed-size file records. The
 * point size and the hidden-with-item mark share one field: the size lives in 1..99 and the mark
 * adds 100. Indices are renumbered from 0 after a removal or a load, so RemoveLabel and the
 * readers leave a dense 0..n-1 numbering. Stored positions are relative to an anchor;
 * LabelToAbsolute and LabelToRelative shift by the same AnchorOrigin, so each undoes the other for
 * the same view and item point.
 */
#include "canvas/core/label_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace marlith {

std::int16_t ClampLabelPointSize(std::int32_t points) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(points, kMinLabelPointSize, kMaxLabelPointSize));
}

int LabelPointSize(const TextLabel& l) { return l.sizeField % kHiddenWithItemMark; }

bool IsLabelHiddenWithItem(const TextLabel& l) { return l.sizeField >= kHiddenWithItemMark; }

void SetLabelPointSize(TextLabel& l, std::int32_t tenths) {
    const bool hidden = IsLabelHiddenWithItem(l);
    // The mark is read before the field is overwritten. The size truncates, so 125 tenths gives 12
    // and 5 tenths gives 0, which is clamped to 1; a hidden label of 12 points is stored as 112.
    l.sizeField = static_cast<std::int16_t>(ClampLabelPointSize(tenths / 10) + (hidden ? kHiddenWithItemMark : 0));
}

void SetLabelHiddenWithItem(TextLabel& l, bool hidden) {
    const int size = LabelPointSize(l);
    l.sizeField = static_cast<std::int16_t>(size + (hidden ? kHiddenWithItemMark : 0));
}

const TextLabel* FindLastLabel(const LabelList& list, bool any) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (any || it->inUse) return &*it;
    return nullptr;
}

void NumberLabels(LabelList& list, int first) {
    for (auto& l : list) l.index = static_cast<std::int16_t>(first++);
}

bool RemoveLabel(LabelList& list, int index) {
    // The first index not below `index` is taken. After NumberLabels this is the exact match when
    // it exists.
    auto it = std::find_if(list.begin(), list.end(), [&](const TextLabel& l) { return l.index >= index; });
    if (it == list.end()) return false;
    list.erase(it);
    NumberLabels(list, 0);
    return true;
}

void WriteTextLabel(ByteWriter& w, const TextLabel& l) {
    w.i16(l.index);
    w.u8(l.noBox);
    w.fixedText(l.text, kLabelTextBytes);
    w.u32(l.colour);
    w.ext(l.x);
    w.ext(l.boxRight);
    w.ext(l.boxBottom);
    w.ext(l.y);
    l.font.Write(w);
    w.i16(l.sizeField);
    w.u32(0);  // link
    w.i16(l.anchor);
    w.u8(l.inUse);
    w.i16(l.evaluatedText);
}

bool ReadTextLabel(ByteReader& r, TextLabel& out) {
    // The length is checked up front, so no field read runs past the data. Fields go into a local
    // record, so `out` changes only on full success.
    if (r.remaining() < kTextLabelBytes) {
        r.fail();
        return false;
    }
    TextLabel l;
    l.index = r.i16();
    l.noBox = r.u8();
    char text[kLabelTextBytes];
    r.bytes(text, kLabelTextBytes);
    // The text must end with a NUL inside the 61-byte field; the text is cut at the first one.
    const void* nul = std::memchr(text, 0, kLabelTextBytes);
    if (!nul) {
        r.fail();
        return false;
    }
    l.text.assign(text, std::size_t(static_cast<const char*>(nul) - text));
    l.colour = r.u32();
    l.x = r.ext();
    l.boxRight = r.ext();
    l.boxBottom = r.ext();
    l.y = r.ext();
    if (!l.font.Read(r)) return false;
    l.sizeField = r.i16();
    r.u32();  // link
    l.anchor = r.i16();
    l.inUse = r.u8();
    l.evaluatedText = r.i16();
    // A single ok() check after all reads catches a failure in any of them.
    if (!r.ok()) return false;
    out = std::move(l);
    return true;
}

bool WriteLabels(ByteWriter& w, const LabelList& list) {
    if (list.size() > std::size_t(std::numeric_limits<std::int16_t>::max())) return false;
    w.i16(static_cast<std::int16_t>(list.size()));
    for (const auto& l : list) WriteTextLabel(w, l);
    return true;
}

bool ReadLabels(ByteReader& r, LabelList& out, bool keepInUse) {
    const std::int16_t count = r.i16();
    if (!r.ok()) return false;
    LabelList list;
    if (count > 0) {
        // The count is compared with the number of whole records left before resize, so a damaged
        // count cannot force a huge allocation.
        if (std::size_t(count) > r.remaining() / kTextLabelBytes) {
            r.fail();
            return false;
        }
        list.resize(std::size_t(count));
        for (auto& l : list) {
            if (!ReadTextLabel(r, l)) return false;
            // Unless `keepInUse` is set, a loaded label is always shown, whatever flag the file
            // held.
            if (!keepInUse) l.inUse = 1;
        }
        NumberLabels(list, 0);
    }
    out = std::move(list);
    return true;
}

Vec2 AnchorOrigin(const WorldView& v, LabelAnchor anchor, Vec2 itemPoint) {
    // The frame test comes first because kAnchorFrame is negative, and every other negative anchor
    // falls to the origin.
    if (anchor == kAnchorFrame) return Vec2(v.centreX, v.centreY);
    if (anchor >= 0) return itemPoint;
    return Vec2(0, 0);
}

void LabelToAbsolute(TextLabel& l, const WorldView& v, Vec2 itemPoint) {
    const Vec2 o = AnchorOrigin(v, l.anchor, itemPoint);
    l.x += o.x;
    l.y += o.y;
}

void LabelToRelative(TextLabel& l, const WorldView& v, Vec2 itemPoint) {
    const Vec2 o = AnchorOrigin(v, l.anchor, itemPoint);
    l.x -= o.x;
    l.y -= o.y;
}

void ScaleFrameLabels(LabelList& list, Vec2 newHalf, Vec2 oldHalf) {
    const bool okX = std::isfinite(oldHalf.x) && oldHalf.x != 0 && std::isfinite(newHalf.x);
    const bool okY = std::isfinite(oldHalf.y) && oldHalf.y != 0 && std::isfinite(newHalf.y);
    for (auto& l : list) {
        if (l.anchor != kAnchorFrame) continue;
        // Each axis is scaled on its own. An old half-width of 10 and a new one of 20 move x = 4
        // to 8, so the label keeps its fraction of the window.
        if (okX) l.x = l.x * newHalf.x / oldHalf.x;
        if (okY) l.y = l.y * newHalf.y / oldHalf.y;
    }
}

}  // namespace marlith
