/*
 * Exercises the per-kind settings file and the settings block that starts each plot document.
 * Tests write and read through a TTestPlotWin, using the config folder for kxtest.ini and a
 * temporary folder for documents. The hand-built kx2_layout2.ini fixture covers files not produced
 * by the writer. ScreenFix pins the screen size for a whole test so placement clamping gives fixed
 * results. Refusal cases patch single 32-bit words of a good file and check that nothing in the
 * window changed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/core/config_folder.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/screen.h"
#include "tests/shell/plot_window_support.h"
#include "tests/support/core/test_paths.h"

using namespace marlith;
using marlith::test::TTestPlotWin;

namespace {

// Pins the screen size on construction and releases it on destruction, so every exit path of a
// test restores it.
struct ScreenFix {
    explicit ScreenFix(TSize s) { FixScreenSize(s); }
    ~ScreenFix() { ReleaseScreenSize(); }
};

std::vector<std::uint8_t> Fixture() {
    std::vector<std::uint8_t> f;
    EXPECT_TRUE(readWholeFile((test::testDataDir() / "data" / "kx2_layout2.ini").string(), f));
    return f;
}

void PutFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(writeFileAtomically(ConfigFile(name), bytes));
}

// Returns an empty vector when the file cannot be read; the result of the read is ignored.
std::vector<std::uint8_t> GetFile(const std::string& name) {
    std::vector<std::uint8_t> f;
    readWholeFile(ConfigFile(name), f);
    return f;
}

// Moves one value in each of fonts, palette, element colours, print specs, flags, delay, item
// colours and placement, so the round trip covers each of them.
void Customise(TTestPlotWin& w) {
    w.fonts.fonts[3].SetFace("Arial");
    w.fonts.points[3] = 22;
    w.fonts.colours[3] = 0x00112233;
    w.palette.SetEntry(30, 0x00445566);
    w.elementColours.index[2] = 7;
    w.printSpecs.width = 4.5L;
    w.printSpecs.interval = -0.5L;
    w.printSpecs.frame = true;
    w.coloursMarkModified = false;
    w.animationDelay = 250;
    w.defaultItemColours[0] = 4;
    w.placement = {30, 40, 500, 400, false};
}

}  // namespace

TEST(SettingsFile, WrittenAndReadBackIsByteIdenticalAndRestoresEveryField) {
    ScreenFix screen(TSize(1280, 1024));
    TTestPlotWin a;
    Customise(a);
    ASSERT_TRUE(a.WriteKindSettings());
    const auto first = GetFile("kxtest.ini");
    ASSERT_EQ(kSettingsFileBytes, first.size());

    TTestPlotWin b;
    ASSERT_TRUE(b.ReadKindSettings());
    // unpacked is 1 after this accepted read and stays 0 for each refused file in the refusal
    // test.
    EXPECT_EQ(1, b.unpacked);
    EXPECT_EQ("Arial", b.fonts.fonts[3].Face());
    EXPECT_EQ(22, b.fonts.points[3]);
    EXPECT_EQ(0x00112233u, b.fonts.colours[3]);
    EXPECT_EQ(0x00445566u, b.palette.Entry(30));
    EXPECT_EQ(7, b.elementColours.index[2]);
    EXPECT_NEAR(4.5, static_cast<double>(b.printSpecs.width), 1e-12);
    EXPECT_NEAR(-0.5, static_cast<double>(b.printSpecs.interval), 1e-12);
    EXPECT_TRUE(b.printSpecs.frame);
    EXPECT_FALSE(b.coloursMarkModified);
    EXPECT_EQ(250, b.animationDelay);
    EXPECT_EQ(4, b.defaultItemColours[0]);
    EXPECT_EQ(30, b.placement.x);
    EXPECT_EQ(500, b.placement.width);
    // Writing what was read must give exactly the first file's bytes.
    ASSERT_TRUE(b.WriteKindSettings());
    EXPECT_EQ(first, GetFile("kxtest.ini"));
}

TEST(SettingsFile, HandBuiltFixtureIsRead) {
    ScreenFix screen(TSize(1280, 1024));
    PutFile("kxtest.ini", Fixture());
    TTestPlotWin w;
    ASSERT_TRUE(w.ReadKindSettings());
    EXPECT_EQ(100, w.placement.x);
    EXPECT_EQ(120, w.placement.y);
    EXPECT_EQ(640, w.placement.width);
    EXPECT_EQ("Arial", w.fonts.fonts[9].Face());
    // Expected value written as a shift: 0x12345600 >> 8 is 0x00123456.
    EXPECT_EQ(0x12345600u >> 8, w.palette.Entry(5));
    EXPECT_EQ(500, w.animationDelay);
    EXPECT_EQ(24, w.defaultItemColours[0]);
    EXPECT_EQ(1, w.elementColours.index[0]);
    EXPECT_TRUE(w.printSpecs.frame);
}

TEST(SettingsFile, RefusedFilesChangeNothingAndAreNotUnpacked) {
    ScreenFix screen(TSize(1280, 1024));
    const auto good = Fixture();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Copies the good fixture and overwrites the 4 bytes at off with v in host byte order.
    auto word = [&](std::size_t off, std::int32_t v) {
        auto f = good;
        std::memcpy(f.data() + off, &v, 4);
        return f;
    };
    cases.push_back({"3D window's file", word(0, kFileKind3D)});
    cases.push_back({"newer program", word(4, 99)});
    cases.push_back({"palette count", word(32, 62)});
    // Two cuts, at 2000 bytes and at 60 bytes; both must be refused rather than read in part.
    cases.push_back({"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + 2000)});
    cases.push_back({"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 60)});
    for (const Case& c : cases) {
        PutFile("kxtest.ini", c.bytes);
        TTestPlotWin w;
        // Snapshots taken before the read. A refused file must leave them and the zero animation
        // delay untouched.
        const auto fontsBefore = w.fonts;
        const auto paletteBefore = w.palette.Entries();
        const auto placementBefore = w.placement;
        EXPECT_FALSE(w.ReadKindSettings()) << c.what;
        EXPECT_EQ(0, w.unpacked) << c.what;
        EXPECT_EQ(fontsBefore, w.fonts) << c.what;
        EXPECT_EQ(paletteBefore, w.palette.Entries()) << c.what;
        EXPECT_EQ(placementBefore.x, w.placement.x) << c.what;
        EXPECT_EQ(0, w.animationDelay) << c.what;
    }
}

TEST(SettingsFile, StoredPlacementIsClampedOntoTheScreen) {
    ScreenFix screen(TSize(1280, 1024));
    auto f = Fixture();
    // Left 100 with width 1500 ends at 1600, past the 1280-pixel screen, so the read must bring
    // the window within the screen.
    const std::int32_t left = 100, width = 1500;
    std::memcpy(f.data() + 8, &left, 4);
    std::memcpy(f.data() + 16, &width, 4);
    PutFile("kxtest.ini", f);
    TTestPlotWin w;
    ASSERT_TRUE(w.ReadKindSettings());
    EXPECT_GE(w.placement.x, 0);
    EXPECT_LE(w.placement.x + w.placement.width, 1280);
}

TEST(SettingsFile, LoadingOffOrSavingOff) {
    TTestPlotWin w;
    Customise(w);
    w.loadSettings = false;
    EXPECT_FALSE(w.ReadKindSettings());
    // The file is removed first, so the check below shows that a write with saving off creates
    // nothing even though it reports success.
    std::filesystem::remove(ConfigFile("kxtest.ini"));
    w.saveSettings = false;
    EXPECT_TRUE(w.WriteKindSettings());
    EXPECT_FALSE(std::filesystem::exists(ConfigFile("kxtest.ini")));
}

TEST(DocumentHeader, DocumentBeginsWithTheBlockAndReadsBack) {
    ScreenFix screen(TSize(1280, 1024));
    test::TempDir dir;
    const std::string path = dir.file("a.kx2");
    TTestPlotWin a(path);
    Customise(a);
    a.body = "cuerpo";
    a.SetNamed(true);
    ASSERT_TRUE(a.SaveDocument());
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(path, bytes));
    // The document is the settings block followed by nine more bytes for the six-character body.
    ASSERT_EQ(kSettingsBlockBytes + 2 + 7, bytes.size());
    std::int32_t kind = 0;
    std::memcpy(&kind, bytes.data(), 4);
    EXPECT_EQ(kFileKind2D, kind);

    TTestPlotWin b(path);
    // LoadFile returns 0 on success and restores both the body and the settings from the block.
    EXPECT_EQ(0, b.LoadFile());
    EXPECT_EQ("cuerpo", b.body);
    EXPECT_EQ(1, b.readVersion);  // the window's own version: never set by a frame here
    EXPECT_EQ("Arial", b.fonts.fonts[3].Face());
    EXPECT_TRUE(b.IsNamed());
}

TEST(DocumentHeader, OtherKindNewerVersionAndTruncatedDocumentsAreRefused) {
    ScreenFix screen(TSize(1280, 1024));
    test::TempDir dir;
    const std::string path = dir.file("a.kx2");
    TTestPlotWin a(path);
    Customise(a);
    a.programVersion = kProgramVersion;
    a.body = "x";
    a.SetNamed(true);
    ASSERT_TRUE(a.SaveDocument());
    std::vector<std::uint8_t> good;
    ASSERT_TRUE(readWholeFile(path, good));

    struct Case {
        const char* what;
        std::int32_t kind;
        std::size_t cut;
        std::int32_t version;
        int code;
    } cases[] = {
        {"3D reader", kFileKind3D, 0, 0, 11},
        {"newer", kFileKind2D, 0, 56, 8},
        {"cut in block", kFileKind2D, 700, 0, 11},
        {"missing", kFileKind2D, 1, 0, 11},
    };
    for (const Case& c : cases) {
        auto bytes = good;
        // A nonzero version overwrites the word at offset 4, and a nonzero cut truncates the copy.
        if (c.version) std::memcpy(bytes.data() + 4, &c.version, 4);
        if (c.cut) bytes.resize(c.cut);
        // The missing case deletes the document, so its cut of 1 never matters.
        if (std::string(c.what) == "missing") std::filesystem::remove(path);
        else ASSERT_TRUE(writeFileAtomically(path, bytes));
        // The reading window gets the case's kind; a 2D file read by a kFileKind3D window must be
        // refused.
        TTestPlotWin w(path, c.kind);
        const auto fontsBefore = w.fonts;
        EXPECT_EQ(c.code, w.ReadFile()) << c.what;
        // A refused read leaves the fonts and the empty body as they were.
        EXPECT_EQ(fontsBefore, w.fonts) << c.what;
        EXPECT_EQ("", w.body) << c.what;
    }
}
