#pragma once
// TMemoryBitmap: an off-screen bitmap whose pixels can be read back (layer bitmaps, background
// pictures, BMP export). Draw into it through `TDC dc(bitmap)`. Standard 24-bit BMP files are read
// and written here.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/types.h"

class QImage;

namespace marlith {

class TDC;

// Largest bitmap read from a file or the clipboard: 16384 pixels a side and 64 megapixels.
constexpr int kMaxBitmapSide = 16384;
constexpr std::int64_t kMaxBitmapPixels = std::int64_t(64) << 20;

class TMemoryBitmap {
public:
    TMemoryBitmap();  // empty (no pixels)
    // A bitmap of the given size, filled white. Sizes below 1 give an empty bitmap.
    TMemoryBitmap(int width, int height);
    // A bitmap of the size of a DC's surface ("compatible" with it), filled white.
    static TMemoryBitmap CompatibleWith(const TDC& dc, int width, int height);
    ~TMemoryBitmap();
    TMemoryBitmap(const TMemoryBitmap& other);
    TMemoryBitmap& operator=(const TMemoryBitmap& other);
    TMemoryBitmap(TMemoryBitmap&& other) noexcept;
    TMemoryBitmap& operator=(TMemoryBitmap&& other) noexcept;

    bool IsEmpty() const;
    int Width() const;
    int Height() const;
    TSize Size() const { return TSize(Width(), Height()); }

    // A number that changes whenever the pixels may have changed (a DC opened on the bitmap, a
    // pixel set, pixels copied in, a new size), so that a caller can tell that a bitmap is still
    // as it left it.
    std::uint64_t ContentKey() const;
    // Copies the pixels inside the rectangles (parts outside either bitmap left out) from a
    // bitmap of the same size; false, copying nothing, when the sizes differ.
    bool CopyAreasFrom(const TMemoryBitmap& source, std::span<const TRect> areas);

    void Fill(TColor c);
    TColor Pixel(int x, int y) const;  // kClrInvalid (0xFFFFFFFF) outside
    void SetPixel(int x, int y, TColor c);

    // BMP files. Writing gives a standard 24-bit bottom-up BMP (through a temporary file renamed
    // over the target, so a failed write leaves an old file untouched). Reading accepts
    // uncompressed 1/4/8/16/24/32-bit files whose headers check out and whose size is within the
    // limits above; anything else is refused (false), never a crash.
    bool SaveBmp(const std::string& path) const;
    std::vector<std::uint8_t> EncodeBmp() const;
    static bool LoadBmp(const std::string& path, TMemoryBitmap& out);
    static bool DecodeBmp(const std::vector<std::uint8_t>& bytes, TMemoryBitmap& out);

    // Platform-internal: the pixels as an image (RGB32).
    QImage& Image();
    const QImage& Image() const;
    static TMemoryBitmap FromImage(const QImage& image);

private:
    std::unique_ptr<QImage> image_;
};

}  // namespace marlith
