/*
 * Tests the recent-file lists: which list file belongs to each document kind, the fixed image of
 * six 256-byte records (1536 bytes), reading that drops names that are not existing regular files,
 * pushing newest first, and the File menu text built from a name. The helpers build list images
 * and lists by hand, so each test checks against the record layout itself rather than against the
 * encoder. Reading tests first write a list file into a temporary directory, because
 * ReadRecentFileList takes a path and checks each listed file on disk.
 */
#include "shell/core/recent_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "base/binary_codec.h"
#include "tests/base/no_wait.h"
#include "tests/support/core/test_paths.h"

using namespace marlith;
using marlith::test::TempDir;

namespace {

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

// A list file image built from the record table: record i at offset 256 * i.
std::vector<std::uint8_t> ImageOf(const std::vector<std::string>& names) {
    // The image is always six records long, whatever the number of names, and the 0xAB fill makes
    // any byte a reader took past a terminator nonzero.
    std::vector<std::uint8_t> img(1536, 0xAB);  // bytes after a terminator carry no meaning
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::memcpy(img.data() + 256 * i, names[i].data(), names[i].size());
        // The terminator goes right after the name, so a 256-byte name would put its zero into the
        // first byte of the next record.
        img[256 * i + names[i].size()] = 0;
    }
    // Unused records get a zero first byte, which reads as an empty name.
    for (std::size_t i = names.size(); i < 6; ++i) img[256 * i] = 0;
    return img;
}

// The list is built directly, bypassing PushRecentFile, so order is exactly as given with index 0
// first and no length or duplicate checks apply; at most six names fit.
RecentFileList ListOf(const std::vector<std::string>& names) {
    RecentFileList l;
    for (std::size_t i = 0; i < names.size(); ++i) l.names[i] = names[i];
    l.count = int(names.size());
    return l;
}

}  // namespace

// Kinds 20 to 23 and 30 each map to one of five list files; kinds 0 and 24 give -1, and index 5 is
// one past the five lists, so its file name is empty.
TEST(RecentFiles, ListFilesAndKinds) {
    const struct { int kind; const char* file; } rows[] = {
        {20, "kx2.lf6"}, {30, "kx3.lf6"}, {21, "kxm.lf6"}, {22, "kxz.lf6"}, {23, "kxl.lf6"}};
    for (const auto& r : rows) {
        int idx = RecentListIndexForKind(r.kind);
        ASSERT_GE(idx, 0) << r.kind;
        EXPECT_EQ(r.file, RecentListFileName(idx));
    }
    EXPECT_EQ(0, RecentListIndexForKind(20));
    EXPECT_EQ(4, RecentListIndexForKind(23));
    EXPECT_EQ(-1, RecentListIndexForKind(0));
    EXPECT_EQ(-1, RecentListIndexForKind(24));
    EXPECT_EQ("", RecentListFileName(5));
}

// Each name starts at 256 times its index, and records past count begin with a zero byte.
TEST(RecentFiles, EncodeMatchesRecordLayout) {
    RecentFileList l = ListOf({"/home/u/a.kx2", "/tmp/b.kx2"});
    auto bytes = EncodeRecentFileList(l);
    ASSERT_EQ(1536u, bytes.size());
    EXPECT_EQ(0, std::memcmp(bytes.data(), "/home/u/a.kx2", 14));  // with its terminator
    EXPECT_EQ(0, std::memcmp(bytes.data() + 256, "/tmp/b.kx2", 11));
    for (std::size_t rec = 2; rec < 6; ++rec) EXPECT_EQ(0, bytes[256 * rec]) << rec;
}

TEST(RecentFiles, ReadKeepsExistingNamesInOrderAndDropsMissingOnes) {
    TempDir dir;
    const std::string a = dir.file("a.kx2"), b = dir.file("gone.kx2"), c = dir.file("c.kx2");
    Touch(a);
    Touch(c);
    const std::string listPath = dir.file("kx2.lf6");
    auto img = ImageOf({a, b, c});
    ASSERT_TRUE(writeFileAtomically(listPath, img));

    RecentFileList l;
    // The read returns true because the list file itself was read; names dropped for missing files
    // do not count as failure.
    ASSERT_TRUE(ReadRecentFileList(l, listPath));
    EXPECT_EQ(2, l.count);
    EXPECT_EQ(a, l.names[0]);
    EXPECT_EQ(c, l.names[1]);  // moved up by one
    // Slots past count are cleared, not left holding earlier names.
    for (int i = 2; i < 6; ++i) EXPECT_TRUE(l.names[i].empty());
}

