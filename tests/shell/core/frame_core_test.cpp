/*
 * Tests the pure logic behind the main frame. It covers joining command-line arguments into one
 * path of at most 255 characters, and the 20-byte settings layout that holds the placement, a
 * maximised byte and three option bytes. It also checks random first-start and fallback placements
 * with their fit test against the screen, and the rule that opening the last file and default
 * values exclude each other. The remaining tests map three-character file extensions to document
 * kinds and build the about box through a string-loading callback.
 */
#include "shell/core/frame_core.h"

#include <gtest/gtest.h>

#include <map>

#include "base/random.h"
#include "base/binary_codec.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

// Argument 0 is skipped, so a lone program name joins to the empty string; the remaining arguments
// are joined with one blank between them.
TEST(JoinArguments, JoinsWithSingleBlanksAndRefusesOverLong) {
    const char* none[] = {"marlith"};
    EXPECT_EQ(JoinArguments(1, none), "");
    const char* two[] = {"marlith", "/home/u/mis", "datos.kx2"};
    EXPECT_EQ(JoinArguments(3, two), "/home/u/mis datos.kx2");
    std::string a(200, 'a'), b(54, 'b');
    const char* fits[] = {"marlith", a.c_str(), b.c_str()};  // 200 + 1 + 54 = 255
    EXPECT_EQ(JoinArguments(3, fits)->size(), 255u);
    std::string c(55, 'c');
    const char* over[] = {"marlith", a.c_str(), c.c_str()};
    // 200 + 1 + 55 = 256, one over the limit, so no joined text is returned at all.
    EXPECT_FALSE(JoinArguments(3, over));
}

// kx.ini as the table gives it: x, y, width, height (int32 LE), maximised, open last file,
// default values, show recent files.
TEST(FrameSettings, WrittenByteExact) {
    PlacementRecord p;
    // An x of 0x01020304 shows the little-endian order in the first four bytes, and a y of -2
    // shows a negative value stored as FE FF FF FF.
    p.Set(0x01020304, -2, 200, 120, 0);
    FrameOptions o{1, 0, 1};
    std::vector<std::uint8_t> want = {0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 200, 0, 0, 0,
                                      120,  0,    0,    0,    1,    1,    0,    1};
    // Passing true for maximised writes 1 at byte 16, and the options 1, 0, 1 fill bytes 17 to 19
    // in field order.
    EXPECT_EQ(WriteFrameSettings(p, true, o), want);
    std::vector<std::uint8_t> fixture;
    ASSERT_TRUE(readWholeFile((test::testDataDir() / "data" / "kx_ini_sample.bin").string(), fixture));
    PlacementRecord r;
    FrameOptions ro;
    ReadFrameSettings(fixture, r, ro);
    // Writing back what was read must reproduce the stored file byte for byte, so reading and
    // writing agree on every field.
    EXPECT_EQ(WriteFrameSettings(r, r.maximised, ro), fixture);
    EXPECT_EQ(r.x, 300);
    EXPECT_EQ(r.y, 40);
    EXPECT_EQ(r.width, 640);
    EXPECT_EQ(r.height, 480);
    EXPECT_EQ(r.maximised, 1);
    EXPECT_EQ(ro, (FrameOptions{0, 1, 0}));
}

