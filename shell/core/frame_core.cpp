/*
 * Holds the launcher frame's rules as functions with no window state: joining the command line,
 * the kx.ini byte layout in both directions, placement checks and replacements, option toggles,
 * extension lookup and building the about-box text. Settings are read and written in the same
 * field order, so a shorter file still yields its leading fields. Random placements draw from
 * Rand, and the about texts take the string loader as an argument.
 */
#include "resources/core/string_ids.h"
#include "shell/core/frame_core.h"

#include <cctype>

#include "base/random.h"
#include "base/binary_codec.h"

namespace marlith {

std::optional<std::string> JoinArguments(int argc, const char* const* argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) out += ' ';
        out += argv[i] ? argv[i] : "";
        // Checked after each argument, so the line is refused as soon as the joined text passes
        // 255 characters; a null argument counts as empty but still adds its blank.
        if (out.size() > kMaxStartupName) return std::nullopt;
    }
    return out;
}

void ReadFrameSettings(const std::vector<std::uint8_t>& bytes, PlacementRecord& placement, FrameOptions& options) {
    ByteReader r(bytes);
    std::size_t n = bytes.size();
    // 17 bytes hold four int32 values and the maximised byte; a shorter file leaves the whole
    // placement as it was.
    if (n >= 17) {
        placement.x = r.i32();
        placement.y = r.i32();
        placement.width = r.i32();
        placement.height = r.i32();
        placement.maximised = r.u8();
    }
    // Each option byte is read only when the file reaches it, in the order WriteFrameSettings
    // writes them.
    if (n >= 18) options.openLastFile = r.u8();
    if (n >= 19) options.defaultValues = r.u8();
    if (n >= 20) options.showRecentFiles = r.u8();
}

std::vector<std::uint8_t> WriteFrameSettings(const PlacementRecord& restored, bool maximised, const FrameOptions& o) {
    ByteWriter w;
    w.i32(restored.x);
    w.i32(restored.y);
    w.i32(restored.width);
    w.i32(restored.height);
    w.u8(maximised ? 1 : 0);
    w.u8(o.openLastFile);
    w.u8(o.defaultValues);
    w.u8(o.showRecentFiles);
    return w.data();
}

PlacementRecord InitialFramePlacement() {
    PlacementRecord p;
    int x = 100 + Rand() % 200;
    int y = 20 + Rand() % 40;
    return p.Set(x, y, 200, 120, 0);
}

bool PlacementFits(const PlacementRecord& p, TSize screen) {
    // The 120 by 72 minimum is the fallback's size; since the fallback's x and y stay at or below
    // 29, it fits any screen of at least 149 by 101.
    if (p.x < 0 || p.y < 0 || p.height < 72 || p.width < 120) return false;
    // The sums are done in 64 bits, so a huge width cannot overflow into a value that passes.
    if (std::int64_t(p.x) + p.width > screen.cx) return false;
    if (std::int64_t(p.y) + p.height > screen.cy) return false;
    return true;
}

PlacementRecord FallbackFramePlacement() {
    PlacementRecord p;
    int x = Rand() % 30;
    int y = Rand() % 30;
    return p.Set(x, y, 120, 72, 0);
}

void ApplyOptionExclusion(FrameOptions& o) {
    // When both are set, default values wins.
    if (o.openLastFile && o.defaultValues) o.openLastFile = 0;
}

void ToggleOpenLastFile(FrameOptions& o) {
    o.openLastFile = !o.openLastFile;
    // Toggling open-last-file either way clears default values, so the two are never both on.
    if (o.defaultValues) o.defaultValues = 0;
}

void ToggleDefaultValues(FrameOptions& o) {
    o.defaultValues = !o.defaultValues;
    // Default values always clears open-last-file, so switching default values off leaves both
    // off.
    o.openLastFile = 0;
}

void ToggleShowRecentFiles(FrameOptions& o) { o.showRecentFiles = !o.showRecentFiles; }

FrameOpenKind OpenKindForName(const std::string& fileName) {
    std::size_t dot = fileName.rfind('.');
    // size - dot == 4 requires exactly three characters after the last dot: "a.kx2" qualifies,
    // while "a.kx" and a name with no dot give None.
    if (dot == std::string::npos || fileName.size() - dot != 4) return FrameOpenKind::None;
    std::string ext = fileName.substr(dot + 1);
    // Passing each byte through unsigned char keeps bytes above 127 from reaching toupper as
    // negative values.
    for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (ext == "KX2") return FrameOpenKind::Plot2D;
    if (ext == "KX3") return FrameOpenKind::Plot3D;
    if (ext == "MA2") return FrameOpenKind::MappingXY;
    if (ext == "MAZ") return FrameOpenKind::MappingZ;
    if (ext == "LKX") return FrameOpenKind::LogAxes;
    return FrameOpenKind::None;
}

std::string AboutCaption(const std::function<std::string(int)>& loadString) {
    return loadString(kStringAbout) + " [v 1." + "55" + "]";
}

std::string AboutText(const std::function<std::string(int)>& loadString) {
    const std::string crlf = "\r\n";
    std::string t = crlf + loadString(kStringSystems);
    t += crlf + loadString(kStringCompiledVersion) + " 13 " + loadString(kStringSeptember) + " 2012" + crlf + crlf;
    // Strings 301..308 go one per line, with a blank line after 303 and after 307.
    for (int id = 301; id <= 308; ++id) {
        t += loadString(id) + crlf;
        if (id == 303 || id == 307) t += crlf;
    }
    t += crlf;
    // Strings from 310 on are appended until one is empty or the id passes 398, and 319 is
    // skipped; the string is loaded before the range test, so 399 is loaded but never appended.
    for (int id = 310;; ++id) {
        if (id == 319) continue;
        std::string s = loadString(id);
        if (s.empty() || id > 398) break;
        t += s + crlf;
    }
    t += crlf + loadString(kStringThanks);
    return t;
}

}  // namespace marlith
