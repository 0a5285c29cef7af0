/*
 * Writes and reads enhanced-metafile byte streams. Writer appends little-endian records to one
 * buffer: each starts with begin (type and a zero size), and end pads it to four bytes, fills in
 * the size and counts it. Finish appends the end-of-file record and writes the header into room
 * kept at the start. Pen, brush and font handles reuse freed slots, and slot 0 is never handed
 * out. On the reading side, CheckHeader validates the header, Index walks the records by their
 * sizes up to the end-of-file record, and RecordAt and Parse make Record views from those offsets
 * that the Read functions decode.
 */
#include "platform/gdi/emf_records.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace marlith::emf {

namespace {

// The header's fixed part is 108 bytes; the UTF-16 description, padded to four bytes, starts at
// this offset, both in the room the constructor keeps and in what Finish writes there.
constexpr std::size_t kHeaderSize = 108;  // ENHMETAHEADER with both extensions

// Whether both coordinates fit a signed 16-bit value; (40000, 5) does not, so a point list
// containing it is written in the 32-bit record form.
bool fits16(TPoint p) {
    return p.x >= std::numeric_limits<std::int16_t>::min() && p.x <= std::numeric_limits<std::int16_t>::max() &&
           p.y >= std::numeric_limits<std::int16_t>::min() && p.y <= std::numeric_limits<std::int16_t>::max();
}

}  // namespace

// Reads points[0], so the span must not be empty; poly and PolyPolygon return before calling it on
// empty input. Right and bottom are the largest coordinates themselves (inclusive), not one past
// them.
TRect PointsBox(std::span<const TPoint> points) {
    TRect r(points[0].x, points[0].y, points[0].x, points[0].y);
    for (const TPoint& p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

// --- Writer ----------------------------------------------------------------------------------

Writer::Writer(TRect frame, TSize devicePixels, TSize deviceMillimeters, std::u16string description)
    : used_(1, true), frame_(frame), devPx_(devicePixels), devMm_(deviceMillimeters),
      description_(std::move(description)) {
    // A non-positive size falls back to a 1920 x 1080 reference device.
    if (devPx_.cx <= 0 || devPx_.cy <= 0) devPx_ = TSize(1920, 1080);
    // Millimetres from pixels at 96 per inch (254/960 is 25.4/96): 1920 x 1080 gives 508 x 285,
    // since integer division truncates 285.75.
    if (devMm_.cx <= 0 || devMm_.cy <= 0) devMm_ = TSize(devPx_.cx * 254 / 960, devPx_.cy * 254 / 960);
    // The header is written at Finish; leave its room.
    buf_.resize(kHeaderSize + ((description_.size() * 2 + 3) & ~std::size_t(3)));
    // Counts the header record, which never passes through end().
    nRecords_ = 1;
}

// Little-endian, low byte first: 0x12345678 is written as 78 56 34 12.
void Writer::u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) buf_.push_back(std::uint8_t(v >> (8 * i)));
}
void Writer::u16(std::uint16_t v) {
    buf_.push_back(std::uint8_t(v));
    buf_.push_back(std::uint8_t(v >> 8));
}
void Writer::rect(const TRect& r) {
    i32(r.left);
    i32(r.top);
    i32(r.right);
    i32(r.bottom);
}

// begin and end must come in pairs with nothing nested between them, because recStart_ holds a
// single record start.
void Writer::begin(std::uint32_t type) {
    recStart_ = buf_.size();
    u32(type);
    u32(0);  // size, set by end()
}

// Record sizes must be multiples of four (Index refuses others), so the record is padded first. An
// 11-byte record becomes 12, and that size is patched into the placeholder at offset 4.
void Writer::end() {
    while ((buf_.size() - recStart_) % 4) buf_.push_back(0);
    const std::uint32_t size = std::uint32_t(buf_.size() - recStart_);
    for (int i = 0; i < 4; ++i) buf_[recStart_ + 4 + i] = std::uint8_t(size >> (8 * i));
    ++nRecords_;
}

