#pragma once
// The launcher frame's pure rules: joining the command line, the frame settings file kx.ini,
// the placement check, the three options and their exclusion rule, the kind of window a file
// extension opens, and the about box's texts.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/types.h"
#include "base/text_helpers.h"

namespace marlith {

// Longest file name the start-up and the hand-over carry.
constexpr std::size_t kMaxStartupName = 255;

// The arguments after the program name joined by single blanks ("" with none); nullopt when the
// joined text would exceed kMaxStartupName characters (such a command line is refused).
std::optional<std::string> JoinArguments(int argc, const char* const* argv);

// Size of kx.ini.
constexpr std::size_t kFrameSettingsSize = 20;

struct FrameOptions {
    std::uint8_t openLastFile = 0;
    std::uint8_t defaultValues = 1;
    std::uint8_t showRecentFiles = 1;
    friend bool operator==(const FrameOptions&, const FrameOptions&) = default;
};

// Reads the fields the bytes hold: placement (17 bytes), then open last file, default values and
// show recent files, each only when the file is long enough; the rest keep their values.
void ReadFrameSettings(const std::vector<std::uint8_t>& bytes, PlacementRecord& placement, FrameOptions& options);
// The 20 bytes of kx.ini: restored x, y, width, height, maximised, open last file, default values,
// show recent files.
std::vector<std::uint8_t> WriteFrameSettings(const PlacementRecord& restored, bool maximised, const FrameOptions& options);

// First-start placement: x 100..299, y 20..59, 200 by 120, not maximised (draws two randoms).
PlacementRecord InitialFramePlacement();
// Whether the placement lies on the screen with at least the frame's smallest size.
bool PlacementFits(const PlacementRecord& p, TSize screen);
// The replacement of a placement that does not fit: x, y in 0..29, 120 by 72, not maximised.
PlacementRecord FallbackFramePlacement();

// Option rules.
void ApplyOptionExclusion(FrameOptions& o);   // both open-last-file and default values: drop the first
void ToggleOpenLastFile(FrameOptions& o);
void ToggleDefaultValues(FrameOptions& o);
void ToggleShowRecentFiles(FrameOptions& o);

// The window a file name opens, by its three-character extension (case-insensitive).
enum class FrameOpenKind { None, Plot2D, Plot3D, MappingXY, MappingZ, LogAxes };
FrameOpenKind OpenKindForName(const std::string& fileName);

// The about box's caption and credits text (CR LF line ends), built from the string table.
std::string AboutCaption(const std::function<std::string(int)>& loadString);
std::string AboutText(const std::function<std::string(int)>& loadString);

}  // namespace marlith
