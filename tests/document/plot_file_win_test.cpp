// Plot files on plot windows: a document with every item kind and every section saved, read into
// a fresh window and saved again gives the same bytes, with the same trees and usage map; a
// refused file leaves the open document exactly as it was (items, placement, fonts, palette,
// name); a save that cannot be completed shows message 12 and leaves the old file as it was.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/core/plot_file_items.h"
#include "formula/core/token_codes.h"
#include "base/file_io.h"
#include "base/random.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/metafile.h"
#include "shell/companions.h"
#include "tests/document/installed_companions.h"
#include "tests/document/core/plot_file_fixtures.h"
#include "tests/document/core/record_fixtures.h"
#include "tests/document/file_plot_window.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

using test::Bytes;
using test::TFilePlotWin;

// The n-body window's rebuild of its body table from the start records: the velocities are
// evaluated from their texts, as typed formulas are.
class TBodyPlotWin : public TFilePlotWin {
public:
    using TFilePlotWin::TFilePlotWin;
    // Runs the base rebuild, then fills the body table from the start records in list order,
    // stopping at kMaxBodies bodies. The velocities come from the records' texts only when a
    // record has texts; otherwise they stay zero.
    void RebuildBodyTable(int n) override {
        TFilePlotWin::RebuildBodyTable(n);
        PlotItem& it = Item(n);
        std::size_t body = 0;
        // Body advances with each record, so the first record fills slot 60, 24 and 72 of Points,
        // the second 61, 25 and 73.
        for (const InitialPoint* p = it.SubCurves.get(); p && body < std::size_t(kMaxBodies); p = p->Next, ++body) {
            it.Points[60 + body] = p->Start;
            // Only x carries the record's step; y and z are zero.
            it.Points[24 + body] = Vec3(p->Step, 0, 0);
            Real v[3] = {0, 0, 0};
            // Each of the three components is parsed from its own text, so the velocity is what
            // the text says exactly rather than any value kept in memory.
            for (int k = 0; k < 3 && p->HasTexts(); ++k) TextToNumber(*p->Texts[std::size_t(k)], v[k]);
            it.Points[72 + body] = Vec3(v[0], v[1], v[2]);
        }
    }
    // Counts reports of changed data records, checked by the attached-result test.
    void DataRecordsChanged() override { ++dataChanges; }
    int dataChanges = 0;
};

// Reads the whole file as bytes; a file that cannot be opened gives an empty run.
Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A metafile of a single blue line on a 2000 by 1000 frame, used as the rich document's picture.
std::vector<std::uint8_t> PictureBytes() {
    const TReferenceDevice ref = TReferenceDevice::Screen();
    TMetafileDC mdc(ref, TRect(0, 0, 2000, 1000), u"prueba\0\0\0");
    mdc.SelectPen(TPen(TColor(0x0000FF), 1));
    mdc.MoveTo(0, 0);
    mdc.LineTo(40, 20);
    return mdc.Close().Bytes();
}

// Fills a window with a document as reading its file would.
void Fill(TFilePlotWin& w, const PlotDocument& doc) {
    ByteWriter bytes;
    ASSERT_TRUE(WritePlotDocument(bytes, doc));
    TParsedPlotFile parsed;
    ASSERT_EQ(0, ReadPlotDocument(bytes.data(), PlotReadContextOf(w), parsed.doc));
    for (PictureRecord& r : parsed.doc.pictures) {
        TPicture p;
        ASSERT_TRUE(TMetafile::FromBytes(r.metafile, p.metafile));
        p.record = r;
        p.record.metafile.clear();
        parsed.pictures.push_back(std::move(p));
    }
    parsed.doc.pictures.clear();
    ASSERT_EQ(0, InstallPlotDocument(w, w, std::move(parsed)));
}

PlotDocument Rich(int dimension = 2, bool complexPlane = false) {
    return test::RichPlotDocument(dimension, complexPlane, PictureBytes());
}

// The same operations on the same leaves and constants (evaluation caches aside).
bool SameTree(const ExprNode* a, const ExprNode* b) {
    if (!a || !b) return a == b;
    if (a->op != b->op || a->aux != b->aux) return false;
    if (a->op == OpConst && (a->value.re != b->value.re || a->value.im != b->value.im)) return false;
    return SameTree(a->left, b->left) && SameTree(a->right, b->right) && SameTree(a->third, b->third) &&
           SameTree(a->fourth, b->fourth);
}

