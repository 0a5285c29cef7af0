/*
 * Maps window kinds to a document extension and a recent-list file name, keeps the program's
 * single table of twelve window slots, and chooses slots and untitled names for new windows. A
 * slot entry holds the kind of the window using it, and any value below 1 counts as free. Take and
 * Release write entries, while AllocWindowSlot only reads the table, so the caller must still Take
 * the slot it returns.
 */
#include "shell/core/window_slots.h"

namespace marlith {

std::string_view ExtensionForKind(std::int32_t kind) {
    switch (kind) {
        case kKind2D: return ".kx2";
        case kKindMapXY: return ".ma2";
        case kKindMapZ: return ".maz";
        case kKindLog: return ".lkx";
        case kKind3D: return ".kx3";
        default: return "";
    }
}

std::string_view RecentListForKind(std::int32_t kind) {
    switch (kind) {
        case kKind2D: return "kx2.lf6";
        case kKindMapXY: return "kxm.lf6";
        case kKindMapZ: return "kxz.lf6";
        case kKindLog: return "kxl.lf6";
        case kKind3D: return "kx3.lf6";
        default: return "";
    }
}

int WindowSlotTable::FindFreeWindowSlot() const {
    for (int i = 0; i < kWindowSlotCount; ++i)
        if (entries_[i] < 1) return i;
    return -1;
}

int WindowSlotTable::CountFreeWindowSlots() const {
    int n = 0;
    for (std::int32_t e : entries_)
        if (e < 1) ++n;
    return n;
}

void WindowSlotTable::Take(int slot, std::int32_t kind) {
    if (InRange(slot)) entries_[slot] = kind;
}

void WindowSlotTable::Release(int slot) {
    if (InRange(slot)) entries_[slot] = 0;
}

WindowSlotTable& ProgramWindowSlots() {
    // Function-local static: built on the first call and shared by every caller afterwards.
    static WindowSlotTable table;
    return table;
}

int AllocWindowSlot(const WindowSlotTable& table, std::int32_t& untitledCounter, std::string& name,
                    std::string_view extension, int extra, std::string_view baseName, std::size_t maxLength) {
    // Example: with extra = 1 and a single free slot, 1 < 2, so -1 is returned even though a slot
    // is free.
    if (table.CountFreeWindowSlots() < extra + 1) return -1;
    const int slot = table.FindFreeWindowSlot();
    if (!name.empty()) return slot;
    name = NextUntitledName(untitledCounter, extension, baseName, maxLength);
    return slot;
}

std::string NextUntitledName(std::int32_t& untitledCounter, std::string_view extension, std::string_view baseName,
                             std::size_t maxLength) {
    // Stops at the int32 maximum instead of overflowing. Base "Doc", counter 4 and extension
    // ".kx2" give "Doc5.kx2" and leave the counter at 5.
    if (!extension.empty() && untitledCounter < 2147483647) ++untitledCounter;
    std::string name(baseName.substr(0, std::min(baseName.size(), maxLength)));
    name += std::to_string(untitledCounter);
    name += extension;
    return name;
}

}  // namespace marlith