// Read then write gives back the same 1536 bytes only when each record is the name followed by
// zeros, since the writer pads that way; the 0xAB image of ImageOf would come back different.
TEST(RecentFiles, RoundTripIsByteExactForCanonicalFile) {
    TempDir dir;
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        names.push_back(dir.file("doc" + std::to_string(i) + ".kx3"));
        Touch(names.back());
    }
    // Canonical records: the name, then zero bytes to the end of the record.
    std::vector<std::uint8_t> img(1536, 0);
    for (std::size_t i = 0; i < 6; ++i) std::memcpy(img.data() + 256 * i, names[i].data(), names[i].size());
    const std::string path = dir.file("kx3.lf6");
    ASSERT_TRUE(writeFileAtomically(path, img));

    RecentFileList l;
    ASSERT_TRUE(ReadRecentFileList(l, path));
    EXPECT_EQ(6, l.count);
    const std::string out = dir.file("out.lf6");
    ASSERT_TRUE(WriteRecentFileList(l, out));
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(readWholeFile(out, back));
    EXPECT_EQ(img, back);
}

TEST(RecentFiles, DamagedOrMissingFilesGiveEmptyOrPartialLists) {
    TempDir dir;
    const std::string a = dir.file("a.kx2");
    Touch(a);
    RecentFileList l;
    l.names[0] = "stale";
    l.count = 1;
    // A missing list file returns false and still clears the list, so the stale name is gone and
    // count is 0.
    EXPECT_FALSE(ReadRecentFileList(l, dir.file("missing.lf6")));
    EXPECT_EQ(0, l.count);
    EXPECT_TRUE(l.names[0].empty());

    // A short file: only the records it fully holds count.
    auto img = ImageOf({a, a});
    // 356 bytes hold record 0 whole and only 100 bytes of record 1, so one name is read although
    // both records name a.
    img.resize(256 + 100);
    ASSERT_TRUE(writeFileAtomically(dir.file("short.lf6"), img));
    ASSERT_TRUE(ReadRecentFileList(l, dir.file("short.lf6")));
    EXPECT_EQ(1, l.count);

    // A record without a zero in its 256 bytes is empty; the next record still counts.
    img = ImageOf({"", a});
    // Record 0 becomes 256 'A' bytes with no zero; it is skipped, and the name from record 1 moves
    // to index 0.
    std::memset(img.data(), 'A', 256);
    ASSERT_TRUE(writeFileAtomically(dir.file("noterm.lf6"), img));
    ASSERT_TRUE(ReadRecentFileList(l, dir.file("noterm.lf6")));
    EXPECT_EQ(1, l.count);
    EXPECT_EQ(a, l.names[0]);
}

