#pragma once
// Plot files under arbitrary bytes: the checking function of the plot-file reader's fuzz target
// and of its corpus replay, and the seeds (the hand-laid files of every version gate and the rich
// documents of every item kind, written by the project's own writer).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/fuzz/fuzz_support.h"

namespace marlith::fuzz {

// The bytes as the plot file of a 2D real-plane, a 2D complex-plane and a 3D window. Properties:
// the reader answers 0, 11, 8 or 6 and nothing else; a document it takes keeps every limit (item
// count, names, texts, parents before their items, label, picture, shading and region indexes
// inside the inventory); its items compile as after loading; the document then written is
// read back, compiled and written again to the same bytes.
std::string CheckPlotFile(const std::uint8_t* data, std::size_t size);

std::vector<Input> PlotFileSeeds();

}  // namespace marlith::fuzz
