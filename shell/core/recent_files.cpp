/*
 * Maps document kinds to recent-file lists and their file names, converts a list to and from fixed
 * 256-byte records, and reads, writes and updates the lists. ReadRecentFileList decodes the
 * records with DecodeRecentRecords and keeps only names that still open, packed at the front of
 * the list. PushRecentFile keeps the list newest first. WriteRecentFileList writes the records
 * that EncodeRecentFileList produces.
 */
#include "shell/core/recent_files.h"

#include "base/binary_codec.h"
#include "base/file_io.h"
#include "base/text_helpers.h"

namespace marlith {

namespace {

struct ListSpec {
    int kind;
    const char* file;
};

// The order of these entries fixes the list indexes that RecentListIndexForKind and
// RecentListFileName return.
constexpr ListSpec kLists[kRecentListCount] = {
    {20, "kx2.lf6"}, {30, "kx3.lf6"}, {21, "kxm.lf6"}, {22, "kxz.lf6"}, {23, "kxl.lf6"},
};

}  // namespace

int RecentListIndexForKind(int windowKind) {
    for (int i = 0; i < kRecentListCount; ++i)
        if (kLists[i].kind == windowKind) return i;
    return -1;
}

std::string RecentListFileName(int index) {
    if (index < 0 || index >= kRecentListCount) return {};
    return kLists[index].file;
}

bool FitsRecentRecord(std::string_view name) {
    // A name must leave one byte for its terminator, so 255 characters is the longest that fits.
    // An embedded zero would cut the name short when it is read back.
    return name.size() < kRecentRecordSize && name.find('\0') == std::string_view::npos;
}

std::vector<std::uint8_t> EncodeRecentFileList(const RecentFileList& list) {
    ByteWriter w;
    for (const std::string& name : list.names) {
        // A name that does not fit never enters a list; an empty record stands in for it
        // should one get here all the same, rather than a name without its terminator.
        w.fixedText(FitsRecentRecord(name) ? std::string_view(name) : std::string_view(),
                    kRecentRecordSize);
    }
    return std::move(w.data());
}

std::array<std::string, kRecentFileCount> DecodeRecentRecords(const std::vector<std::uint8_t>& bytes) {
    std::array<std::string, kRecentFileCount> out;
    for (int i = 0; i < kRecentFileCount; ++i) {
        const std::size_t at = std::size_t(i) * kRecentRecordSize;
        // In a short file, this record and every later one stay empty.
        if (bytes.size() < at + kRecentRecordSize) break;
        std::size_t n = 0;
        while (n < kRecentRecordSize && bytes[at + n] != 0) ++n;
        if (n == kRecentRecordSize) continue;  // no terminator: empty
        out[std::size_t(i)].assign(reinterpret_cast<const char*>(bytes.data() + at), n);
    }
    return out;
}

bool ReadRecentFileList(RecentFileList& list, const std::string& path) {
    list.count = 0;
    for (std::string& name : list.names) name.clear();
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes, kRecentFileReadLimit)) return false;
    for (std::string& name : DecodeRecentRecords(bytes)) {
        // Skipped records leave no gap. Each kept name goes to the next free slot, so count never
        // exceeds the six records decoded.
        if (!FileOpensForReading(name)) continue;
        list.names[std::size_t(list.count)] = std::move(name);
        ++list.count;
    }
    return true;
}

bool WriteRecentFileList(const RecentFileList& list, const std::string& path) {
    return writeFileAtomically(path, EncodeRecentFileList(list));
}

bool PushRecentFile(RecentFileList& list, std::string_view name) {
    if (name.empty() || !FitsRecentRecord(name)) return false;
    int found = -1;
    for (int i = 0; i < kRecentFileCount; ++i) {
        const std::string& n = list.names[std::size_t(i)];
        if (!n.empty() && n == name) {
            found = i;
            break;
        }
    }
    // Only a name that sits later in the list, or a new name, changes anything.
    if (found == 0) return false;
    int k;
    if (found < 0) {
        if (list.count < kRecentFileCount) ++list.count;
        // k is the one-based slot to overwrite. A new name shifts all six slots, so the name in
        // the last slot is dropped.
        k = kRecentFileCount;
    } else {
        k = found + 1;
    }
    // Example: a name found at index 2 gives k = 3. Slot 2 takes slot 1 and slot 1 takes slot 0,
    // then the name goes into slot 0. The count stays the same.
    for (int j = k; j >= 2; --j) list.names[std::size_t(j - 1)] = list.names[std::size_t(j - 2)];
    list.names[0] = std::string(name);
    return true;
}

std::string RecentMenuText(int n, std::string_view name) {
    // Example: n = 2 gives the prefix "&2. " followed by the name part.
    return "&" + std::to_string(n) + ". " + FileNamePart(name, true);
}

}  // namespace marlith
