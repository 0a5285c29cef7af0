/*
 * Implements TMemoryBitmap over a heap-held QImage and reads and writes BMP files. Each object
 * owns a non-null QImage, even after being moved from, and an empty bitmap is a null image. Pixel
 * reads and writes go straight to the image. CopyAreasFrom copies rectangles either row by row
 * with memcpy or through QPainter. The encoder writes a 54-byte header and 24-bit bottom-up rows,
 * while the decoder checks every header field and byte range through a bounds-checking reader
 * before it touches pixel data.
 */
#include "platform/gdi/bitmap.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "base/file_io.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_qt.h"

namespace marlith {

TMemoryBitmap::TMemoryBitmap() : image_(std::make_unique<QImage>()) {}

// RGB32 is the format that FromImage and DecodeBmp also produce, so CopyAreasFrom between such
// bitmaps takes its memcpy path.
TMemoryBitmap::TMemoryBitmap(int width, int height) : image_(std::make_unique<QImage>()) {
    if (width > 0 && height > 0) {
        *image_ = QImage(width, height, QImage::Format_RGB32);
        image_->fill(Qt::white);
    }
}

TMemoryBitmap TMemoryBitmap::CompatibleWith(const TDC& dc, int width, int height) {
    TMemoryBitmap b(width, height);
    // Converts dots per inch to dots per metre: 96 / 0.0254 = 3779.5, rounded to 3780. A DC that
    // reports 0 leaves the image's default resolution.
    if (!b.IsEmpty() && dc.LogPixelsX() > 0) {
        b.image_->setDotsPerMeterX(int(dc.LogPixelsX() / 0.0254 + 0.5));
        b.image_->setDotsPerMeterY(int(dc.LogPixelsY() / 0.0254 + 0.5));
    }
    return b;
}

TMemoryBitmap::~TMemoryBitmap() = default;
TMemoryBitmap::TMemoryBitmap(const TMemoryBitmap& other) : image_(std::make_unique<QImage>(*other.image_)) {}
TMemoryBitmap& TMemoryBitmap::operator=(const TMemoryBitmap& other) {
    if (this != &other) *image_ = *other.image_;
    return *this;
}
// The moved-from object receives a fresh empty QImage rather than a null pointer, so IsEmpty and
// the other members stay usable on it.
TMemoryBitmap::TMemoryBitmap(TMemoryBitmap&& other) noexcept : image_(std::make_unique<QImage>()) {
    image_.swap(other.image_);
}
// Swapping leaves the source holding this object's old pixels.
TMemoryBitmap& TMemoryBitmap::operator=(TMemoryBitmap&& other) noexcept {
    if (this != &other) image_.swap(other.image_);
    return *this;
}

bool TMemoryBitmap::IsEmpty() const { return image_->isNull(); }
int TMemoryBitmap::Width() const { return image_->width(); }
int TMemoryBitmap::Height() const { return image_->height(); }

// Relies on QImage::cacheKey, which Qt changes when the image is altered.
std::uint64_t TMemoryBitmap::ContentKey() const { return std::uint64_t(image_->cacheKey()); }

bool TMemoryBitmap::CopyAreasFrom(const TMemoryBitmap& source, std::span<const TRect> areas) {
    // An empty destination also returns false, even when the source is empty too.
    if (IsEmpty() || source.Size() != Size()) return false;
    const QImage& from = *source.image_;
    QImage& to = *image_;
    // Different formats, or pixels that are not whole bytes, go through QPainter; Source
    // composition replaces the destination pixels instead of blending them by alpha.
    if (from.format() != to.format() || to.depth() % 8 != 0) {
        QPainter p(&to);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const TRect& r : areas) {
            // Both bitmaps have the same size, so clipping to the destination also clips to the
            // source. For example, a 10x4 rectangle at (-5,0) becomes 5x4 at (0,0).
            const QRect q = QRect(r.left, r.top, r.Width(), r.Height()).intersected(to.rect());
            if (!q.isEmpty()) p.drawImage(q.topLeft(), from, q);
        }
        return true;
    }
    // The same format gives the same depth, so one byte offset serves both images; each image's
    // own bytesPerLine is still used for its rows.
    const std::size_t bytesPerPixel = std::size_t(to.depth() / 8);
    uchar* const toBits = to.bits();
    const uchar* const fromBits = from.constBits();
    const std::size_t toLine = std::size_t(to.bytesPerLine()), fromLine = std::size_t(from.bytesPerLine());
    for (const TRect& r : areas) {
        const QRect q = QRect(r.left, r.top, r.Width(), r.Height()).intersected(to.rect());
        if (q.isEmpty()) continue;
        const std::size_t offset = std::size_t(q.left()) * bytesPerPixel;
        const std::size_t length = std::size_t(q.width()) * bytesPerPixel;
        // QRect::bottom is top + height - 1, so <= covers every row.
        for (int y = q.top(); y <= q.bottom(); ++y)
            std::memcpy(toBits + std::size_t(y) * toLine + offset, fromBits + std::size_t(y) * fromLine + offset, length);
    }
    return true;
}

