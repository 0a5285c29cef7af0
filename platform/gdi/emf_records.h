#pragma once
// Byte encoding of enhanced metafiles (EMF): the records this program writes, the header, and a
// checked walk over the records of any metafile. No Qt; little-endian throughout; every record is
// a multiple of four bytes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

namespace marlith::emf {

// Record types.
enum : std::uint32_t {
    EMR_HEADER = 1,
    EMR_POLYBEZIER = 2,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETROP2 = 20,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_MOVETOEX = 27,
    EMR_EXCLUDECLIPRECT = 29,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SCALEVIEWPORTEXTEX = 31,
    EMR_SCALEWINDOWEXTEX = 32,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_ARC = 45,
    EMR_CHORD = 46,
    EMR_PIE = 47,
    EMR_LINETO = 54,
    EMR_ARCTO = 55,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64,
    EMR_ABORTPATH = 68,
    EMR_GDICOMMENT = 70,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76,
    EMR_STRETCHBLT = 77,
    EMR_SETDIBITSTODEVICE = 80,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTA = 83,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_EXTCREATEPEN = 95,
};

constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kStockObject = 0x80000000u;
// The smallest box holding the points (right and bottom inclusive); the points are not empty.
TRect PointsBox(std::span<const TPoint> points);

// Stock objects (kStockObject | n).
enum : std::uint32_t {
    WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4, NULL_BRUSH = 5,
    WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12,
    SYSTEM_FONT = 13, DEVICE_DEFAULT_FONT = 14, SYSTEM_FIXED_FONT = 16, DEFAULT_GUI_FONT = 17,
};
// Pen styles.
enum : std::uint32_t {
    PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5, PS_INSIDEFRAME = 6,
    PS_USERSTYLE = 7, PS_STYLE_MASK = 0xF,
    PS_ENDCAP_ROUND = 0x000, PS_ENDCAP_SQUARE = 0x100, PS_ENDCAP_FLAT = 0x200, PS_ENDCAP_MASK = 0xF00,
    PS_JOIN_ROUND = 0x0000, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000,
    PS_COSMETIC = 0x00000, PS_GEOMETRIC = 0x10000,
};
// Brush styles.
enum : std::uint32_t { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2 };
// Modes.
enum : std::uint32_t { TRANSPARENT = 1, OPAQUE = 2 };
enum : std::uint32_t { R2_NOT = 6, R2_XORPEN = 7, R2_COPYPEN = 13 };
enum : std::uint32_t { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum : std::uint32_t { MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5,
                       MM_TWIPS = 6, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8 };
enum : std::uint32_t { ALTERNATE = 1, WINDING = 2 };
enum : std::uint32_t { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
enum : std::uint32_t { MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3, MWT_SET = 4 };
constexpr std::uint32_t SRCCOPY = 0x00CC0020;

// What the header of a metafile says.
struct Header {
    TRect bounds;          // inclusive device-pixel bounds of what was drawn
    TRect frame;           // inclusive picture frame in 0.01 mm
    std::uint32_t nBytes = 0;
    std::uint32_t nRecords = 0;
    std::uint16_t nHandles = 0;
    std::u16string description;  // with its embedded and final zero characters
    TSize devicePixels;    // reference device
    TSize deviceMillimeters;
};

// A logical pen as the records carry it.
struct LogPen {
    std::uint32_t style = PS_SOLID;  // style | end cap | join | cosmetic/geometric
    int width = 1;
    TColor color{0};
    std::vector<std::uint32_t> dashes;  // for PS_USERSTYLE
};
struct LogBrush {
    std::uint32_t style = BS_SOLID;
    TColor color{0xFFFFFF};
    std::uint32_t hatch = 0;
};
struct LogFontW {
    int height = 0, width = 0, escapement = 0, orientation = 0, weight = 400;
    std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0, outPrecision = 0, clipPrecision = 0,
                 quality = 0, pitchAndFamily = 0;
    std::u16string faceName;  // at most 31 characters
};

// Writes a metafile record by record. Handles are numbered from 1; a deleted handle is reused.
// Finish() writes the header with the final counts, bounds and frame, and EMR_EOF.
class Writer {
public:
    // frame: the picture frame in 0.01 mm (inclusive); an empty frame (right < left) is taken
    // from the drawn bounds at Finish. devicePixels/deviceMillimeters describe the reference
    // device. description: the text of the header, with its zeros.
    Writer(TRect frame, TSize devicePixels, TSize deviceMillimeters, std::u16string description);

