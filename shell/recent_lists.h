#pragma once
// The launcher frame's five recent-file lists (2D and n-body, 3D, mappings of the xy plane,
// mappings of the z plane, log axes) and the reporting protocol through which document windows
// put their files in them. The frame owns one RecentFileLists, reads it at its setup, writes it at
// its destruction, and forwards its AddRecentFile and RebuildRecentMenus here.

#include <array>
#include <functional>
#include <string>

#include "shell/core/recent_files.h"
#include "shell/core/window_slots.h"

namespace marlith {

class TFileMsgWin;
class TPlotFrame;

class RecentFileLists {
public:
    // The window in a slot, or null.
    using SlotWindow = std::function<TFileMsgWin*(int slot)>;

    RecentFileLists();

    RecentFileList& List(int index) { return lists_[std::size_t(index)]; }
    const RecentFileList& List(int index) const { return lists_[std::size_t(index)]; }
    // The list of a window kind, or null for a kind without one.
    RecentFileList* ListForKind(std::int32_t kind);

    // Reads every list from `folder` (ending in '/'); each has-entries flag becomes count > 0.
    void ReadAll(const std::string& folder);
    // Writes every list to `folder`; a list that cannot be written is skipped.
    void WriteAll(const std::string& folder) const;

    // A window reports a file: `slot` is the caller's slot. With an empty name only the caller's
    // menu gets its entries (it must have none). Otherwise the name goes first in the kind's
    // list and the entries of every window of the kind are rebuilt. Calls with a slot outside
    // 0..11, or a free slot, are ignored.
    void AddRecentFile(int slot, const std::string& name, bool fresh, const WindowSlotTable& slots,
                       const SlotWindow& windowAt, int position, bool show);
    // The show-recent-files option changed: every window with a slot rebuilds its entries.
    void RebuildRecentMenus(const WindowSlotTable& slots, const SlotWindow& windowAt, int position,
                            bool show);

private:
    std::array<RecentFileList, kRecentListCount> lists_;
};

// The lists of the running program's frame.
RecentFileLists& ProgramRecentLists();

// Plugs the recent-file lists into the launcher frame's hooks: read at its setup, written at its
// destruction (in the configuration folder), AddRecentFile and RebuildRecentMenus for the windows
// in its slots; the list of each window the frame opens (its File menu's entries); and, when
// nothing else shows them, the frame's messages. Hooks already set stay
// and run after these. Call once before the frame starts (each call adds the lists again).
void InstallRecentFileHooks();

}  // namespace marlith