// A 12-byte record: type, size and one 32-bit parameter.
void Writer::simple(std::uint32_t type, std::uint32_t value) {
    begin(type);
    u32(value);
    end();
}

// Takes the lowest free slot from 1 upwards; only when none is free does the table grow.
// maxHandles_ follows used_.size(), which includes the reserved slot 0, and goes into the header
// as the handle count. Example: after handles 1 and 2 exist and 1 is deleted, the next call
// returns 1 again.
std::uint32_t Writer::allocHandle() {
    for (std::size_t i = 1; i < used_.size(); ++i)
        if (!used_[i]) {
            used_[i] = true;
            return std::uint32_t(i);
        }
    used_.push_back(true);
    maxHandles_ = std::max<std::uint32_t>(maxHandles_, std::uint32_t(used_.size()));
    return std::uint32_t(used_.size() - 1);
}

std::uint32_t Writer::CreatePen(const LogPen& pen) {
    const std::uint32_t h = allocHandle();
    // The short EMR_CREATEPEN form is used only when the style has no bits outside the line-style
    // mask, is not a user style, and has no dash list; anything else takes the extended form.
    const bool plain = (pen.style & ~PS_STYLE_MASK) == 0 && (pen.style & PS_STYLE_MASK) != PS_USERSTYLE &&
                       pen.dashes.empty();
    if (plain) {
        begin(EMR_CREATEPEN);
        u32(h);
        u32(pen.style);
        i32(pen.width);
        // The LOGPEN width is a point; only its x carries the width.
        i32(0);
        u32(pen.color.value);
        end();
    } else {
        begin(EMR_EXTCREATEPEN);
        u32(h);
        u32(0);  // offBmi
        u32(0);  // cbBmi
        u32(0);  // offBits
        u32(0);  // cbBits
        u32(pen.style);
        u32(std::uint32_t(pen.width));
        // The extended pen is always written with a solid brush of the pen colour; ReadPen turns a
        // null brush style back into a null pen.
        u32(BS_SOLID);
        u32(pen.color.value);
        u32(0);  // hatch
        u32(std::uint32_t(pen.dashes.size()));
        for (std::uint32_t d : pen.dashes) u32(d);
        end();
    }
    return h;
}

std::uint32_t Writer::CreateBrush(const LogBrush& brush) {
    const std::uint32_t h = allocHandle();
    begin(EMR_CREATEBRUSHINDIRECT);
    u32(h);
    u32(brush.style);
    u32(brush.color.value);
    u32(brush.hatch);
    end();
    return h;
}

// Writes a LOGFONTW followed by zero-filled panose extension fields, so ReadFont finds the face
// name at offset 40.
std::uint32_t Writer::CreateFont(const LogFontW& f) {
    const std::uint32_t h = allocHandle();
    begin(EMR_EXTCREATEFONTINDIRECTW);
    u32(h);
    // LOGFONTW
    i32(f.height);
    i32(f.width);
    i32(f.escapement);
    i32(f.orientation);
    i32(f.weight);
    u8(f.italic);
    u8(f.underline);
    u8(f.strikeOut);
    u8(f.charSet);
    u8(f.outPrecision);
    u8(f.clipPrecision);
    u8(f.quality);
    u8(f.pitchAndFamily);
    // At most 31 face-name characters are written, so the 32-character field always ends in a
    // zero.
    for (std::size_t i = 0; i < 32; ++i) u16(i < 31 && i < f.faceName.size() ? std::uint16_t(f.faceName[i]) : 0);
    // The rest of a LOGFONTPANOSE: full name (64 characters), style (32), version, style size,
    // match, reserved, vendor id, culture, PANOSE (10 bytes) and padding.
    for (std::size_t i = 0; i < 64; ++i) u16(i < 31 && i < f.faceName.size() ? std::uint16_t(f.faceName[i]) : 0);
    for (std::size_t i = 0; i < 32; ++i) u16(0);
    for (int i = 0; i < 6; ++i) u32(0);
    for (int i = 0; i < 12; ++i) u8(0);
    end();
    return h;
}