TEST(FrameSettings, ShortFilesGiveTheFieldsTheyHold) {
    // The full file carries options 1, 0, 0, which differ in every field from the 0, 1, 1 seen
    // when no option byte is present. Each cut length therefore shows what was taken: 17 bytes
    // give the placement and maximised, and each further byte adds one option.
    std::vector<std::uint8_t> full = WriteFrameSettings(PlacementRecord().Set(5, 6, 300, 200, 0), true, {1, 0, 0});
    struct Case {
        std::size_t len;
        bool placement;
        FrameOptions options;
    } cases[] = {
        {0, false, {0, 1, 1}},  {10, false, {0, 1, 1}}, {17, true, {0, 1, 1}},
        {18, true, {1, 1, 1}},  {19, true, {1, 0, 1}},  {20, true, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        PlacementRecord p;
        p.Set(-1, -1, -1, -1, 0);
        FrameOptions o;
        ReadFrameSettings(std::vector<std::uint8_t>(full.begin(), full.begin() + long(c.len)), p, o);
        EXPECT_EQ(p.x == 5, c.placement) << c.len;
        // The record starts with maximised 0, so it reads 1 only when the 17th byte was present
        // and taken.
        EXPECT_EQ(p.maximised, c.placement ? 1 : 0) << c.len;
        EXPECT_EQ(o, c.options) << c.len;
    }
    // Longer than 20 bytes: the 20 fields are read, the rest ignored.
    std::vector<std::uint8_t> longer = full;
    longer.resize(64, 0xAB);
    PlacementRecord p;
    FrameOptions o;
    ReadFrameSettings(longer, p, o);
    EXPECT_EQ(p.width, 300);
}

TEST(FramePlacement, FirstStartAndValidation) {
    // The fixed seed makes the 200 draws repeatable. Each first-start placement must fall in x
    // 100..299 and y 20..59 at 200 by 120, and each fallback must sit below 30 on both axes at 120
    // by 72.
    SeedRandom(3);
    for (int i = 0; i < 200; ++i) {
        PlacementRecord p = InitialFramePlacement();
        EXPECT_GE(p.x, 100);
        EXPECT_LE(p.x, 299);
        EXPECT_GE(p.y, 20);
        EXPECT_LE(p.y, 59);
        EXPECT_EQ(p.width, 200);
        EXPECT_EQ(p.height, 120);
        PlacementRecord f = FallbackFramePlacement();
        EXPECT_LT(f.x, 30);
        EXPECT_LT(f.y, 30);
        EXPECT_EQ(f.width, 120);
        EXPECT_EQ(f.height, 72);
    }
    TSize screen(1280, 1024);
    PlacementRecord p;
    EXPECT_TRUE(PlacementFits(p.Set(0, 0, 120, 72, 0), screen));
    // 1160 + 120 = 1280 and 952 + 72 = 1024 touch the screen edges exactly and still fit; x 1161
    // goes one pixel past.
    EXPECT_TRUE(PlacementFits(p.Set(1160, 952, 120, 72, 0), screen));
    EXPECT_FALSE(PlacementFits(p.Set(1161, 0, 120, 72, 0), screen));
    EXPECT_FALSE(PlacementFits(p.Set(-1, 0, 200, 100, 0), screen));
    // A width below 120 or a height below 72 is refused even when the window lies fully on screen.
    EXPECT_FALSE(PlacementFits(p.Set(0, 0, 119, 100, 0), screen));
    EXPECT_FALSE(PlacementFits(p.Set(0, 0, 200, 71, 0), screen));
    // 2147483600 + 200 is past the int32 range, yet the fit test must still refuse the placement.
    EXPECT_FALSE(PlacementFits(p.Set(2147483600, 0, 200, 100, 0), screen));  // no overflow
}

TEST(FrameOptions, ExclusionRule) {
    FrameOptions o{1, 1, 1};
    // With both conflicting options on, the exclusion clears open last file and keeps default
    // values.
    ApplyOptionExclusion(o);
    EXPECT_EQ(o, (FrameOptions{0, 1, 1}));
    ToggleOpenLastFile(o);  // on, and default values off
    EXPECT_EQ(o, (FrameOptions{1, 0, 1}));
    ToggleOpenLastFile(o);  // off; default values stays off
    EXPECT_EQ(o, (FrameOptions{0, 0, 1}));
    o.openLastFile = 1;
    ToggleDefaultValues(o);  // on, and open last file off
    EXPECT_EQ(o, (FrameOptions{0, 1, 1}));
    ToggleDefaultValues(o);
    EXPECT_EQ(o, (FrameOptions{0, 0, 1}));
    ToggleShowRecentFiles(o);
    EXPECT_EQ(o.showRecentFiles, 0);
}

TEST(OpenByExtension, ThreeCharacterExtensionsOnly) {
    struct Case {
        const char* name;
        FrameOpenKind kind;
    } cases[] = {
        {"/a/b.kx2", FrameOpenKind::Plot2D},   {"B.KX3", FrameOpenKind::Plot3D},
        {"c.Ma2", FrameOpenKind::MappingXY},   {"d.maz", FrameOpenKind::MappingZ},
        {"e.lkx", FrameOpenKind::LogAxes},     {"f.txt", FrameOpenKind::None},
        {"g.kx2x", FrameOpenKind::None},       {"h.kx", FrameOpenKind::None},
        {"noext", FrameOpenKind::None},        {"/dir.kx2/file", FrameOpenKind::None},
        {"x", FrameOpenKind::None},            {"", FrameOpenKind::None},
    };
    // Only an extension of exactly three characters after the final dot of the last path component
    // counts, compared without regard to case. "/dir.kx2/file" gives None because its dot belongs
    // to a directory name.
    for (const auto& c : cases) EXPECT_EQ(OpenKindForName(c.name), c.kind) << c.name;
}

TEST(AboutBox, TextFollowsTheStringTable) {
    std::map<int, std::string> table = {{298, "acerca de Marlith"}, {300, "W"}, {1440, "versi\xF3n compilado"},
                                        {1449, "septiembre"},       {309, "fin"}};
    for (int id = 301; id <= 308; ++id) table[id] = "s" + std::to_string(id);
    table[310] = "c310";
    table[311] = "c311";
    table[319] = "never";
    // The callback returns the table entry for an id, or an empty string for an id not in the
    // table.
    auto load = [&](int id) {
        auto it = table.find(id);
        return it == table.end() ? std::string() : it->second;
    };
    EXPECT_EQ(AboutCaption(load), "acerca de Marlith [v 1.55]");
    // Ids 301..308 come in groups separated by blank lines after 303 and 307. The run of ids from
    // 310 follows, and 309 closes the text.
    std::string want = "\r\nW\r\nversi\xF3n compilado 13 septiembre 2012\r\n\r\n"
                       "s301\r\ns302\r\ns303\r\n\r\ns304\r\ns305\r\ns306\r\ns307\r\n\r\ns308\r\n"
                       "\r\nc310\r\nc311\r\n\r\nfin";
    EXPECT_EQ(AboutText(load), want);
    // 319 is skipped even when 310..318 are all present.
    for (int id = 312; id <= 318; ++id) table[id] = "c" + std::to_string(id);
    table[320] = "c320";
    std::string t = AboutText(load);
    EXPECT_EQ(t.find("never"), std::string::npos);
    EXPECT_NE(t.find("c320"), std::string::npos);
}

}  // namespace
}  // namespace marlith
