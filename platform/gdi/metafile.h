#pragma once
// Enhanced metafiles: TMetafile holds one picture (the standard EMF bytes and what its header
// says); TMetafileDC records one: the same drawing code that paints a window draws into it and
// real EMF records come out. A metafile plays into any TDC, scaled to a rectangle.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "base/types.h"

namespace marlith {

// The saved states a picture may nest while it plays; deeper saves are ignored.
constexpr int kMetafileMaxSaveDepth = 4096;

class TMetafile {
public:
    TMetafile() = default;  // empty: no picture

    // A metafile from bytes: the structure is checked (header, record sizes, end record), so a
    // damaged or foreign blob is refused (false, out unchanged). Bytes past the header's total
    // size are dropped.
    static bool FromBytes(std::vector<std::uint8_t> bytes, TMetafile& out);
    // Files: Save writes through a temporary file renamed over the target; Load refuses files
    // that are not metafiles or larger than maxBytes.
    bool Save(const std::string& path) const;
    static bool Load(const std::string& path, TMetafile& out, std::size_t maxBytes = std::size_t(256) << 20);

    bool IsEmpty() const { return bytes_.empty(); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::uint32_t SizeInBytes() const { return std::uint32_t(bytes_.size()); }

    // From the header.
    TRect Bounds() const { return bounds_; }  // device pixels, inclusive
    TRect Frame() const { return frame_; }    // 0.01 mm, inclusive
    const std::u16string& Description() const { return description_; }
    TSize DevicePixels() const { return devicePixels_; }
    TSize DeviceMillimeters() const { return deviceMillimeters_; }
    std::uint32_t RecordCount() const { return nRecords_; }
    std::uint16_t HandleCount() const { return nHandles_; }
    // The frame in pixels of the reference device.
    TSize NaturalSize() const;

    // Draws the picture into dst: the frame maps onto the rectangle. The DC's state is the same
    // afterwards. False for an empty metafile or an empty rectangle. Records the player does not
    // know are passed over, and so are records it cannot follow safely: a world transform that
    // would stop being finite, saved states nested deeper than kMetafileMaxSaveDepth. The
    // records are not read again for each playing: FromBytes indexed them.
    bool Play(TDC& dc, const TRect& dst) const;
    // The picture as an SVG document (UTF-8) of the given size in pixels (the natural size when
    // size is empty).
    std::string ToSvg(TSize size = TSize()) const;

    friend bool operator==(const TMetafile& a, const TMetafile& b) { return a.bytes_ == b.bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint32_t> records_;  // byte offset of every record, from the one check
    TRect bounds_, frame_;
    std::u16string description_;
    TSize devicePixels_, deviceMillimeters_;
    std::uint32_t nRecords_ = 0;
    std::uint16_t nHandles_ = 0;
};

// The reference device of a recording: its size in pixels and millimetres.
struct TReferenceDevice {
    TSize pixels;
    TSize millimeters;
    // The screen (or, headless, a 96-dpi screen).
    static TReferenceDevice Screen();
    // The device of a DC, with its size in millimetres from its resolution.
    static TReferenceDevice Of(const TDC& dc);
};

// A device context that records an enhanced metafile. Draw into it as into any TDC (text extents
// and metrics are those of the reference device), then Close() for the picture. Drawing after
// Close() is ignored.
//
//   TMetafileDC mdc(TReferenceDevice::Screen(), frame, description);
//   draw(mdc);
//   TMetafile picture = mdc.Close();
class TMetafileDC : public TDC {
public:
    // frame: the picture frame in 0.01 mm (inclusive corners); an empty rectangle takes the frame
    // from what was drawn. description: the header text, zeros included (a program text, a zero,
    // a document path and two zeros, say).
    TMetafileDC(const TReferenceDevice& reference, const TRect& frame, std::u16string description = {});
    ~TMetafileDC() override;

    TMetafile Close();
    bool IsClosed() const;

private:
    class Recorder;
    std::unique_ptr<Recorder> recorder_;
};

}  // namespace marlith