void Writer::SelectObject(std::uint32_t handle) { simple(EMR_SELECTOBJECT, handle); }

// Stock handles are neither freed nor recorded. Any other handle frees its slot for reuse by
// allocHandle and is recorded as deleted.
void Writer::DeleteObject(std::uint32_t handle) {
    if (handle & kStockObject) return;
    if (handle < used_.size()) used_[handle] = false;
    simple(EMR_DELETEOBJECT, handle);
}

void Writer::SaveDC() {
    begin(EMR_SAVEDC);
    end();
}
// The relative level is stored as its two's-complement bits, so -1 becomes 0xFFFFFFFF.
void Writer::RestoreDC(int relative) { simple(EMR_RESTOREDC, std::uint32_t(relative)); }

void Writer::MoveTo(TPoint p) {
    begin(EMR_MOVETOEX);
    i32(p.x);
    i32(p.y);
    end();
}

void Writer::LineTo(TPoint p) {
    begin(EMR_LINETO);
    i32(p.x);
    i32(p.y);
    end();
}

// An empty list writes no record. The layout is the inclusive box, the count, then the points, in
// 16-bit form when every point fits. Three small points make 8 + 16 + 4 + 12 = 40 bytes.
void Writer::poly(std::uint32_t type16, std::uint32_t type32, std::span<const TPoint> pts) {
    if (pts.empty()) return;
    const bool small = std::all_of(pts.begin(), pts.end(), fits16);
    begin(small ? type16 : type32);
    TRect box = PointsBox(pts);
    rect(box);
    u32(std::uint32_t(pts.size()));
    for (const TPoint& p : pts) {
        if (small) {
            // The cast through int16 keeps the sign: -1 is written as 0xFFFF.
            u16(std::uint16_t(std::int16_t(p.x)));
            u16(std::uint16_t(std::int16_t(p.y)));
        } else {
            i32(p.x);
            i32(p.y);
        }
    }
    end();
}

void Writer::Polyline(std::span<const TPoint> pts) { poly(EMR_POLYLINE16, EMR_POLYLINE, pts); }
void Writer::Polygon(std::span<const TPoint> pts) { poly(EMR_POLYGON16, EMR_POLYGON, pts); }

// The layout is the box of all points, the number of figures, the total number of points, each
// figure's count, then all points. ReadPolyPoly refuses records whose counts do not sum to the
// total.
void Writer::PolyPolygon(std::span<const TPoint> pts, std::span<const int> counts) {
    if (pts.empty() || counts.empty()) return;
    const bool small = std::all_of(pts.begin(), pts.end(), fits16);
    begin(small ? EMR_POLYPOLYGON16 : EMR_POLYPOLYGON);
    rect(PointsBox(pts));
    u32(std::uint32_t(counts.size()));
    u32(std::uint32_t(pts.size()));
    // Counts are written as given, without being compared to pts.size().
    for (int c : counts) u32(std::uint32_t(c));
    for (const TPoint& p : pts) {
        if (small) {
            u16(std::uint16_t(std::int16_t(p.x)));
            u16(std::uint16_t(std::int16_t(p.y)));
        } else {
            i32(p.x);
            i32(p.y);
        }
    }
    end();
}

void Writer::Rectangle(const TRect& r) {
    begin(EMR_RECTANGLE);
    rect(r);
    end();
}

void Writer::Ellipse(const TRect& r) {
    begin(EMR_ELLIPSE);
    rect(r);
    end();
}

void Writer::Arc(const TRect& box, TPoint start, TPoint endPt) {
    begin(EMR_ARC);
    rect(box);
    i32(start.x);
    i32(start.y);
    i32(endPt.x);
    i32(endPt.y);
    end();
}

void Writer::Pie(const TRect& box, TPoint start, TPoint endPt) {
    begin(EMR_PIE);
    rect(box);
    i32(start.x);
    i32(start.y);
    i32(endPt.x);
    i32(endPt.y);
    end();
}

