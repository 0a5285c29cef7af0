#pragma once
// A plane document of `count` items for a benchmark to fill: the program's header and default
// settings, every item unnamed and in no group.

#include <cstddef>
#include <string>

#include "document/core/plot_file.h"
#include "shell/core/settings_block.h"

namespace marlith::bench {

inline PlotDocument PlaneDocument(int count) {
    PlotDocument doc;
    doc.header.fileKind = kFileKind2D;
    doc.header.version = kProgramVersion;
    doc.settings = DefaultPlotFileSettings(false);
    doc.items.resize(std::size_t(count));
    doc.names.assign(std::size_t(count), std::string());
    doc.group.assign(std::size_t(count), 0);
    return doc;
}

}  // namespace marlith::bench
