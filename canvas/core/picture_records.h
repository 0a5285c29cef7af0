#pragma once
// Pictures pasted onto a graph window: the `PictureRecord` and the picture list of plot files.
//
// File form: int16 minus the number of pictures (0 for none; a positive count marks the older
// layout without anchor blocks), then per picture the rectangle (four 80-bit reals x min, x max,
// y min, y max), the transparent byte, in the newer layout an int32 anchor and 36 zero bytes,
// the int32 size of the metafile and the metafile's bytes (an enhanced metafile).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "canvas/core/label_records.h"
#include "canvas/core/world_view.h"
#include "base/binary_codec.h"

namespace marlith {

constexpr std::size_t kPictureAnchorBlockBytes = 40;

struct PictureRecord {
    std::vector<std::uint8_t> metafile;  // the picture's own enhanced-metafile bytes
    std::int32_t id = 0;
    std::int32_t anchor = kAnchorFigure;  // -1 none, n >= 0 item n
    std::uint8_t transparent = 1;
    ViewBox2D rect{0, 0, 0, 0};          // relative to the item's anchor point when anchored
};

using PictureList = std::vector<PictureRecord>;

// False, writing nothing, for more than 32767 pictures or a metafile above 2^31 - 1 bytes.
bool WritePictures(ByteWriter& w, const PictureList& list);
// Reads either layout; older pictures get anchor -1; ids are numbered from 0. A count that the
// bytes left cannot hold, a negative metafile size or one beyond the bytes left refuses the whole
// list (false, `out` untouched) without allocating for it.
bool ReadPictures(ByteReader& r, PictureList& out);

// The point a picture's rectangle is relative to: the item's point when anchored, else the origin.
Vec2 PictureAnchorOrigin(const PictureRecord& p, Vec2 itemPoint);
void PictureToAbsolute(PictureRecord& p, Vec2 itemPoint);
void PictureToRelative(PictureRecord& p, Vec2 itemPoint);

}  // namespace marlith