void Writer::SetPixel(TPoint p, TColor c) {
    begin(EMR_SETPIXELV);
    i32(p.x);
    i32(p.y);
    u32(c.value);
    end();
}

// Layout: the fixed part ends at byte 76, where the UTF-16 string starts; the advance array
// follows the string, padded to four bytes. With five characters the string takes 10 bytes,
// rounded to 12, so offDx is 88.
void Writer::TextOutW(TPoint ref, std::u16string_view text, std::span<const int> dx, const TRect& box,
                      std::uint32_t options) {
    const std::uint32_t n = std::uint32_t(text.size());
    const std::uint32_t offString = 76;
    const std::uint32_t offDx = offString + ((n * 2 + 3) & ~3u);
    begin(EMR_EXTTEXTOUTW);
    // The box is exclusive, but the record's bounds are inclusive, hence the minus one.
    rect(TRect(box.left, box.top, box.right - 1, box.bottom - 1));  // bounds, inclusive
    u32(1);     // GM_COMPATIBLE
    u32(0);     // exScale
    u32(0);     // eyScale
    i32(ref.x);
    i32(ref.y);
    u32(n);
    u32(offString);
    u32(options);
    rect(box);  // rectangle for clipping/opaquing
    u32(offDx);
    for (char16_t c : text) u16(std::uint16_t(c));
    while ((buf_.size() - recStart_) % 4) buf_.push_back(0);
    // Characters without a given advance get 0.
    for (std::uint32_t i = 0; i < n; ++i) i32(i < dx.size() ? dx[i] : 0);
    end();
}

void Writer::IntersectClipRect(const TRect& r) {
    begin(EMR_INTERSECTCLIPRECT);
    rect(r);
    end();
}

// An EXTSELECTCLIPRGN with no region data and RGN_COPY puts the clip back to none.
void Writer::ResetClip() {
    begin(EMR_EXTSELECTCLIPRGN);
    u32(0);  // no region data
    u32(RGN_COPY);
    end();
}

// Turns 0x00RRGGBB rows, top-down, into a bottom-up 24-bit DIB with rows padded to four bytes: a
// width of 5 gives 15 bytes, padded to 16. The 80-byte fixed part is followed by the 40-byte
// BITMAPINFOHEADER at 80 and the bits at 120.
void Writer::StretchDIBits(const TRect& dst, int width, int height, const std::uint32_t* pixels) {
    if (width <= 0 || height <= 0) return;
    const std::uint32_t stride = std::uint32_t((width * 3 + 3) & ~3);
    const std::uint32_t cbBits = stride * std::uint32_t(height);
    begin(EMR_STRETCHDIBITS);
    rect(TRect(dst.left, dst.top, dst.right - 1, dst.bottom - 1));
    i32(dst.left);
    i32(dst.top);
    i32(0);
    i32(0);
    i32(width);
    i32(height);
    u32(80);        // offBmiSrc
    u32(40);        // cbBmiSrc
    u32(120);       // offBitsSrc
    u32(cbBits);
    u32(0);         // DIB_RGB_COLORS
    u32(SRCCOPY);
    i32(dst.Width());
    i32(dst.Height());
    // BITMAPINFOHEADER
    u32(40);
    i32(width);
    i32(height);
    u16(1);
    u16(24);
    u32(0);
    u32(cbBits);
    // 3780 pixels per metre is about 96 per inch.
    i32(3780);
    i32(3780);
    u32(0);
    u32(0);
    // A DIB with positive height stores its bottom row first; each pixel is written as blue,
    // green, red.
    for (int y = height - 1; y >= 0; --y) {
        const std::uint32_t* row = pixels + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            u8(std::uint8_t(row[x]));
            u8(std::uint8_t(row[x] >> 8));
            u8(std::uint8_t(row[x] >> 16));
        }
        for (std::uint32_t pad = std::uint32_t(width) * 3; pad < stride; ++pad) u8(0);
    }
    end();
    // The metafile bounds grow here; other drawing records reach the bounds only when a caller
    // calls AddBounds.
    AddBounds(dst);
}

