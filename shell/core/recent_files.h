#pragma once
// Recent-file lists: one list of the six most recently saved or opened documents per document
// kind, kept by the launcher frame and stored in its own small file in the configuration folder.
//
// A list file holds six fixed records of 256 bytes (1536 bytes), newest first, no header. Each
// record is a zero-terminated path; the bytes after the terminator carry no meaning.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marlith {

constexpr int kRecentFileCount = 6;
constexpr std::size_t kRecentRecordSize = 256;
constexpr std::size_t kRecentFileSize = kRecentFileCount * kRecentRecordSize;
// Menu entry n (1..6) of a window's File menu has the command id 379 + n.
constexpr int kRecentFileFirstCommand = 380;
constexpr int kRecentFileLastCommand = 385;
// A list file is 1536 bytes; a file above this size is not one of ours and is not read.
constexpr std::size_t kRecentFileReadLimit = std::size_t(1) << 20;
// The number of lists the frame keeps, one per document kind.
constexpr int kRecentListCount = 5;

struct RecentFileList {
    // Newest first; only the first `count` names are meaningful, the rest are empty.
    std::array<std::string, kRecentFileCount> names;
    int count = 0;
    // Whether the File menus of the kind were last built with entries.
    bool hasEntries = false;
    // Bare list file name ("kx2.lf6"), opened in the configuration folder.
    std::string fileName;
};

// The frame's list index for a window kind (20 -> 0, 30 -> 1, 21 -> 2, 22 -> 3, 23 -> 4),
// or -1 for a kind without a list.
int RecentListIndexForKind(int windowKind);
// The list file name of list index 0..4 ("kx2.lf6", "kx3.lf6", "kxm.lf6", "kxz.lf6", "kxl.lf6"),
// or an empty text for another index.
std::string RecentListFileName(int index);

// Whether a name can be stored in a 256-byte record with its terminator.
bool FitsRecentRecord(std::string_view name);

// The 1536 bytes of a list file for the list's names.
std::vector<std::uint8_t> EncodeRecentFileList(const RecentFileList& list);
// The six names a list file's bytes hold, in file order. A record the bytes do not fully
// contain, or one without a zero within its 256 bytes, counts as empty.
std::array<std::string, kRecentFileCount> DecodeRecentRecords(const std::vector<std::uint8_t>& bytes);

// Reads the list from `path`. Names that no longer name a regular file that opens for reading
// are dropped (a named pipe is never opened, so nothing waits on it); the others keep their
// order. Sets list.count. Returns true when the list file opened; otherwise
// the list is empty.
bool ReadRecentFileList(RecentFileList& list, const std::string& path);
// Writes the list to `path` (through a temporary file). Returns true when it was written.
bool WriteRecentFileList(const RecentFileList& list, const std::string& path);

// Puts `name` first. A name already in the list (compared case-sensitively) moves to the front
// without changing the count; a new name enters at the front and, with six names, the oldest
// falls out. Returns false, changing nothing, when the name is already first, when it is empty
// or when it does not fit a record.
bool PushRecentFile(RecentFileList& list, std::string_view name);

// The text of menu entry n (1..6) for `name`: "&n. " and the name without directory and
// extension.
std::string RecentMenuText(int n, std::string_view name);

}  // namespace marlith
