// The 3D window's "&Ecua" commands through their entry dialogs as a user meets them (every example
// taken by a plain OK), the arrow length of a 3D system given with a letter, one redraw for a new
// point, the axes and axis names drawn at once by their commands, Enter in the modeless tool
// dialogs, and the observer clamp seen in the open observer dialog.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/random.h"
#include "document/core/item_kinds.h"
#include "document/core/record_codec.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/menu.h"
#include "plot3d/level_dialog.h"
#include "plot3d/level_window.h"
#include "plot3d/obs_dlg.h"
#include "plot3d/plot3_win.h"
#include "plot3d/riem3_dialog.h"
#include "plot3d/stereogram_dialog.h"
#include "tests/canvas/shown_window.h"
#include "tests/plot3d/plot3_test_window.h"
#include "tests/support/core/test_paths.h"

// Qt last: its keyword macros clash with names of the headers above.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace marlith {
namespace {
namespace cmd3 {

using TCmd3Win = test::TestPlot3Win;
using test::ColouredPixels;
using test::Differing;
using test::Display;
using test::Picture;

// ---- every "&Ecua" example through its dialog ----

struct EcuaCase {
    int command;
    int type;
    const char* dialog;
    const char* boxDialog;  // the item box dialog that follows, or null
};

// One command with its untouched example: OK (and OK in the item box dialog) makes the item.
void CheckEcuaExample(const EcuaCase& c) {
    SCOPED_TRACE(c.dialog + std::string(" by command ") + std::to_string(c.command));
    test::ShownWindow<TCmd3Win> shown;
    TCmd3Win& w = shown.w;
    shown.w.RandomNumber = [] { return 7; };
    TDialogDriver d;
    d.Expect(c.dialog).Press(IDOK);
    if (c.boxDialog) d.Expect(c.boxDialog).Press(IDOK);
    w.ProcessCommand(c.command);
    EXPECT_TRUE(d.Unexpected().empty()) << (d.Unexpected().empty() ? "" : d.Unexpected().front());
    const TShownDialog* entry = d.LastShown(c.dialog);
    ASSERT_NE(nullptr, entry);
    EXPECT_FALSE(entry->stayedOpen);
    ASSERT_EQ(0, w.LastIndex());
    const PlotItem& it = w.Item(0);
    EXPECT_EQ(c.type, it.Type);
    // Every text field showed the example text its slot holds; the required ones are filled.
    const ItemKind* kind = FindItemKind(c.type);
    ASSERT_NE(nullptr, kind);
    for (const TextField& f : kind->fields) {
        SCOPED_TRACE(f.id);
        ASSERT_TRUE(entry->texts.count(f.id));
        if (f.rule == TextRule::Restriction || f.rule == TextRule::Arrow || f.rule == TextRule::ShownOnly) continue;
        EXPECT_FALSE(entry->texts.at(f.id).empty());
        EXPECT_EQ(entry->texts.at(f.id), it.Texts[std::size_t(f.text)]);
    }
    if (c.type == kItemOdeSystem3D || c.type == kItemRecursion3D) return;  // drawn from its solutions
    // The item's ink: what the picture gains with it shown (a point is one small dot).
    const std::vector<std::uint32_t> with = Picture(w);
    w.Item(0).Shown = 0;
    const int ink = Differing(with, Picture(w));
    w.Item(0).Shown = 1;
    EXPECT_GT(ink, c.type == kItemPoint3D ? 3 : 20);
}

// Every "&Ecua" command of the 3D window with its item kind, its entry dialog and the box dialog
// that follows it, if any.
const EcuaCase kEcuaCases[] = {
    {kCmExplicitSurface, kItemExplicitSurface, "EQUA301", nullptr},
    {kCmCylindricalSurface, kItemCylindrical, "EQUA302", nullptr},
    {kCmParametricSurface, kItemParametricSurface, "EQUA303", nullptr},
    {kCmSpaceCurve, kItemSpaceCurve, "EQUA304", nullptr},
    {kCmImplicitSurface, kItemImplicitSurface, "EQUA305", "AUTOBOXb"},
    {kCmTube, kItemTube, "EQUA306", nullptr},
    {kCmSpaceSegment, kItemSpaceSegment, "EQUA308", nullptr},
    {kCmPointCartesian, kItemPoint3D, "EQUA309", nullptr},
    {kCmPointCylindrical, kItemPoint3D, "EQUA309", nullptr},
    {kCmPointSpherical, kItemPoint3D, "EQUA309", nullptr},
    {kCmOdeSystem, kItemOdeSystem3D, "EQUA310", "AUTOBOXb"},
    {kCmRecursion3D, kItemRecursion3D, "EQUA312", "AUTOBOXb"},
    {kCmPlane, kItemPlane, "EQUA315", nullptr},
    {kCmSphericalSurface, kItemSpherical, "EQUA316", nullptr},
    {kCmIntrinsicCurve, kItemIntrinsic3D, "EQUA325", nullptr},
};

TEST(Ecua3D, EveryExampleIsTakenByAPlainOkAndDrawn) {
    for (const EcuaCase& c : kEcuaCases) CheckEcuaExample(c);
}

// Record offsets of what reading a document sets again.
constexpr std::size_t kOpt58Offset = 58;
constexpr std::size_t kBoxOffset = 161;  // BoxMin and BoxMax, 30 bytes each
constexpr std::size_t kBoxBytes = 60;

// Every example in one document: saved, opened in another window and saved again, the file keeps
// its bytes, but for what reading sets again (implicit surfaces' Opt58, the items' boxes).
TEST(Ecua3D, EveryKindKeepsItsBytesThroughOpenAndSave) {
    test::ShownWindow<TCmd3Win> shown;
    TCmd3Win& w = shown.w;
    w.RandomNumber = [] { return 7; };
    TDialogDriver d;
    for (const EcuaCase& c : kEcuaCases) {
        // One point form stands for the three.
        if (c.command == kCmPointCartesian || c.command == kCmPointCylindrical) continue;
        SCOPED_TRACE(c.dialog);
        d.Expect(c.dialog).Press(IDOK);
        if (c.boxDialog) d.Expect(c.boxDialog).Press(IDOK);
        w.ProcessCommand(c.command);
        ASSERT_EQ(c.type, w.Item(w.LastIndex()).Type);
    }
    test::TempDir dir;
    const std::string first = dir.file("todos.kx3"), second = dir.file("otra.kx3");
    d.Expect("FILESAVE").SetText(kFileNameField, first).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
    test::ShownWindow<TCmd3Win> other;
    d.Expect("FILEOPEN").SetText(kFileNameField, first).Press(IDOK);
    ASSERT_TRUE(other.w.ProcessCommand(kCmFileOpen));
    ASSERT_EQ(w.LastIndex(), other.w.LastIndex());
    d.Expect("FILESAVE").SetText(kFileNameField, second).Press(IDOK);
    ASSERT_TRUE(other.w.ProcessCommand(kCmFileSaveAs));
    EXPECT_TRUE(d.Unexpected().empty()) << (d.Unexpected().empty() ? "" : d.Unexpected().front());
    int normalised = 0;
    for (int n = 0; n <= w.LastIndex(); ++n) {
        ByteWriter x, y;
        WritePlotItemRecord(x, w.Item(n), false);
        WritePlotItemRecord(y, other.w.Item(n), false);
        for (std::size_t k = 0; k < x.size(); ++k) {
            if (x.data()[k] == y.data()[k]) continue;
            // Reading marks implicit surfaces (Opt58) and finds every item's box again, unpadded.
            if ((w.Item(n).Type == kItemImplicitSurface && k == kOpt58Offset && y.data()[k] == 1) ||
                (k >= kBoxOffset && k < kBoxOffset + kBoxBytes)) {
                ++normalised;
                continue;
            }
            ADD_FAILURE() << "item " << n << " (type " << w.Item(n).Type << "), record byte " << k << ": "
                          << int(x.data()[k]) << " becomes " << int(y.data()[k]);
        }
    }
    const std::string a = test::ReadText(first), b = test::ReadText(second);
    ASSERT_EQ(a.size(), b.size());
    int differing = 0;
    for (std::size_t k = 0; k < a.size(); ++k) differing += a[k] != b[k];
    EXPECT_EQ(normalised, differing);
    // Read once, the document keeps its bytes.
    test::ShownWindow<TCmd3Win> third;
    d.Expect("FILEOPEN").SetText(kFileNameField, second).Press(IDOK);
    ASSERT_TRUE(third.w.ProcessCommand(kCmFileOpen));
    d.Expect("FILESAVE").SetText(kFileNameField, dir.file("tercera.kx3")).Press(IDOK);
    ASSERT_TRUE(third.w.ProcessCommand(kCmFileSaveAs));
    EXPECT_TRUE(d.Unexpected().empty());
    EXPECT_TRUE(b == test::ReadText(dir.file("tercera.kx3")));
}

TEST(Ecua3D, TheSphereAndTheSegmentShowTheirExampleInTheirOwnFields) {
    test::ShownWindow<TCmd3Win> shown;
    TCmd3Win& w = shown.w;
    TDialogDriver d;
    d.Expect("EQUA316").Press(IDOK);
    d.Expect("EQUA308").Press(IDOK);
    w.ProcessCommand(kCmSphericalSurface);
    w.ProcessCommand(kCmSpaceSegment);
    const TShownDialog* sphere = d.LastShown("EQUA316");
    const TShownDialog* segment = d.LastShown("EQUA308");
    ASSERT_TRUE(sphere && segment);
    EXPECT_EQ("1.0+0.25sin(3u)", sphere->texts.at(214));
    const char* ends[] = {"2.54", "1.732", "2.718", "1.618", "3.142", "0.577"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(ends[k], segment->texts.at(211 + k)) << 211 + k;
    ASSERT_EQ(1, w.LastIndex());
    // The segment's far end is (d, e, f): its box reaches e = 3.142 in y.
    EXPECT_GE(double(w.Item(1).BoxMax.y), 3.142);
    EXPECT_LE(double(w.Item(1).BoxMin.z), 0.577);
}

// ---- the 3D system's arrow length with a letter ----

// The length is kept in tenths of a pixel; the letter gets a tenth of that, the length typed.
TEST(Ecua3D, AnArrowLengthWithALetterSetsThatLetterToIt) {
    test::ShownWindow<TCmd3Win> shown;
    TCmd3Win& w = shown.w;
    TDialogDriver d;
    d.Expect("EQUA310").SetText(225, "20@A").Press(IDOK);
    d.Expect("AUTOBOXb").Press(IDOK);
    w.ProcessCommand(kCmOdeSystem);
    ASSERT_EQ(0, w.LastIndex());
    EXPECT_EQ(1, w.Item(0).Mode32);
    EXPECT_EQ(200, w.Item(0).FieldLength);  // tenths
    EXPECT_EQ(20.0L, w.engine.GetParam(1));
    // Without a letter no parameter changes.
    d.Expect("EQUA310").SetText(225, "30").Press(IDOK);
    d.Expect("AUTOBOXb").Press(IDOK);
    w.ProcessCommand(kCmOdeSystem);
    ASSERT_EQ(1, w.LastIndex());
    EXPECT_EQ(20.0L, w.engine.GetParam(1));
    EXPECT_EQ(300, w.Item(1).FieldLength);
}

// ---- a new point: the axes first, one drawing ----

TEST(Ecua3D, TheFirstPointSwitchesTheAxesOnAndIsDrawnOnce) {
    test::ShownWindow<TCmd3Win> shown;
    TCmd3Win& w = shown.w;
    ASSERT_FALSE(w.AxesShown());
    TDialogDriver d;
    // Cancelled: no item, the axes as they were.
    d.Expect("EQUA309").Press(IDCANCEL);
    w.ProcessCommand(kCmPointCartesian);
    EXPECT_EQ(-1, w.LastIndex());
    EXPECT_FALSE(w.AxesShown());
    w.scenes = 0;
    d.Expect("EQUA309").Press(IDOK);
    w.ProcessCommand(kCmPointCartesian);
    ASSERT_EQ(0, w.LastIndex());
    EXPECT_TRUE(w.AxesShown());
    EXPECT_TRUE(w.GetMenu().IsChecked(kCmToggleAxes));
    EXPECT_EQ(1, w.scenes);
    // The point's box was taken with the axes on: it reaches the origin.
    EXPECT_LE(double(w.Item(0).BoxMin.x), 0);
    // A second point: one drawing again.
    w.scenes = 0;
    d.Expect("EQUA309").Press(IDOK);
    w.ProcessCommand(kCmPointSpherical);
    EXPECT_EQ(1, w.LastIndex());
    EXPECT_EQ(1, w.scenes);
}

// ---- the axes and their names drawn at once ----

TEST(Axes3D, CtrlEAndTheAxisNamesChangeThePictureAtOnce) {
    test::ShownWindow<TCmd3Win> shown;
    TCmd3Win& w = shown.w;
    test::AddItemThroughItsDialog(w, "EQUA304", kCmSpaceCurve);
    ASSERT_EQ(0, w.LastIndex());
    ProcessPendingEvents();
    ASSERT_FALSE(w.AxesShown());
    const std::vector<std::uint32_t> without = Display(w);
    ASSERT_FALSE(without.empty());
    // Ctrl+E as the user types it: the axes are in the picture before any later paint.
    QKeyEvent ctrlE(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier, "\x05");
    QApplication::sendEvent(w.Widget(), &ctrlE);
    ASSERT_TRUE(w.AxesShown());
    const std::vector<std::uint32_t> with = Display(w);
    EXPECT_GT(Differing(without, with), 100);
    // "Most&rar etiquetas" switched on adds the names at once.
    if (w.axis.labels) {
        w.ProcessCommand(kCmShowAxisNames);
        ProcessPendingEvents();
    }
    const std::vector<std::uint32_t> unnamed = Display(w);
    w.ProcessCommand(kCmShowAxisNames);
    ASSERT_TRUE(w.axis.labels);
    EXPECT_GT(Differing(unnamed, Display(w)), 10);
    // Ctrl+E again: after the next paint the picture is the one without axes.
    QApplication::sendEvent(w.Widget(), &ctrlE);
    ProcessPendingEvents();
    EXPECT_FALSE(w.AxesShown());
    EXPECT_EQ(0, Differing(without, Display(w)));
}

// ---- Enter in the modeless tool dialogs ----

void PressEnterIn(TDialog& d, int editId, const std::string& text) {
    d.SetItemText(editId, text);
    QLineEdit* edit = nullptr;
    for (QLineEdit* e : d.Widget()->findChildren<QLineEdit*>())
        if (e->text() == QString::fromStdString(text)) edit = e;
    ASSERT_NE(nullptr, edit);
    edit->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(edit, &press);
}

TEST(ToolDialogs3D, EnterInTheStereogramAndDoubleIntegralDialogsDoesNothing) {
    test::ShownWindow<TCmd3Win> shown;
    TCmd3Win& w = shown.w;
    TDialogDriver driver;
    driver.Expect("EQUA301").Press(IDOK);
    w.ProcessCommand(kCmExplicitSurface);
    ASSERT_EQ(0, w.LastIndex());

    w.ProcessCommand(kCmStereograms);
    TRDSDlg* rds = w.integralTools.StereogramDialog;
    ASSERT_NE(nullptr, rds);
    const std::int16_t density = w.Settings3.stereogramDensity;
    PressEnterIn(*rds, kRdsDensity, "33");
    EXPECT_EQ(density, w.Settings3.stereogramDensity);
    EXPECT_EQ(0, w.Item(0).Stereogram);
    EXPECT_TRUE(rds->IsVisible());
    rds->PressButton(kRdsDraw);
    EXPECT_EQ(33, w.Settings3.stereogramDensity);

    w.ProcessCommand(kCmIntegrateXY);
    TRiem3Dlg* riem = w.integralTools.DoubleIntegralDialogs[kRiem3Integral];
    ASSERT_NE(nullptr, riem);
    PressEnterIn(*riem, kRiem3FirstCount, "4");
    EXPECT_EQ("", riem->GetItemText(kRiem3Result));
    EXPECT_TRUE(riem->IsVisible());
    riem->PressButton(kRiem3Value);
    EXPECT_NE("", riem->GetItemText(kRiem3Result));
    EXPECT_TRUE(driver.Unexpected().empty());
}

// ---- the observer clamp shown in the open observer dialog ----

TEST(Observer3D, TheOpenObserverDialogFollowsTheClampOfANewImplicitSurface) {
    test::ShownWindow<TCmd3Win> shown;
    TCmd3Win& w = shown.w;
    w.ProcessCommand(kCmObserverDialog);
    ASSERT_NE(nullptr, w.ObserverDialog);
    TObsDlg& obs = *w.ObserverDialog;
    ASSERT_TRUE(obs.IsVisible());
    // An observer inside the box's surroundings, as a stored document can leave it.
    w.Observer = Vec3(1.5L, 1.5L, 3);
    obs.ShowObserver();
    ASSERT_EQ(1.5, std::stod(obs.GetItemText(211)));
    TDialogDriver d;
    d.Expect("EQUA305").Press(IDOK);
    d.Expect("AUTOBOXb").Press(IDCANCEL);  // the box dialog leaves the scene box alone
    w.ProcessCommand(kCmImplicitSurface);
    ASSERT_EQ(0, w.LastIndex());
    EXPECT_NE(1.5L, w.Observer.x);
    EXPECT_NEAR(double(w.Observer.x), std::stod(obs.GetItemText(211)), 1e-9 * std::fabs(double(w.Observer.x)));
    EXPECT_NEAR(double(w.Observer.z), std::stod(obs.GetItemText(213)), 1e-9 * std::fabs(double(w.Observer.z)));
}

// ---- level curves kept with the surface ----

int CountRecords(const PlotItem& it) {
    int n = 0;
    for (const InitialPoint* r = it.SubCurves.get(); r; r = r->Next) ++n;
    return n;
}

// Pixels that the level records at height `z` add to the picture: the picture as it is against
// the picture with those records moved far away from everything.
int PixelsOfLevel(TPlot3Win& w, const std::vector<std::uint32_t>& now, Real z) {
    std::vector<std::pair<InitialPoint*, Vec3>> moved;
    for (InitialPoint* r = w.Item(0).SubCurves.get(); r; r = r->Next)
        if (std::fabs(double(r->Start.z - z)) < 1e-9) {
            moved.push_back({r, r->Start});
            r->Start = Vec3(1e6L, 1e6L, 1e6L);
        }
    EXPECT_FALSE(moved.empty());
    const int n = Differing(now, Picture(w));
    for (auto& [r, start] : moved) r->Start = start;
    return n;
}

// The plane z = 0.3x over [-1, 1] x [-1, 1]: its level 0.33 is the line x = 1.1, outside the
// surface but inside the margin of its box; its level 0.165 is the line x = 0.55 on it.
TEST(LevelCurves3D, KeptLevelCurvesStayOnTheSurfaceAndAreSavedWithIt) {
    SeedRandom(11);  // the search's points
    test::TempDir dir;
    const std::string file = dir.file("niveles.kx3");
    int records = 0;
    {
        test::ShownWindow<TCmd3Win> shown;
        TCmd3Win& w = shown.w;
        TDialogDriver d;
        d.Expect("EQUA301")
            .SetText(213, "0.3x")
            .SetText(221, "-1")
            .SetText(223, "1")
            .SetText(222, "-1")
            .SetText(224, "1")
            .Press(IDOK);
        w.ProcessCommand(kCmExplicitSurface);
        ASSERT_EQ(0, w.LastIndex());
        ASSERT_GT(double(w.Item(0).BoxMax.x), 1.1);  // the box keeps a margin
        const std::vector<std::uint32_t> bare = Picture(w);
        w.OpenLevelDialog(0);
        TLevelDlg* levels = w.levelTools.LevelDialog;
        ASSERT_NE(nullptr, levels);
        levels->SetItemText(kLevelLower, "0.165");
        levels->SetItemText(kLevelCurrent, "0.165");
        levels->SetItemText(kLevelUpper, "0.33");
        levels->SetItemText(kLevelCount, "2");
        levels->PressButton(kCmLevelAuto);
        records = CountRecords(w.Item(0));
        ASSERT_GE(records, 2);
        levels->PressButton(IDOK);  // "conservar cambios"
        const std::vector<std::uint32_t> kept = Picture(w);
        EXPECT_GT(Differing(bare, kept), 5);  // the line on the surface is drawn
        EXPECT_EQ(0, PixelsOfLevel(w, kept, 0.33L));
        d.Expect("FILESAVE").SetText(kFileNameField, file).Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
        EXPECT_TRUE(d.Unexpected().empty());
    }
    // Read again: the same records, drawn on the surface only.
    test::ShownWindow<TCmd3Win> shown;
    TCmd3Win& w = shown.w;
    TDialogDriver d;
    d.Expect("FILEOPEN").SetText(kFileNameField, file).Press(IDOK);
    w.ProcessCommand(kCmFileOpen);
    ProcessPendingEvents();
    EXPECT_TRUE(d.Unexpected().empty());
    ASSERT_EQ(0, w.LastIndex());
    EXPECT_EQ(records, CountRecords(w.Item(0)));
    const std::vector<std::uint32_t> read = Picture(w);
    EXPECT_GT(PixelsOfLevel(w, read, 0.165L), 5);
    EXPECT_EQ(0, PixelsOfLevel(w, read, 0.33L));
}

// The surface z = 4 - x^2 - y^2 typed into a new window, and its level plotter shown by "ver todos"
// in the level values dialog, after the events that show it.
TLevelWin* ShowLevelPlotterOfAParaboloid(TCmd3Win& w, TDialogDriver& d) {
    d.Expect("EQUA301").SetText(213, "4-xx-yy").Press(IDOK);
    w.ProcessCommand(kCmExplicitSurface);
    EXPECT_EQ(0, w.LastIndex());
    w.OpenLevelDialog(0);
    TLevelDlg* levels = w.levelTools.LevelDialog;
    if (!levels) {
        ADD_FAILURE() << "no level values dialog";
        return nullptr;
    }
    levels->PressButton(kCmLevelViewAll);  // "ver todos"
    TLevelWin* plotter = w.levelTools.LevelPlotter;
    if (!plotter) ADD_FAILURE() << "no level plotter";
    ProcessPendingEvents();
    return plotter;
}

// A window showing that surface's level plotter.
class ParaboloidLevelPlotter : public ::testing::Test {
protected:
    void SetUp() override {
        plotter = ShowLevelPlotterOfAParaboloid(w, d);
        ASSERT_NE(nullptr, plotter);
    }
    // The plotter's view holds the surface's box in x and y at the window's size: the whole box
    // with a margin of 6% at top and bottom, nothing cut off.
    void ExpectTheViewFitsTheSurface() {
        const PlotItem& it = w.Item(0);
        const ViewBox2D& c = plotter->view.corners;
        EXPECT_NEAR(double(c.yHigh - c.yLow), 1.06 * double(it.BoxMax.y - it.BoxMin.y), 1e-6);
        EXPECT_NEAR(double(c.yHigh + c.yLow), double(it.BoxMax.y + it.BoxMin.y), 1e-6);
        EXPECT_LE(double(c.xLow), double(it.BoxMin.x));
        EXPECT_GE(double(c.xHigh), double(it.BoxMax.x));
    }
    test::ShownWindow<TCmd3Win> shown;
    TCmd3Win& w = shown.w;
    TDialogDriver d;
    TLevelWin* plotter = nullptr;
};

// The level plotter opened from the level values dialog shows its axes with their numbers, and its
// view fits the surface once the window has its size.
TEST_F(ParaboloidLevelPlotter, TheLevelPlotterShowsItsAxesAndNumbers) {
    ExpectTheViewFitsTheSurface();  // at the window's own size
    EXPECT_EQ(1, plotter->axis.axes);
    EXPECT_NE(0, plotter->axis.scaleFlags);
    // Black pixels: the two axes across the picture and the numbers beside them.
    TMemoryBitmap bmp(plotter->areaWidth, plotter->areaHeight);
    {
        TDC dc(bmp);
        ASSERT_TRUE(plotter->DrawPlotToBitmap(&dc));
    }
    int black = 0;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x) black += (bmp.Pixel(x, y).value & 0xffffff) == 0 ? 1 : 0;
    EXPECT_GT(black, bmp.Width() + bmp.Height() / 2);
    EXPECT_TRUE(d.Unexpected().empty());
}

// A level plotter fitted while hidden (as one the window system sizes only once it is shown) fits
// its view again at the size it then gets. Here the user closed the plotter, "ver todos" fits and
// shows it again, and it gets a wide shape before its first paint; the surface it shows is the
// last item of the inventory.
TEST_F(ParaboloidLevelPlotter, AHiddenLevelPlotterFitsItsViewAgainAtTheSizeItGets) {
    TLevelDlg* levels = w.levelTools.LevelDialog;
    plotter->Widget()->close();
    ProcessPendingEvents();
    ASSERT_FALSE(plotter->IsVisible());
    levels->PressButton(kCmLevelViewAll);
    ASSERT_TRUE(plotter->IsVisible());
    plotter->SetClientSize(TSize(640, 300));
    ProcessPendingEvents();
    ASSERT_EQ(640, plotter->areaWidth);
    ExpectTheViewFitsTheSurface();  // at the new shape
    EXPECT_TRUE(d.Unexpected().empty());
}

}  // namespace cmd3
}  // namespace
}  // namespace marlith
