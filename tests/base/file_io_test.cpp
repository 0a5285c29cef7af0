// Whole-file reading and saving: readers take only regular files and never wait on a pipe;
// saves replace a file only when the whole new file is in place, write through links, keep the
// target's mode, and leave nothing behind when they fail. Failures are made root-proof: through
// the save seam, a size limit, a missing folder or a path below a file, never permission bits.
#include "base/file_io.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "tests/base/no_wait.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::vector<std::uint8_t> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

unsigned modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(0, ::stat(path.c_str(), &st));
    return st.st_mode & 07777;
}

struct SaveSeam {
    explicit SaveSeam(std::function<int(TSaveStep)> f) { SetSaveFaultForTesting(std::move(f)); }
    ~SaveSeam() { SetSaveFaultForTesting({}); }
};

// Every step the saves take, in order, for the life of the object.
struct RecordedSteps {
    RecordedSteps() = default;
    RecordedSteps(const RecordedSteps&) = delete;
    RecordedSteps& operator=(const RecordedSteps&) = delete;

    std::vector<TSaveStep> steps;
    SaveSeam seam{[this](TSaveStep s) {
        steps.push_back(s);
        return 0;
    }};
};

TEST(FileIo, ReaderLimitIsInclusive) {
    TempDir dir;
    const std::string path = dir.file("limit.bin");
    // Larger than one read piece, so the limit falls inside the second piece.
    constexpr std::size_t kLimit = 65536 + 100;
    std::vector<std::uint8_t> data(kLimit);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(i * 7);
    put(path, data);
    std::vector<std::uint8_t> out{42};
    EXPECT_EQ(TReadResult::Ok, ReadRegularFile(path, out, kLimit));
    EXPECT_EQ(data, out);

    data.push_back(1);  // one byte more
    put(path, data);
    out = {42};
    EXPECT_EQ(TReadResult::TooLarge, ReadRegularFile(path, out, kLimit));
    EXPECT_EQ(std::vector<std::uint8_t>{42}, out);  // left as it was

    put(path, {});
    EXPECT_EQ(TReadResult::Ok, ReadRegularFile(path, out, 0));
    EXPECT_TRUE(out.empty());
}

TEST(FileIo, OnlyRegularFilesAreReadAndNothingWaits) {
    TempDir dir;
    const std::string fifo = dir.file("pipe.kx2");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const std::string linkToFifo = dir.file("link.kx2");
    fs::create_symlink(fifo, linkToFifo);
    const std::string regular = dir.file("doc.kx2");
    put(regular, {1, 2, 3});

    for (const std::string& p : {fifo, linkToFifo}) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(test::ReturnsWithoutWaiting(fifo, [&] { return FileOpensForReading(p); }));
        std::vector<std::uint8_t> out;
        EXPECT_EQ(TReadResult::CannotOpen,
                  test::ReturnsWithoutWaiting(fifo, [&] { return ReadRegularFile(p, out, 1 << 20); }));
    }
    std::vector<std::uint8_t> out;
    for (const std::string& p : {dir.path().string(), std::string("/dev/null"), dir.file("none"), std::string()}) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(FileOpensForReading(p));
        EXPECT_EQ(TReadResult::CannotOpen, ReadRegularFile(p, out, 1 << 20));
    }
    EXPECT_TRUE(FileOpensForReading(regular));
    EXPECT_EQ(TReadResult::Ok, ReadRegularFile(regular, out, 3));
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 3}), out);
}

TEST(FileIo, SaveStepsRunInOrderAndSyncTheFolder) {
    TempDir dir;
    RecordedSteps recorded;
    const std::vector<TSaveStep>& steps = recorded.steps;
    const std::vector<std::uint8_t> data(70000, 5);  // two pieces
    ASSERT_TRUE(WriteFileAtomically(dir.file("doc.kx2"), data.data(), data.size()));
    const std::vector<TSaveStep> expected = {TSaveStep::CreateTemporary, TSaveStep::Write, TSaveStep::Write,
                                             TSaveStep::SyncFile, TSaveStep::Rename, TSaveStep::SyncFolder};
    EXPECT_EQ(expected, steps);
    EXPECT_EQ(data, bytesOf(dir.file("doc.kx2")));
    EXPECT_EQ(std::set<std::string>{"doc.kx2"}, entries(dir.path()));
}

