/*
 * Keeps one recent-file list per document kind, read from the configuration folder when the frame
 * is set up and written back when it is destroyed. A single program-wide instance serves every
 * frame through hooks installed in the frame's hook table. Adding a name pushes it onto its kind's
 * list and rebuilds the recent-file menus of the open windows of that kind. Each hook does its own
 * work and then calls the hook it replaced.
 */
#include "shell/recent_lists.h"

#include "platform/core/config_folder.h"
#include "shell/file_msg_win.h"
#include "shell/frame.h"
#include "shell/messages.h"
#include "shell/slots.h"

namespace marlith {

RecentFileLists::RecentFileLists() {
    // Each list's file name is fixed by its index at construction; ReadAll and WriteAll append it
    // to the folder they are given.
    for (int i = 0; i < kRecentListCount; ++i) lists_[std::size_t(i)].fileName = RecentListFileName(i);
}

RecentFileList* RecentFileLists::ListForKind(std::int32_t kind) {
    const int i = RecentListIndexForKind(kind);
    // A kind without a list gives a negative index and so a null pointer, which every caller here
    // checks.
    return i < 0 ? nullptr : &lists_[std::size_t(i)];
}

void RecentFileLists::ReadAll(const std::string& folder) {
    for (RecentFileList& l : lists_) {
        ReadRecentFileList(l, folder + l.fileName);
        // hasEntries is recomputed from the count after each read.
        l.hasEntries = l.count > 0;
    }
}

void RecentFileLists::WriteAll(const std::string& folder) const {
    for (const RecentFileList& l : lists_) WriteRecentFileList(l, folder + l.fileName);
}

void RecentFileLists::AddRecentFile(int slot, const std::string& name, bool fresh,
                                    const WindowSlotTable& slots, const SlotWindow& windowAt,
                                    int position, bool show) {
    // Out-of-range slots and kinds without a list do nothing.
    if (!WindowSlotTable::InRange(slot)) return;
    const std::int32_t kind = slots.Entry(slot);
    RecentFileList* list = ListForKind(kind);
    if (!list) return;
    TFileMsgWin* caller = windowAt ? windowAt(slot) : nullptr;
    // An empty name changes no list; it only rebuilds the calling window's menu, passing false.
    if (name.empty()) {
        if (caller) caller->BuildRecentMenu(false, position, list, list->count, show);
        return;
    }
    PushRecentFile(*list, name);
    // The other windows of the same kind rebuild their menus with hasEntries as it stood before
    // this call, and the calling window gets false when fresh. hasEntries is then updated from the
    // new count, so it holds from the next call on.
    for (int s = 0; s < kWindowSlotCount; ++s) {
        if (s == slot || slots.Entry(s) != kind) continue;
        if (TFileMsgWin* w = windowAt(s)) w->BuildRecentMenu(list->hasEntries, position, list, list->count, show);
    }
    if (caller) caller->BuildRecentMenu(fresh ? false : list->hasEntries, position, list, list->count, show);
    list->hasEntries = list->count > 0;
}

void RecentFileLists::RebuildRecentMenus(const WindowSlotTable& slots, const SlotWindow& windowAt,
                                         int position, bool show) {
    for (int s = 0; s < kWindowSlotCount; ++s) {
        // Slots whose entry is below 1 are skipped.
        if (slots.Entry(s) < 1) continue;
        RecentFileList* list = ListForKind(slots.Entry(s));
        if (!list) continue;
        if (TFileMsgWin* w = windowAt(s)) w->BuildRecentMenu(list->hasEntries, position, list, list->count, show);
    }
}

RecentFileLists& ProgramRecentLists() {
    // Built on first use and shared by every frame and hook.
    static RecentFileLists lists;
    return lists;
}

void InstallRecentFileHooks() {
    TPlotFrameHooks& hooks = PlotFrameHooks();
    // Turns a frame into a lookup from slot to document window, giving null for slots out of range
    // or holding another window type. The inner lambda holds the frame by reference and is used
    // only within the hook call that made it.
    auto windowAt = [](TPlotFrame& frame) {
        return [&frame](int slot) -> TFileMsgWin* {
            if (!WindowSlotTable::InRange(slot)) return nullptr;
            return dynamic_cast<TFileMsgWin*>(frame.windowSlots[std::size_t(slot)]);
        };
    };
    // Each hook captures the one already installed as next and calls it after its own work. So the
    // lists are read, or written, before the earlier hooks run.
    hooks.setup = [next = hooks.setup](TPlotFrame& frame) {
        ProgramRecentLists().ReadAll(ConfigFolder());
        if (next) next(frame);
    };
    hooks.destroy = [next = hooks.destroy](TPlotFrame& frame) {
        ProgramRecentLists().WriteAll(ConfigFolder());
        if (next) next(frame);
    };
    hooks.addRecentFile = [next = hooks.addRecentFile, windowAt](TPlotFrame& frame, int slot,
                                                                  const std::string& name, bool fresh) {
        ProgramRecentLists().AddRecentFile(slot, name, fresh, ProgramWindowSlots(), windowAt(frame),
                                           frame.recentMenuPosition, frame.Options().showRecentFiles != 0);
        if (next) next(frame, slot, name, fresh);
    };
    hooks.rebuildRecentMenus = [next = hooks.rebuildRecentMenus, windowAt](TPlotFrame& frame) {
        ProgramRecentLists().RebuildRecentMenus(ProgramWindowSlots(), windowAt(frame), frame.recentMenuPosition,
                                                frame.Options().showRecentFiles != 0);
        if (next) next(frame);
    };
    // Every window the frame opens gets its kind's list: its File menu shows it, and "open last
    // file" takes its newest name.
    WindowMakers().recentList = [](TPlotFrame&, std::int32_t kind) -> const RecentFileList* {
        return ProgramRecentLists().ListForKind(kind);
    };
    // A showError hook that is already installed is kept; only an empty one gets this default.
    if (!hooks.showError) hooks.showError = [](TPlotFrame& frame, int code) { ShowError(&frame, code); };
}

}  // namespace marlith
