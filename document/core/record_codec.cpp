/*
 * Converts plot items, start records and data records to and from bytes, field by field, through
 * ByteWriter and ByteReader. Each reader takes the fields in exactly the order its writer puts
 * them, so the two must change together. Four extras are packed into existing slots on write and
 * unpacked on read: the explicit-curve seed, the revolution profile form, the map exclusion and
 * group membership. Lists are an i16 count followed by records. A list is built in a fresh chain
 * and moved into the caller's chain only when every record has read.
 */
#include "document/core/record_codec.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "shell/core/counted_text.h"

namespace marlith {

namespace {

// On write this is added to a group member's colour. On read, a colour above 999 is taken mod
// 1000, so 7 is stored as 1007 and comes back as 7.
constexpr std::int16_t kGroupColourMark = 1000;
// Each text, buffer, sub-curve, tree and data-record slot takes this many zero bytes at the end of
// the item record.
constexpr std::size_t kPointerSlotBytes = 4;

void WriteVec3(ByteWriter& w, const Vec3& v) {
    w.ext(v.x);
    w.ext(v.y);
    w.ext(v.z);
}

Vec3 ReadVec3(ByteReader& r) {
    Vec3 v;
    v.x = r.ext();
    v.y = r.ext();
    v.z = r.ext();
    return v;
}

// The colour is passed apart from the pen, so the writer can add the group mark without changing
// the item.
void WritePen(ByteWriter& w, const ItemPen& p, std::int16_t colour) {
    w.i16(colour);
    w.i16(p.Width);
    w.i16(p.LineType);
}

ItemPen ReadPen(ByteReader& r) {
    ItemPen p;
    p.Colour = r.i16();
    p.Width = r.i16();
    p.LineType = r.i16();
    return p;
}

// The mark of an item excluded from the range window of a mapping pair, added to Count34.
constexpr int kMapExclusionMark = 30000;

// Count34 as the file holds it: with the exclusion mark added (held within 16 bits).
std::int16_t MarkedCount34(const PlotItem& item) {
    // For example, Count34 5 on an excluded item is written as 30005. The min clamps the sum at
    // 32767 so it fits the i16.
    if (!item.MapExcluded) return item.Count34;
    return std::int16_t(std::min(int(item.Count34) + kMapExclusionMark, 32767));
}

// Where the seed and the lower circle of an explicit curve go in the file (see the header).
struct SeedSlots {
    Real r15;
    Real offset61;
};

SeedSlots ExplicitSeedSlots(const PlotItem& item) {
    // Example: a web, no lower circle, not a polynomial, seed 2.5 gives r15 = 2.5 and offset 61 =
    // 0.2. No web, seed 0 and circle 3 gives r15 = 3 and offset 61 = 0.2. Every other case puts
    // the circle in r15 and the seed at offset 61.
    const bool web = item.Opt60 != 0;
    const bool polynomial = IsPolynomialItem(item);
    const Real circle = item.Values[15];
    if (web && circle == 0 && !polynomial) return {item.WebSeed, kDefaultFieldScale};
    if (!web && item.WebSeed == 0) return {circle, kDefaultFieldScale};
    return {circle, item.WebSeed};
}

void ApplyExplicitSeedSlots(PlotItem& item, Real offset61) {
    const bool web = item.Opt60 != 0;
    const bool polynomial = IsPolynomialItem(item);
    // The slot carried the seed rather than a field scale, so an explicit item always reads back
    // the default FieldScale.
    item.FieldScale = kDefaultFieldScale;
    if (offset61 == kDefaultFieldScale) {
        // Seed and lower circle shared r15, or there is no seed.
        item.WebSeed = web ? item.Values[15] : 0;
        if (web && !polynomial) item.Values[15] = 0;
    } else {
        item.WebSeed = offset61;
    }
}

// A list of records in file order: an i16 count, then the records, each read by readOne. A
// negative count, one beyond the records the bytes left can hold, or a record that does not
// read refuses the whole list (`out` unchanged).
template <class R, class ReadOne>
bool ReadRecordList(ByteReader& r, std::size_t recordBytes, Chain<R>& out, ReadOne readOne) {
    const std::int16_t count = r.i16();
    // Each record needs at least recordBytes, so a count above remaining / recordBytes cannot be
    // met. With 190 bytes left and 95-byte records, at most 2 are accepted. The chain is never
    // built for such a count.
    if (!r.ok() || count < 0 || std::size_t(count) > r.remaining() / recordBytes) {
        r.fail();
        return false;
    }
    Chain<R> chain;
    R* last = nullptr;
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<R>();
        // Returning here drops the partial chain, whose deleter frees it, and leaves `out`
        // untouched.
        if (!readOne(*record)) return false;
        last = AppendToChain(chain, last, std::move(record));
    }
    out = std::move(chain);
    return true;
}

// The polar flag of a surface of revolution's profile in the FieldScale slot (see the header).
Real RevolutionOffset61(const PlotItem& item) {
    // When the profile's form agrees with Opt60, the slot keeps FieldScale as before. For example,
    // Opt60 1 with a Cartesian profile writes -1.
    if ((item.ProfilePolar != 0) == (item.Opt60 != 0)) return item.FieldScale;
    return item.ProfilePolar ? kProfilePolarMark : kProfileCartesianMark;
}

void ApplyRevolutionOffset61(PlotItem& item, Real offset61) {
    // A mark means the slot held no field scale, so FieldScale goes back to the default. Any other
    // value is the field scale, and the profile's form follows Opt60.
    if (offset61 == kProfilePolarMark || offset61 == kProfileCartesianMark) {
        item.ProfilePolar = offset61 == kProfilePolarMark ? 1 : 0;
        item.FieldScale = kDefaultFieldScale;
    } else {
        item.ProfilePolar = item.Opt60;
        item.FieldScale = offset61;
    }
}

}  // namespace