TEST(FileIo, SaveKeepsModeAndWritesThroughLinks) {
    TempDir dir;
    const std::string target = dir.file("doc.kx2");
    put(target, {1});
    for (unsigned mode : {0640u, 0444u, 0600u}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(0, ::chmod(target.c_str(), mode));
        const std::uint8_t b = std::uint8_t(mode);
        ASSERT_TRUE(WriteFileAtomically(target, &b, 1));
        EXPECT_EQ(mode, modeOf(target));
        EXPECT_EQ(std::vector<std::uint8_t>{b}, bytesOf(target));
    }

    // A new file gets the usual mode of new files.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ASSERT_TRUE(WriteFileAtomically(dir.file("new.kx2"), "x", 1));
    EXPECT_EQ(0666u & ~unsigned(mask), modeOf(dir.file("new.kx2")));

    // Links: absolute, relative, a chain, and one whose target does not exist yet. The link
    // stays a link, and the file it names gets the bytes and keeps its mode.
    fs::create_directory(dir.file("sub"));
    const std::string inSub = dir.file("sub/real.kx2");
    put(inSub, {0});
    ASSERT_EQ(0, ::chmod(inSub.c_str(), 0604));
    fs::create_symlink(inSub, dir.file("abs.kx2"));
    fs::create_symlink("sub/real.kx2", dir.file("rel.kx2"));
    fs::create_symlink("rel.kx2", dir.file("chain.kx2"));
    fs::create_symlink("sub/later.kx2", dir.file("dangling.kx2"));
    std::uint8_t n = 10;
    for (const char* link : {"abs.kx2", "rel.kx2", "chain.kx2"}) {
        SCOPED_TRACE(link);
        ++n;
        ASSERT_TRUE(WriteFileAtomically(dir.file(link), &n, 1));
        EXPECT_TRUE(fs::is_symlink(dir.file(link)));
        EXPECT_EQ(std::vector<std::uint8_t>{n}, bytesOf(inSub));
        EXPECT_EQ(0604u, modeOf(inSub));
    }
    ASSERT_TRUE(WriteFileAtomically(dir.file("dangling.kx2"), "d", 1));
    EXPECT_TRUE(fs::is_symlink(dir.file("dangling.kx2")));
    EXPECT_EQ(std::vector<std::uint8_t>{'d'}, bytesOf(dir.file("sub/later.kx2")));
    EXPECT_EQ((std::set<std::string>{"later.kx2", "real.kx2"}), entries(dir.file("sub")));

    // A loop of links names no file.
    fs::create_symlink("loop2", dir.file("loop1"));
    fs::create_symlink("loop1", dir.file("loop2"));
    EXPECT_FALSE(WriteFileAtomically(dir.file("loop1"), "l", 1));
}