// One temporary folder and one set of installed companions for each test or case, removed when it
// ends.
struct Windows {
    test::TempDir dir;
    test::InstalledCompanions companions;
};

void Open(TFilePlotWin& w) {
    // The notebook flag is set before Create, so the window is made with its notebook and the
    // notebook text takes part in the round trip.
    w.hasNotebook = true;
    w.Create();
    w.Show();
    ProcessPendingEvents();
}

// ---------------------------------------------------------------- round trip

TEST(PlotFileWindows, EveryItemKindAndSectionSurvivesSaveReadSaveByteForByte) {
    struct Case {
        int dimension;
        bool complexPlane;
    };
    // One pass each for a 2D real, a 2D complex and a 3D document.
    for (const Case& k : {Case{2, false}, Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE("dimension " + std::to_string(k.dimension) + (k.complexPlane ? ", complex" : ", real"));
        Windows t;
        const std::string ext = k.dimension == 3 ? ".kx3" : ".kx2";
        const std::string first = t.dir.file("uno" + ext), second = t.dir.file("dos" + ext);
        const std::string bmp = t.dir.file("fondo.bmp");
        // A real bitmap file, so the background name points at a file that exists.
        ASSERT_TRUE(TMemoryBitmap(12, 8).SaveBmp(bmp));

        PlotDocument doc = Rich(k.dimension, k.complexPlane);
        doc.backgroundName = bmp;
        for (PlotItem& it : doc.items)
            if (it.Type == kItemRevolution) it.ToolState = 2;  // compiled in steps: MeshT adjusted
        // Compilation tries formulas at random points: both windows start the generator alike.
        TBodyPlotWin a(k.dimension, k.complexPlane);
        Open(a);
        // Both windows seed with 11 right before compiling, so formulas drawing random numbers
        // build the same trees.
        SeedRandom(11);
        Fill(a, doc);
        a.SetDocumentName(first);
        a.SetNamed(true);
        ASSERT_TRUE(a.SaveDocument());

        TBodyPlotWin b(k.dimension, k.complexPlane);
        Open(b);
        SeedRandom(11);
        // Loading clears, loads and recalculates exactly once each and leaves the document
        // unmodified.
        ASSERT_EQ(0, b.LoadNamed(first));
        EXPECT_EQ(1, b.cleared);
        EXPECT_EQ(1, b.loaded);
        EXPECT_EQ(1, b.recalculated);
        EXPECT_FALSE(b.IsModified());
        b.SetDocumentName(second);
        ASSERT_TRUE(b.SaveDocument());
        const Bytes one = FileBytes(first), two = FileBytes(second);
        // Guards against comparing two near-empty files that would agree trivially.
        ASSERT_GT(one.size(), 5000u);
        EXPECT_EQ(one, two) << test::FirstDifference(one, two);

        // Every section is in the file.
        PlotReadContext c = PlotReadContextOf(b);
        PlotDocument stored;
        // The saved bytes are read raw to count each section; the counts are those the rich
        // fixture puts in.
        ASSERT_EQ(0, ReadPlotDocument(one, c, stored));
        EXPECT_EQ(kProtectSaving | kShowAuthor, stored.protection.Flags());
        EXPECT_EQ(2u, stored.userFunctions.size());
        EXPECT_EQ(3u, stored.textLabels.size());
        EXPECT_EQ(1u, stored.evaluatedLabels.size());
        EXPECT_EQ(1u, stored.pictures.size());
        EXPECT_EQ(2u, stored.equationLabels.size());
        EXPECT_EQ(2u, stored.shades.size());
        EXPECT_EQ(2u, stored.regions.size());
        EXPECT_EQ(3u, stored.sketch.size());
        EXPECT_EQ("apuntes\r\nsegunda l\xEDnea", stored.notebook);
        EXPECT_EQ(bmp, stored.backgroundName);
        EXPECT_EQ(6, stored.mapGrid.LineCounts[0]);
        EXPECT_EQ(1, stored.group[1]);
        int formulaStarts = 0, plainStarts = 0, valueLists = 0;
        for (const PlotItem& it : stored.items)
            for (const InitialPoint* p = it.SubCurves.get(); p; p = p->Next) {
                if (p->Kind > kFormulaStartKind) ++formulaStarts;
                else if (p->Kind == kItemOdeOrderN) ++valueLists;
                else ++plainStarts;
            }
        EXPECT_GT(formulaStarts, 0);
        EXPECT_GT(plainStarts, 0);
        // The value-list record is expected only in the 2D documents.
        if (k.dimension == 2) {
            EXPECT_EQ(1, valueLists);
        }

        // What is computed rather than stored came back the same.
        ASSERT_EQ(a.LastIndex(), b.LastIndex());
        // The usage map is computed while compiling rather than stored, so equal maps show both
        // windows compiled the same letters.
        EXPECT_EQ(a.compileOptions.UsageMap, b.compileOptions.UsageMap);
        EXPECT_TRUE(b.IsLetterInUse(1)) << "A is used by the items";
        for (int n = 0; n <= a.LastIndex(); ++n) {
            for (int tree = 0; tree < kItemTreeCount; ++tree)
                EXPECT_TRUE(SameTree(a.Item(n).Trees[std::size_t(tree)].get(), b.Item(n).Trees[std::size_t(tree)].get()))
                    << "item " << n << " type " << a.Item(n).Type << " tree " << tree;
            EXPECT_EQ(a.Items().ItemColours[std::size_t(n)], b.Items().ItemColours[std::size_t(n)]);
            // The reopened window draws its item labels in the colours the reader gave the items.
            EXPECT_EQ(b.PaletteColour(b.Item(n).Pen.Colour).value, b.ItemLabelColour(n)) << "item " << n;
            EXPECT_EQ(a.Items().ItemNames[std::size_t(n)], b.Items().ItemNames[std::size_t(n)]);
            EXPECT_EQ(a.Items().ItemGroup[std::size_t(n)], b.Items().ItemGroup[std::size_t(n)]);
            // The first two bodies' velocities are rebuilt from their texts by TBodyPlotWin in
            // both windows and must agree bit for bit.
            if (a.Item(n).Type == kItemOrbital) {
                ASSERT_FALSE(b.bodyTables.empty());
                for (std::size_t body = 0; body < 2; ++body) {
                    const Vec3 va = a.Item(n).Points[72 + body], vb = b.Item(n).Points[72 + body];
                    EXPECT_TRUE(va.x == vb.x && va.y == vb.y && va.z == vb.z) << "the velocities read back exactly";
                }
            }
        }
        if (k.dimension == 2) {
            EXPECT_FALSE(b.restoredPolynomials.empty());
        }
        EXPECT_TRUE(b.HasBackground());
        EXPECT_EQ(1u, b.pictures.size());
        EXPECT_EQ(a.protection.Flags(), b.protection.Flags());
        EXPECT_EQ(a.engine.Params.values[1].re, b.engine.Params.values[1].re);
        // Only the complex-plane document carries an imaginary part of 0.5 on the second
        // parameter.
        EXPECT_EQ(k.complexPlane ? 0.5L : 0.0L, b.engine.Params.values[1].im);
        a.Destroy();
        b.Destroy();
    }
}

// ---------------------------------------------------------------- refusals

struct Snapshot {
    Bytes document;
    TFileMsgWin::Placement placement;
    FontTable fonts;
    std::array<std::uint32_t, kPaletteSize> palette;
    std::string name;
    bool named = false;
    bool modified = false;

    explicit Snapshot(TFilePlotWin& w) {
        PlotDocument doc;
        // Captures and writes the window's current document, so any change to items or sections
        // shows up as a byte difference.
        EXPECT_TRUE(CapturePlotDocument(w, w, doc));
        ByteWriter bytes;
        EXPECT_TRUE(WritePlotDocument(bytes, doc));
        document = bytes.data();
        placement = w.placement;
        fonts = w.fonts;
        palette = w.palette.Entries();
        name = w.DocumentName();
        named = w.IsNamed();
        modified = w.IsModified();
    }
    void ExpectSame(TFilePlotWin& w) const {
        // Takes a second snapshot now and compares it field by field with this one. Placement
        // compares x, y and width only.
        const Snapshot now(w);
        EXPECT_EQ(document, now.document) << test::FirstDifference(document, now.document);
        EXPECT_EQ(placement.x, now.placement.x);
        EXPECT_EQ(placement.y, now.placement.y);
        EXPECT_EQ(placement.width, now.placement.width);
        EXPECT_TRUE(fonts == now.fonts);
        EXPECT_EQ(palette, now.palette);
        EXPECT_EQ(name, now.name);
        EXPECT_EQ(named, now.named);
        EXPECT_EQ(modified, now.modified);
    }
};

// The window saves first, then is marked modified, so a refusal that reset the flag would be
// caught by the snapshot.
TEST(PlotFileWindows, ARefusedFileChangesNothingOfTheOpenDocument) {
    Windows t;
    const std::string good = t.dir.file("bueno.kx2");
    TFilePlotWin w;
    Fill(w, Rich());
    w.SetDocumentName(good);
    w.SetNamed(true);
    ASSERT_TRUE(w.SaveDocument());
    w.SetModified(true);

    // Files of another placement, other fonts and another palette, refused for what they are.
    PlotDocument other = Rich();
    other.header.left = 5;
    other.header.fonts.points[1] = 30;
    other.header.palette[3] = 0x00ABCDEF;
    ByteWriter plain;
    ASSERT_TRUE(WritePlotDocument(plain, other));
    Bytes newer = plain.data();
    // A 32-bit value of 56 at byte 4 stands for the newer version the first case expects to be
    // refused with 8.
    test::Put32(newer, 4, 56);
    Bytes oversized = plain.data();
    // A 16-bit value of 32001 at 18 bytes past the settings block gives the last index beyond
    // 32000 the fifth case names.
    test::Put16(oversized, kSettingsBlockBytes + 18, 32001);
    const Bytes truncated(plain.data().begin(), plain.data().end() - 700);
    // The same document marked as complex plane, which the real-plane window refuses with 6.
    other.complexPlane = true;
    other.settings.flags[kFlagRealPlane] = 0;
    ByteWriter complexFile;
    ASSERT_TRUE(WritePlotDocument(complexFile, other));
    PlotDocument solid = Rich(3);
    ByteWriter threeD;
    ASSERT_TRUE(WritePlotDocument(threeD, solid));

    struct Case {
        const char* what;
        Bytes bytes;
        int code;
    };
    const Case cases[] = {
        {"version 56", newer, 8},           {"a complex-plane document", complexFile.data(), 6},
        {"a 3D document", threeD.data(), 11}, {"a truncated file", truncated, 11},
        {"a last index beyond 32000", oversized, 11},
    };
    // Every case writes to the same path and takes a fresh snapshot right before loading.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = t.dir.file("malo.kx2");
        WriteBytes(path, c.bytes);
        const Snapshot before(w);
        const int cleared = w.cleared;
        EXPECT_EQ(c.code, w.LoadNamed(path));
        before.ExpectSame(w);
        // The clear counter must not move: a refused file is turned away before the open document
        // is emptied.
        EXPECT_EQ(cleared, w.cleared) << "the document was not even emptied";
    }
    // A file that does not exist is refused with the same code as a damaged one.
    EXPECT_EQ(11, w.LoadNamed(t.dir.file("no-existe.kx2")));
}