void WritePlotItemRecord(ByteWriter& w, const PlotItem& item, bool groupMember) {
    const bool isExplicit = item.Type == kItemExplicit;
    // Items that are not explicit keep r15 and FieldScale in their own slots. A surface of
    // revolution then replaces offset 61 with its profile value.
    SeedSlots seed = isExplicit ? ExplicitSeedSlots(item) : SeedSlots{item.Values[15], item.FieldScale};
    if (item.Type == kItemRevolution) seed.offset61 = RevolutionOffset61(item);

    // This order, and the u8 order below, must match the reader's lists field for field.
    for (std::int16_t v : {item.Type, item.Derivation, item.Parent, item.Parent2, item.Option8, item.Order,
                           item.StepDivisor, item.FieldDensity, item.FieldType, item.FieldLength, item.Colour2,
                           item.Colour3, item.SubKind, item.ToolState, item.Count28, item.Count30, item.Mode32,
                           MarkedCount34(item), item.Count36, item.Count38, item.FamilyLetter, item.FamilySteps,
                           item.TableSteps})
        w.i16(v);
    for (std::uint8_t v : {item.IsFamily, item.RangeLocked, item.Shown, item.Hollow, item.HasCondition, item.Flag51,
                           item.Flag52, item.Flag53, item.Flag54, item.Opt55, item.Opt56, item.Opt57, item.Opt58,
                           item.Opt59, item.Opt60})
        w.u8(v);
    w.ext(seed.offset61);                                              // 61
    for (Real v : {item.FamilyFrom, item.FamilyTo, item.SavedFrom, item.SavedTo}) w.ext(v);
    for (std::int16_t v : {item.MeshT, item.MeshU, item.Mesh3, item.Density1, item.Density2}) w.i16(v);
    w.complex(item.RangeFrom);                                         // 121
    w.complex(item.RangeTo);
    WriteVec3(w, item.BoxMin);                                         // 161
    WriteVec3(w, item.BoxMax);
    WriteVec3(w, item.SavedBoxMin);
    WriteVec3(w, item.SavedBoxMax);
    // Values start at offset 281 and take 10 bytes each, so r15 sits at 431.
    for (int k = 0; k < kItemValueCount; ++k) w.ext(k == 15 ? seed.r15 : item.Values[std::size_t(k)]);  // 281
    WritePen(w, item.Pen, std::int16_t(groupMember ? item.Pen.Colour + kGroupColourMark : item.Pen.Colour));
    // 467: texts, buffers, sub-curves, trees and data records: slots without meaning in a file.
    w.zeros(kPointerSlotBytes * (kItemTextCount + 5 + kItemTreeCount + 1));
}

// The reader is taken by value, so skipping moves a copy, not the caller's reader. r9 starts at
// 281 + 9 × 10 = 371. The 10 file bytes of each slot are copied into a zeroed Real, so bit
// patterns that are no valid number still reach the slot.
void TakeRawColourSlots(ByteReader record, PlotItem& item) {
    std::uint8_t bytes[20];
    if (!record.skip(kRawColourSlotsAt) || !record.bytes(bytes, sizeof bytes)) return;
    for (std::size_t k = 0; k < 2; ++k) {
        unsigned char raw[sizeof(Real)] = {};
        std::memcpy(raw, bytes + 10 * k, 10);
        std::memcpy(&item.Values[kRawColourSlot + k], raw, sizeof(Real));
    }
}

