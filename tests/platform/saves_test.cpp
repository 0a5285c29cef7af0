// The picture writers and printing into a file save the way every save does: through a link to
// its target, keeping the target's mode, and on failure leaving the old file byte for byte and
// no temporary file. Failures are injected root-proof (save seam, size limit, missing folder,
// a path below a file).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "base/file_io.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/printer.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

namespace fs = std::filesystem;

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

struct Saver {
    const char* what;
    std::function<bool(const std::string&)> save;
    const char* magic;       // how a complete file of this kind starts
    bool writesThroughSeam;  // the bytes go out through the save's own writes
};

std::vector<Saver> savers() {
    return {
        {"bitmap",
         [](const std::string& p) {
             TMemoryBitmap b(64, 48);
             b.Fill(TColor(10, 200, 30));
             return b.SaveBmp(p);
         },
         "BM", true},
        {"metafile",
         [](const std::string& p) {
             TReferenceDevice ref;
             ref.pixels = TSize(960, 540);
             ref.millimeters = TSize(254, 143);
             TMetafileDC mdc(ref, TRect(0, 0, 2000, 1500));
             for (int i = 0; i < 100; ++i) {
                 mdc.MoveTo(i, 1);
                 mdc.LineTo(60, 40 + i);
             }
             return mdc.Close().Save(p);
         },
         "\x01\x00\x00\x00", true},
        {"pdf",
         [](const std::string& p) {
             TPrinter printer;
             printer.SetOutputFile(p);
             if (!printer.BeginDocument("curva.kx2")) return false;
             // A page heavy enough to go past a small size limit.
             for (int i = 0; i < 400; ++i) printer.PageDC()->TextOut(100 + i, 100 + 10 * i, "P\xe1gina de prueba");
             return printer.EndDocument();
         },
         "%PDF-", false},
    };
}

struct SaveSeam {
    explicit SaveSeam(std::function<int(TSaveStep)> f) { SetSaveFaultForTesting(std::move(f)); }
    ~SaveSeam() { SetSaveFaultForTesting({}); }
};

// The process may write files of at most `bytes` bytes while it lives (the signal the limit
// raises is ignored, as the write's error says it all).
class SizeLimit {
public:
    explicit SizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &previous_);
        struct rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        sigaction(SIGXFSZ, &previous_, nullptr);
    }

private:
    struct rlimit saved_ {};
    struct sigaction previous_ {};
};

TEST(Saves, EveryWriterGoesThroughLinksAndKeepsTheMode) {
    for (const Saver& s : savers()) {
        SCOPED_TRACE(s.what);
        test::TempDir dir;
        fs::create_directory(dir.file("real"));
        const std::string target = dir.file("real/picture");
        std::ofstream(target) << "old";
        ASSERT_EQ(0, ::chmod(target.c_str(), 0640));
        fs::create_symlink("real/picture", dir.file("link"));
        ASSERT_TRUE(s.save(dir.file("link")));
        EXPECT_TRUE(fs::is_symlink(dir.file("link")));
        EXPECT_EQ(0u, contents(target).rfind(s.magic, 0));
        struct stat st {};
        ASSERT_EQ(0, ::stat(target.c_str(), &st));
        EXPECT_EQ(0640u, st.st_mode & 07777);
        EXPECT_EQ(std::set<std::string>{"picture"}, entries(dir.file("real")));
    }
}

TEST(Saves, EveryWriterFailsWithoutHarm) {
    struct Fault {
        const char* what;
        std::string name;  // below the test folder
        std::function<int(TSaveStep)> seam;
        rlim_t sizeLimit;  // 0: none
        bool needsOwnWrites;
    };
    auto failAt = [](TSaveStep at, int error) {
        return [at, error](TSaveStep s) { return s == at ? error : 0; };
    };
    const std::vector<Fault> faults = {
        {"missing folder", "missing/picture", {}, 0, false},
        {"path below a file", "plain/picture", {}, 0, false},
        {"read-only folder", "picture", failAt(TSaveStep::CreateTemporary, EROFS), 0, false},
        {"full folder", "picture", failAt(TSaveStep::Write, ENOSPC), 0, true},
        {"size limit", "picture", {}, 600, false},
        {"sync fails", "picture", failAt(TSaveStep::SyncFile, EIO), 0, false},
        {"rename fails", "picture", failAt(TSaveStep::Rename, EXDEV), 0, false},
    };
    for (const Saver& s : savers()) {
        for (const Fault& f : faults) {
            if (f.needsOwnWrites && !s.writesThroughSeam) continue;
            SCOPED_TRACE(std::string(s.what) + ": " + f.what);
            test::TempDir dir;
            const std::string old = "the old file\n";
            std::ofstream(dir.file("picture")) << old;
            std::ofstream(dir.file("plain")) << "a file";
            const std::set<std::string> before = entries(dir.path());
            bool saved;
            {
                SaveSeam seam(f.seam);
                std::unique_ptr<SizeLimit> limit;
                if (f.sizeLimit) limit = std::make_unique<SizeLimit>(f.sizeLimit);
                saved = s.save(dir.file(f.name));
            }
            EXPECT_FALSE(saved);
            EXPECT_EQ(old, contents(dir.file("picture")));
            EXPECT_EQ(before, entries(dir.path()));
        }
    }
}

TEST(Saves, AFolderThatCannotBeFlushedStillLeavesEveryWritersNewFileSaved) {
    for (const Saver& s : savers()) {
        SCOPED_TRACE(s.what);
        test::TempDir dir;
        std::ofstream(dir.file("picture")) << "the old file\n";
        bool saved;
        {
            SaveSeam seam([](TSaveStep step) { return step == TSaveStep::SyncFolder ? EIO : 0; });
            saved = s.save(dir.file("picture"));
        }
        EXPECT_TRUE(saved);
        EXPECT_EQ(0u, contents(dir.file("picture")).rfind(s.magic, 0));
        EXPECT_EQ(std::set<std::string>{"picture"}, entries(dir.path()));
    }
    // The printer tells the job that only the folder stayed unflushed apart from a clean one.
    test::TempDir dir;
    for (const bool folderFails : {true, false}) {
        SCOPED_TRACE(folderFails);
        TPrinter printer;
        printer.SetOutputFile(dir.file("hoja.pdf"));
        SaveSeam seam([folderFails](TSaveStep step) { return folderFails && step == TSaveStep::SyncFolder ? EIO : 0; });
        ASSERT_TRUE(printer.BeginDocument("curva.kx2"));
        printer.PageDC()->TextOut(100, 100, "hoja");
        EXPECT_TRUE(printer.EndDocument());
        EXPECT_EQ(folderFails, printer.OutputFolderNotSynced());
        EXPECT_EQ(0u, contents(dir.file("hoja.pdf")).rfind("%PDF-", 0));
    }
}

}  // namespace
}  // namespace marlith