// ---------------------------------------------------------------- failed saves

TEST(PlotFileWindows, ASaveThatCannotBeCompletedShowsMessage12AndKeepsTheOldFile) {
    // The file is saved once without faults; its bytes are what every failed save must leave
    // behind.
    Windows t;
    const std::string path = t.dir.file("guardado.kx2");
    TFilePlotWin w;
    Fill(w, Rich());
    w.SetDocumentName(path);
    w.SetNamed(true);
    ASSERT_TRUE(w.SaveDocument());
    const Bytes old = FileBytes(path);

    struct Case {
        const char* what;
        std::function<void(TFilePlotWin&)> spoil;
    };
    // The first three cases break the document so the writer fails; the last three inject an errno
    // at one save step through the test hook.
    const Case cases[] = {
        {"a text beyond its field", [](TFilePlotWin& x) { x.Item(0).Texts[1] = std::string(300, 'x'); }},
        {"a velocity without an exact text",
         [](TFilePlotWin& x) {
             for (int n = 0; n <= x.LastIndex(); ++n)
                 if (x.Item(n).Type == kItemOrbital) x.Item(n).Points[72] = Vec3(1e-300L, 0, 0);
         }},
        {"an axis name beyond its field", [](TFilePlotWin& x) { x.render.axisNames[0] = std::string(25, 'a'); }},
        {"a disk full while writing",
         [](TFilePlotWin&) { SetSaveFaultForTesting([](TSaveStep s) { return s == TSaveStep::Write ? ENOSPC : 0; }); }},
        {"a sync that fails",
         [](TFilePlotWin&) { SetSaveFaultForTesting([](TSaveStep s) { return s == TSaveStep::SyncFile ? EIO : 0; }); }},
        {"a rename that fails",
         [](TFilePlotWin&) { SetSaveFaultForTesting([](TSaveStep s) { return s == TSaveStep::Rename ? EACCES : 0; }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh window for each case, so one spoiled document never reaches the next.
        TFilePlotWin x;  // shown: the message box needs its owner on the screen
        Open(x);
        Fill(x, Rich());
        x.SetDocumentName(path);
        x.SetNamed(true);
        x.SetModified(true);
        c.spoil(x);
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        EXPECT_FALSE(x.SaveDocument());
        // Cleared right after the save, so the fault never reaches later cases or other tests.
        SetSaveFaultForTesting({});
        const TShownDialog* box = driver.LastShown("OKMBOX");
        ASSERT_NE(nullptr, box);
        // Text field 231 of the message box holds the message shown for a save that failed.
        EXPECT_EQ("no se puede guardar el archivo", box->texts.at(231));
        // The old bytes stay in place, and the window stays modified because nothing was saved.
        EXPECT_EQ(old, FileBytes(path));
        EXPECT_TRUE(x.IsModified());
        x.Destroy();
    }
    std::size_t files = 0;
    // Counts every entry in the folder; only the saved file may remain, so no temporary file from
    // a failed save is left behind.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(t.dir.path())) ++files;
    EXPECT_EQ(1u, files) << "no temporary file is left behind";
}

// ---------------------------------------------------------------- older files and settings

TEST(PlotFileWindows, TheWindowTakesTheSettingsOfTheFile) {
    Windows t;
    const std::string path = t.dir.file("mano.kx2");
    // A hand-laid file of the current version; the values checked below are the ones that fixture
    // lays in.
    WriteBytes(path, test::HandLaidPlotFile(kProgramVersion));
    TFilePlotWin w;
    ASSERT_EQ(0, w.LoadNamed(path));
    EXPECT_EQ(4, w.numberFormat.decimals);
    EXPECT_EQ(8, w.numberFormat.width);
    EXPECT_EQ(9, w.axis.tickLength);
    EXPECT_EQ(31, w.axis.gridFlags);
    EXPECT_EQ(37, w.axis.suffixChar);
    EXPECT_EQ(1, w.axis.labelsWithAxesX);
    EXPECT_EQ(0, w.axis.plainIntervalY);
    EXPECT_EQ(1, w.view.logAxes);
    EXPECT_EQ(0.5L, w.view.centreX);
    EXPECT_EQ(1.2L, w.view.zoomFactor);
    EXPECT_EQ(500, w.integrals.IntegralSubdivisions[0]);
    EXPECT_EQ(Real(1) / 12, w.viewSpin.SightStep);
    EXPECT_EQ(157, w.animation.SliderUnits[7]);
    EXPECT_EQ(16, w.newItems.NewItemSettings[kNewFieldLength]);
    EXPECT_EQ(16, w.reopenedMask);
    EXPECT_EQ(2, w.newestOdeItems[0]);
    EXPECT_EQ(3, w.Item(0).Pen.Colour);
    EXPECT_EQ(1, w.Items().ItemGroup[0]);
    EXPECT_EQ("onda", w.Items().ItemNames[0]);
    EXPECT_TRUE(w.Item(0).Trees[1]) << "compiled after loading";
    EXPECT_TRUE(w.IsLetterInUse(1));
    // What the window does not hold itself it keeps for the next save.
    EXPECT_EQ(7, w.doc.settings.flags[14]);
    EXPECT_EQ(3.25L, w.doc.settings.reals[23]);
    EXPECT_EQ(892, w.doc.settings.words[kWordShadeRaster]);
}

// Reading a file swaps its document in whole: what the previous document had and the file has
// not is gone, and the window's document keeps no second copy of what went to the inventory, the
// canvas, the engine or the pictures.
TEST(PlotFileWindows, ReadingAFileSwapsInItsDocumentWithoutCopiesOfWhatLivesElsewhere) {
    Windows t;
    const std::string rich = t.dir.file("rico.kx2");
    const std::string bare = t.dir.file("simple.kx2");
    // The same rich document with no shadings, regions or sketch and a default map grid.
    PlotDocument plain = Rich();
    plain.shades.clear();
    plain.regions.clear();
    plain.sketch.clear();
    plain.mapGrid = MapGridSettings();
    ByteWriter plainBytes;
    ASSERT_TRUE(WritePlotDocument(plainBytes, plain));
    WriteBytes(bare, plainBytes.data());
    TFilePlotWin w;
    Fill(w, Rich());
    w.SetDocumentName(rich);
    w.SetNamed(true);
    ASSERT_TRUE(w.SaveDocument());

    // After any load the window's document keeps none of the parts that moved into the inventory,
    // the canvas, the engine or the pictures, and it stands at the program's version.
    auto expectOnlyWindowParts = [&w] {
        EXPECT_TRUE(w.doc.items.empty());
        EXPECT_TRUE(w.doc.names.empty());
        EXPECT_TRUE(w.doc.group.empty());
        EXPECT_TRUE(w.doc.userFunctions.empty());
        EXPECT_TRUE(w.doc.textLabels.empty());
        EXPECT_TRUE(w.doc.evaluatedLabels.empty());
        EXPECT_TRUE(w.doc.evaluatedTexts.empty());
        EXPECT_TRUE(w.doc.equationLabels.empty());
        EXPECT_TRUE(w.doc.pictures.empty());
        EXPECT_TRUE(w.doc.notebook.empty());
        EXPECT_EQ(kProgramVersion, w.doc.Version());
    };
    // Loading the bare file over the rich document must empty the sections the bare file lacks
    // rather than keep the old ones.
    ASSERT_EQ(0, w.LoadNamed(bare));
    expectOnlyWindowParts();
    EXPECT_EQ(plain.Count() - 1, w.LastIndex());
    EXPECT_EQ(MapGridSettings().LineCounts, w.doc.mapGrid.LineCounts);
    EXPECT_TRUE(w.doc.shades.empty());
    EXPECT_TRUE(w.doc.regions.empty());
    EXPECT_TRUE(w.doc.sketch.empty());

    // Loading the rich file again brings every section back, each with the fixture's count.
    ASSERT_EQ(0, w.LoadNamed(rich));
    expectOnlyWindowParts();
    const PlotDocument again = Rich();
    EXPECT_EQ(again.Count() - 1, w.LastIndex());
    EXPECT_EQ(again.shades.size(), w.doc.shades.size());
    EXPECT_EQ(again.regions.size(), w.doc.regions.size());
    EXPECT_EQ(again.sketch.size(), w.doc.sketch.size());
    EXPECT_EQ(again.mapGrid.LineCounts, w.doc.mapGrid.LineCounts);
    EXPECT_EQ(again.textLabels.size(), w.textLabels.size());
    EXPECT_EQ(again.userFunctions.size(), w.engine.UserFunctions.size());
}

TEST(PlotFileWindows, EquationLabelsOfOlderFilesTakeTheEquationFontAndTheirItemsColour) {
    Windows t;
    const std::string path = t.dir.file("viejo.kx2");
    // Version 44 is older than the one that stores an equation label's font, size and colour, so
    // the reader fills them in.
    WriteBytes(path, test::HandLaidPlotFile(44));
    TFilePlotWin w;
    ASSERT_EQ(0, w.LoadNamed(path));
    ASSERT_EQ(1u, w.equationLabels.size());
    const TextLabel& l = w.equationLabels[0];
    EXPECT_TRUE(l.font == w.fonts.fonts[2]);
    // The size field takes the equation font's point size after clamping to a label's range.
    EXPECT_EQ(ClampLabelPointSize(w.fonts.points[2]), l.sizeField);
    EXPECT_EQ(w.palette.PaletteColour(w.Item(0).Pen.Colour), l.colour);
    EXPECT_EQ(kNoEvaluatedText, l.evaluatedText);
}

// A false answer means the record was attached and reported; true means it was refused, both for a
// duplicate and for a missing item.
TEST(PlotFileWindows, AResultAttachedTwiceIsRefusedAndANewOneIsReported) {
    TBodyPlotWin w;
    Fill(w, Rich());
    const Real v[] = {0.5L, 0, 0, 0};
    // The first attachment of this result is new, so it is accepted and reported once.
    EXPECT_FALSE(w.AddItemDataRecord(1, 3, v, 1, "ra\xEDz"));
    EXPECT_EQ(1, w.dataChanges);
    // The same item, kind and values again are refused, and no second report follows.
    EXPECT_TRUE(w.AddItemDataRecord(1, 3, v, 1, "ra\xEDz"));
    EXPECT_EQ(1, w.dataChanges);
    // Item 99 does not exist in the rich document, so the record is refused.
    EXPECT_TRUE(w.AddItemDataRecord(99, 3, v, 1, "nada")) << "no such item";
}

}  // namespace
}  // namespace marlith
