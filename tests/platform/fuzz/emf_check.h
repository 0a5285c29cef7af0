#pragma once
// The metafile player under arbitrary bytes: the checking function of the metafile fuzz target
// and of its corpus replay, and the seeds written by the project's own metafile writers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/fuzz/fuzz_support.h"

namespace marlith {
class TDC;
}

namespace marlith::fuzz {

// Reads the bytes as a metafile; when accepted, plays it into a small bitmap and records it again
// into a metafile (as an export or a copy of a graph holding the picture does). Properties: the
// structure check and the record index agree; every coordinate the player hands the device
// context is a finite number within the player's range; saved states stay within their bound;
// what the recorder writes is a metafile the reader accepts. Needs a Qt GUI application.
std::string CheckMetafile(const std::uint8_t* data, std::size_t size);

// A drawing of every kind the graphs make (lines of each pen style, wide pens, shapes, a saved
// state, texts in a plain and in the Symbol font, a pixel) in an area of 240 x 160 pixels.
void DrawSampleScene(TDC& dc);

// Metafiles from the recorder and the record writer: drawings of every kind the program makes,
// and foreign records (mapping modes, world transforms, paths, curves) that the player follows.
std::vector<Input> MetafileSeeds();

}  // namespace marlith::fuzz