void Writer::Raw(std::uint32_t type, std::span<const std::uint32_t> words) {
    begin(type);
    for (std::uint32_t w : words) u32(w);
    end();
}

// Takes exclusive rectangles and ignores empty ones; the bounds become the union of all rectangles
// given.
void Writer::AddBounds(const TRect& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (!haveBounds_) {
        bounds_ = r;
        haveBounds_ = true;
        return;
    }
    bounds_.left = std::min(bounds_.left, r.left);
    bounds_.top = std::min(bounds_.top, r.top);
    bounds_.right = std::max(bounds_.right, r.right);
    bounds_.bottom = std::max(bounds_.bottom, r.bottom);
}

// Appends the end-of-file record, builds the header in its own vector and copies it over the room
// kept at the start, so the header's byte and record counts include every record.
std::vector<std::uint8_t> Writer::Finish() {
    begin(EMR_EOF);
    u32(0);   // nPalEntries
    u32(16);  // offPalEntries
    // nSizeLast repeats this record's own size: type, size and three words make 20 bytes.
    u32(20);  // nSizeLast
    end();

    // Bounds are stored inclusive; a metafile with nothing drawn gets the empty box (0, 0, -1,
    // -1).
    const TRect b = haveBounds_ ? TRect(bounds_.left, bounds_.top, bounds_.right - 1, bounds_.bottom - 1)
                                : TRect(0, 0, -1, -1);
    TRect frame = frame_;
    // A frame with right < left or bottom < top is derived from the bounds instead.
    if (frame.right < frame.left || frame.bottom < frame.top) {
        // From the bounds, through the reference device's millimetres per pixel.
        auto mmx = [&](int px) { return int(std::int64_t(px) * devMm_.cx * 100 / devPx_.cx); };
        auto mmy = [&](int px) { return int(std::int64_t(px) * devMm_.cy * 100 / devPx_.cy); };
        frame = haveBounds_ ? TRect(mmx(b.left), mmy(b.top), mmx(b.right), mmy(b.bottom)) : TRect(0, 0, 0, 0);
    }
    std::vector<std::uint8_t> h;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) h.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto putRect = [&](const TRect& r) {
        put32(std::uint32_t(r.left));
        put32(std::uint32_t(r.top));
        put32(std::uint32_t(r.right));
        put32(std::uint32_t(r.bottom));
    };
    const std::uint32_t descBytes = std::uint32_t((description_.size() * 2 + 3) & ~std::size_t(3));
    put32(EMR_HEADER);
    // The header record's size includes the padded description.
    put32(std::uint32_t(kHeaderSize + descBytes));
    putRect(b);
    putRect(frame);
    put32(kSignature);
    put32(0x10000);
    put32(std::uint32_t(buf_.size()));
    put32(nRecords_);
    // The handle count is a 16-bit field followed by two reserved bytes.
    h.push_back(std::uint8_t(maxHandles_));
    h.push_back(std::uint8_t(maxHandles_ >> 8));
    h.push_back(0);
    h.push_back(0);
    put32(std::uint32_t(description_.size()));
    // The offset is 0 when there is no description.
    put32(description_.empty() ? 0 : std::uint32_t(kHeaderSize));
    put32(0);  // nPalEntries
    put32(std::uint32_t(devPx_.cx));
    put32(std::uint32_t(devPx_.cy));
    put32(std::uint32_t(devMm_.cx));
    put32(std::uint32_t(devMm_.cy));
    put32(0);  // cbPixelFormat
    put32(0);  // offPixelFormat
    put32(0);  // bOpenGL
    // The micrometre extension fields: the reference size in millimetres times 1000.
    put32(std::uint32_t(devMm_.cx * 1000));
    put32(std::uint32_t(devMm_.cy * 1000));
    for (char16_t c : description_) {
        h.push_back(std::uint8_t(c));
        h.push_back(std::uint8_t(c >> 8));
    }
    while (h.size() % 4) h.push_back(0);
    std::copy(h.begin(), h.end(), buf_.begin());
    return buf_;
}