void TMemoryBitmap::Fill(TColor c) {
    if (!IsEmpty()) image_->fill(ToQColor(c));
}

TColor TMemoryBitmap::Pixel(int x, int y) const {
    // Any coordinate on an empty bitmap also lands here.
    if (!image_->valid(x, y)) return kClrInvalid;
    return FromQRgb(image_->pixel(x, y));
}

void TMemoryBitmap::SetPixel(int x, int y, TColor c) {
    if (image_->valid(x, y)) image_->setPixel(x, y, qRgb(c.Red(), c.Green(), c.Blue()));
}

QImage& TMemoryBitmap::Image() { return *image_; }
const QImage& TMemoryBitmap::Image() const { return *image_; }

TMemoryBitmap TMemoryBitmap::FromImage(const QImage& image) {
    TMemoryBitmap b;
    if (image.isNull()) return b;
    if (image.hasAlphaChannel()) {
        // Transparent parts show white, as on a page.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        // The default SourceOver blending mixes translucent pixels with the white: 50% black
        // becomes mid grey.
        p.drawImage(0, 0, image);
        // Painting must end before flat is copied out.
        p.end();
        *b.image_ = flat;
    } else {
        *b.image_ = image.convertToFormat(QImage::Format_RGB32);
    }
    return b;
}

// --- BMP files ---------------------------------------------------------------------------------

namespace {

// Little-endian, the byte order of BMP fields.
void put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(std::uint8_t(x));
    v.push_back(std::uint8_t(x >> 8));
}
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}

class Reader {
public:
    Reader(const std::vector<std::uint8_t>& b) : b_(b) {}
    // Checks at <= size first, then compares n with the bytes that remain, so that at + n can
    // never overflow.
    bool has(std::size_t at, std::size_t n) const { return at <= b_.size() && n <= b_.size() - at; }
    // Reads past the end yield 0 instead of touching memory.
    std::uint32_t u16(std::size_t at) const { return has(at, 2) ? std::uint32_t(b_[at] | (b_[at + 1] << 8)) : 0; }
    std::uint32_t u32(std::size_t at) const { return has(at, 4) ? u16(at) | (u16(at + 2) << 16) : 0; }
    std::int32_t i32(std::size_t at) const { return std::int32_t(u32(at)); }
    std::uint8_t u8(std::size_t at) const { return at < b_.size() ? b_[at] : 0; }

private:
    const std::vector<std::uint8_t>& b_;
};

// Bit position and width of a channel mask, for reading 16- and 32-bit pixels.
struct Channel {
    int shift = 0;
    int bits = 0;
    std::uint32_t mask = 0;
    // The shift is the position of the lowest set bit and the width is the count of set bits;
    // 0x03E0 gives shift 5 and 5 bits.
    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        bits = std::popcount(m);
    }
    int value(std::uint32_t px) const {
        if (bits == 0) return 0;
        std::uint32_t v = (px & mask) >> shift;
        std::uint32_t maxv = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
        // Scales the field to 0..255 with rounding: a 5-bit value of 16 gives (16*255 + 15) / 31 =
        // 132.
        return int((std::uint64_t(v) * 255 + maxv / 2) / maxv);
    }
};

}  // namespace

