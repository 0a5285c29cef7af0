#pragma once
// The program-wide table of twelve document-window slots, with the naming of untitled documents.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace marlith {

constexpr int kWindowSlotCount = 12;
constexpr std::size_t kUntitledNameMax = 50;
constexpr int kNoWindowSlot = -1;

// Kinds of the windows that hold slots (what a slot entry holds; below 1 means free).
enum WindowKind : std::int32_t {
    kKind2D = 20,      // 2D and n-body windows, ".kx2"
    kKindMapXY = 21,   // mapping pair of the xy plane, ".ma2"
    kKindMapZ = 22,    // mapping pair of the z plane, ".maz"
    kKindLog = 23,     // logarithmic axes, ".lkx"
    kKind3D = 30,      // 3D window, ".kx3"
};

// Extension and recent-list file of a kind ("" for an unknown kind).
std::string_view ExtensionForKind(std::int32_t kind);
std::string_view RecentListForKind(std::int32_t kind);

class WindowSlotTable {
public:
    // Lowest free index, or -1 when all twelve are in use.
    int FindFreeWindowSlot() const;
    int CountFreeWindowSlots() const;
    std::int32_t Entry(int slot) const { return InRange(slot) ? entries_[slot] : 0; }
    // Marks the slot as used by a window of `kind`; ignored for an index outside 0..11.
    void Take(int slot, std::int32_t kind);
    // Frees the slot; ignored for an index outside 0..11.
    void Release(int slot);
    void Clear() { entries_.fill(0); }
    static bool InRange(int slot) { return slot >= 0 && slot < kWindowSlotCount; }

private:
    std::array<std::int32_t, kWindowSlotCount> entries_{};
};

// The one table of the program.
WindowSlotTable& ProgramWindowSlots();

// Chooses a slot for a new window: -1 when fewer than extra + 1 slots are free (the caller then
// reports message 27). When `name` is empty it becomes `baseName` (cut to maxLength) + the untitled
// counter + the extension, the counter first raised by one when the extension is not empty; a
// given name and the counter stay as they are.
int AllocWindowSlot(const WindowSlotTable& table, std::int32_t& untitledCounter, std::string& name,
                    std::string_view extension, int extra, std::string_view baseName,
                    std::size_t maxLength = kUntitledNameMax);
// The name of the next untitled document: `baseName` (cut to maxLength) + the counter + the
// extension, the counter first raised by one when the extension is not empty.
std::string NextUntitledName(std::int32_t& untitledCounter, std::string_view extension, std::string_view baseName,
                             std::size_t maxLength = kUntitledNameMax);

}  // namespace marlith