// Every way a save can fail: the old file stays byte for byte and no temporary file is left.
TEST(FileIo, FailedSavesLeaveTheOldFileAndNoTemporary) {
    TempDir dir;
    const std::string target = dir.file("doc.kx2");
    const std::vector<std::uint8_t> old = {'o', 'l', 'd', 0, 1, 2};
    put(target, old);
    fs::create_directory(dir.file("folder.kx2"));
    put(dir.file("plain"), {7});
    ASSERT_EQ(0, ::mkfifo(dir.file("pipe.kx2").c_str(), 0600));
    const std::set<std::string> before = entries(dir.path());
    const std::vector<std::uint8_t> data(200000, 9);  // several pieces

    struct Case {
        const char* what;
        std::string path;
        std::function<int(TSaveStep)> fault;
        int error;
    };
    int writes = 0;
    auto failAt = [](TSaveStep at, int error) {
        return [at, error](TSaveStep s) { return s == at ? error : 0; };
    };
    const std::vector<Case> cases = {
        {"missing folder", dir.file("missing/doc.kx2"), {}, ENOENT},
        {"path below a file", dir.file("plain/doc.kx2"), {}, ENOTDIR},
        {"read-only folder", target, failAt(TSaveStep::CreateTemporary, EROFS), EROFS},
        {"full folder part-way", target,
         [&writes](TSaveStep s) { return s == TSaveStep::Write && ++writes == 2 ? ENOSPC : 0; }, ENOSPC},
        {"sync fails", target, failAt(TSaveStep::SyncFile, EIO), EIO},
        {"rename fails", target, failAt(TSaveStep::Rename, EXDEV), EXDEV},
        {"target is a folder", dir.file("folder.kx2"), {}, EISDIR},
        {"target is a pipe", dir.file("pipe.kx2"), {}, EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writes = 0;
        SaveSeam seam(c.fault);
        TAtomicFile f(c.path);
        const bool ok = f.IsOpen() && f.Write(data.data(), data.size()) && f.Commit();
        EXPECT_FALSE(ok);
        EXPECT_EQ(c.error, f.Error());
        EXPECT_TRUE(f.TemporaryPath().empty());
        EXPECT_EQ(old, bytesOf(target));
        EXPECT_EQ(before, entries(dir.path()));
    }
    EXPECT_TRUE(fs::is_directory(dir.file("folder.kx2")));
    EXPECT_TRUE(fs::is_fifo(dir.file("pipe.kx2")));

    // A size limit of the process: the real write fails part-way with EFBIG (the signal it
    // raises is ignored, as it is in the program).
    {
        struct rlimit saved {};
        ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
        struct sigaction ignore {}, previous {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &previous);
        struct rlimit small = saved;
        small.rlim_cur = 100000;
        ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
        TAtomicFile f(target);
        const bool ok = f.IsOpen() && f.Write(data.data(), data.size()) && f.Commit();
        const int error = f.Error();
        f.Discard();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::sigaction(SIGXFSZ, &previous, nullptr);
        EXPECT_FALSE(ok);
        EXPECT_EQ(EFBIG, error);
        EXPECT_EQ(old, bytesOf(target));
        EXPECT_EQ(before, entries(dir.path()));
    }

    // The folder cannot be synced after the rename: the new file is the one in place, so this
    // is a save, told apart from a clean one; nothing is left behind.
    {
        SaveSeam seam(failAt(TSaveStep::SyncFolder, EIO));
        EXPECT_EQ(TSaveOutcome::SavedFolderNotSynced, SaveFileAtomically(target, data.data(), data.size()));
        EXPECT_EQ(data, bytesOf(target));
        EXPECT_EQ(before, entries(dir.path()));
        const std::vector<std::uint8_t> other(10, 3);
        TAtomicFile f(target);
        ASSERT_TRUE(f.IsOpen() && f.Write(other.data(), other.size()));
        EXPECT_TRUE(f.Commit());
        EXPECT_FALSE(f.FolderSynced());
        EXPECT_EQ(EIO, f.Error());
        EXPECT_EQ(other, bytesOf(target));
        EXPECT_TRUE(WriteFileAtomically(target, data.data(), data.size()));
        EXPECT_EQ(data, bytesOf(target));
    }
    EXPECT_EQ(TSaveOutcome::Saved, SaveFileAtomically(target, data.data(), data.size()));
}

TEST(FileIo, TemporariesOfAnInterruptedSaveGoAtTheNextSave) {
    TempDir dir;
    const std::string target = dir.file("doc.kx2");
    put(target, {1});
    // A save killed while writing: its temporary file stays behind.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TAtomicFile f(target);
        f.Write("half", 4);
        ::_exit(f.IsOpen() ? 0 : 1);  // no destructor, no commit: as if killed here
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::set<std::string> afterKill = entries(dir.path());
    ASSERT_EQ(2u, afterKill.size());
    std::string left;
    for (const std::string& e : afterKill)
        if (e != "doc.kx2") left = e;
    EXPECT_EQ(0u, left.find(std::string(".doc.kx2") + kSaveTemporaryMark));

    // Names of other targets, and names that only look alike, are not touched.
    const std::vector<std::string> others = {".other.kx2.marlith-0123abcd.tmp", ".doc.kx2.marlith-0123.tmp",
                                             ".doc.kx2.marlith-0123ABCD.tmp", "doc.kx2.marlith-0123abcd.tmp",
                                             ".doc.kx2.marlith-0123abcd.tmp.keep"};
    for (const std::string& o : others) put(dir.file(o), {0});
    fs::create_directory(dir.file(".doc.kx2.marlith-89abcdef.tmp"));  // not a file: left alone

    ASSERT_TRUE(WriteFileAtomically(target, "new", 3));
    EXPECT_EQ((std::vector<std::uint8_t>{'n', 'e', 'w'}), bytesOf(target));
    std::set<std::string> expected(others.begin(), others.end());
    expected.insert("doc.kx2");
    expected.insert(".doc.kx2.marlith-89abcdef.tmp");
    EXPECT_EQ(expected, entries(dir.path()));
}

// A series looks through a folder for the temporaries of interrupted saves once, at its first
// save there; every target it saves there later still loses its own, and nothing else goes.
TEST(FileIo, SeriesRemovesTheStaleTemporariesOfEachTargetItSaves) {
    for (const TSeriesSyncs syncs : {TSeriesSyncs::EachFile, TSeriesSyncs::Overlapped}) {
        SCOPED_TRACE(syncs == TSeriesSyncs::EachFile ? "each file" : "overlapped");
        TempDir dir;
        fs::create_directory(dir.file("sub"));
        const std::vector<std::string> stale = {".f0.svg.marlith-0123abcd.tmp", ".f2.svg.marlith-89abcdef.tmp",
                                                ".f2.svg.marlith-00000000.tmp", "sub/.index.html.marlith-deadbeef.tmp"};
        const std::vector<std::string> others = {".f9.svg.marlith-0123abcd.tmp", ".f2.svg.marlith-0123.tmp",
                                                 ".f2.svg.marlith-0123ABCD.tmp", "f2.svg.marlith-0123abcd.tmp",
                                                 ".f2.svg.marlith-0123abcd.tmp.keep", ".f2.svg-0123abcd.tmp"};
        for (const std::string& f : stale) put(dir.file(f), {0});
        for (const std::string& f : others) put(dir.file(f), {0});
        fs::create_directory(dir.file(".f1.svg.marlith-89abcdef.tmp"));  // not a file: left alone
        {
            TSaveSeries series(syncs);
            for (int k = 0; k < 3; ++k) ASSERT_TRUE(WriteFileAtomically(dir.file("f" + std::to_string(k) + ".svg"), "x", 1));
            ASSERT_TRUE(WriteFileAtomically(dir.file("sub/index.html"), "i", 1));
            EXPECT_TRUE(series.Finish());
        }
        std::set<std::string> expected(others.begin(), others.end());
        expected.insert({"f0.svg", "f1.svg", "f2.svg", ".f1.svg.marlith-89abcdef.tmp", "sub"});
        EXPECT_EQ(expected, entries(dir.path()));
        EXPECT_EQ(std::set<std::string>{"index.html"}, entries(dir.path() / "sub"));
        EXPECT_EQ((std::vector<std::uint8_t>{'x'}), bytesOf(dir.file("f2.svg")));
    }
}

}  // namespace
// A series of saves (the frames of an animation): each save is still whole or not at all, but
// each folder is synced once, when the series ends.
TEST(FileIo, SaveSeriesSyncsEachFolderOnceAtItsEnd) {
    TempDir dir;
    fs::create_directory(dir.file("sub"));
    std::vector<TSaveStep> steps;
    int failRename = 0;
    SaveSeam seam([&](TSaveStep s) {
        steps.push_back(s);
        return s == TSaveStep::Rename && failRename-- == 1 ? EXDEV : 0;
    });
    const auto folderSyncs = [&] { return std::count(steps.begin(), steps.end(), TSaveStep::SyncFolder); };
    put(dir.file("f2.svg"), {7});
    {
        TSaveSeries series;
        for (int k = 0; k < 5; ++k) {
            const std::vector<std::uint8_t> data(10, std::uint8_t(k));
            failRename = k == 2 ? 1 : 0;  // the third save fails at its rename: the old file stays
            const std::string path = dir.file("f" + std::to_string(k) + ".svg");
            EXPECT_EQ(k == 2 ? TSaveOutcome::Failed : TSaveOutcome::Saved,
                      SaveFileAtomically(path, data.data(), data.size())) << k;
            EXPECT_EQ(k == 2 ? std::vector<std::uint8_t>{7} : data, bytesOf(path)) << k;
        }
        EXPECT_EQ(5, std::count(steps.begin(), steps.end(), TSaveStep::SyncFile));  // every file synced
        ASSERT_TRUE(WriteFileAtomically(dir.file("sub/index.html"), "i", 1));
        {
            TSaveSeries inner;  // hands its folder on to the outer series
            ASSERT_TRUE(WriteFileAtomically(dir.file("sub/inner.html"), "j", 1));
            EXPECT_TRUE(inner.Finish());
        }
        EXPECT_EQ(0, folderSyncs());
        EXPECT_TRUE(series.Finish());
        EXPECT_EQ(2, folderSyncs());  // the folder and its sub-folder, once each
        EXPECT_TRUE(series.Finish());
        EXPECT_EQ(2, folderSyncs());
        // After the series a save syncs its folder itself again.
        ASSERT_TRUE(WriteFileAtomically(dir.file("after.svg"), "a", 1));
        EXPECT_EQ(3, folderSyncs());
    }
    EXPECT_EQ(3, folderSyncs());
    EXPECT_EQ((std::set<std::string>{"f0.svg", "f1.svg", "f2.svg", "f3.svg", "f4.svg", "after.svg", "sub"}),
              entries(dir.path()));

    // A folder that cannot be synced: the saves are in place, the series tells it at its end (or
    // syncs when it goes without Finish).
    steps.clear();
    {
        SaveSeam failing([&](TSaveStep s) {
            steps.push_back(s);
            return s == TSaveStep::SyncFolder ? EIO : 0;
        });
        TSaveSeries series;
        EXPECT_EQ(TSaveOutcome::Saved, SaveFileAtomically(dir.file("f0.svg"), "n", 1));
        EXPECT_EQ((std::vector<std::uint8_t>{'n'}), bytesOf(dir.file("f0.svg")));
        EXPECT_FALSE(series.Finish());
    }
    EXPECT_EQ(1, folderSyncs());
    steps.clear();
    {
        SaveSeam counting([&](TSaveStep s) {
            steps.push_back(s);
            return 0;
        });
        {
            TSaveSeries series;
            ASSERT_TRUE(WriteFileAtomically(dir.file("f1.svg"), "m", 1));
            EXPECT_EQ(0, folderSyncs());
        }
        EXPECT_EQ(1, folderSyncs());
    }
}

}  // namespace marlith

