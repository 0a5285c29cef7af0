#pragma once
// Shadings and regions in plot files, and the regions of older files rebuilt from their implicit
// curves.
//
// Shadings: i16 count, then per record in list order (newest first) 37 bytes: i16 curve, i16
// second bound, i16 packed hatch and letters, u8 interval flag, two 80-bit bounds, i16 colour,
// four reserved bytes and a four-byte link written as zero.
// Regions (files of version 47 and later): i16 count, then per region in list order: i16 n, n i16
// item indexes, n sense bytes, u8 shown flag, i16 colour, i16 width, i16 line type.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/binary_codec.h"
#include "document/core/plot_item.h"
#include "document/core/shading.h"

namespace marlith {

constexpr std::size_t kShadeRecordBytes = 37;
// Files before this version stored no letters in the packed field.
constexpr int kShadeLettersVersion = 9;
// Files before this version stored no regions: their implicit curves carried their own shading.
constexpr int kRegionListVersion = 47;

// False, writing nothing, for more than 32767 records.
bool WriteShadeList(ByteWriter& w, const ShadeList& shades);
// Replaces `out` by the list of the file (its order kept). Files before version 9 have their
// packed field reduced mod 9. A count beyond the bytes left, or a curve index outside
// 0..itemCount - 1 or a second bound that is neither such an index nor -1, -2 or -3, refuses the
// whole list (false, `out` unchanged).
bool ReadShadeList(ByteReader& r, int version, int itemCount, ShadeList& out);

// False, writing nothing, for more than 32767 regions or members.
bool WriteRegionList(ByteWriter& w, const RegionList& regions);
// Replaces `out` by the list of the file. A negative or too large count, or a member index
// outside 0..itemCount - 1, refuses the whole list (false, `out` unchanged).
bool ReadRegionList(ByteReader& r, int itemCount, RegionList& out);

// For files before version 47: clears the regions; each implicit curve (204) whose SubKind is not
// 0, in inventory order, gives a one-member region at the head (sense SubKind > 0, colour its
// ToolState, width 1, line type 0, shown) and its SubKind becomes 0. When at least one region was
// made and `optionWord` is 0 or less, the intersection of all of them (members in list order, the
// pen of the head region) goes to the head and the one-member regions are hidden. Returns the
// number of one-member regions made.
int ConvertImplicitRegions(std::vector<PlotItem>& items, int count, std::int16_t optionWord, RegionList& regions);

}  // namespace marlith
