/*
 * Writes and reads the shading and region lists of a plot file, and rebuilds regions for files
 * older than the region list. Both readers check the count against the bytes left before
 * allocating, then read into a local list. They check every item index against itemCount and only
 * then replace the caller's list, so a refused list leaves it as it was. The writers check their
 * limits before writing any byte.
 */
#include "document/core/shading_file.h"

#include <utility>

namespace marlith {

namespace {

// Each shading's link field is written as zeros and skipped on reading.
constexpr std::size_t kShadeLinkBytes = 4;
constexpr int kHatchStyles = 9;
// The smallest region in a file: its count, its shown flag and its pen.
constexpr std::size_t kRegionMinBytes = 2 + 1 + 6;

bool IsItemIndex(int index, int itemCount) { return index >= 0 && index < itemCount; }

}  // namespace

bool WriteShadeList(ByteWriter& w, const ShadeList& shades) {
    // The count is stored as an i16, hence this limit.
    if (shades.size() > 32767) return false;
    w.i16(std::int16_t(shades.size()));
    for (const ShadeRecord& s : shades) {
        w.i16(s.Curve);
        w.i16(s.Bound);
        w.i16(s.Packed);
        w.u8(s.IntervalOnly);
        w.ext(s.Left);
        w.ext(s.Right);
        w.i16(s.Colour);
        w.bytes(s.Reserved, sizeof s.Reserved);
        w.zeros(kShadeLinkBytes);
    }
    return true;
}

bool ReadShadeList(ByteReader& r, int version, int itemCount, ShadeList& out) {
    const std::int16_t count = r.i16();
    // Each record takes 37 bytes, so a count above remaining / 37 cannot be real; refusing it also
    // stops a huge allocation.
    if (!r.ok() || count < 0 || std::size_t(count) > r.remaining() / kShadeRecordBytes) {
        r.fail();
        return false;
    }
    ShadeList read(static_cast<std::size_t>(count));
    for (ShadeRecord& s : read) {
        s.Curve = r.i16();
        s.Bound = r.i16();
        s.Packed = r.i16();
        s.IntervalOnly = r.u8();
        s.Left = r.ext();
        s.Right = r.ext();
        s.Colour = r.i16();
        r.bytes(s.Reserved, sizeof s.Reserved);
        r.skip(kShadeLinkBytes);
        if (version < kShadeLettersVersion) s.Packed = std::int16_t(s.Packed % kHatchStyles);
        const bool boundOk = IsItemIndex(s.Bound, itemCount) || s.Bound == kShadeAbove || s.Bound == kShadeBelow ||
                             s.Bound == kShadeToAxis;
        if (!IsItemIndex(s.Curve, itemCount) || !boundOk) {
            r.fail();
            return false;
        }
    }
    if (!r.ok()) return false;
    out = std::move(read);
    return true;
}

bool WriteRegionList(ByteWriter& w, const RegionList& regions) {
    // This limit and each region's member count and sense length are all checked before the first
    // byte is written, so a failure writes nothing.
    if (regions.size() > 32767) return false;
    for (const RegionRecord& g : regions)
        if (g.Members.size() > 32767 || g.Senses.size() != g.Members.size()) return false;
    w.i16(std::int16_t(regions.size()));
    for (const RegionRecord& g : regions) {
        w.i16(std::int16_t(g.Members.size()));
        for (std::int16_t m : g.Members) w.i16(m);
        for (std::uint8_t s : g.Senses) w.u8(s);
        w.u8(g.Shown);
        w.i16(g.Pen.Colour);
        w.i16(g.Pen.Width);
        w.i16(g.Pen.LineType);
    }
    return true;
}

bool ReadRegionList(ByteReader& r, int itemCount, RegionList& out) {
    const std::int16_t count = r.i16();
    // Bounded like the shadings, using the 9-byte smallest region.
    if (!r.ok() || count < 0 || std::size_t(count) > r.remaining() / kRegionMinBytes) {
        r.fail();
        return false;
    }
    RegionList read;
    read.reserve(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        RegionRecord g;
        const std::int16_t n = r.i16();
        // Each member needs 3 bytes, an i16 index plus a sense byte, so 10 members need 30 bytes
        // left.
        if (!r.ok() || n < 0 || std::size_t(n) * 3 > r.remaining()) {
            r.fail();
            return false;
        }
        g.Members.resize(std::size_t(n));
        g.Senses.resize(std::size_t(n));
        for (std::int16_t& m : g.Members) {
            m = r.i16();
            if (!IsItemIndex(m, itemCount)) {
                r.fail();
                return false;
            }
        }
        for (std::uint8_t& s : g.Senses) s = r.u8();
        g.Shown = r.u8();
        g.Pen.Colour = r.i16();
        g.Pen.Width = r.i16();
        g.Pen.LineType = r.i16();
        if (!r.ok()) return false;
        read.push_back(std::move(g));
    }
    out = std::move(read);
    return true;
}

int ConvertImplicitRegions(std::vector<PlotItem>& items, int count, std::int16_t optionWord, RegionList& regions) {
    regions.clear();
    int made = 0;
    for (int n = 0; n < count && n < int(items.size()); ++n) {
        PlotItem& item = items[std::size_t(n)];
        if (item.Type != kItemImplicit || item.SubKind == 0) continue;
        RegionRecord g;
        g.Members.push_back(std::int16_t(n));
        g.Senses.push_back(item.SubKind > 0 ? 1 : 0);
        g.Shown = 1;
        g.Pen = ItemPen{item.ToolState, 1, 0};
        // Inserting at the front reverses inventory order: implicit curves 2 and 5 give the list
        // [5], [2].
        regions.insert(regions.begin(), std::move(g));
        item.SubKind = 0;
        ++made;
    }
    // With that list, the intersection region gets members 5 and 2 and the pen of the region of
    // curve 5.
    if (made > 0 && optionWord <= 0) {
        RegionRecord all;
        for (const RegionRecord& g : regions) {
            all.Members.push_back(g.Members[0]);
            all.Senses.push_back(g.Senses[0]);
        }
        all.Shown = 1;
        all.Pen = regions.front().Pen;
        for (RegionRecord& g : regions) g.Shown = 0;
        regions.insert(regions.begin(), std::move(all));
    }
    return made;
}

}  // namespace marlith
