#pragma once
// Plot documents and plot files for the tests of the reader and writer, the seeds of the reader's
// fuzz target and the benchmark:
//   - RichPlotDocument: a document with an item of every kind a window of its dimension holds,
//     every form of start record, data records, an item group, names, derived items, and every
//     section of the file (labels of all three kinds, a picture, shadings, regions, a sketch, the
//     notebook, a background picture, a password);
//   - HandLaidPlotFile: a small plot file laid out byte by byte from the documented offsets, as a
//     program of a given version wrote it (sections and fields that version did not store left
//     out), so that each version gate of the reader can be seen at work.

#include <cstdint>
#include <string>
#include <vector>

#include "document/core/plot_file.h"
#include "tests/support/core/byte_patch.h"

namespace marlith::test {

// The file-kind number of the 2D and the 3D windows.
inline std::int32_t FileKindOf(int dimension) { return dimension == 3 ? kFileKind3D : kFileKind2D; }

// The item types RichPlotDocument holds before its derived items, in inventory order.
std::vector<int> RichItemTypes(int dimension);

// `pictureBytes` is the picture's metafile (any bytes will do for the reader; a window wants a
// sound enhanced metafile).
PlotDocument RichPlotDocument(int dimension, bool complexPlane,
                              const std::vector<std::uint8_t>& pictureBytes = {1, 2, 3, 4, 5, 6, 7, 8});

// Where the hand-laid file puts what the tests look at.
struct HandFileFacts {
    static constexpr int kItemCount = 6;
    static constexpr int kExplicit = 0;    // 201 "A*sin(x)", named "onda", group member, a data record
    static constexpr int kImplicit = 1;    // 204 with a restriction and an old-style shading sense
    static constexpr int kOde = 2;         // 210 with one plain start record
    static constexpr int kTaylor = 3;      // 203 derived by 76, with an arrow (Opt58)
    static constexpr int kIntegral = 4;    // 206 derived by 73 over the letter B
    static constexpr int kPoint = 5;       // 209 with the option bytes of older files
    static constexpr std::int16_t kPackedShade = 2 * 9 + 3;  // hatch 3, left letter B
};

// The plot file of `version` (kind 841, real plane) laid out from the documented offsets.
Bytes HandLaidPlotFile(int version);

// The settings words, flag bytes and reals the hand-laid file stores (by byte offset, as the
// format documents them).
std::int16_t HandWord(int byteOffset);
std::uint8_t HandFlag(int offset);
Real HandReal(int slot);

}  // namespace marlith::test