// --- Reader ----------------------------------------------------------------------------------

std::uint32_t Record::u32(std::size_t off) const {
    // Reading past the end yields 0 rather than failing, so callers check has before the fields
    // they rely on.
    if (!has(off, 4)) return 0;
    return std::uint32_t(data[off]) | (std::uint32_t(data[off + 1]) << 8) | (std::uint32_t(data[off + 2]) << 16) |
           (std::uint32_t(data[off + 3]) << 24);
}

std::uint16_t Record::u16(std::size_t off) const {
    if (!has(off, 2)) return 0;
    return std::uint16_t(data[off] | (data[off + 1] << 8));
}

// Reinterprets the 32 bits read as an IEEE float.
float Record::f32(std::size_t off) const {
    std::uint32_t v = u32(off);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

TRect Record::rectl(std::size_t off) const { return TRect(i32(off), i32(off + 4), i32(off + 8), i32(off + 12)); }

const char* RefusalText(Refusal why) {
    switch (why) {
        case Refusal::None: return "";
        case Refusal::TooShort: return "shorter than a header";
        case Refusal::NotAHeader: return "first record not a header";
        case Refusal::NoSignature: return "no enhanced-metafile signature";
        case Refusal::HeaderSize: return "header size out of range";
        case Refusal::DescriptionOutside: return "description outside the header";
        case Refusal::TotalSize: return "size in the header does not fit";
        case Refusal::TruncatedRecord: return "truncated record";
        case Refusal::RecordSize: return "record size out of range";
        case Refusal::TooManyRecords: return "too many records";
        case Refusal::NoEndRecord: return "no end-of-file record";
    }
    return "";
}

// 88 bytes is the header without its extensions. The type, the signature at offset 40 and the
// header's own size are checked, and header is only assigned when every check passes.
Refusal CheckHeader(std::span<const std::uint8_t> bytes, Header& header) {
    if (bytes.size() < 88) return Refusal::TooShort;
    Record r{EMR_HEADER, bytes};
    if (r.u32(0) != EMR_HEADER) return Refusal::NotAHeader;
    if (r.u32(40) != kSignature) return Refusal::NoSignature;
    const std::uint32_t size = r.u32(4);
    if (size < 88 || size > bytes.size() || size % 4) return Refusal::HeaderSize;
    // Narrowing the record to the header's size makes the description check below refuse text
    // outside the header.
    r.data = bytes.subspan(0, size);
    Header h;
    h.bounds = r.rectl(8);
    h.frame = r.rectl(24);
    h.nBytes = r.u32(48);
    h.nRecords = r.u32(52);
    h.nHandles = r.u16(56);
    const std::uint32_t nDesc = r.u32(60), offDesc = r.u32(64);
    h.devicePixels = TSize(r.i32(72), r.i32(76));
    h.deviceMillimeters = TSize(r.i32(80), r.i32(84));
    if (nDesc > 0) {
        // The description must start after the 88 fixed bytes and lie within the header.
        if (offDesc < 88 || nDesc > size || !r.has(offDesc, std::size_t(nDesc) * 2)) return Refusal::DescriptionOutside;
        for (std::uint32_t i = 0; i < nDesc; ++i) h.description += char16_t(r.u16(offDesc + 2 * i));
    }
    header = std::move(h);
    return Refusal::None;
}

bool ParseHeader(std::span<const std::uint8_t> bytes, Header& header) {
    return CheckHeader(bytes, header) == Refusal::None;
}

// Walks records from offset 0, so the header is the first entry. Each size must be at least 8, a
// multiple of four and within nBytes. A 108-byte header followed by a 20-byte end-of-file record
// gives offsets {0, 108} with nBytes 128. Every refusal also empties offsets and releases its
// memory.
Refusal Index(std::span<const std::uint8_t> bytes, Header& header, std::vector<std::uint32_t>& offsets) {
    offsets.clear();
    auto refuse = [&](Refusal why) {
        offsets.clear();
        offsets.shrink_to_fit();
        return why;
    };
    if (const Refusal why = CheckHeader(bytes, header); why != Refusal::None) return refuse(why);
    if (header.nBytes < 88 || header.nBytes > bytes.size()) return refuse(Refusal::TotalSize);
    const std::size_t total = header.nBytes;
    std::size_t pos = 0;
    while (pos < total) {
        if (total - pos < 8) return refuse(Refusal::TruncatedRecord);
        // Only the 8-byte type-and-size head is read here.
        const Record r{0, bytes.subspan(pos, 8)};
        const std::uint32_t type = r.u32(0), size = r.u32(4);
        if (size < 8 || size % 4 || size > total - pos) return refuse(Refusal::RecordSize);
        if (offsets.size() == kMaxRecords) return refuse(Refusal::TooManyRecords);
        offsets.push_back(std::uint32_t(pos));
        pos += size;
        // Stops at the first end-of-file record; any bytes after it are not indexed.
        if (type == EMR_EOF) return Refusal::None;
    }
    return refuse(Refusal::NoEndRecord);
}

// The returned Record views bytes, so bytes must outlive it. The offset is expected to come from
// Index, which has already checked the size.
Record RecordAt(std::span<const std::uint8_t> bytes, std::uint32_t offset) {
    const Record head{0, bytes.subspan(offset, 8)};
    return Record{head.u32(0), bytes.subspan(offset, head.u32(4))};
}

// error is written only on failure, with the RefusalText of the reason.
bool Parse(std::span<const std::uint8_t> bytes, Header& header, std::vector<Record>& records, std::string* error) {
    records.clear();
    std::vector<std::uint32_t> offsets;
    const Refusal why = Index(bytes, header, offsets);
    if (why != Refusal::None) {
        if (error) *error = RefusalText(why);
        return false;
    }
    records.reserve(offsets.size());
    for (std::uint32_t at : offsets) records.push_back(RecordAt(bytes, at));
    return true;
}

// pen is reset first, so a false return leaves a default pen. The colour's top byte is masked off
// in both forms.
bool ReadPen(const Record& r, LogPen& pen) {
    pen = LogPen();
    if (r.type == EMR_CREATEPEN) {
        if (!r.has(8, 20)) return false;
        pen.style = r.u32(12);
        pen.width = r.i32(16);
        pen.color = TColor(r.u32(24) & 0xFFFFFF);
        return true;
    }
    if (r.type == EMR_EXTCREATEPEN) {
        if (!r.has(8, 44)) return false;
        pen.style = r.u32(28);
        pen.width = r.i32(32);
        pen.color = TColor(r.u32(40) & 0xFFFFFF);
        const std::uint32_t brushStyle = r.u32(36);
        // A null brush style in the extended form makes the pen a null pen.
        if (brushStyle == BS_NULL) pen.style = (pen.style & ~PS_STYLE_MASK) | PS_NULL;
        const std::uint32_t n = r.u32(48);
        // The dash list is read only for 1 to 16 entries that lie within the record; otherwise it
        // stays empty and the pen is still accepted.
        if (n > 0 && n <= 16 && r.has(52, std::size_t(n) * 4))
            for (std::uint32_t i = 0; i < n; ++i) pen.dashes.push_back(r.u32(52 + 4 * i));
        return true;
    }
    return false;
}

bool ReadBrush(const Record& r, LogBrush& brush) {
    if (r.type != EMR_CREATEBRUSHINDIRECT || !r.has(8, 16)) return false;
    brush.style = r.u32(12);
    brush.color = TColor(r.u32(16) & 0xFFFFFF);
    brush.hatch = r.u32(20);
    return true;
}

// The face name ends at the first zero or after 32 characters.
bool ReadFont(const Record& r, LogFontW& f) {
    if (r.type != EMR_EXTCREATEFONTINDIRECTW || !r.has(12, 92)) return false;
    f.height = r.i32(12);
    f.width = r.i32(16);
    f.escapement = r.i32(20);
    f.orientation = r.i32(24);
    f.weight = r.i32(28);
    f.italic = r.u8(32);
    f.underline = r.u8(33);
    f.strikeOut = r.u8(34);
    f.charSet = r.u8(35);
    f.outPrecision = r.u8(36);
    f.clipPrecision = r.u8(37);
    f.quality = r.u8(38);
    f.pitchAndFamily = r.u8(39);
    f.faceName.clear();
    for (int i = 0; i < 32; ++i) {
        char16_t c = char16_t(r.u16(40 + 2 * std::size_t(i)));
        if (c == 0) break;
        f.faceName += c;
    }
    return true;
}

// The count sits at offset 24, after the type, size and 16-byte bounds. The listed 16-bit types
// store each point in 4 bytes; all other types use 8.
bool ReadPoints(const Record& r, std::vector<TPoint>& pts) {
    pts.clear();
    const bool small = r.type == EMR_POLYLINE16 || r.type == EMR_POLYGON16 || r.type == EMR_POLYBEZIER16 ||
                       r.type == EMR_POLYBEZIERTO16 || r.type == EMR_POLYLINETO16;
    const std::uint32_t n = r.u32(24);
    const std::size_t each = small ? 4 : 8;
    if (!r.has(28, std::size_t(n) * each)) return false;
    pts.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::size_t at = 28 + i * each;
        pts.emplace_back(small ? r.i16(at) : r.i32(at), small ? r.i16(at + 2) : r.i32(at + 4));
    }
    return true;
}