bool ReadPlotItemRecord(ByteReader& r, PlotItem& item, bool& groupMember) {
    // Every field read below fits in the 547 bytes checked here, so a false result always leaves
    // the item as it was.
    if (!r.ok() || r.remaining() < kPlotItemRecordBytes) {
        r.fail();
        return false;
    }
    for (std::int16_t* f : {&item.Type, &item.Derivation, &item.Parent, &item.Parent2, &item.Option8, &item.Order,
                            &item.StepDivisor, &item.FieldDensity, &item.FieldType, &item.FieldLength, &item.Colour2,
                            &item.Colour3, &item.SubKind, &item.ToolState, &item.Count28, &item.Count30,
                            &item.Mode32, &item.Count34, &item.Count36, &item.Count38, &item.FamilyLetter,
                            &item.FamilySteps, &item.TableSteps})
        *f = r.i16();
    for (std::uint8_t* f : {&item.IsFamily, &item.RangeLocked, &item.Shown, &item.Hollow, &item.HasCondition,
                            &item.Flag51, &item.Flag52, &item.Flag53, &item.Flag54, &item.Opt55, &item.Opt56,
                            &item.Opt57, &item.Opt58, &item.Opt59, &item.Opt60})
        *f = r.u8();
    const Real offset61 = r.ext();
    for (Real* f : {&item.FamilyFrom, &item.FamilyTo, &item.SavedFrom, &item.SavedTo}) *f = r.ext();
    for (std::int16_t* f : {&item.MeshT, &item.MeshU, &item.Mesh3, &item.Density1, &item.Density2}) *f = r.i16();
    item.RangeFrom = r.complex();
    item.RangeTo = r.complex();
    item.BoxMin = ReadVec3(r);
    item.BoxMax = ReadVec3(r);
    item.SavedBoxMin = ReadVec3(r);
    item.SavedBoxMax = ReadVec3(r);
    for (Real& v : item.Values) v = r.ext();
    item.Pen = ReadPen(r);
    r.skip(kPointerSlotBytes * (kItemTextCount + 5 + kItemTreeCount + 1));

    // A stored 30005 sets MapExcluded and restores Count34 to 5.
    item.MapExcluded = item.Count34 >= kMapExclusionMark ? 1 : 0;
    if (item.MapExcluded) item.Count34 = std::int16_t(item.Count34 - kMapExclusionMark);
    groupMember = item.Pen.Colour > 999;
    if (groupMember) item.Pen.Colour = std::int16_t(item.Pen.Colour % kGroupColourMark);
    // This is cleared first so that only a surface of revolution can set it. The other types never
    // keep a value from an earlier item.
    item.ProfilePolar = 0;
    if (item.Type == kItemExplicit) {
        ApplyExplicitSeedSlots(item, offset61);
    } else if (item.Type == kItemRevolution) {
        ApplyRevolutionOffset61(item, offset61);
        // A seed belongs only to explicit curves. Every other type reads back with WebSeed 0.
        item.WebSeed = 0;
    } else {
        item.FieldScale = offset61;
        item.WebSeed = 0;
    }
    return r.ok();
}

// ---- start records ----

void WriteInitialPointRecord(ByteWriter& w, const InitialPoint& p) {
    WriteVec3(w, p.Start);
    w.i16(p.Kind);
    w.u8(p.Fresh);
    w.ext(p.T0);
    w.ext(p.End);
    w.i16(p.Method);
    w.i16(p.Letter);
    w.ext(p.LetterValue);
    w.ext(p.Step);
    w.i16(p.Number);
    WritePen(w, p.Pen, p.Pen.Colour);
    w.i16(p.SelX);
    w.i16(p.SelY);
    w.i16(p.SelZ);
    // These are the 95 - 91 = 4 zero bytes of the link slot.
    w.zeros(kInitialPointRecordBytes - kInitialPointStoredBytes);
}

bool ReadInitialPointRecord(ByteReader& r, InitialPoint& p) {
    if (!r.ok() || r.remaining() < kInitialPointRecordBytes) {
        r.fail();
        return false;
    }
    p.Start = ReadVec3(r);
    p.Kind = r.i16();
    p.Fresh = r.u8();
    p.T0 = r.ext();
    p.End = r.ext();
    p.Method = r.i16();
    p.Letter = r.i16();
    p.LetterValue = r.ext();
    p.Step = r.ext();
    p.Number = r.i16();
    p.Pen = ReadPen(r);
    p.SelX = r.i16();
    p.SelY = r.i16();
    p.SelZ = r.i16();
    r.skip(kInitialPointRecordBytes - kInitialPointStoredBytes);
    // Cleared so that a record being reused does not point into another chain.
    p.Next = nullptr;
    return r.ok();
}

