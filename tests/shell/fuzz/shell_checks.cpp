/*
 * Runs fuzz input through the readers and writers of the per-kind settings files, the frame's
 * kx.ini and the recent-file list, and returns an empty string when every property holds or a
 * short message naming the first one broken. Accepted bytes must survive a write, a second read
 * and a second write unchanged, and placements must land on a screen. Seeds come from the same
 * writers, so each starts as an input the readers accept.
 */
#include "tests/shell/fuzz/shell_checks.h"

#include <algorithm>

#include "shell/core/frame_core.h"
#include "shell/core/recent_files.h"
#include "shell/core/settings_block.h"

namespace marlith::fuzz {

namespace {

// The three settings kinds; SettingsSeeds pairs them by index with its file names.
const std::int32_t kKinds[] = {kFileKind2D, kFileKindPlanets, kFileKind3D};

std::vector<std::uint8_t> settingsBytes(const SettingsBlock& b, const SettingsArrays& a) {
    ByteWriter w;
    WriteSettingsFile(w, b, a);
    return w.data();
}

// True only for a positive size lying wholly inside the screen; the sums run in 64 bits so a width
// near the int32 limit cannot wrap. Example: left 600, width 700 on a 1280-wide screen gives 1300
// > 1280, false.
bool placementOnScreen(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, TSize screen) {
    return left >= 0 && top >= 0 && width >= 1 && height >= 1 && std::int64_t(left) + width <= screen.cx &&
           std::int64_t(top) + height <= screen.cy;
}

}  // namespace

std::string CheckSettings(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    // A reader may refuse the bytes for some kinds; only accepted reads are checked.
    for (std::int32_t kind : kKinds) {
        SettingsBlock block;
        SettingsArrays arrays;
        const SettingsReadStatus status = ReadSettingsFile(bytes, kind, block, arrays);
        if (status != SettingsReadStatus::Ok) continue;
        if (block.fileKind != kind) return "a file of another kind was taken";
        // The second write is compared with the first write, not with the input, which may hold
        // fields the writer would put differently.
        const std::vector<std::uint8_t> once = settingsBytes(block, arrays);
        if (once.size() != kSettingsFileBytes) return "a settings file of the wrong size written";
        SettingsBlock again;
        SettingsArrays againArrays;
        if (ReadSettingsFile(once, kind, again, againArrays) != SettingsReadStatus::Ok)
            return "a settings file written from one read is refused";
        if (settingsBytes(again, againArrays) != once) return "a settings file reads back differently";
        // The copies are not reset between screens, so each clamp starts from the previous one's
        // result and ends on the 40 x 30 screen.
        std::int32_t left = block.left, top = block.top, width = block.width, height = block.height;
        for (TSize screen : {TSize(1280, 1024), TSize(640, 480), TSize(40, 30)}) {
            ClampPlacementToScreen(left, top, width, height, screen.cx, screen.cy);
            if (!placementOnScreen(left, top, width, height, screen)) return "a placement left off the screen";
        }
    }

    // kx.ini: whatever its length, the fields it holds, and the rest as they were.
    PlacementRecord placement = InitialFramePlacement();
    FrameOptions options;
    // This reader returns no status: any bytes give a placement and options, with unread fields
    // left at their initial values.
    ReadFrameSettings(bytes, placement, options);
    const std::vector<std::uint8_t> ini = WriteFrameSettings(placement, placement.maximised != 0, options);
    if (ini.size() != 20) return "kx.ini of the wrong size written";
    PlacementRecord back = InitialFramePlacement();
    FrameOptions backOptions;
    ReadFrameSettings(ini, back, backOptions);
    if (WriteFrameSettings(back, back.maximised != 0, backOptions) != ini) return "kx.ini reads back differently";
    // Only a placement that PlacementFits accepts has to lie fully on that screen.
    for (TSize screen : {TSize(1280, 1024), TSize(120, 72)})
        if (PlacementFits(placement, screen) &&
            !placementOnScreen(placement.x, placement.y, placement.width, placement.height, screen))
            return "a frame placement taken that does not fit";
    return {};
}

std::vector<Input> SettingsSeeds() {
    std::vector<Input> seeds;
    const char* names[] = {"kx2.ini", "kxx.ini", "kx3.ini"};
    for (std::size_t k = 0; k < 3; ++k) {
        SettingsBlock b;
        b.fileKind = kKinds[k];
        b.version = kProgramVersion;
        b.left = 40;
        b.top = 60;
        b.width = 700;
        b.height = 500;
        b.maximised = k == 1;
        // Distinct values in each entry make a dropped or swapped field change the written bytes.
        for (std::size_t i = 0; i < b.palette.size(); ++i) b.palette[i] = std::uint32_t(i * 0x030507);
        for (std::size_t i = 0; i < b.elementColours.size(); ++i) b.elementColours[i] = std::int16_t(i * 3 % 61);
        SettingsArrays a;
        for (int t = 0; t < kSettingsArraysPerType; ++t)
            for (int i = 0; i < kSettingsArrayLength; ++i) {
                a.ints[std::size_t(t)][std::size_t(i)] = t * 100 + i;
                // For example t = 1, i = 3 gives 1.0 - 3 = -2.
                a.reals[std::size_t(t)][std::size_t(i)] = (t + 1) * 0.5L - i;
                a.bytes[std::size_t(t)][std::size_t(i)] = std::uint8_t(i & 1);
            }
        seeds.push_back({names[k], settingsBytes(b, a)});
    }
    // The older layouts: 9 arrays and 256 bytes (layout 0), 18 arrays and 256 bytes (layout 1).
    {
        // Copied because push_back in the loop may reallocate seeds and leave iterators into
        // seeds[0] dangling.
        std::vector<std::uint8_t> two = seeds[0].bytes;
        for (std::uint8_t layout : {0, 1}) {
            // Layout 0 keeps the first 2047 bytes, layout 1 the first 2992; byte 76 is then set to
            // the layout number.
            std::vector<std::uint8_t> old(two.begin(), two.begin() + std::ptrdiff_t(layout == 0 ? 1984 + 63 : 2992));
            old[76] = layout;
            old.insert(old.end(), kOldLayoutTrailerBytes, 0);
            seeds.push_back({layout == 0 ? "layout0.ini" : "layout1.ini", old});
        }
    }
    PlacementRecord p;
    p.Set(120, 40, 200, 120, 0);
    FrameOptions o;
    o.openLastFile = 1;
    seeds.push_back({"kx.ini", WriteFrameSettings(p, true, o)});
    return seeds;
}

std::string CheckRecentList(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const auto names = DecodeRecentRecords(bytes);
    RecentFileList list;
    // Each push puts its name at the front, so pushing from the last record to the first rebuilds
    // the list in the order it was read.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (it->size() >= kRecentRecordSize || it->find('\0') != std::string::npos) return "a name that does not fit read";
        // Empty names stand for unused records, as the read-back comparison below expects.
        if (it->empty()) continue;
        PushRecentFile(list, *it);
        if (list.count < 1 || list.count > kRecentFileCount || list.names[0] != *it) return "a push broke the list";
        // The menu text is built only so that any fault in it surfaces; the result is discarded.
        for (int n = 1; n <= list.count; ++n) (void)RecentMenuText(n, list.names[std::size_t(n - 1)]);
    }
    const std::vector<std::uint8_t> written = EncodeRecentFileList(list);
    if (written.size() != kRecentFileSize) return "a list of the wrong size written";
    const auto back = DecodeRecentRecords(written);
    for (int i = 0; i < kRecentFileCount; ++i)
        if (back[std::size_t(i)] != (i < list.count ? list.names[std::size_t(i)] : std::string()))
            return "a list reads back differently";
    return {};
}

std::vector<Input> RecentListSeeds() {
    std::vector<Input> seeds;
    RecentFileList full;
    // Pushed from 6 down to 1, so doc1 ends up at the front.
    for (int i = 6; i >= 1; --i) PushRecentFile(full, "/home/ana/curvas/doc" + std::to_string(i) + ".kx2");
    seeds.push_back({"six.lf6", EncodeRecentFileList(full)});
    RecentFileList two;
    PushRecentFile(two, "/tmp/a b/\xe1rbol.kx3");
    // A 255-character name tests the limit of the record size.
    PushRecentFile(two, std::string(255, 'n'));
    seeds.push_back({"two.lf6", EncodeRecentFileList(two)});
    seeds.push_back({"empty.lf6", EncodeRecentFileList(RecentFileList())});
    return seeds;
}

}  // namespace marlith::fuzz