bool ReadPolyPoly(const Record& r, std::vector<std::uint32_t>& counts, std::vector<TPoint>& pts) {
    counts.clear();
    pts.clear();
    const bool small = r.type == EMR_POLYPOLYLINE16 || r.type == EMR_POLYPOLYGON16;
    const std::uint32_t nPolys = r.u32(24), nPts = r.u32(28);
    if (!r.has(32, std::size_t(nPolys) * 4)) return false;
    // The sum is kept in 64 bits, so the per-figure counts cannot wrap around before being
    // compared with the total.
    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < nPolys; ++i) {
        counts.push_back(r.u32(32 + 4 * std::size_t(i)));
        sum += counts.back();
    }
    if (sum != nPts) return false;
    const std::size_t at0 = 32 + std::size_t(nPolys) * 4;
    const std::size_t each = small ? 4 : 8;
    if (!r.has(at0, std::size_t(nPts) * each)) return false;
    pts.reserve(nPts);
    for (std::uint32_t i = 0; i < nPts; ++i) {
        const std::size_t at = at0 + i * each;
        pts.emplace_back(small ? r.i16(at) : r.i32(at), small ? r.i16(at + 2) : r.i32(at + 4));
    }
    return true;
}

// Offsets follow the layout TextOutW writes: reference point at 36, length at 44, string offset at
// 48, options at 52 and box at 56. For the byte form, each byte is widened to one char16_t without
// any code-page conversion, and the raw bytes also go to ansi when it is given.
bool ReadText(const Record& r, TPoint& ref, std::uint32_t& options, TRect& box, std::u16string& text,
              std::string* ansi) {
    if ((r.type != EMR_EXTTEXTOUTW && r.type != EMR_EXTTEXTOUTA) || !r.has(36, 40)) return false;
    ref = r.pointl(36);
    const std::uint32_t n = r.u32(44), off = r.u32(48);
    options = r.u32(52);
    box = r.rectl(56);
    text.clear();
    if (ansi) ansi->clear();
    if (r.type == EMR_EXTTEXTOUTW) {
        if (!r.has(off, std::size_t(n) * 2)) return false;
        for (std::uint32_t i = 0; i < n; ++i) text += char16_t(r.u16(off + 2 * std::size_t(i)));
    } else {
        if (!r.has(off, n)) return false;
        for (std::uint32_t i = 0; i < n; ++i) {
            text += char16_t(r.u8(off + i));
            if (ansi) *ansi += char(r.u8(off + i));
        }
    }
    return true;
}

}  // namespace marlith::emf
