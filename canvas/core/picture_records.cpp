/*
 * Writes and reads the picture list of plot files, accepting the older layout without anchors.
 * WritePictures validates the whole list before emitting any byte, and ReadPictures bounds the
 * count and each metafile size by the bytes left before allocating. Rectangles of anchored
 * pictures are relative to the item point, and PictureToAbsolute and PictureToRelative shift all
 * four edges by PictureAnchorOrigin.
 */
#include "canvas/core/picture_records.h"

#include <limits>

namespace marlith {

namespace {
// Fewest bytes one picture occupies with an empty metafile: four 10-byte reals, the transparent
// byte and the int32 size, 45 in all.
constexpr std::size_t kPictureFixedBytes = 4 * 10 + 1 + 4;  // rectangle, transparent, size
}

bool WritePictures(ByteWriter& w, const PictureList& list) {
    if (list.size() > std::size_t(std::numeric_limits<std::int16_t>::max())) return false;
    for (const auto& p : list)
        if (p.metafile.size() > std::size_t(std::numeric_limits<std::int32_t>::max())) return false;
    // The negated count marks the newer layout, which holds anchor blocks.
    w.i16(static_cast<std::int16_t>(-static_cast<int>(list.size())));
    for (const auto& p : list) {
        w.ext(p.rect.xLow);
        w.ext(p.rect.xHigh);
        w.ext(p.rect.yLow);
        w.ext(p.rect.yHigh);
        w.u8(p.transparent);
        w.i32(p.anchor);
        w.zeros(kPictureAnchorBlockBytes - 4);
        w.i32(static_cast<std::int32_t>(p.metafile.size()));
        if (!p.metafile.empty()) w.bytes(p.metafile.data(), p.metafile.size());
    }
    return true;
}

bool ReadPictures(ByteReader& r, PictureList& out) {
    const std::int16_t stored = r.i16();
    if (!r.ok()) return false;
    const bool withAnchors = stored < 0;
    const std::size_t count = withAnchors ? std::size_t(-int(stored)) : std::size_t(stored);
    // With a stored count of -3, there are three pictures in the newer layout, each needing at
    // least 85 bytes, so at least 255 bytes must remain.
    const std::size_t least = kPictureFixedBytes + (withAnchors ? kPictureAnchorBlockBytes : 0);
    if (count > r.remaining() / least) {
        r.fail();
        return false;
    }
    PictureList list(count);
    for (std::size_t k = 0; k < count; ++k) {
        PictureRecord& p = list[k];
        p.rect.xLow = r.ext();
        p.rect.xHigh = r.ext();
        p.rect.yLow = r.ext();
        p.rect.yHigh = r.ext();
        p.transparent = r.u8();
        p.anchor = kAnchorFigure;
        if (withAnchors) {
            p.anchor = r.i32();
            r.skip(kPictureAnchorBlockBytes - 4);
        }
        const std::int32_t size = r.i32();
        if (!r.ok()) return false;
        // A negative size or one beyond the bytes left fails before resize allocates.
        if (size < 0 || std::size_t(size) > r.remaining()) {
            r.fail();
            return false;
        }
        p.metafile.resize(std::size_t(size));
        if (size > 0 && !r.bytes(p.metafile.data(), p.metafile.size())) return false;
        // Ids follow file order.
        p.id = static_cast<std::int32_t>(k);
    }
    out = std::move(list);
    return true;
}

Vec2 PictureAnchorOrigin(const PictureRecord& p, Vec2 itemPoint) {
    // Unlike labels, pictures have no frame anchor: any negative anchor means the origin.
    return p.anchor >= 0 ? itemPoint : Vec2(0, 0);
}

void PictureToAbsolute(PictureRecord& p, Vec2 itemPoint) {
    const Vec2 o = PictureAnchorOrigin(p, itemPoint);
    p.rect.xLow += o.x;
    p.rect.xHigh += o.x;
    p.rect.yLow += o.y;
    p.rect.yHigh += o.y;
}

void PictureToRelative(PictureRecord& p, Vec2 itemPoint) {
    const Vec2 o = PictureAnchorOrigin(p, itemPoint);
    p.rect.xLow -= o.x;
    p.rect.xHigh -= o.x;
    p.rect.yLow -= o.y;
    p.rect.yHigh -= o.y;
}

}  // namespace marlith