TEST(RecentFiles, PushOrdersNewestFirst) {
    RecentFileList l;
    // Seven pushes into six slots: each new name goes in front and the oldest, f1, falls off the
    // end; each push returns true because the list changed.
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(PushRecentFile(l, "f" + std::to_string(i)));
    EXPECT_EQ(6, l.count);
    const char* expect[] = {"f7", "f6", "f5", "f4", "f3", "f2"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(expect[i], l.names[i]);

    // Already first: nothing changes.
    EXPECT_FALSE(PushRecentFile(l, "f7"));
    EXPECT_EQ("f7", l.names[0]);
    // Already in the list: moves to the front, count unchanged, others keep their order.
    EXPECT_TRUE(PushRecentFile(l, "f4"));
    const char* after[] = {"f4", "f7", "f6", "f5", "f3", "f2"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(after[i], l.names[i]);
    EXPECT_EQ(6, l.count);
    // Case matters.
    EXPECT_TRUE(PushRecentFile(l, "F4"));
    // Comparison is exact, so F4 is a new entry placed in front, and the last entry, f2, drops out
    // of the full list.
    EXPECT_EQ("F4", l.names[0]);
    EXPECT_EQ("f4", l.names[1]);
}

TEST(RecentFiles, PushRefusesNamesThatDoNotFitARecord) {
    RecentFileList l;
    ASSERT_TRUE(PushRecentFile(l, "first"));
    // A record is 256 bytes including its terminator, so 255 characters is the longest name; 256
    // and 259 are refused, as is the empty name, which would encode as an empty record.
    const std::string fits(255, 'a'), tooLong(256, 'b');
    EXPECT_FALSE(PushRecentFile(l, tooLong));
    EXPECT_FALSE(PushRecentFile(l, std::string(259, 'c')));
    EXPECT_FALSE(PushRecentFile(l, ""));
    EXPECT_EQ(1, l.count);
    EXPECT_EQ("first", l.names[0]);
    EXPECT_TRUE(PushRecentFile(l, fits));
    auto bytes = EncodeRecentFileList(l);
    // The 255-character name was pushed last, so it sits in record 0 and its terminator lands on
    // byte 255.
    EXPECT_EQ(0, bytes[255]);  // stored with its terminator
    EXPECT_EQ(fits, DecodeRecentRecords(bytes)[0]);
}

// The text is "&n. " followed by the last path part without its last extension: a dot in a folder
// name is ignored, a trailing slash leaves an empty part, and only ".kx3" is removed from
// v1.2.kx3.
TEST(RecentFiles, MenuText) {
    const struct { int n; const char* name; const char* text; } rows[] = {
        {1, "/home/ana/graficas/curva.kx2", "&1. curva"},
        {6, "plano.ma2", "&6. plano"},
        {2, "/a.b/sinext", "&2. sinext"},
        {3, "/dir/", "&3. "},
        {4, "/x/v1.2.kx3", "&4. v1.2"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.text, RecentMenuText(r.n, r.name)) << r.name;
}

TEST(RecentFiles, PipesFoldersAndDevicesAreDroppedWithoutWaiting) {
    TempDir dir;
    const std::string a = dir.file("a.kx2"), fifo = dir.file("pipe.kx2");
    Touch(a);
    // A fifo, a folder and a device are each not a regular file, so only a is kept; opening a fifo
    // for reading can block until a writer appears, which ReturnsWithoutWaiting checks does not
    // happen.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const std::string listPath = dir.file("kx2.lf6");
    ASSERT_TRUE(writeFileAtomically(listPath, ImageOf({fifo, dir.path().string(), "/dev/null", a})));
    RecentFileList l;
    EXPECT_TRUE(test::ReturnsWithoutWaiting(fifo, [&] { return ReadRecentFileList(l, listPath); }));
    EXPECT_EQ(1, l.count);
    EXPECT_EQ(a, l.names[0]);

    // The list file itself a pipe: not a list, and no wait.
    const std::string fifoList = dir.file("kx3.lf6");
    ASSERT_EQ(0, ::mkfifo(fifoList.c_str(), 0600));
    // When the list path itself is a fifo, the read fails without blocking and the list is
    // cleared.
    EXPECT_FALSE(test::ReturnsWithoutWaiting(fifoList, [&] { return ReadRecentFileList(l, fifoList); }));
    EXPECT_EQ(0, l.count);
}

TEST(RecentFiles, ListFileOfExactlyTheReadLimitAndOneByteMore) {
    TempDir dir;
    const std::string a = dir.file("a.kx2");
    Touch(a);
    std::vector<std::uint8_t> img = ImageOf({a});
    // The image is padded with zeros up to kRecentFileReadLimit; a file of exactly that size is
    // read and its first record taken, while one byte more is refused outright and leaves the list
    // empty, even with a valid first record.
    img.resize(kRecentFileReadLimit, 0);
    ASSERT_TRUE(writeFileAtomically(dir.file("limit.lf6"), img));
    RecentFileList l;
    ASSERT_TRUE(ReadRecentFileList(l, dir.file("limit.lf6")));
    EXPECT_EQ(1, l.count);
    img.push_back(0);
    ASSERT_TRUE(writeFileAtomically(dir.file("over.lf6"), img));
    EXPECT_FALSE(ReadRecentFileList(l, dir.file("over.lf6")));
    EXPECT_EQ(0, l.count);
}