    std::uint32_t CreatePen(const LogPen& pen);  // CREATEPEN, or EXTCREATEPEN when it needs more
    std::uint32_t CreateBrush(const LogBrush& brush);
    std::uint32_t CreateFont(const LogFontW& font);
    void SelectObject(std::uint32_t handle);
    void DeleteObject(std::uint32_t handle);

    void SetTextColor(TColor c) { simple(EMR_SETTEXTCOLOR, c.value); }
    void SetBkColor(TColor c) { simple(EMR_SETBKCOLOR, c.value); }
    void SetBkMode(std::uint32_t mode) { simple(EMR_SETBKMODE, mode); }
    void SetTextAlign(std::uint32_t align) { simple(EMR_SETTEXTALIGN, align); }
    void SetRop2(std::uint32_t rop) { simple(EMR_SETROP2, rop); }
    void SetPolyFillMode(std::uint32_t mode) { simple(EMR_SETPOLYFILLMODE, mode); }
    void SetMapMode(std::uint32_t mode) { simple(EMR_SETMAPMODE, mode); }
    void SaveDC();
    void RestoreDC(int relative);
    void MoveTo(TPoint p);
    void LineTo(TPoint p);
    void Polyline(std::span<const TPoint> pts);  // POLYLINE16 when the points fit 16 bits
    void Polygon(std::span<const TPoint> pts);
    void PolyPolygon(std::span<const TPoint> pts, std::span<const int> counts);
    void Rectangle(const TRect& r);
    void Ellipse(const TRect& r);
    void Arc(const TRect& box, TPoint start, TPoint end);
    void Pie(const TRect& box, TPoint start, TPoint end);
    void SetPixel(TPoint p, TColor c);
    // Text at the reference point, with the advance of each character (dx) and the text's box.
    void TextOutW(TPoint ref, std::u16string_view text, std::span<const int> dx, const TRect& box,
                  std::uint32_t options = 0);
    void IntersectClipRect(const TRect& r);
    void ResetClip();  // EXTSELECTCLIPRGN with no region: the whole surface again
    // A block of pixels (rows top-down, 0x00RRGGBB each) stretched into dst.
    void StretchDIBits(const TRect& dst, int width, int height, const std::uint32_t* pixels);

    // Any record given as its 32-bit words after type and size (for records without their own
    // writer above).
    void Raw(std::uint32_t type, std::span<const std::uint32_t> words);

    // Grows the drawn bounds (device pixels, exclusive right/bottom).
    void AddBounds(const TRect& r);
    // The finished metafile.
    std::vector<std::uint8_t> Finish();

    std::uint32_t RecordCount() const { return nRecords_; }

private:
    void begin(std::uint32_t type);
    void end();
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(std::uint32_t(v)); }
    void u16(std::uint16_t v);
    void u8(std::uint8_t v) { buf_.push_back(v); }
    void rect(const TRect& r);  // as RECTL (inclusive)
    void simple(std::uint32_t type, std::uint32_t value);
    void poly(std::uint32_t type16, std::uint32_t type32, std::span<const TPoint> pts);
    std::uint32_t allocHandle();

