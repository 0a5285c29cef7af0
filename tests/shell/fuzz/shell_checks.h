#pragma once
// The settings files and the recent-file lists under arbitrary bytes: the checking functions of
// their fuzz targets and of the corpus replays, and seeds written by the project's own writers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/fuzz/fuzz_support.h"

namespace marlith::fuzz {

// The bytes as a per-kind settings file of each window class and as the frame's kx.ini.
// Properties: what a reader accepts, written again, reads back the same and writes the same
// bytes; the placements read stay within a screen once brought onto it.
std::string CheckSettings(const std::uint8_t* data, std::size_t size);
std::vector<Input> SettingsSeeds();

// The bytes as a recent-file list. Properties: every name read fits its record and holds no zero;
// a list built from them keeps at most six names, newest first, and writes bytes that read back
// the same names.
std::string CheckRecentList(const std::uint8_t* data, std::size_t size);
std::vector<Input> RecentListSeeds();

}  // namespace marlith::fuzz