std::vector<std::uint8_t> TMemoryBitmap::EncodeBmp() const {
    std::vector<std::uint8_t> v;
    if (IsEmpty()) return v;
    const int w = Width(), h = Height();
    // Each row of 3-byte pixels is padded to a multiple of 4 bytes: width 5 gives 15 bytes and a
    // stride of 16.
    const std::uint32_t stride = std::uint32_t((w * 3 + 3) & ~3);
    const std::uint32_t imageSize = stride * std::uint32_t(h);
    // 54 bytes are the 14-byte file header followed by the 40-byte info header.
    v.reserve(54 + imageSize);
    v.push_back('B');
    v.push_back('M');
    put32(v, 54 + imageSize);
    put32(v, 0);
    put32(v, 54);
    put32(v, 40);
    put32(v, std::uint32_t(w));
    // A positive height marks the rows as bottom-up. Then come 1 plane, 24 bits per pixel,
    // compression 0 and the size of the pixel data.
    put32(v, std::uint32_t(h));
    put16(v, 1);
    put16(v, 24);
    put32(v, 0);
    put32(v, imageSize);
    // 3780 dots per metre (about 96 dpi) is used when the image carries no resolution.
    const int dpmX = image_->dotsPerMeterX() > 0 ? image_->dotsPerMeterX() : 3780;
    const int dpmY = image_->dotsPerMeterY() > 0 ? image_->dotsPerMeterY() : 3780;
    put32(v, std::uint32_t(dpmX));
    put32(v, std::uint32_t(dpmY));
    put32(v, 0);
    put32(v, 0);
    // Converting ensures that each scanline holds QRgb values, whatever format the image holds.
    const QImage img = image_->convertToFormat(QImage::Format_RGB32);
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            v.push_back(std::uint8_t(qBlue(line[x])));
            v.push_back(std::uint8_t(qGreen(line[x])));
            v.push_back(std::uint8_t(qRed(line[x])));
        }
        for (std::uint32_t pad = std::uint32_t(w) * 3; pad < stride; ++pad) v.push_back(0);
    }
    return v;
}

