// The plot file: a file laid out by hand from the documented offsets read field by field and
// written back byte for byte, every version gate at its boundary, the refusals (newer version,
// the other plane, a foreign or damaged file, counts and indexes beyond their limits, every
// truncation), the writer's own refusals, and rich documents of every item kind written, read
// and written again to the same bytes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "document/core/plot_file.h"
#include "document/core/plot_file_items.h"
#include "document/core/record_codec.h"
#include "formula/core/constants.h"
#include "shell/core/plot_base.h"
#include "tests/document/core/plot_file_fixtures.h"
#include "tests/document/core/record_fixtures.h"

namespace marlith {
namespace {

using test::Bytes;
using test::FirstDifference;
using test::HandFileFacts;
using test::HandLaidPlotFile;
using test::Put16;
using test::Put32;

// Where the v55 hand-laid file keeps what the refusal cases damage.
constexpr std::size_t kBodyStart = kSettingsBlockBytes;
constexpr std::size_t kWordsAt = kBodyStart;
constexpr std::size_t kItemsAt = kBodyStart + 160 + 50 + 800 + 320;
constexpr std::size_t kItem0SubCurveCount = kItemsAt + kPlotItemRecordBytes;
constexpr std::size_t kItem0DataCount = kItem0SubCurveCount + 2;
constexpr std::size_t kItem0Text1Length = kItem0DataCount + 2 + kDataRecordBytes + 3;
// From the end: the background name, the notebook "apuntes", the sketch, the region, the shade.
constexpr std::size_t kFromEndNotebook = 256 + 2 + 8;
constexpr std::size_t kFromEndSketch = kFromEndNotebook + 4 + 3 * 26;
constexpr std::size_t kFromEndRegions = kFromEndSketch + 2 + 2 + 2 + 1 + 1 + 6;
constexpr std::size_t kFromEndShades = kFromEndRegions + 2 + 37;

PlotReadContext HandContext() {
    PlotReadContext c;
    c.fileKind = kFileKind2D;
    c.settings = DefaultPlotFileSettings(false);
    return c;
}

PlotDocument Read(const Bytes& bytes, const PlotReadContext& c = HandContext()) {
    PlotDocument doc;
    EXPECT_EQ(0, ReadPlotDocument(bytes, c, doc));
    return doc;
}

Bytes Write(const PlotDocument& doc) {
    ByteWriter w;
    EXPECT_TRUE(WritePlotDocument(w, doc));
    return w.data();
}

// ---------------------------------------------------------------- the hand-laid file

TEST(PlotFile, HandLaidFileReadsFieldByField) {
    const PlotDocument doc = Read(HandLaidPlotFile(kProgramVersion));
    EXPECT_EQ(55, doc.Version());
    EXPECT_EQ(30, doc.header.left);
    EXPECT_EQ(450, doc.header.height);
    for (int at = 0; at < 160; at += 2) EXPECT_EQ(test::HandWord(at), doc.settings.words[std::size_t(at / 2)]) << at;
    for (int at = 0; at < 50; ++at) EXPECT_EQ(test::HandFlag(at), doc.settings.flags[std::size_t(at)]) << at;
    for (int slot = 0; slot < 80; ++slot) EXPECT_REAL_BITS(test::HandReal(slot), doc.settings.reals[std::size_t(slot)]);
    EXPECT_EQ(157, doc.settings.sliderUnits[7]);
    EXPECT_EQ(15, doc.settings.pageSteps[39]);

    ASSERT_EQ(HandFileFacts::kItemCount, doc.Count());
    const PlotItem& f = doc.items[HandFileFacts::kExplicit];
    EXPECT_EQ(kItemExplicit, f.Type);
    EXPECT_EQ(3, f.Pen.Colour);  // stored 1003: a member of the group
    EXPECT_EQ(1, doc.group[HandFileFacts::kExplicit]);
    EXPECT_EQ(0, doc.group[HandFileFacts::kImplicit]);
    EXPECT_EQ("onda", doc.names[HandFileFacts::kExplicit]);
    EXPECT_EQ("A*sin(x)", f.Texts[1]);
    EXPECT_EQ("-3;3", f.Texts[6]);
    ASSERT_TRUE(f.DataRecords);
    EXPECT_EQ(5, f.DataRecords->Kind);
    EXPECT_EQ("cero", f.DataRecords->Name);
    EXPECT_REAL_BITS(1.25L, f.DataRecords->Values[0]);
    const PlotItem& implicit = doc.items[HandFileFacts::kImplicit];
    EXPECT_EQ(1, implicit.HasCondition);
    EXPECT_EQ(1, implicit.Opt58);
    EXPECT_EQ("y>0", implicit.Texts[3]);
    const InitialPoint* start = doc.items[HandFileFacts::kOde].SubCurves.get();
    ASSERT_TRUE(start);
    EXPECT_EQ(nullptr, start->Next);
    EXPECT_EQ(210, start->Kind);
    EXPECT_REAL_BITS(1.0L, start->Start.x);
    EXPECT_REAL_BITS(6.25L, start->End);
    EXPECT_EQ(2, start->Method);
    EXPECT_EQ((ItemPen{4, 1, 0}), start->Pen);
    EXPECT_EQ(kNoSelector, start->SelZ);
    EXPECT_TRUE(doc.items[HandFileFacts::kIntegral].Trees[4]) << "an integral curve gets its constant tree 4";
    EXPECT_EQ((std::array<std::int16_t, 4>{HandFileFacts::kOde, -1, -1, -1}), doc.newestOdeItems);

    EXPECT_EQ((std::array<std::string, 3>{"x", "y", "z"}), doc.axisNames);
    EXPECT_EQ(0, doc.protection.Flags());
    EXPECT_REAL_BITS(1.5L, doc.paramValues[1].re);
    EXPECT_REAL_BITS(EulerNumber, doc.paramValues[5].re);
    EXPECT_REAL_BITS(0.0L, doc.paramValues[5].im);
    EXPECT_REAL_BITS(-10.0L, doc.paramLower[26].re);
    ASSERT_EQ(1u, doc.userFunctions.size());
    EXPECT_EQ("sq", doc.userFunctions[0].name);
    EXPECT_EQ("x^2", doc.userFunctions[0].formula);
    ASSERT_EQ(1u, doc.textLabels.size());
    EXPECT_EQ("hola", doc.textLabels[0].text);
    EXPECT_EQ(kNoEvaluatedText, doc.textLabels[0].evaluatedText);
    EXPECT_TRUE(doc.evaluatedLabels.empty());
    EXPECT_TRUE(doc.pictures.empty());
    ASSERT_EQ(1u, doc.equationLabels.size());
    EXPECT_EQ(0, doc.equationLabels[0].inUse) << "equation labels keep their in-use mark";
    EXPECT_REAL_BITS(-4.0L, doc.mapGrid.RectXLow);
    EXPECT_EQ((std::array<std::int16_t, 4>{8, 8, 8, 12}), doc.mapGrid.LineCounts);
    ASSERT_EQ(1u, doc.shades.size());
    EXPECT_EQ(HandFileFacts::kPackedShade, doc.shades[0].Packed);
    EXPECT_EQ(kShadeAbove, doc.shades[0].Bound);
    ASSERT_EQ(1u, doc.regions.size());
    EXPECT_EQ(std::vector<std::int16_t>{HandFileFacts::kImplicit}, doc.regions[0].Members);
    EXPECT_EQ(9, doc.regions[0].Pen.Colour);
    ASSERT_EQ(3u, doc.sketch.size());
    EXPECT_EQ(kSketchEnd, doc.sketch[2].Code);
    EXPECT_TRUE(doc.hasNotebook);
    EXPECT_EQ("apuntes", doc.notebook);
    EXPECT_EQ("fondo.bmp", doc.backgroundName);
}

TEST(PlotFile, HandLaidFileWritesBackByteForByte) {
    const Bytes file = HandLaidPlotFile(kProgramVersion);
    const Bytes written = Write(Read(file));
    EXPECT_EQ(file, written) << FirstDifference(file, written);
}

// ---------------------------------------------------------------- version gates

struct Gate {
    const char* what;
    int firstVersion;  // the oldest version whose files carry it
    std::function<void(const PlotDocument&, bool carried)> check;
};

TEST(PlotFile, EveryVersionGateTakesEffectAtItsVersion) {
    PlotReadContext c = HandContext();
    // What the window holds before reading: seen where an older file carries nothing.
    c.settings.words[kWordLevelOption2] = 42;
    c.settings.words[kWordSuffixChar] = 176;
    c.settings.words[kWordLogMode] = 0;
    c.settings.words[kWordTickLengthY] = 10;
    for (int k = 0; k < 3; ++k) c.settings.reals[std::size_t(kRealRangeView + k)] = 9;
    c.mapGrid.RectXLow = 9;
    const ItemTextFormat fmt{test::HandWord(0), test::HandWord(26), 2};
    const PlotFileSettings defaults = DefaultPlotFileSettings(false);

    const Gate gates[] = {
        {"hatch letters", 9,
         [](const PlotDocument& d, bool on) {
             EXPECT_EQ(on ? HandFileFacts::kPackedShade : HandFileFacts::kPackedShade % 9, d.shades.at(0).Packed);
         }},
        {"implicit restriction", 11,
         [](const PlotDocument& d, bool on) { EXPECT_EQ(on ? 1 : 0, d.items[HandFileFacts::kImplicit].HasCondition); }},
        {"level options", 13,
         [](const PlotDocument& d, bool on) {
             EXPECT_EQ(on ? 0 : 1, d.settings.words[kWordLevelOption1]);
             EXPECT_EQ(on ? 7 : 42, d.settings.words[kWordLevelOption2]);
         }},
        {"origin letter", 16, [](const PlotDocument& d, bool on) { EXPECT_EQ(on ? 1 : 0, d.settings.flags[kFlagOriginLetter]); }},
        {"suffix", 18, [](const PlotDocument& d, bool on) { EXPECT_EQ(on ? 37 : 176, d.settings.words[kWordSuffixChar]); }},
        {"range view", 19,
         [](const PlotDocument& d, bool on) { EXPECT_REAL_BITS(on ? 4.0L : 9.0L, d.settings.reals[kRealRangeView + 2]); }},
        {"sketch", 24, [](const PlotDocument& d, bool on) { EXPECT_EQ(on ? 3u : 0u, d.sketch.size()); }},
        {"open windows", 25,
         [](const PlotDocument& d, bool on) {
             EXPECT_EQ(on ? 16 : 0, d.settings.words[kWordOpenWindows]);
             EXPECT_EQ(on ? 3 : 0, d.settings.words[kWordRiemDialog3]);
             EXPECT_EQ(2, d.settings.words[kWordRiemDialog2]);
         }},
        {"sliders", 32,
         [&](const PlotDocument& d, bool on) {
             EXPECT_EQ(on ? 150 : 100, d.settings.sliderUnits[0]);
             EXPECT_EQ(on ? 15 : 10, d.settings.pageSteps[0]);
         }},
        {"log mode", 33, [](const PlotDocument& d, bool on) { EXPECT_EQ(on ? 1 : 0, d.settings.words[kWordLogMode]); }},
        {"integral-curve letter", 36,
         [](const PlotDocument& d, bool on) { EXPECT_EQ(on ? "2" : "B", d.items[HandFileFacts::kIntegral].Texts[0]); }},
        {"arrow parameter", 37,
         [&](const PlotDocument& d, bool on) {
             EXPECT_EQ(on ? "0.75" : FormatValue(0.75L, fmt.decimals, fmt.width, false),
                       d.items[HandFileFacts::kTaylor].Texts[5]);
         }},
        {"y tick length", 41,
         [](const PlotDocument& d, bool on) { EXPECT_EQ(on ? 11 : 10, d.settings.words[kWordTickLengthY]); }},
        {"new-item settings", 42,
         [&](const PlotDocument& d, bool on) {
             for (int k = kWordNewFieldLength; k <= kWordNewSpaceSegmentArrow; ++k)
                 EXPECT_EQ(on ? test::HandWord(2 * k) : defaults.words[std::size_t(k)], d.settings.words[std::size_t(k)]) << k;
         }},
        {"region list", 47,
         [](const PlotDocument& d, bool on) {
             const PlotItem& implicit = d.items[HandFileFacts::kImplicit];
             if (on) {
                 EXPECT_FALSE(d.regionsConverted);
                 EXPECT_EQ(1, implicit.SubKind);
                 ASSERT_EQ(1u, d.regions.size());
                 return;
             }
             EXPECT_TRUE(d.regionsConverted);
             EXPECT_EQ(0, implicit.SubKind);
             // Option word 0: the intersection (shown) at the head, the single region hidden.
             ASSERT_EQ(2u, d.regions.size());
             EXPECT_EQ(1, d.regions[0].Shown);
             EXPECT_EQ(0, d.regions[1].Shown);
             EXPECT_EQ(std::vector<std::uint8_t>{1}, d.regions[1].Senses);
             EXPECT_EQ(9, d.regions[1].Pen.Colour);
         }},
        {"user-function records", 51,
         [](const PlotDocument& d, bool) {
             ASSERT_EQ(1u, d.userFunctions.size());
             EXPECT_EQ("x^2", d.userFunctions[0].formula);
             EXPECT_EQ("sq", d.userFunctions[0].name);
         }},
        {"interval texts", 52,
         [&](const PlotDocument& d, bool on) {
             EXPECT_EQ(on ? "-1;2"
                          : FormatValue(-1, fmt.decimals, fmt.width, false) + ";" +
                                FormatValue(2, fmt.decimals, fmt.width, false),
                       d.items[HandFileFacts::kTaylor].Texts[6]);
         }},
        {"mapping grid", 54,
         [](const PlotDocument& d, bool on) { EXPECT_REAL_BITS(on ? -4.0L : 9.0L, d.mapGrid.RectXLow); }},
    };
    for (const Gate& g : gates) {
        for (int version : {g.firstVersion - 1, g.firstVersion}) {
            SCOPED_TRACE(std::string(g.what) + ", version " + std::to_string(version));
            PlotDocument doc;
            ASSERT_EQ(0, ReadPlotDocument(HandLaidPlotFile(version), c, doc));
            g.check(doc, version >= g.firstVersion);
        }
    }
}

TEST(PlotFile, OldImplicitShadingsBecomeRegionsWithCentroidModeOff) {
    // In files before the region list the word of the centroid mode held the option of the old
    // implicit shadings: 0 shaded the intersection of all of them, 1 each one.
    const struct {
        std::int16_t option;
        std::size_t regions;
    } cases[] = {{0, 2}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        Bytes file = HandLaidPlotFile(46);
        Put16(file, kWordsAt + 2 * kWordRegionOption, c.option);
        const PlotDocument d = Read(file);
        ASSERT_EQ(c.regions, d.regions.size());
        EXPECT_EQ(1, d.regions[0].Shown);
        // The loaded window draws its regions.
        EXPECT_EQ(0, d.settings.words[kWordRegionOption]);
    }
    // From the region list on, the word is the centroid mode itself.
    Bytes file = HandLaidPlotFile(kProgramVersion);
    Put16(file, kWordsAt + 2 * kWordRegionOption, 1);
    EXPECT_EQ(1, Read(file).settings.words[kWordRegionOption]);
}

TEST(PlotFile, AnOldFileIsWrittenAsAFileOfThePresentVersion) {
    const Bytes written = Write(Read(HandLaidPlotFile(23)));
    PlotDocument again;
    ASSERT_EQ(0, ReadPlotDocument(written, HandContext(), again));
    EXPECT_EQ(kProgramVersion, again.Version());
    EXPECT_EQ(written, Write(again));
}

TEST(PlotFile, AFileWithAPaletteOf70ColoursOpensWithTheFirst61) {
    const Bytes bytes = HandLaidPlotFile(kProgramVersion);
    constexpr std::size_t kPaletteEnd = kSettingsBlockBytes;
    Bytes longer(bytes.begin(), bytes.begin() + kPaletteEnd);
    for (int k = 0; k < 9; ++k)
        for (std::uint8_t b : {std::uint8_t(k), std::uint8_t(0x77), std::uint8_t(0), std::uint8_t(0)}) longer.push_back(b);
    longer.insert(longer.end(), bytes.begin() + kPaletteEnd, bytes.end());
    Put32(longer, 32, 70);
    PlotDocument doc;
    ASSERT_EQ(0, ReadPlotDocument(longer, HandContext(), doc));
    const PlotDocument same = Read(bytes);
    EXPECT_EQ(same.header.palette, doc.header.palette);
    EXPECT_EQ(Write(same), Write(doc));
}

// ---------------------------------------------------------------- refusals

struct Refusal {
    const char* what;
    std::function<void(Bytes&, PlotReadContext&)> damage;
    int code;
};

TEST(PlotFile, RefusedFilesLeaveTheDocumentAsItWas) {
    const Refusal refusals[] = {
        {"a newer program's file", [](Bytes& b, PlotReadContext&) { Put32(b, 4, 56); }, 8},
        {"a real-plane file in a complex-plane window", [](Bytes&, PlotReadContext& c) { c.complexWindow = true; }, 6},
        {"a complex-plane file in a real-plane window", [](Bytes& b, PlotReadContext&) { b[kBodyStart + 160 + 12] = 0; }, 6},
        {"another window's kind", [](Bytes&, PlotReadContext& c) { c.fileKind = kFileKind3D; }, 11},
        {"not a plot file", [](Bytes& b, PlotReadContext&) { b.assign(3000, 'k'); }, 11},
        {"an empty file", [](Bytes& b, PlotReadContext&) { b.clear(); }, 11},
        {"a last index beyond 32000", [](Bytes& b, PlotReadContext&) { Put16(b, kWordsAt + 18, 32001); }, 11},
        {"a last index beyond the bytes", [](Bytes& b, PlotReadContext&) { Put16(b, kWordsAt + 18, 5000); }, 11},
        {"a last index below -1", [](Bytes& b, PlotReadContext&) { Put16(b, kWordsAt + 18, -2); }, 11},
        {"a name length of 21", [](Bytes& b, PlotReadContext&) { Put16(b, kWordsAt + 82, 21); }, 11},
        {"an unknown item type", [](Bytes& b, PlotReadContext&) { Put16(b, kItemsAt, 227); }, 11},
        {"a parent after its item", [](Bytes& b, PlotReadContext&) { Put16(b, kItemsAt + 4, 3); }, 11},
        {"a parent below -1", [](Bytes& b, PlotReadContext&) { Put16(b, kItemsAt + 6, -5); }, 11},
        {"start records beyond the bytes", [](Bytes& b, PlotReadContext&) { Put16(b, kItem0SubCurveCount, 30000); }, 11},
        {"a negative data-record count", [](Bytes& b, PlotReadContext&) { Put16(b, kItem0DataCount, -1); }, 11},
        {"a text longer than its field", [](Bytes& b, PlotReadContext&) { Put16(b, kItem0Text1Length, 300); }, 11},
        {"a shading of an item that is not there",
         [](Bytes& b, PlotReadContext&) { Put16(b, b.size() - kFromEndShades + 2, 6); }, 11},
        {"a shading bound of no meaning",
         [](Bytes& b, PlotReadContext&) { Put16(b, b.size() - kFromEndShades + 4, -4); }, 11},
        {"a shading to a second curve that is not there",
         [](Bytes& b, PlotReadContext&) { Put16(b, b.size() - kFromEndShades + 4, 7); }, 11},
        {"a region of an item that is not there",
         [](Bytes& b, PlotReadContext&) { Put16(b, b.size() - kFromEndRegions + 4, 6); }, 11},
        {"regions beyond the bytes",
         [](Bytes& b, PlotReadContext&) { Put16(b, b.size() - kFromEndRegions, 9000); }, 11},
        {"a sketch beyond the bytes", [](Bytes& b, PlotReadContext&) { Put32(b, b.size() - kFromEndSketch, 1000); }, 11},
        {"a notebook beyond the bytes",
         [](Bytes& b, PlotReadContext&) { Put16(b, b.size() - kFromEndNotebook, 5000); }, 11},
        {"a background name cut short", [](Bytes& b, PlotReadContext&) { b.pop_back(); }, 11},
    };
    for (const Refusal& f : refusals) {
        SCOPED_TRACE(f.what);
        Bytes bytes = HandLaidPlotFile(kProgramVersion);
        PlotReadContext c = HandContext();
        f.damage(bytes, c);
        PlotDocument kept = Read(HandLaidPlotFile(kProgramVersion));
        const Bytes before = Write(kept);
        EXPECT_EQ(f.code, ReadPlotDocument(bytes, c, kept));
        EXPECT_EQ(before, Write(kept)) << "the document given to the reader changed";
    }
}

TEST(PlotFile, IndexesWrittenOutsideTheInventoryAreRefused) {
    const std::function<void(PlotDocument&)> damages[] = {
        [](PlotDocument& d) { d.textLabels[0].anchor = std::int16_t(d.Count()); },
        [](PlotDocument& d) { d.equationLabels[0].anchor = 100; },
        [](PlotDocument& d) { d.items[2].Parent2 = 2; },
        [](PlotDocument& d) { d.shades[0].Bound = std::int16_t(d.Count()); },
        [](PlotDocument& d) { d.regions[0].Members[0] = -1; },
        [](PlotDocument& d) {
            d.pictures.resize(1);
            d.pictures[0].metafile = {1, 2, 3};
            d.pictures[0].anchor = std::int16_t(d.Count() + 3);
        },
    };
    int k = 0;
    for (const auto& damage : damages) {
        SCOPED_TRACE(k++);
        PlotDocument doc = Read(HandLaidPlotFile(kProgramVersion));
        damage(doc);
        const Bytes bytes = Write(doc);
        PlotDocument out;
        EXPECT_EQ(11, ReadPlotDocument(bytes, HandContext(), out));
    }
}

TEST(PlotFile, EveryTruncationIsRefused) {
    for (int version : {kProgramVersion, 46, 23}) {
        const Bytes file = HandLaidPlotFile(version);
        for (std::size_t n = 0; n < file.size(); ++n) {
            PlotDocument doc;
            const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(n));
            ASSERT_EQ(11, ReadPlotDocument(cut, HandContext(), doc)) << "version " << version << ", " << n << " bytes";
        }
    }
}

// ---------------------------------------------------------------- the writer's refusals

TEST(PlotFile, TheWriterRefusesWhatDoesNotFitItsField) {
    const std::function<void(PlotDocument&)> damages[] = {
        [](PlotDocument& d) { d.items[0].Texts[2] = std::string(256, 'x'); },
        [](PlotDocument& d) { d.names[0] = std::string(21, 'n'); },
        [](PlotDocument& d) { d.axisNames[1] = std::string(20, 'y'); },
        [](PlotDocument& d) { d.backgroundName = std::string(256, 'b'); },
        [](PlotDocument& d) { d.notebook = std::string(32767, 'a'); },
        [](PlotDocument& d) { d.userFunctions.resize(32768); },
        [](PlotDocument& d) { d.textLabels.resize(32768); },
        [](PlotDocument& d) { d.shades.resize(32768); },
        [](PlotDocument& d) { d.regions[0].Senses.push_back(0); },
        [](PlotDocument& d) {
            auto p = std::make_unique<InitialPoint>();
            InitInitialPoint(*p, 220, 0, 1, -1, 0, 2, 1);
            p->Texts[0] = std::string(20000, '1');
            PushInitialPoint(d.items[2].SubCurves, std::move(p));
        },
    };
    int k = 0;
    for (const auto& damage : damages) {
        SCOPED_TRACE(k++);
        PlotDocument doc = Read(HandLaidPlotFile(kProgramVersion));
        damage(doc);
        ByteWriter w;
        EXPECT_FALSE(WritePlotDocument(w, doc));
    }
}

// ---------------------------------------------------------------- rich documents

TEST(PlotFile, RichDocumentsOfEveryItemKindRoundTripByteForByte) {
    struct Case {
        int dimension;
        bool complexPlane;
    };
    for (const Case& k : {Case{2, false}, Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE("dimension " + std::to_string(k.dimension) + (k.complexPlane ? ", complex" : ", real"));
        PlotDocument rich = test::RichPlotDocument(k.dimension, k.complexPlane);
        for (PlotItem& it : rich.items) {
            PrepareItemForSave(it);
            ASSERT_TRUE(PrepareBodyItemForSave(it));
        }
        const Bytes first = Write(rich);
        PlotReadContext c;
        c.fileKind = test::FileKindOf(k.dimension);
        c.complexWindow = k.complexPlane;
        c.dimension = k.dimension;
        PlotDocument read;
        ASSERT_EQ(0, ReadPlotDocument(first, c, read));
        EXPECT_EQ(rich.Count(), read.Count());
        EXPECT_EQ(kProtectSaving | kShowAuthor, read.protection.Flags());
        EXPECT_TRUE(read.protection.TryUnlock("clave"));
        const Bytes second = Write(read);
        EXPECT_EQ(first, second) << FirstDifference(first, second);
    }
}

TEST(PlotFile, CountsThatDriveTheDrawingAreHeldToWhatTheEntryDialogsAccept) {
    struct Case {
        const char* what;
        int dimension;
        int type;
        std::function<void(PlotItem&)> store;
        std::function<void(const PlotItem&)> check;
    };
    const Case cases[] = {
        {"surface meshes of 999 x 999", 3, kItemExplicitSurface,
         [](PlotItem& it) { it.MeshT = it.MeshU = 999; },
         [](const PlotItem& it) {
             EXPECT_EQ(999, it.MeshT);
             EXPECT_EQ(5, it.MeshU);  // (999 + 1) x (5 + 1) = 6000 points
         }},
        {"a mesh beyond its field", 3, kItemParametricSurface,
         [](PlotItem& it) { it.MeshT = 30000, it.MeshU = -4; },
         [](const PlotItem& it) {
             EXPECT_EQ(1500, it.MeshT);
             EXPECT_EQ(1, it.MeshU);
         }},
        {"a surface of revolution in steps", 3, kItemRevolution,
         // Compiled from 1500 entered: the file stores 1500.
         [](PlotItem& it) { it.ToolState = 2, it.MeshT = 2 * 1500 - 1, it.MeshU = 36; },
         [](const PlotItem& it) {
             EXPECT_EQ(1498, it.MeshT);
             EXPECT_EQ(1, it.MeshU);  // (2 x 1498 + 3) x (1 + 1) = 5998 points
         }},
        {"cut points", 3, kItemExplicitSurface, [](PlotItem& it) { it.Density1 = 32767, it.Density2 = 1; },
         [](const PlotItem& it) {
             EXPECT_EQ(32000, it.Density1);
             EXPECT_EQ(2, it.Density2);
         }},
        {"a space curve's density", 3, kItemSpaceCurve, [](PlotItem& it) { it.Density1 = -7; },
         [](const PlotItem& it) { EXPECT_EQ(1, it.Density1); }},
        {"an explicit curve's density", 2, kItemExplicit, [](PlotItem& it) { it.StepDivisor = 30000; },
         [](const PlotItem& it) { EXPECT_EQ(10000, it.StepDivisor); }},
        {"a negative density", 2, kItemOdeDxDt, [](PlotItem& it) { it.StepDivisor = -20000; },
         [](const PlotItem& it) { EXPECT_EQ(-10000, it.StepDivisor); }},
        {"an implicit curve draws with no density and keeps the file's", 2, kItemImplicit,
         [](PlotItem& it) { it.StepDivisor = 16722; }, [](const PlotItem& it) { EXPECT_EQ(16722, it.StepDivisor); }},
        {"a dy/dx equation keeps a density of 0", 2, kItemOdeDyDx, [](PlotItem& it) { it.StepDivisor = 0; },
         [](const PlotItem& it) { EXPECT_EQ(0, it.StepDivisor); }},
        {"an explicit curve draws with a density of 1, not 0", 2, kItemExplicit, [](PlotItem& it) { it.StepDivisor = 0; },
         [](const PlotItem& it) { EXPECT_EQ(1, it.StepDivisor); }},
        {"a field of 1823 rows", 2, kItemOdeDxDt, [](PlotItem& it) { it.FieldDensity = 1823; },
         [](const PlotItem& it) { EXPECT_EQ(100, it.FieldDensity); }},
        {"a field of no rows stays so", 2, kItemOdeDxDt, [](PlotItem& it) { it.FieldDensity = 0; },
         [](const PlotItem& it) { EXPECT_EQ(0, it.FieldDensity); }},
        {"a family of 17988 members", 2, kItemOdeDxDt, [](PlotItem& it) { it.IsFamily = 1, it.FamilySteps = 17988; },
         [](const PlotItem& it) { EXPECT_EQ(4000, it.FamilySteps); }},
        {"an animated family", 2, kItemExplicit, [](PlotItem& it) { it.IsFamily = 1, it.FamilySteps = -9000; },
         [](const PlotItem& it) { EXPECT_EQ(-4000, it.FamilySteps); }},
        {"a series keeps its indexes", 2, kItemSeries, [](PlotItem& it) { it.MeshT = -30000, it.MeshU = 30000; },
         [](const PlotItem& it) {
             EXPECT_EQ(-30000, it.MeshT);
             EXPECT_EQ(30000, it.MeshU);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PlotDocument doc = test::RichPlotDocument(k.dimension, false);
        int n = 0;
        while (doc.items[std::size_t(n)].Type != k.type) ++n;
        k.store(doc.items[std::size_t(n)]);
        PlotReadContext c;
        c.fileKind = test::FileKindOf(k.dimension);
        c.dimension = k.dimension;
        PlotDocument read;
        ASSERT_EQ(0, ReadPlotDocument(Write(doc), c, read));
        k.check(read.items[std::size_t(n)]);
        // Held once, the counts stay as they are (a surface in steps has its count as entered
        // only until it is compiled).
        if (read.items[std::size_t(n)].ToolState > 0 && k.type == kItemRevolution) continue;
        PlotDocument again;
        ASSERT_EQ(0, ReadPlotDocument(Write(read), c, again));
        EXPECT_EQ(Write(read), Write(again));
    }
}

// The pauses a file holds, as the reader gives them to the window: the pause after each member of
// an animated family as the file has it (the drawing holds it to what the family dialog takes
// where it pauses); the watch delay and the slide delay whole numbers within 32 bits, otherwise
// as the file has them (below 1 neither makes a pause). Read as they are, they are written back
// as the file had them.
TEST(PlotFile, ThePausesAFileHoldsAreReadAsTheyAre) {
    struct Case {
        const char* what;
        int dimension;
        int type;  // the item changed (0: none, the document's settings are)
        std::function<void(PlotDocument&, PlotItem*)> store;
        std::function<void(const PlotDocument&, const PlotItem*)> check;
        bool written = true;  // written back as the file has it (not rounded)
    };
    const auto family = [](std::int16_t steps, std::int16_t delay) {
        return [steps, delay](PlotDocument&, PlotItem* it) {
            it->IsFamily = 1;
            it->FamilyLetter = 1;
            it->FamilySteps = steps;
            it->Count28 = delay;
        };
    };
    const auto delayIs = [](int expected) {
        return [expected](const PlotDocument&, const PlotItem* it) { EXPECT_EQ(expected, it->Count28); };
    };
    const auto reals = [](int slot, long double stored) {
        return [slot, stored](PlotDocument& doc, PlotItem*) { doc.settings.reals[std::size_t(slot)] = stored; };
    };
    const auto realIs = [](int slot, long double expected) {
        return [slot, expected](const PlotDocument& doc, const PlotItem*) {
            EXPECT_REAL_BITS(expected, doc.settings.reals[std::size_t(slot)]);
        };
    };
    const Case cases[] = {
        {"an animated family pausing 32767", 2, kItemExplicit, family(-3, 32767), delayIs(32767)},
        {"an animated family pausing -40", 2, kItemExplicit, family(-3, -40), delayIs(-40)},
        {"an animated family pausing the longest the dialog takes", 2, kItemExplicit, family(-3, 32750),
         delayIs(32750)},
        {"an animated family of points", 2, kItemPoint2D, family(-4000, 32767), delayIs(32767)},
        {"an animated family of space curves", 3, kItemSpaceCurve, family(-1, 32767), delayIs(32767)},
        {"a family shown at once makes no pause and keeps the field", 2, kItemExplicit, family(3, 32767),
         delayIs(32767)},
        {"no family keeps the field", 2, kItemExplicit,
         [](PlotDocument&, PlotItem* it) {
             it->IsFamily = 0;
             it->FamilySteps = -3;
             it->Count28 = -9;
         },
         delayIs(-9)},
        {"the watch delay beyond 32 bits", 2, 0, reals(kRealTrajectoryDelay, 1e30L),
         realIs(kRealTrajectoryDelay, 2147483647.0L), false},
        {"the watch delay 0", 3, 0, reals(kRealTrajectoryDelay, 0), realIs(kRealTrajectoryDelay, 0)},
        {"the watch delay below 0", 2, 0, reals(kRealTrajectoryDelay, -7), realIs(kRealTrajectoryDelay, -7)},
        {"the slide delay beyond 32 bits", 2, 0, reals(kRealPauseLength, 1e30L),
         realIs(kRealPauseLength, 2147483647.0L), false},
        {"the slide delay below 1", 3, 0, reals(kRealPauseLength, -20), realIs(kRealPauseLength, -20)},
        {"the slide delay not whole", 2, 0, reals(kRealPauseLength, 7.6L), realIs(kRealPauseLength, 8), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PlotDocument doc = test::RichPlotDocument(k.dimension, false);
        int n = -1;
        if (k.type != 0)
            for (n = 0; doc.items[std::size_t(n)].Type != k.type;) ++n;
        k.store(doc, n >= 0 ? &doc.items[std::size_t(n)] : nullptr);
        PlotReadContext c;
        c.fileKind = test::FileKindOf(k.dimension);
        c.dimension = k.dimension;
        c.settings = DefaultPlotFileSettings(false);
        PlotDocument read;
        ASSERT_EQ(0, ReadPlotDocument(Write(doc), c, read));
        k.check(read, n >= 0 ? &read.items[std::size_t(n)] : nullptr);
        if (k.written) {
            EXPECT_TRUE(Write(doc) == Write(read)) << "written back as the file has it";
        }
    }
}

TEST(PlotFile, ARealPlaneDocumentHoldsItsParametersInHalfTheBytes) {
    PlotDocument real = test::RichPlotDocument(2, false);
    PlotDocument complex = test::RichPlotDocument(2, false);
    complex.complexPlane = true;
    EXPECT_EQ(810u, Write(complex).size() - Write(real).size());
}

TEST(PlotFile, ASurfaceOfRevolutionInStepsStoresTheMeshCountEntered) {
    PlotDocument doc = test::RichPlotDocument(3, false);
    int n = 0;
    while (doc.items[std::size_t(n)].Type != kItemRevolution) ++n;
    PlotItem& rev = doc.items[std::size_t(n)];
    rev.ToolState = 2;  // drawn in steps
    ASSERT_TRUE(ValidStepCode(rev.ToolState));
    const int entered = rev.MeshT;
    rev.MeshT = std::int16_t(2 * (rev.ToolState / 10) + 2 * entered - 1);  // as compilation leaves it
    const Bytes first = Write(doc);
    PlotReadContext c;
    c.fileKind = kFileKind3D;
    c.dimension = 3;
    PlotDocument read;
    ASSERT_EQ(0, ReadPlotDocument(first, c, read));
    EXPECT_EQ(entered, read.items[std::size_t(n)].MeshT);
    EXPECT_EQ(2 * entered - 1, rev.MeshT) << "the document written is not changed";
}

TEST(PlotFile, CorrectionsBringStoredSettingsIntoRange) {
    PlotFileSettings s = DefaultPlotFileSettings(false);
    s.words[kWordOpaque] = 5;
    s.words[kWordSightSteps] = 0;
    s.words[kWordPiChar] = 3;
    s.words[kWordShadeRaster] = 12;
    s.words[kWordSketchWidth] = 9;
    s.reals[kRealAnimationSpeed] = std::nan("");
    s.reals[kRealZoomFactor] = 0;
    s.reals[kRealDartCount] = 12.5L;
    s.reals[kRealLineIntegralSteps] = 1;
    s.reals[kRealLineIntegralA] = 3;
    s.reals[kRealLineIntegralB] = 3;
    s.sliderUnits[4] = 0;
    s.pageSteps[5] = -3;
    CorrectFileSettings(s, kProgramVersion, DefaultPlotFileSettings(false));
    EXPECT_EQ(1, s.words[kWordOpaque]);
    EXPECT_EQ(12, s.words[kWordSightSteps]);
    EXPECT_EQ(112, s.words[kWordPiChar]);
    EXPECT_EQ(891, s.words[kWordShadeRaster]);
    EXPECT_EQ(1, s.words[kWordSketchWidth]);
    EXPECT_REAL_BITS(1.0L, s.reals[kRealAnimationSpeed]);
    EXPECT_REAL_BITS(1.01L, s.reals[kRealZoomFactor]);
    EXPECT_REAL_BITS(12.0L, s.reals[kRealDartCount]);
    EXPECT_REAL_BITS(1000.0L, s.reals[kRealLineIntegralSteps]);
    EXPECT_REAL_BITS(4.0L, s.reals[kRealLineIntegralB]);
    EXPECT_EQ(kDefaultSliderUnits, s.sliderUnits[4]);
    EXPECT_EQ(kDefaultPageSteps, s.pageSteps[5]);
}

// The watch delay as the window holds it: a whole number within the 32-bit ones, otherwise as
// stored (a delay below 1 makes no pause; the initial-value dialogs ask for one of at least 1 when
// the user watches).
TEST(PlotFile, TheStoredWatchDelayIsReadAsAWholeNumber) {
    const struct {
        long double stored;
        long double read;
    } cases[] = {{2.6L, 3}, {1, 1},   {1e30L, 2147483647.0L}, {-1e30L, -2147483647.0L}, {0.4L, 0},
                 {0, 0},    {-7, -7}, {std::numeric_limits<long double>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(double(c.stored));
        PlotFileSettings s = DefaultPlotFileSettings(false);
        s.reals[kRealTrajectoryDelay] = c.stored;
        CorrectFileSettings(s, kProgramVersion, DefaultPlotFileSettings(false));
        EXPECT_REAL_BITS(c.read, s.reals[kRealTrajectoryDelay]);
    }
}

}  // namespace
}  // namespace marlith