    std::vector<std::uint8_t> buf_;
    std::size_t recStart_ = 0;
    std::uint32_t nRecords_ = 0;
    std::vector<bool> used_;  // handle table; index 0 is reserved
    std::uint32_t maxHandles_ = 1;
    TRect frame_;
    TSize devPx_, devMm_;
    std::u16string description_;
    bool haveBounds_ = false;
    TRect bounds_;
};

// One record seen by the reader: its type and its whole bytes (type and size included).
struct Record {
    std::uint32_t type = 0;
    std::span<const std::uint8_t> data;
    // Little-endian fields by byte offset from the record's start; 0 past the end.
    std::uint32_t u32(std::size_t off) const;
    std::int32_t i32(std::size_t off) const { return std::int32_t(u32(off)); }
    std::uint16_t u16(std::size_t off) const;
    std::int16_t i16(std::size_t off) const { return std::int16_t(u16(off)); }
    std::uint8_t u8(std::size_t off) const { return off < data.size() ? data[off] : 0; }
    float f32(std::size_t off) const;
    bool has(std::size_t off, std::size_t n) const { return off <= data.size() && n <= data.size() - off; }
    TRect rectl(std::size_t off) const;  // RECTL as stored (inclusive corners)
    TPoint pointl(std::size_t off) const { return TPoint(i32(off), i32(off + 4)); }
};

// Why the structure of a metafile was refused.
enum class Refusal {
    None,
    TooShort,            // fewer bytes than the header's fixed part
    NotAHeader,          // the first record is not EMR_HEADER
    NoSignature,         // the header lacks the " EMF" signature
    HeaderSize,          // the header record's size is below its fixed part, not a multiple of 4, or past the data
    DescriptionOutside,  // the description does not lie within the header record
    TotalSize,           // the total size in the header is below a header or past the data
    TruncatedRecord,     // fewer than 8 bytes left where a record starts
    RecordSize,          // a record's size is below 8, not a multiple of 4, or past the total size
    TooManyRecords,      // more than kMaxRecords
    NoEndRecord,         // the records end without EMR_EOF
};
const char* RefusalText(Refusal why);

// A metafile holds at most this many records.
constexpr std::size_t kMaxRecords = std::size_t(1) << 24;

// Checks a metafile's structure: header record with signature, sizes that fit, every record at
// least 8 bytes, a multiple of 4 and within the total size, EMR_EOF last. Fills the header and
// the byte offset of every record, the header's first and EMR_EOF's last; on refusal the
// offsets are empty.
Refusal Index(std::span<const std::uint8_t> bytes, Header& header, std::vector<std::uint32_t>& offsets);
// The record at a byte offset that Index gave.
Record RecordAt(std::span<const std::uint8_t> bytes, std::uint32_t offset);
// The same check, with the records themselves; false (with the reason in words in error when
// given) for a refused metafile.
bool Parse(std::span<const std::uint8_t> bytes, Header& header, std::vector<Record>& records,
           std::string* error = nullptr);
Refusal CheckHeader(std::span<const std::uint8_t> bytes, Header& header);
bool ParseHeader(std::span<const std::uint8_t> bytes, Header& header);

// Readers of the object records of a metafile.
bool ReadPen(const Record& r, LogPen& pen);      // CREATEPEN or EXTCREATEPEN
bool ReadBrush(const Record& r, LogBrush& brush);
bool ReadFont(const Record& r, LogFontW& font);
// Points of a poly record (16- or 32-bit) after the bounds: count at offset 24, points at 28.
bool ReadPoints(const Record& r, std::vector<TPoint>& pts);
// Poly-poly records: counts per figure and all points.
bool ReadPolyPoly(const Record& r, std::vector<std::uint32_t>& counts, std::vector<TPoint>& pts);
// Text of an EXTTEXTOUTW/EXTTEXTOUTA record: reference point, options, characters (ANSI
// characters come back as their bytes).
bool ReadText(const Record& r, TPoint& ref, std::uint32_t& options, TRect& box, std::u16string& text,
              std::string* ansi = nullptr);

}  // namespace marlith::emf