bool WriteSubCurveList(ByteWriter& w, const InitialPoint* head) {
    const int count = CountInitialPoints(head);
    if (count > 32767) return false;
    // Records and texts go into a local buffer first, which is copied to w only once every text
    // has been written. A failure therefore leaves w untouched.
    ByteWriter out;
    out.i16(std::int16_t(count));
    for (const InitialPoint* p = head; p; p = p->Next) {
        WriteInitialPointRecord(out, *p);
        if (p->Kind == kItemOdeOrderN) {
            if (!WriteCountedText(out, p->Texts[0].value_or(std::string()), kStartValueListLimit + 1)) return false;
        } else if (p->Kind > kFormulaStartKind) {
            for (const auto& t : p->Texts)
                if (!WriteCountedText(out, t.value_or(std::string()), kStartTextBytes)) return false;
        }
    }
    w.bytes(out.data().data(), out.size());
    return true;
}

bool ReadSubCurveList(ByteReader& r, InitialPointChain& out) {
    return ReadRecordList<InitialPoint>(r, kInitialPointRecordBytes, out, [&r](InitialPoint& p) {
        // Each record starts from the InitInitialPoint state, so fields the file does not store
        // take those values. The stored fields then overwrite the rest.
        InitInitialPoint(p, kItemOdeDxDt, kNoSelector, kNoSelector, kNoSelector, 0, 0, 1);
        if (!ReadInitialPointRecord(r, p)) return false;
        if (p.Kind == kItemOdeOrderN) {
            std::string list;
            if (!ReadCountedText(r, list, kStartValueListLimit + 1)) return false;
            p.Texts[0] = std::move(list);
        } else if (p.Kind > kFormulaStartKind) {
            // This gives each of the four text slots a string, so *t below has something to read
            // into.
            AllocInitialPointTexts(p);
            for (auto& t : p.Texts)
                if (!ReadCountedText(r, *t, kStartTextBytes)) return false;
        }
        return true;
    });
}

// ---- data records ----

void WriteDataRecord(ByteWriter& w, const DataRecord& d) {
    w.i16(d.Kind);
    for (Real v : d.Values) w.ext(v);
    // The reader refuses a name field without a zero byte. A name must therefore leave room for
    // its terminator within kDataRecordNameBytes.
    w.fixedText(d.Name, kDataRecordNameBytes);
    w.i16(d.Count);
    w.zeros(kPointerSlotBytes);
}

bool ReadDataRecord(ByteReader& r, DataRecord& d) {
    if (!r.ok() || r.remaining() < kDataRecordBytes) {
        r.fail();
        return false;
    }
    // Everything is read into a local record first, so `d` changes only after the whole record has
    // read.
    DataRecord read;
    read.Kind = r.i16();
    for (Real& v : read.Values) v = r.ext();
    std::uint8_t name[kDataRecordNameBytes];
    r.bytes(name, sizeof name);
    std::size_t len = 0;
    while (len < sizeof name && name[len] != 0) ++len;
    if (len == sizeof name) {  // no terminator: damaged
        r.fail();
        return false;
    }
    read.Name.assign(reinterpret_cast<const char*>(name), len);
    read.Count = r.i16();
    r.skip(kPointerSlotBytes);
    if (!r.ok()) return false;
    d.Kind = read.Kind;
    d.Values = read.Values;
    d.Name = std::move(read.Name);
    d.Count = read.Count;
    d.Next = nullptr;
    return true;
}

bool WriteDataRecordList(ByteWriter& w, const DataRecord* head) {
    const int count = CountDataRecords(head);
    if (count > 32767) return false;
    // After the count check nothing else can fail, so the direct writes match the header's rule of
    // writing nothing on false.
    w.i16(std::int16_t(count));
    for (const DataRecord* d = head; d; d = d->Next) WriteDataRecord(w, *d);
    return true;
}

bool ReadDataRecordList(ByteReader& r, DataRecordChain& out) {
    // ReadDataRecord checks its own 78 bytes and refuses a name without a terminator. Either
    // failure stops the list there.
    return ReadRecordList<DataRecord>(r, kDataRecordBytes, out, [&r](DataRecord& d) { return ReadDataRecord(r, d); });
}

}  // namespace marlith