namespace marlith {
namespace {

std::vector<std::uint8_t> frameBytes(int k) { return std::vector<std::uint8_t>(10 + std::size_t(k), std::uint8_t(k)); }

int temporariesIn(const fs::path& dir) {
    int n = 0;
    for (const std::string& e : entries(dir)) n += e.find(kSaveTemporaryMark) != std::string::npos;
    return n;
}

// A series whose syncs overlap with the program's work: each save returns once its file is whole
// on the side, and the files go in place together later, each synced before its rename.
TEST(FileIo, OverlappedSeriesPutsWholeFilesInPlaceTogether) {
    TempDir dir;
    RecordedSteps recorded;
    const std::vector<TSaveStep>& steps = recorded.steps;
    const auto count = [&](TSaveStep s) { return std::count(steps.begin(), steps.end(), s); };
    const auto path = [&](int k) { return dir.file("f" + std::to_string(k) + ".svg"); };
    for (int k = 0; k < 5; ++k) put(path(k), {std::uint8_t(100 + k)});
    {
        TSaveSeries series(TSeriesSyncs::Overlapped);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(TSaveOutcome::Saved, SaveFileAtomically(path(k), frameBytes(k).data(), frameBytes(k).size()));
        // Nothing synced or renamed yet: the old files are still there, whole.
        EXPECT_EQ(0, count(TSaveStep::SyncFile));
        for (int k = 0; k < 5; ++k) EXPECT_EQ(std::vector<std::uint8_t>{std::uint8_t(100 + k)}, bytesOf(path(k)));
        EXPECT_EQ(5, temporariesIn(dir.path()));

        EXPECT_TRUE(series.CommitPending());
        EXPECT_EQ(5, count(TSaveStep::SyncFile));
        EXPECT_EQ(5, count(TSaveStep::Rename));
        EXPECT_EQ(0, count(TSaveStep::SyncFolder));
        for (int k = 0; k < 5; ++k) EXPECT_EQ(frameBytes(k), bytesOf(path(k))) << k;
        EXPECT_EQ(0, temporariesIn(dir.path()));

        // A second save of a target that waits puts the first in place before it starts: the
        // later save wins, and the waiting file is not taken for a stale temporary.
        ASSERT_TRUE(WriteFileAtomically(path(0), "a", 1));
        ASSERT_TRUE(WriteFileAtomically(path(0), "bc", 2));
        EXPECT_EQ(6, count(TSaveStep::SyncFile));
        EXPECT_EQ((std::vector<std::uint8_t>{'a'}), bytesOf(path(0)));
        {
            // So does a save of that target by a series that syncs each file at once inside it.
            TSaveSeries inner;
            ASSERT_TRUE(WriteFileAtomically(path(0), "d", 1));
            EXPECT_EQ((std::vector<std::uint8_t>{'d'}), bytesOf(path(0)));
        }
        EXPECT_EQ(8, count(TSaveStep::SyncFile));
        EXPECT_EQ(0, temporariesIn(dir.path()));
        EXPECT_TRUE(series.Finish());
        EXPECT_EQ(1, count(TSaveStep::SyncFolder));
        EXPECT_EQ(0, series.LostFileError());
    }
    EXPECT_EQ(1, count(TSaveStep::SyncFolder));
    EXPECT_EQ((std::set<std::string>{"f0.svg", "f1.svg", "f2.svg", "f3.svg", "f4.svg"}), entries(dir.path()));
}

// A waiting file whose sync or rename fails keeps its old version; the others go in place, and
// the series tells the failure (also to the next save that had to put waiting files in place).
TEST(FileIo, OverlappedSeriesLosesOnlyTheFileThatFails) {
    const struct {
        const char* name;
        TSaveStep step;
        int error;
    } cases[] = {{"sync", TSaveStep::SyncFile, EIO}, {"rename", TSaveStep::Rename, EXDEV}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto path = [&](int k) { return dir.file("f" + std::to_string(k) + ".svg"); };
        const int files = int(TSaveSeries::kMaxWaitingFiles) + 1;
        for (int k = 0; k < files + 1; ++k) put(path(k), {std::uint8_t(100 + k)});
        int seen = 0;
        SaveSeam seam([&](TSaveStep s) { return s == c.step && ++seen == 2 ? c.error : 0; });
        TSaveSeries series(TSeriesSyncs::Overlapped);
        for (int k = 0; k + 1 < files; ++k)
            ASSERT_EQ(TSaveOutcome::Saved, SaveFileAtomically(path(k), frameBytes(k).data(), frameBytes(k).size()));
        // Too many wait: the next save puts them in place first, and fails with the lost file's
        // error without touching its own target.
        const std::vector<std::uint8_t> last = frameBytes(files - 1);
        EXPECT_EQ(TSaveOutcome::Failed, SaveFileAtomically(path(files - 1), last.data(), last.size()));
        EXPECT_EQ(c.error, series.LostFileError());
        EXPECT_EQ(std::vector<std::uint8_t>{std::uint8_t(100 + files - 1)}, bytesOf(path(files - 1)));
        for (int k = 0; k + 1 < files; ++k)
            EXPECT_EQ(k == 1 ? std::vector<std::uint8_t>{101} : frameBytes(k), bytesOf(path(k))) << k;
        // Saves go on; the series keeps telling the loss.
        EXPECT_EQ(TSaveOutcome::Saved, SaveFileAtomically(path(files), "n", 1));
        EXPECT_FALSE(series.CommitPending());
        EXPECT_EQ((std::vector<std::uint8_t>{'n'}), bytesOf(path(files)));
        EXPECT_FALSE(series.Finish());
        EXPECT_EQ(0, temporariesIn(dir.path()));
    }
}

// An exception that leaves the series' scope puts the waiting files in place, whole.
TEST(FileIo, OverlappedSeriesLeftByAnExceptionPutsItsFilesInPlace) {
    TempDir dir;
    int folderSyncs = 0;
    SaveSeam seam([&](TSaveStep s) {
        folderSyncs += s == TSaveStep::SyncFolder;
        return 0;
    });
    try {
        TSaveSeries series(TSeriesSyncs::Overlapped);
        ASSERT_TRUE(WriteFileAtomically(dir.file("a.svg"), "abc", 3));
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ((std::vector<std::uint8_t>{'a', 'b', 'c'}), bytesOf(dir.file("a.svg")));
    EXPECT_EQ(1, folderSyncs);
    EXPECT_EQ((std::set<std::string>{"a.svg"}), entries(dir.path()));
}

}  // namespace
}  // namespace marlith
