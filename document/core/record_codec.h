#pragma once
// Byte forms of the records of a plot document, written and read field by field on the
// little-endian codec: the 547-byte item record, the 95-byte start record with the list it
// forms, and the 78-byte data record with its list. Link and pointer slots are written as zeros
// and never read, so equal documents give equal files.
//
// The web seed of an explicit curve (201). Earlier files keep one real, Values r15, for both the
// web diagram's typed start value and the circle size at the lower end of the interval; the
// record's FieldScale slot (offset 61), which no 201 uses, then always holds the field-scale
// default 0.2 (the double value, widened). Written now:
//   - a web (Opt60) and no lower circle (r15 = 0), not a polynomial: r15 holds the seed and
//     offset 61 the default, exactly as before;
//   - otherwise r15 holds the circle size (a polynomial's r15 is left as it is) and offset 61
//     the seed, or the default when there is neither a web nor a seed.
// Read back: offset 61 holding the default means the seed, if any, is in r15: a 201 with a web
// takes its seed from there and, unless it is a polynomial, has no lower circle. Any other
// value at offset 61 is the seed and r15 the circle.
//
// The profile of a surface of revolution (307). Earlier files keep one byte, Opt60, for both its
// grid flag and its profile's polar form; the FieldScale slot, which no 307 uses, holds the
// default. Written now: Opt60 is the grid flag; when the profile's polar form differs from it,
// offset 61 holds kProfilePolarMark or kProfileCartesianMark, else the item's FieldScale as
// before. Read back: either mark gives the profile's form; any other value means the form
// follows Opt60, as in earlier files.
//
// The exclusion of an item from the range window of a mapping pair (MapExcluded) is written as
// 30000 added to Count34 (held within 16 bits); a Count34 of 30000 or more read back sets it and
// loses the mark.

#include <cstddef>
#include <cstdint>

#include "document/core/initial_point.h"
#include "document/core/plot_item.h"
#include "base/binary_codec.h"

namespace marlith {

constexpr std::size_t kPlotItemRecordBytes = 547;
constexpr std::size_t kInitialPointRecordBytes = 95;
constexpr std::size_t kInitialPointStoredBytes = 91;  // the rest is the reserved link
constexpr std::size_t kDataRecordBytes = 78;
// Longest start-value list of an n-th order record in a file (its reading buffer holds 20000
// bytes, the terminator included).
constexpr std::size_t kStartValueListLimit = 19999;

// The FieldScale of a new item: 0.2 in double precision, widened.
inline constexpr Real kDefaultFieldScale = static_cast<Real>(0.2);
inline constexpr Real kProfilePolarMark = 1;
inline constexpr Real kProfileCartesianMark = -1;

// ---- item record ----
// The 547 bytes of the item; the colour index of a member of the item group is stored plus 1000.
void WritePlotItemRecord(ByteWriter& w, const PlotItem& item, bool groupMember);
// Reads 547 bytes into the item's value fields (its texts, trees, buffers and chains are left as
// they are: the reader of a document gives it fresh ones). A colour index above 999 marks a
// member of the item group and is taken mod 1000. False (the item unchanged) when fewer than
// 547 bytes are left.
bool ReadPlotItemRecord(ByteReader& r, PlotItem& item, bool& groupMember);
// The 20 bytes of value slots r9 and r10 (record offsets 371..390) of the record that `record`
// stands at the start of, put into those slots as they lie in the file: grid item 0 of a mapping
// document keeps five 32-bit colours there, which as reals are mostly no valid number and would
// not survive the reader of reals. Nothing changes when the bytes are not all there.
void TakeRawColourSlots(ByteReader record, PlotItem& item);
inline constexpr std::size_t kRawColourSlotsAt = 371;
inline constexpr std::size_t kRawColourSlot = 9;  // r9 and r10

// ---- start records ----
// 95 bytes: the 91 stored bytes and four zero bytes.
void WriteInitialPointRecord(ByteWriter& w, const InitialPoint& record);
// Reads 95 bytes into the record's stored fields; the link is cleared. False when short.
bool ReadInitialPointRecord(ByteReader& r, InitialPoint& record);
// A sub-curve list: i16 count, then per record from the head its 95 bytes, followed by text 0
// as a counted string for kind 220 and by its four texts for a kind above 1000. False, writing
// nothing, for more than 32767 records or a text longer than its field.
bool WriteSubCurveList(ByteWriter& w, const InitialPoint* head);
// Rebuilds the list in file order (the first record read becomes the head). A 220 record gets
// its start-value list as text 0, a formula-started record its four texts; their trees are left
// to the window to compile. A negative count, a count beyond the bytes left, or a text longer
// than its field refuses the whole list: false, `out` unchanged.
bool ReadSubCurveList(ByteReader& r, InitialPointChain& out);

// ---- data records ----
void WriteDataRecord(ByteWriter& w, const DataRecord& record);
bool ReadDataRecord(ByteReader& r, DataRecord& record);
// i16 count, then the records from the head. False, writing nothing, beyond 32767 records.
bool WriteDataRecordList(ByteWriter& w, const DataRecord* head);
// The chain in file order; a damaged list (negative count, count beyond the bytes left, a name
// without terminator) gives false and leaves `out` unchanged.
bool ReadDataRecordList(ByteReader& r, DataRecordChain& out);

}  // namespace marlith