bool TMemoryBitmap::SaveBmp(const std::string& path) const {
    if (IsEmpty()) return false;
    const std::vector<std::uint8_t> bytes = EncodeBmp();
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

bool TMemoryBitmap::DecodeBmp(const std::vector<std::uint8_t>& b, TMemoryBitmap& out) {
    Reader r(b);
    // 26 bytes cover the file header and the smallest info header, so offBits and hdr can be read.
    if (!r.has(0, 14 + 12) || b[0] != 'B' || b[1] != 'M') return false;
    const std::uint32_t offBits = r.u32(10);
    const std::uint32_t hdr = r.u32(14);
    // Only these header sizes are accepted; larger ones are read at the same offsets as the
    // 40-byte header.
    if (hdr != 12 && hdr != 40 && hdr != 52 && hdr != 56 && hdr != 64 && hdr != 108 && hdr != 124) return false;
    if (!r.has(14, hdr)) return false;
    std::int64_t width, height;
    std::uint32_t planes, bpp, compression = 0, clrUsed = 0;
    if (hdr == 12) {
        width = r.u16(18);
        // The 12-byte header stores 16-bit sizes; the height is read as signed, so a negative
        // value means top-down here too.
        height = std::int16_t(r.u16(20));
        planes = r.u16(22);
        bpp = r.u16(24);
    } else {
        width = r.i32(18);
        height = r.i32(22);
        planes = r.u16(26);
        bpp = r.u16(28);
        compression = r.u32(30);
        clrUsed = r.u32(46);
    }
    const bool topDown = height < 0;
    // Negating in 64 bits cannot overflow, even for the most negative 32-bit height.
    if (topDown) height = -height;
    // The limits are checked before any allocation; with both sides at most 16384, width * height
    // cannot overflow 64 bits.
    if (planes != 1 || width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
        width * height > kMaxBitmapPixels)
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    const bool bitfields = compression == 3;
    // Compressed files are refused, except code 3 (bit fields) at 16 or 32 bits.
    if (compression != 0 && !(bitfields && (bpp == 16 || bpp == 32))) return false;

    std::size_t tableAt = 14 + hdr;
    Channel red, green, blue;
    if (bpp == 16 || bpp == 32) {
        if (bitfields) {
            // The masks are read right after the first 40 header bytes. With a 40-byte header they
            // lie outside it, so the colour table starts 12 bytes later.
            std::size_t maskAt = 14 + 40;
            if (hdr == 40) tableAt += 12;
            if (!r.has(maskAt, 12)) return false;
            red = Channel(r.u32(maskAt));
            green = Channel(r.u32(maskAt + 4));
            blue = Channel(r.u32(maskAt + 8));
            if (!red.mask && !green.mask && !blue.mask) return false;
        } else if (bpp == 16) {
            // Without masks, 16-bit pixels are 5-5-5 with the top bit unused, and 32-bit pixels
            // use the low three bytes.
            red = Channel(0x7C00);
            green = Channel(0x03E0);
            blue = Channel(0x001F);
        } else {
            red = Channel(0xFF0000);
            green = Channel(0x00FF00);
            blue = Channel(0x0000FF);
        }
    }
    std::vector<QRgb> palette;
    if (bpp <= 8) {
        const std::uint32_t maxColours = 1u << bpp;
        // clrUsed 0 means a full table; more entries than the depth allows are refused.
        std::uint32_t n = clrUsed ? clrUsed : maxColours;
        if (n > maxColours) return false;
        // The 12-byte header has 3-byte table entries, the others have 4; both store blue, green,
        // red.
        const std::size_t entry = hdr == 12 ? 3 : 4;
        if (!r.has(tableAt, n * entry)) return false;
        for (std::uint32_t i = 0; i < n; ++i) {
            std::size_t at = tableAt + i * entry;
            palette.push_back(qRgb(r.u8(at + 2), r.u8(at + 1), r.u8(at)));
        }
        // Padding keeps every pixel index in range: an 8-bit file with 16 colours reads index 200
        // as black.
        palette.resize(maxColours, qRgb(0, 0, 0));
    }
    // Rows are padded to 4 bytes: 10 pixels at 1 bit take (10 + 31) / 32 * 4 = 4 bytes.
    const std::uint64_t stride = ((std::uint64_t(width) * bpp + 31) / 32) * 4;
    // The pixel data must start after the headers and lie wholly in the buffer before any row is
    // read.
    if (offBits < 14 + hdr || !r.has(offBits, std::size_t(stride * std::uint64_t(height)))) return false;

    QImage img(int(width), int(height), QImage::Format_RGB32);
    if (img.isNull()) return false;
    for (int row = 0; row < int(height); ++row) {
        const std::uint8_t* src = b.data() + offBits + std::size_t(stride) * std::size_t(row);
        // Bottom-up files store the last row first.
        const int y = topDown ? row : int(height) - 1 - row;
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < int(width); ++x) {
            QRgb px;
            switch (bpp) {
                // At 1 bit the most significant bit is the leftmost pixel; at 4 bits the high
                // nibble comes first.
                case 1: px = palette[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
                case 4: px = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
                case 8: px = palette[src[x]]; break;
                case 24: px = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]); break;
                case 16: {
                    std::uint32_t v = std::uint32_t(src[2 * x]) | (std::uint32_t(src[2 * x + 1]) << 8);
                    px = qRgb(red.value(v), green.value(v), blue.value(v));
                    break;
                }
                // Only 32 bits per pixel remain here.
                default: {
                    std::uint32_t v = std::uint32_t(src[4 * x]) | (std::uint32_t(src[4 * x + 1]) << 8) |
                                      (std::uint32_t(src[4 * x + 2]) << 16) | (std::uint32_t(src[4 * x + 3]) << 24);
                    px = qRgb(red.value(v), green.value(v), blue.value(v));
                    break;
                }
            }
            line[x] = px;
        }
    }
    // These are the resolution fields of the 40-byte layout; the 12-byte header has none, and
    // values outside 1..999999 are ignored.
    const std::int32_t xppm = hdr == 12 ? 0 : r.i32(38);
    const std::int32_t yppm = hdr == 12 ? 0 : r.i32(42);
    if (xppm > 0 && xppm < 1000000) img.setDotsPerMeterX(xppm);
    if (yppm > 0 && yppm < 1000000) img.setDotsPerMeterY(yppm);
    *out.image_ = img;
    return true;
}

bool TMemoryBitmap::LoadBmp(const std::string& path, TMemoryBitmap& out) {
    // The largest acceptable file: the pixel limit at 32 bits plus generous headers.
    std::vector<std::uint8_t> bytes;
    // Any read result other than Ok gives false and leaves out untouched.
    if (ReadRegularFile(path, bytes, std::size_t(kMaxBitmapPixels) * 4 + (1 << 20)) != TReadResult::Ok) return false;
    return DecodeBmp(bytes, out);
}

}  // namespace marlith
