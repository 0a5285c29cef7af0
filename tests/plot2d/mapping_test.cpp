// The mapping pair opened by the frame: the grid, the mapping items and the range window's fit,
// views set by hand, items left out of the range window, points the map refuses, the grid dialog,
// the reports, the series items and the pair's documents.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/caption_frame.h"
#include "analysis/ivp_dialogs.h"
#include "document/core/initial_point.h"
#include "document/core/map_programs.h"
#include "document/core/plot_file.h"
#include "document/core/record_codec.h"
#include "document/core/sketch.h"
#include "document/entry_dialog.h"
#include "document/settings_dialog.h"
#include "platform/application.h"
#include "platform/core/config_folder.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/menu.h"
#include "plot2d/mapping/map2_win.h"
#include "resources/core/resources.h"
#include "shell/colour_win.h"
#include "shell/companions.h"
#include "shell/core/settings_block.h"
#include "shell/frame.h"
#include "shell/recent_lists.h"
#include "shell/slots.h"
#include "shell/text_win.h"
#include "plot2d/mapping/map2_rows.h"
#include "tests/canvas/core/recording_surface.h"
#include "tests/document/animation_support.h"
#include "tests/document/colour_clicks.h"
#include "tests/document/installed_companions.h"
#include "tests/plot2d/export_readers.h"
#include "tests/plot2d/mapping_pair.h"
#include "tests/plot2d/scene_pixels.h"
#include "tests/support/core/test_paths.h"

// Qt last: its keyword macros must not reach the program's headers.
#include <QWidget>
#include <QWindow>

#include "tests/platform/waiting_dialog.h"

namespace marlith {
namespace {

using Pair = test::MappingPair;

bool Enabled(TWindow& w, int id) {
    TCommandEnabler ce(id);
    w.EnableCommand(ce);
    return ce.Enabled();
}

// The smaller half extent of a window's view.
Real HalfExtent(const TMap2Win& w) { return std::min(w.view.halfWidth, w.view.halfHeight); }

// Pixels of the scene of `w` that differ from its top left corner.
int InkOf(TMap2Win& w) {
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    TDC dc(bmp);
    const TColor paper = bmp.Pixel(0, 0);
    w.DrawScene(dc);
    int ink = 0;
    for (int y = 0; y < w.areaHeight; ++y)
        for (int x = 0; x < w.areaWidth; ++x) ink += bmp.Pixel(x, y) != paper;
    return ink;
}

TEST(MappingPair, TheFrameOpensADomainWithItsGridAndARangeWindowLinkedToIt) {
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.d);
    ASSERT_NE(nullptr, p.r);
    EXPECT_EQ(p.d, p.r->partners.DomainWindow);
    EXPECT_EQ("dominio1.maz", p.d->DocumentName());
    EXPECT_EQ("dom2.ini", p.d->settingsFileName);
    EXPECT_EQ(res::LoadString(273), p.d->FileData().filter);
    EXPECT_EQ("rango [dominio1]", p.r->GetCaption());
    // Both windows show the domain's inventory: the two grid items, not listed.
    ASSERT_EQ(1, p.d->LastIndex());
    EXPECT_EQ(1, p.r->LastIndex());
    EXPECT_EQ(&p.d->Item(0), &p.r->Item(0));
    EXPECT_EQ(kItemParametric, p.d->Item(0).Type);
    EXPECT_EQ("k", p.d->Item(0).Texts[0]);
    EXPECT_FALSE(p.d->IsListedItem(0));
    EXPECT_EQ(-1, p.d->doc.activeMapItem);
    // The domain view: the grid -5..5 and 3 % on each side.
    EXPECT_EQ(0, p.d->view.centreX);
    EXPECT_EQ(0, p.d->view.centreY);
    EXPECT_NEAR(5.3, double(HalfExtent(*p.d)), 1e-12);
    EXPECT_EQ(125, p.d->mouseMode);
    // Commands per plane.
    EXPECT_TRUE(Enabled(*p.d, kCmMapNewZ));
    EXPECT_FALSE(Enabled(*p.d, kCmMapNewXY));
    EXPECT_TRUE(p.d->GetMenu().HasItem(kCmMapComplexPoint));
    EXPECT_TRUE(Enabled(*p.d, kCmMapSeries));
    EXPECT_FALSE(Enabled(*p.d, kCmMapTable));
    EXPECT_TRUE(driver.Unexpected().empty());

    Pair xy(false);
    ASSERT_NE(nullptr, xy.d);
    EXPECT_EQ("dominio1.ma2", xy.d->DocumentName());
    EXPECT_TRUE(Enabled(*xy.d, kCmMapNewXY));
    EXPECT_FALSE(Enabled(*xy.d, kCmMapNewZ));
    EXPECT_FALSE(xy.d->GetMenu().HasItem(kCmMapComplexPoint));
    EXPECT_FALSE(Enabled(*xy.d, kCmMapSeries));
}

TEST(MappingPair, ANewMapIsActiveInBothWindowsAndTheRangeWindowFitsTheImageOfTheGrid) {
    TDialogDriver driver;
    Pair p(false);
    ASSERT_NE(nullptr, p.r);
    const int first = p.NewMap(driver, "2x-y", "x+y");
    ASSERT_EQ(2, first);
    EXPECT_EQ(kItemPlaneMap, p.d->Item(2).Type);
    EXPECT_EQ("2x-y", p.d->Item(2).Texts[0]);
    EXPECT_TRUE(p.d->IsListedItem(2));
    EXPECT_EQ(2, p.d->doc.activeMapItem);
    EXPECT_EQ(2, p.r->doc.activeMapItem);
    EXPECT_TRUE(Enabled(*p.d, kCmMapTable));
    // The image of the lattice -5..5: u = 2x - y in -15..15, v = x + y in -10..10.
    EXPECT_NEAR(0, double(p.r->view.centreX), 1e-12);
    EXPECT_NEAR(0, double(p.r->view.centreY), 1e-12);
    EXPECT_GE(p.r->view.halfWidth, 0.53L * 30 - 1e-9L);
    EXPECT_GE(p.r->view.halfHeight, 0.53L * 20 - 1e-9L);
    EXPECT_NEAR(0.53 * 30, double(std::min(p.r->view.halfWidth, p.r->view.halfHeight * 30 / 20)), 1e-9);
    // The range window maps points through it.
    Vec2 q(1, 2);
    EXPECT_TRUE(p.r->MapThrough(q));
    EXPECT_EQ(0, q.x);
    EXPECT_EQ(3, q.y);

    // A second map becomes the active one; "activo" with the first alone takes it back and refits.
    const int second = p.NewMap(driver, "x", "y");
    ASSERT_EQ(3, second);
    EXPECT_EQ(3, p.r->doc.activeMapItem);
    p.d->SelectMapItems(0, {2});
    EXPECT_EQ(2, p.r->doc.activeMapItem);
    EXPECT_NEAR(0.53 * 30, double(std::min(p.r->view.halfWidth, p.r->view.halfHeight * 30 / 20)), 1e-9);
    // Deleting the active map: none is active, the range window shows the items where they are.
    p.d->SelectMapItems(-1, {});
    EXPECT_EQ(-1, p.r->doc.activeMapItem);
    q = Vec2(1, 2);
    EXPECT_TRUE(p.r->MapThrough(q));
    EXPECT_EQ(1, q.x);
    EXPECT_EQ(2, q.y);

    // Cancel leaves the document as it was.
    driver.Expect("EQUA402").Press(IDCANCEL);
    p.d->ProcessCommand(kCmMapNew);
    EXPECT_EQ(3, p.d->LastIndex());
    EXPECT_TRUE(driver.Unexpected().empty());

    // A constant map: a range view of half extent 0.53 about the constant.
    p.NewMap(driver, "2", "1");
    EXPECT_NEAR(2, double(p.r->view.centreX), 1e-12);
    EXPECT_NEAR(1, double(p.r->view.centreY), 1e-12);
    EXPECT_NEAR(0.53, double(HalfExtent(*p.r)), 1e-12);
}

TEST(MappingPair, AViewChangedByHandIsNotedAndFillingTheRangeWindowClearsIt) {
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.r);
    p.NewMap(driver, "zz");
    EXPECT_EQ(0, p.d->storedViews.MapViewOption);
    for (TMap2Win* w : {static_cast<TMap2Win*>(p.d), static_cast<TMap2Win*>(p.r)}) {
        p.d->storedViews.MapViewOption = 0;
        w->ZoomByFactor(false);
        EXPECT_EQ(1, p.d->storedViews.MapViewOption);
    }
    // While the view is set by hand, a new map fits the image of the domain's visible rectangle.
    p.d->SetViewCentreWidth(0, 0, 1);
    const Real h = p.d->view.halfHeight;
    p.NewMap(driver, "z");
    EXPECT_NEAR(0.53 * 2 * 1, double(p.r->view.halfWidth > p.r->view.halfHeight * 1 / h ? p.r->view.halfWidth
                                                                                       : p.r->view.halfWidth),
                1);
    EXPECT_LT(p.r->view.halfWidth, 3);
    // "Llenar ventana" in the range window: by hand no more, the image of the grid again.
    EXPECT_TRUE(p.r->ProcessCommand(kCmMapFillRange));
    EXPECT_EQ(0, p.d->storedViews.MapViewOption);
    EXPECT_NEAR(5.3, double(HalfExtent(*p.r)), 1e-9);
    // The range window's view is kept in the domain's document.
    EXPECT_EQ(p.r->view.halfWidth, p.d->storedViews.RangeView[2]);
}

TEST(MappingPair, ActivoLeavesAnItemOutOfTheRangeWindowAndKeepsItsWebSteps) {
    TDialogDriver driver;
    Pair p(false);
    ASSERT_NE(nullptr, p.r);
    for (int g : {0, 1}) p.d->Item(g).Shown = 0;
    p.NewMap(driver, "x", "y");
    ASSERT_TRUE(p.d->AddItem(kItemExplicit, -5, 5, "", "x/2"));
    const int n = p.d->LastIndex();
    p.d->Item(n).Shown = 1;
    p.d->Item(n).Count34 = 5000;  // web steps beyond what the old +30000 mark could hold
    p.d->CompileItem(n);
    InkOf(*p.r);
    const int shown = InkOf(*p.r);
    EXPECT_GT(shown, 100);
    p.d->SelectMapItems(1, {n});
    EXPECT_EQ(1, p.d->Item(n).MapExcluded);
    EXPECT_EQ(5000, p.d->Item(n).Count34);
    EXPECT_EQ(0, InkOf(*p.r));
    EXPECT_GT(InkOf(*p.d), 100);  // still drawn in the domain window
    p.d->SelectMapItems(1, {n});
    EXPECT_EQ(0, p.d->Item(n).MapExcluded);
    EXPECT_EQ(shown, InkOf(*p.r));
}

TEST(MappingPair, WhereTheMapFailsTheRangeMarkerHidesAndASketchStrokeBreaks) {
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.r);
    p.NewMap(driver, "1/z");
    p.r->SetCursorImage(Vec2(2, 0), true);
    EXPECT_TRUE(p.r->mapCursor.CursorShown);
    EXPECT_NEAR(0.5, double(p.r->mapCursor.CursorPoint.x), 1e-15);
    p.r->SetCursorImage(Vec2(0, 0), true);
    EXPECT_FALSE(p.r->mapCursor.CursorShown);

    // A stroke through 0 becomes two strokes in the range window.
    p.d->doc.sketch = {SketchStartRecord(0xFF, 1, 0), SketchPointRecord(Vec2(-1, 0), false),
                   SketchPointRecord(Vec2(0, 0), false), SketchPointRecord(Vec2(1, 0), false),
                   SketchPointRecord(Vec2(2, 0), true)};
    p.d->CopySketchToRange();
    std::vector<int> codes;
    for (const SketchRecord& s : p.r->doc.sketch) codes.push_back(s.Code);
    EXPECT_EQ((std::vector<int>{kSketchStart, kSketchPoint, kSketchEnd, kSketchPoint, kSketchEnd}), codes);
    EXPECT_EQ(1, p.r->doc.sketch[3].Point.x);

    // "Borrar dibujo" clears both; with an empty domain sketch the range sketch stays.
    p.d->EraseSketch();
    EXPECT_TRUE(p.d->doc.sketch.empty());
    EXPECT_TRUE(p.r->doc.sketch.empty());
    p.r->doc.sketch.push_back(SketchStartRecord(0, 1, 0));
    p.d->EraseSketch();
    EXPECT_EQ(1u, p.r->doc.sketch.size());
}

TEST(MappingPair, TheCursorFollowsTheMouseInBothWindowsUntilTheButtonIsReleasedOrTheCaptureLost) {
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.r);
    p.NewMap(driver, "zz");
    p.d->mouseMode = kModeCursor;
    TPoint at;
    p.d->WorldToPixel(Vec2(1, 1), at);
    p.d->EvLButtonDown(0, at);
    ASSERT_EQ(kModeCursor, p.d->mouseMode);
    EXPECT_TRUE(p.d->TrackingCursor());
    EXPECT_TRUE(p.d->mapCursor.CursorShown);
    EXPECT_TRUE(p.r->mapCursor.CursorShown);
    EXPECT_NEAR(0, double(p.r->mapCursor.CursorPoint.x), 0.1);
    EXPECT_NEAR(2, double(p.r->mapCursor.CursorPoint.y), 0.1);
    p.d->EvLButtonUp(0, at);
    EXPECT_FALSE(p.d->TrackingCursor());
    EXPECT_FALSE(p.d->mapCursor.CursorShown);
    EXPECT_FALSE(p.r->mapCursor.CursorShown);

    // The capture taken away: the next mouse message ends the tracking.
    p.d->EvLButtonDown(0, at);
    ASSERT_TRUE(p.d->TrackingCursor());
    p.d->ReleaseCapture();
    p.d->EvMouseMove(0, TPoint(at.x + 5, at.y));
    EXPECT_FALSE(p.d->TrackingCursor());
    EXPECT_FALSE(p.r->mapCursor.CursorShown);
}

TEST(MappingPair, TheGridDialogChecksItsValuesAndThePolarSwitchKeepsBothViews) {
    TDialogDriver driver;
    Pair p(false);
    ASSERT_NE(nullptr, p.r);
    // "inf" 3 and "sup" 3: 406, and the dialog stays open.
    driver.Expect("MAPGRID").SetText(211, "3").SetText(212, "3").Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    p.d->ProcessCommand(kCmMapGrid);
    ASSERT_NE(nullptr, driver.LastShown("OKMBOX"));
    EXPECT_EQ(res::LoadString(406), driver.LastShown("OKMBOX")->texts.at(231));
    EXPECT_EQ(-5, p.d->doc.mapGrid.RectXLow);
    driver.Expect("MAPGRID").SetText(213, "201").Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    p.d->ProcessCommand(kCmMapGrid);
    EXPECT_EQ(res::LoadString(417), driver.LastShown("OKMBOX")->texts.at(231));
    EXPECT_EQ("x = k", driver.LastShown("MAPGRID")->texts.at(271));

    // Polar: the views stay; t up to 10 is kept to one turn and a negative radius becomes 0.
    const Real domainHalf = p.d->view.halfWidth, rangeHalf = p.r->view.halfWidth;
    EXPECT_TRUE(p.d->ProcessCommand(kCmMapPolarGrid));
    EXPECT_FALSE(p.d->GridRectangular());
    EXPECT_TRUE(p.d->GetMenu().IsChecked(kCmMapPolarGrid));
    EXPECT_EQ("k*cos(t)", p.d->Item(0).Texts[0]);
    EXPECT_EQ(domainHalf, p.d->view.halfWidth);
    EXPECT_EQ(rangeHalf, p.r->view.halfWidth);
    driver.Expect("MAPGRID").SetText(211, "-1").SetText(214, "0").SetText(215, "10").SetText(216, "8").Press(IDOK);
    p.d->ProcessCommand(kCmMapGrid);
    EXPECT_EQ(res::LoadString(358) + " = k", driver.LastShown("MAPGRID")->texts.at(272));
    EXPECT_EQ(0, p.d->doc.mapGrid.RadiusLow);
    EXPECT_EQ(TwoPi, p.d->doc.mapGrid.AngleHigh);
    EXPECT_EQ(8, p.d->Item(1).FamilySteps);
    EXPECT_EQ(TwoPi, p.d->Item(0).RangeTo.re);
    EXPECT_TRUE(driver.Unexpected().empty());
}

TEST(MappingReports, TheJacobianOfZzAt1PlusIAndTheDefaultTable) {
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.d);
    p.NewMap(driver, "zz");
    p.d->numberFormat.decimals = 5;
    p.d->numberFormat.width = 7;
    driver.Expect("GETPOINT").SetText(211, "1+i").Press(IDOK);
    p.d->JacobianReport(Vec2(0, 0));
    ASSERT_NE(nullptr, p.d->reports.JacobianWindow);
    EXPECT_EQ("F(z) = zz\r\n\r\nz = 1+i\r\n\r\nF'(z) = 2.00000+2.00000i\r\n\r\n|F'(z)| = 2.82843",
              p.d->reports.JacobianWindow->Buffer());
    EXPECT_EQ("Datos Jacobianos [dominio1]", p.d->reports.JacobianWindow->GetCaption());
    // A second report replaces the first in the same window.
    TTextWin* first = p.d->reports.JacobianWindow;
    driver.Expect("GETPOINT").Press(IDOK);
    p.d->JacobianReport(Vec2(2, 0));
    EXPECT_EQ(first, p.d->reports.JacobianWindow);
    EXPECT_NE(std::string::npos, first->Buffer().find("F'(z) = 4.00000+0.00000i"));

    EXPECT_TRUE(p.d->ProcessCommand(kCmMapTable));
    ASSERT_NE(nullptr, p.d->reports.TableWindow);
    const std::string table = p.d->reports.TableWindow->Buffer();
    int lines = 0;
    for (std::size_t at = 0; (at = table.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(12, lines);
    EXPECT_EQ("mappings tabla", p.d->reports.TableWindow->GetCaption());
    // A field too wide for the buffer: "no hay espacio" and nothing changes.
    p.d->numberFormat.width = 250;
    driver.Expect("OKMBOX").Press(IDOK);
    p.d->ProcessCommand(kCmMapTable);
    EXPECT_EQ(res::LoadString(404), driver.LastShown("OKMBOX")->texts.at(231));
    EXPECT_EQ(table, p.d->reports.TableWindow->Buffer());
    EXPECT_TRUE(driver.Unexpected().empty());
}

TEST(MappingReports, AnUndefinedDerivativeIsWrittenIndefinido) {
    TDialogDriver driver;
    Pair p(false);
    ASSERT_NE(nullptr, p.d);
    p.NewMap(driver, "sqrt(x)", "y");
    p.d->numberFormat.decimals = 3;
    p.d->numberFormat.width = 5;
    driver.Expect("GETPOINT").SetText(211, "-1").SetText(212, "0").Press(IDOK);
    p.d->JacobianReport(Vec2(0, 0));
    ASSERT_NE(nullptr, p.d->reports.JacobianWindow);
    const std::string t = p.d->reports.JacobianWindow->Buffer();
    EXPECT_NE(std::string::npos, t.find("DxF = indefinido\r\n")) << t;
    EXPECT_NE(std::string::npos, t.find("DyG = 1.000\r\n")) << t;
    EXPECT_NE(std::string::npos, t.find("det = indefinido")) << t;
}

TEST(MappingSeries, TheDefault17GonClosesAtZeroAndBadTermsOrBoundsEndTheSums) {
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.d);
    driver.Expect("EQUA218").Press(IDOK);
    EXPECT_TRUE(p.d->ProcessCommand(kCmMapSeries));
    const int n = p.d->LastIndex();
    ASSERT_EQ(kItemSeries, p.d->Item(n).Type);
    EXPECT_EQ("cis(2pi*n/17)", p.d->Item(n).Texts[1]);
    std::vector<Vec2> sums = p.d->SeriesImages(n);
    ASSERT_EQ(17u, sums.size());
    EXPECT_NEAR(0, double(sums.back().x), 1e-12);
    EXPECT_NEAR(0, double(sums.back().y), 1e-12);
    EXPECT_GT(InkOf(*p.d), 100);

    // Upper below lower: nothing.
    p.d->Item(n).MeshT = 5;
    p.d->Item(n).MeshU = 4;
    EXPECT_TRUE(p.d->SeriesImages(n).empty());
    // 1/(n - 5) ends at 5.
    p.d->Item(n).Texts[1] = "1/(n-5)";
    p.d->Item(n).MeshT = 1;
    p.d->Item(n).MeshU = 10;
    p.d->CompileItem(n);
    int failed = 0;
    EXPECT_EQ(4u, p.d->SeriesImages(n, &failed).size());
    EXPECT_EQ(5, failed);
    // In the range window through the map: zz of the sums.
    p.d->Item(n).Texts[1] = "1";
    p.d->Item(n).MeshU = 3;
    p.d->CompileItem(n);
    p.NewMap(driver, "zz");
    sums = p.r->SeriesImages(n);
    ASSERT_EQ(3u, sums.size());
    EXPECT_NEAR(9, double(sums[2].x), 1e-12);
    EXPECT_TRUE(driver.Unexpected().empty());
}

TEST(MappingSeries, WithoutDotsAndJoiningThePictexExportStillListsThePoints) {
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.d);
    driver.Expect("EQUA218").Press(IDOK);
    p.d->ProcessCommand(kCmMapSeries);
    const int n = p.d->LastIndex();
    p.d->Item(n).Opt60 = 0;
    p.d->Item(n).Opt56 = 0;
    p.d->SetView(0, 0, 5, 5, false);
    TMemoryBitmap bmp(p.d->areaWidth, p.d->areaHeight);
    TDC dc(bmp);
    const TColor paper = bmp.Pixel(0, 0);
    p.d->DrawSeries(dc, n);
    int ink = 0;
    for (int y = 0; y < p.d->areaHeight; ++y)
        for (int x = 0; x < p.d->areaWidth; ++x) ink += bmp.Pixel(x, y) != paper;
    EXPECT_EQ(0, ink);

    // The partial sums that lie in the view.
    int visible = 0;
    for (const Vec2& q : p.d->SeriesImages(n)) visible += p.d->IsInView(q);
    ASSERT_GT(visible, 5);
    test::TempDir dir;
    const std::string path = dir.file("serie.tex");
    driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
    driver.Expect("PICTEX").Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    EXPECT_TRUE(p.d->ProcessCommand(kCmExportPictex));
    const std::string out = test::ReadText(path);
    const std::size_t at = out.find("\\multiput");
    ASSERT_NE(std::string::npos, at) << out;
    const std::size_t end = out.find("\n/", at);
    ASSERT_NE(std::string::npos, end);
    int points = 0;
    for (std::size_t k = out.find('\n', at); k < end; k = out.find('\n', k + 1)) ++points;
    EXPECT_EQ(visible, points);
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

std::string Saved(Pair& p, TDialogDriver& driver, const std::string& path) {
    driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
    EXPECT_TRUE(p.d->ProcessCommand(kCmFileSaveAs));
    return test::ReadText(path);
}

TEST(MappingFiles, APairIsSavedWithTheRangeWindowsStateAndReadBackIntoBothWindows) {
    test::TempDir dir;
    const std::string path = dir.file("plano.maz");
    std::string bytes;
    {
        TDialogDriver driver;
        Pair p(true);
        ASSERT_NE(nullptr, p.r);
        p.NewMap(driver, "1/z");
        p.NewMap(driver, "zz");
        p.r->render.axisNames[0] = "u";
        p.r->render.axisNames[1] = "v";
        p.r->axis.axes = 1;
        p.r->SetViewCentreWidth(3, 4, 2);
        p.d->doc.sketch = {SketchStartRecord(0xFF, 1, 0), SketchPointRecord(Vec2(1, 1), false),
                       SketchPointRecord(Vec2(2, 1), true)};
        bytes = Saved(p, driver, path);
        // The domain keeps its own labels; the document joins them with the range's.
        EXPECT_EQ("x", p.d->render.axisNames[0]);
        EXPECT_NE(std::string::npos, bytes.find("x,u,"));
        EXPECT_NE(std::string::npos, bytes.find("y,v,"));
        EXPECT_EQ("rango [plano]", p.r->GetCaption());
        // Grid item 0's record, with the range window's state at its offsets, is in the file.
        ByteWriter w;
        WritePlotItemRecord(w, p.d->Item(0), false);
        const std::string record(w.data().begin(), w.data().end());
        const std::size_t at = bytes.find(record);
        ASSERT_NE(std::string::npos, at);
        EXPECT_EQ(p.r->areaWidth, std::uint8_t(bytes[at + 8]) | (std::uint8_t(bytes[at + 9]) << 8));
        EXPECT_EQ(1, bytes[at + 49]);  // axes shown
        ByteReader half(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at + 301, 10);
        EXPECT_EQ(2, half.ext());
        EXPECT_TRUE(driver.Unexpected().empty());
    }
    TDialogDriver driver;
    Pair q(true, path);
    ASSERT_NE(nullptr, q.r);
    EXPECT_EQ(path, q.d->DocumentName());
    EXPECT_EQ("rango [plano]", q.r->GetCaption());
    EXPECT_EQ(3, q.d->doc.activeMapItem);  // the last mapping item of the document
    EXPECT_EQ(3, q.r->doc.activeMapItem);
    EXPECT_EQ("x", q.d->render.axisNames[0]);
    EXPECT_EQ("u", q.r->render.axisNames[0]);
    EXPECT_EQ("v", q.r->render.axisNames[1]);
    EXPECT_EQ(1, q.r->axis.axes);
    EXPECT_EQ(3, q.r->view.centreX);
    EXPECT_EQ(4, q.r->view.centreY);
    // The first drawing widens the stored view by 2 %.
    EXPECT_NEAR(2 * 1.02, double(q.r->view.halfWidth), 1e-12);
    // The range sketch is the image of the domain's: zz of 1+i is 2i.
    ASSERT_EQ(3u, q.r->doc.sketch.size());
    EXPECT_NEAR(2, double(q.r->doc.sketch[1].Point.y), 1e-12);
    EXPECT_TRUE(driver.Unexpected().empty());
}

TEST(MappingFiles, LabelsTooLongForTheFileFallBackToXAndY) {
    test::TempDir dir;
    const std::string path = dir.file("largo.ma2");
    {
        TDialogDriver driver;
        Pair p(false);
        ASSERT_NE(nullptr, p.r);
        p.d->render.axisNames[0] = "abcdefghij";
        p.r->render.axisNames[0] = "klmnopqrst";
        const std::string bytes = Saved(p, driver, path);
        EXPECT_NE(std::string::npos, bytes.find("x,x,"));
        EXPECT_EQ("abcdefghij", p.d->render.axisNames[0]);
    }
    Pair q(false, path);
    ASSERT_NE(nullptr, q.r);
    EXPECT_EQ("x", q.d->render.axisNames[0]);
    EXPECT_EQ("x", q.r->render.axisNames[0]);
}

TEST(MappingFiles, OlderDocumentsRestoreOrRefitTheRangeViewByTheirVersion) {
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.r);
    p.NewMap(driver, "zz");
    p.d->storedViews.RangeView = {7, 8, 3};
    p.d->loaded.LoadedVersion = 19;
    p.d->DocumentLoaded();
    EXPECT_EQ(7, p.r->view.centreX);
    EXPECT_EQ(3, p.r->view.halfWidth);
    // Version 18 and older: fitted to the image of the grid (zz of -5..5 x -5..5).
    p.d->loaded.LoadedVersion = 18;
    p.d->DocumentLoaded();
    EXPECT_NE(7, p.r->view.centreX);
    EXPECT_NEAR(0.53 * 100, double(HalfExtent(*p.r)), 1e-9);
}

TEST(MappingFiles, ADamagedFileGetsTheReadersMessageAndBothWindowsStayUsable) {
    test::TempDir dir;
    const std::string path = dir.file("roto.maz");
    std::ofstream(path, std::ios::binary) << std::string(60, '\x7f');
    TDialogDriver driver;
    driver.Expect("OKMBOX").Press(IDOK);
    Pair p(true, path);
    ASSERT_NE(nullptr, p.r);
    ASSERT_NE(nullptr, driver.LastShown("OKMBOX"));
    EXPECT_EQ(res::LoadString(411), driver.LastShown("OKMBOX")->texts.at(231));
    EXPECT_EQ(1, p.d->LastIndex());
    EXPECT_EQ(3, p.NewMap(driver, "zz") + 1);
    EXPECT_EQ(2, p.r->doc.activeMapItem);
    EXPECT_GT(InkOf(*p.r), 100);
}

TEST(MappingFiles, ADocumentThatGrowsTheInventoryIsDrawnInTheRangeWindow) {
    test::TempDir dir;
    const std::string path = dir.file("muchos.maz");
    {
        TDialogDriver driver;
        Pair p(true);
        ASSERT_NE(nullptr, p.d);
        p.NewMap(driver, "zz");
        for (int k = 0; k < 60; ++k) {
            if (!p.d->HasInventoryRoom(false)) {
                ASSERT_TRUE(p.d->ResizeInventory(p.d->MaxIndex() + 20, true));
            }
            ASSERT_TRUE(p.d->AddItem(kItemExplicit, -1, 1, "", "x+" + std::to_string(k % 7) + "/10"));
            p.d->Item(p.d->LastIndex()).Shown = 1;
            p.d->CompileItem(p.d->LastIndex());
        }
        Saved(p, driver, path);
    }
    TDialogDriver driver;
    Pair q(true);
    ASSERT_NE(nullptr, q.r);
    const Inventory* shared = &q.r->Items();
    driver.Expect("FILEOPEN").SetText(kFileNameField, path).Press(IDOK);
    EXPECT_TRUE(q.d->ProcessCommand(kCmFileOpen));
    EXPECT_EQ(62, q.d->LastIndex());
    EXPECT_EQ(shared, &q.r->Items());
    EXPECT_EQ(62, q.r->LastIndex());
    EXPECT_GT(InkOf(*q.r), 100);
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

TEST(MappingPair, TheRangeWindowTakesTheDomainsParametersAtEveryUse) {
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.r);
    p.NewMap(driver, "az");
    p.d->engine.SetParam('A' - '@', 2);
    Vec2 q(1, 1);
    ASSERT_TRUE(p.r->MapThrough(q));
    EXPECT_EQ(2, q.x);
    // A parameter changed in the domain window reaches the next drawing and mapping.
    p.d->engine.SetParam('A' - '@', 3);
    p.r->SetCursorImage(Vec2(1, 0), true);
    EXPECT_EQ(3, p.r->mapCursor.CursorPoint.x);
    p.d->doc.sketch = {SketchStartRecord(0xFF, 1, 0), SketchPointRecord(Vec2(1, 0), false)};
    p.d->CopySketchToRange();
    EXPECT_EQ(3, p.r->doc.sketch[1].Point.x);
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

TEST(MappingPair, TheCursorMarkerIsDrawnOverTheScene) {
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.r);
    for (TMap2Win* w : {static_cast<TMap2Win*>(p.d), static_cast<TMap2Win*>(p.r)}) {
        TMemoryBitmap bmp(w->areaWidth, w->areaHeight);
        TDC dc(bmp);
        const TColor paper = bmp.Pixel(0, 0);
        w->mapCursor.CursorShown = true;
        w->mapCursor.CursorPoint = Vec2(w->view.centreX, w->view.centreY);
        w->DrawOverlays(dc);
        TPoint at;
        w->WorldToPixel(w->mapCursor.CursorPoint, at);
        int ink = 0;
        for (int y = at.y - 8; y <= at.y + 8; ++y)
            for (int x = at.x - 8; x <= at.x + 8; ++x) ink += bmp.Pixel(x, y) != paper;
        EXPECT_GT(ink, 20);
        w->mapCursor.CursorShown = false;
    }
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

TEST(MappingPair, TheRangeWindowRunsAnXyMapAsFlatProgramsWithTheTreesValues) {
    TDialogDriver driver;
    Pair p(false);
    ASSERT_NE(nullptr, p.r);
    const int n = p.NewMap(driver, "2x-y+sin(x*y)/3", "x+y*exp(x/7)");
    const std::int64_t before = EvalProgram::Layouts();
    EXPECT_GT(InkOf(*p.r), 100);
    EXPECT_GE(EvalProgram::Layouts(), before + 2);
    for (Vec2 q : {Vec2(0.3L, -1.7L), Vec2(4.9L, 2.25L), Vec2(-3, -3)}) {
        Vec2 tree = q, flat = q;
        ASSERT_TRUE(p.r->MapThrough(tree));
        MapProgramScope scope(p.r->engine, p.d->Item(n));
        ASSERT_TRUE(scope.u.IsFlat());
        ASSERT_TRUE(p.r->MapThrough(flat));
        EXPECT_EQ(tree.x, flat.x);
        EXPECT_EQ(tree.y, flat.y);
    }
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

TEST(MappingPair, NuevoOfThePairsPlaneStartsOverWithTheGridAndNoMap) {
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.r);
    p.NewMap(driver, "zz");
    p.r->doc.sketch.push_back(SketchStartRecord(0, 1, 0));
    p.d->SetModified(false);
    EXPECT_TRUE(p.d->ProcessCommand(kCmMapNewZ));
    EXPECT_EQ(1, p.d->LastIndex());
    EXPECT_EQ(-1, p.d->doc.activeMapItem);
    EXPECT_EQ(-1, p.r->doc.activeMapItem);
    EXPECT_TRUE(p.r->doc.sketch.empty());
    EXPECT_EQ("k", p.d->Item(0).Texts[0]);
    // Without a map the range window is fitted to the grid itself.
    EXPECT_NEAR(5.3, double(HalfExtent(*p.r)), 1e-9);
    EXPECT_TRUE(driver.Unexpected().empty());
}

TEST(MappingPair, TheGridAndTheRangeWindowsSizeAreKeptInDom2Ini) {
    int width = 0, height = 0;
    {
        TDialogDriver driver;
        Pair p(false, "", true);
        ASSERT_NE(nullptr, p.r);
        p.d->saveSettings = true;
        p.d->doc.mapGrid.RectXLow = -2;
        p.d->doc.mapGrid.RectXHigh = 4;
        p.d->doc.mapGrid.LineCounts[0] = 6;
        // The user drags the window's border.
        const TRect at = p.r->GetRestoredRect();
        p.r->MoveWindow(TRect(at.left, at.top, at.left + 333, at.top + 222));
        ProcessPendingEvents();
        width = p.r->GetRestoredRect().Width();
        height = p.r->GetRestoredRect().Height();
    }
    {
        TDialogDriver driver;
        Pair p(false, "", true);
        ASSERT_NE(nullptr, p.r);
        EXPECT_EQ(-2, p.d->doc.mapGrid.RectXLow);
        EXPECT_EQ(4, p.d->Item(1).RangeTo.re);
        EXPECT_EQ(6, p.d->Item(0).FamilySteps);
        EXPECT_NE(300, width);
        EXPECT_EQ(width, p.d->RangePlacement.width);
        EXPECT_EQ(height, p.d->RangePlacement.height);
        // Counts out of bounds: the whole grid takes its defaults.
        p.d->saveSettings = true;
        p.d->doc.mapGrid.LineCounts[1] = 201;
    }
    TDialogDriver driver;
    Pair p(false, "", true);
    ASSERT_NE(nullptr, p.d);
    EXPECT_EQ(-5, p.d->doc.mapGrid.RectXLow);
    EXPECT_EQ(10, p.d->Item(0).FamilySteps);
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

TEST(MappingPair, AParameterChangedInTheDomainRedrawsTheRangeWindow) {
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.r);
    p.NewMap(driver, "az");
    p.d->engine.SetParam('A' - '@', 1);
    p.d->RebuildUsageMap();
    TMap2Win::RefreshView(p.r, true);
    ASSERT_NE(nullptr, p.r->DisplayBitmap());
    const TMemoryBitmap before = *p.r->DisplayBitmap();
    p.d->engine.SetParam('A' - '@', 0.5L);
    p.d->ParameterChanged('A' - '@');
    ASSERT_NE(nullptr, p.r->DisplayBitmap());
    int changed = 0;
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x) changed += before.Pixel(x, y) != p.r->DisplayBitmap()->Pixel(x, y);
    EXPECT_GT(changed, 100);
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

// The range window's exports carry its own name and write one frame without asking for a count;
// the domain's inventory dialog never places dialogs about it; each window shows its own help.
TEST(MappingPair, TheRangeWindowExportsOneNamedFrameAndKeepsItsOwnHelpAndPrintRectangle) {
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.r);
    p.NewMap(driver, "zz");
    test::TempDir dir;
    // No frame-count prompt: the driver would report it as unexpected.
    const std::string eps = test::ExportThroughMenu(*p.r, kCmExportEps, nullptr, dir.file("rango.eps"));
    EXPECT_NE(std::string::npos, eps.find("%%Creator: (Osbrell Range plotter)")) << eps.substr(0, 300);
    const std::string svg = test::ExportThroughMenu(*p.r, kCmExportSvg, "SVG", dir.file("rango.svg"));
    EXPECT_NE(std::string::npos, svg.find("<title>Osbrell Range plotter</title>")) << svg.substr(0, 300);
    EXPECT_FALSE(std::filesystem::exists(dir.file("rangoANIM.txt")));
    // The domain window asks for the frame count (and keeps its own texts).
    const std::string domainEps = test::ExportThroughMenu(*p.d, kCmExportEps, "ONEINPUT", dir.file("dominio.eps"));
    EXPECT_EQ(std::string::npos, domainEps.find("Range plotter"));
    EXPECT_TRUE(driver.Unexpected().empty());

    // The inventory is shown beside the domain window; the range window leaves it out.
    p.d->ProcessCommand(kCmShowInventory);
    ASSERT_TRUE(p.d->toolWindows.InventoryDialog && p.d->toolWindows.InventoryDialog->IsVisible());
    EXPECT_NE(TRect(), p.d->GetInventoryDialogRect());
    EXPECT_EQ(TRect(), p.r->GetInventoryDialogRect());

    // The range window goes with the domain window: it offers no way to close it alone.
    EXPECT_TRUE(HasCaptionOnlyFrame(*p.r));
    EXPECT_FALSE(HasCaptionOnlyFrame(*p.d));
    EXPECT_EQ("KXGFILEH", p.r->helpNames[0]);
    EXPECT_EQ("KX2VIEWH", p.r->helpNames[2]);
    EXPECT_EQ("KX2MAPH", p.d->programHelpName);
    EXPECT_EQ("KXMBTNSH", p.d->helpNames[3]);
    EXPECT_EQ("KX2FILEH", p.d->helpNames[0]);
}

// "ayuda" clicked in the map dialog shows the help in front of it. Once the user closes the help
// window, the dialog is the window in front again and its formula field, where the user was,
// takes the keys: Ctrl+A, the map typed in both fields and Enter add that map.
TEST(MappingPair, OnceTheHelpOfTheMapDialogIsClosedItsFormulaFieldTakesTheKeys) {
    test::InstalledCompanions companions;
    Pair p(false);
    ASSERT_NE(nullptr, p.d);
    auto* help = dynamic_cast<TPreTextWin*>(p.d->HelpWindow());
    ASSERT_NE(nullptr, help);
    const int before = p.d->LastIndex();
    bool helpInFront = false, helpClosed = false, dialogInFront = false;
    ASSERT_TRUE(test::WhileItsDialogWaits([&] { p.d->ProcessCommand(kCmMapNew); }, [&](TDialog& d) {
        EXPECT_EQ("EQUA402", d.TemplateName());
        test::ClickControl(d, 354);
        helpInFront = test::IsActiveWindow(*help);
        help->Widget()->window()->close();  // as the window manager's close box does
        ProcessPendingEvents();
        helpClosed = !help->IsVisible();
        dialogInFront = test::IsActiveWindow(d);
        test::PressKey(d, Qt::Key_A, Qt::ControlModifier);
        test::TypeInto(d, "x*y");
        test::PressKey(d, Qt::Key_Tab);
        test::TypeInto(d, "x-y");
        test::PressKey(d, Qt::Key_Return);
    }));
    EXPECT_TRUE(helpInFront);
    EXPECT_TRUE(helpClosed);
    EXPECT_TRUE(dialogInFront);
    ASSERT_EQ(before + 1, p.d->LastIndex()) << "Enter added the map typed";
    EXPECT_EQ(kItemPlaneMap, p.d->Item(before + 1).Type);
    EXPECT_EQ("x*y", p.d->Item(before + 1).Texts[0]);
    EXPECT_EQ("x-y", p.d->Item(before + 1).Texts[1]);
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

// In the domain window the trajectory buttons go the other way round from the 2D window's.
TEST(MappingPair, InTheDomainWindowTheLeftButtonDrawsASolutionAtOnceAndTheRightOneWatches) {
    TDialogDriver driver;
    Pair p(false);
    ASSERT_NE(nullptr, p.d);
    TDom2Win& d = *p.d;
    ASSERT_TRUE(d.AddItem(kItemOdeDyDx, -5, 5, "", "", "y"));
    const int n = d.LastIndex();
    d.Item(n).Shown = 1;
    d.CompileItem(n);
    d.InventoryChanged(true);
    ASSERT_TRUE(d.ProcessCommand(kCmIvp11Dialog));
    ASSERT_EQ(kMouseModeTrajectories, d.mouseMode);
    auto* slope = dynamic_cast<TIvp11Dlg*>(d.curveTools.Ivp11Dlg);
    ASSERT_NE(nullptr, slope);
    slope->SetItemText(kIvpDelay, "3");
    test::TScriptedLoop loop;
    d.SetLoopEnvironment(&loop);
    d.trajectories.TrajectoryDelay = 7;
    TPoint at;
    d.WorldToPixel(Vec2(0, 1), at);
    d.EvLButtonDown(0, at);
    EXPECT_EQ(1, CountInitialPoints(d.Item(n).SubCurves.get()));
    EXPECT_EQ(7, d.trajectories.TrajectoryDelay) << "the left button does not read the delay";
    EXPECT_TRUE(loop.sleeps.empty()) << "nor pause between steps";
    slope->SetItemText(kIvpDelay, "3");
    d.EvRButtonDown(0, at);
    EXPECT_EQ(2, CountInitialPoints(d.Item(n).SubCurves.get()));
    EXPECT_EQ(3, d.trajectories.TrajectoryDelay) << "the right button watches";
    EXPECT_FALSE(loop.sleeps.empty());
    d.SetLoopEnvironment(nullptr);
    EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

// The pair's document as a program of `version` wrote it: the sections that version did not
// write (slider units 32, mapping grid 54, regions 47, sketch 24) cut out of a present-day file.
// The document has no shadings, regions or user functions.
std::string AsVersion(std::string bytes, int version, const Pair& p) {
    ByteWriter grid, sketch;
    WriteMapGrid(grid, p.d->doc.mapGrid);
    WriteSketchSection(sketch, p.d->doc.sketch);
    const std::string gridBytes(grid.data().begin(), grid.data().end());
    const std::size_t at = bytes.rfind(gridBytes);
    EXPECT_NE(std::string::npos, at);
    if (at == std::string::npos) return bytes;
    constexpr std::size_t kEmptyList = 2;
    const std::size_t regionsAt = at + gridBytes.size() + kEmptyList;
    const std::size_t sketchAt = regionsAt + kEmptyList;
    if (version < 24) bytes.erase(sketchAt, sketch.size());
    if (version < 47) bytes.erase(regionsAt, kEmptyList);
    if (version < 54) bytes.erase(at, gridBytes.size());
    constexpr std::size_t kSliderUnitsAt = 1102 + 160 + 50 + 800, kSliderUnitsBytes = 320;
    if (version < 32) bytes.erase(kSliderUnitsAt, kSliderUnitsBytes);
    for (int k = 0; k < 4; ++k) bytes[std::size_t(4 + k)] = char((version >> (8 * k)) & 0xff);
    return bytes;
}

// What each version of the document gives back of the range window: its view from 19 on, its
// labels and axis options from 21 on, its sketch from 24 on; older files refit the range window.
TEST(MappingFiles, EachOldVersionRestoresOnlyWhatItCarried) {
    test::TempDir dir;
    const std::string path = dir.file("plano.maz");
    std::string bytes;
    {
        TDialogDriver driver;
        Pair p(true);
        ASSERT_NE(nullptr, p.r);
        p.NewMap(driver, "zz");
        p.d->engine.UserFunctions.clear();
        p.r->render.axisNames[0] = "u";
        p.r->axis.axes = 1;
        p.r->SetViewCentreWidth(3, 4, 2);
        p.d->doc.sketch = {SketchStartRecord(0xFF, 1, 0), SketchPointRecord(Vec2(1, 1), false),
                       SketchPointRecord(Vec2(2, 1), true)};
        bytes = Saved(p, driver, path);
        ASSERT_FALSE(bytes.empty());
        for (int version : {18, 19, 20, 21, 23, 24}) {
            SCOPED_TRACE("version " + std::to_string(version));
            const std::string old = dir.file("v" + std::to_string(version) + ".maz");
            std::ofstream(old, std::ios::binary) << AsVersion(bytes, version, p);
        }
        EXPECT_TRUE(driver.Unexpected().empty());
    }
    for (int version : {18, 19, 20, 21, 23, 24}) {
        SCOPED_TRACE("version " + std::to_string(version));
        TDialogDriver driver;
        Pair q(true, dir.file("v" + std::to_string(version) + ".maz"));
        ASSERT_NE(nullptr, q.r);
        EXPECT_TRUE(driver.Unexpected().empty());
        EXPECT_EQ(version, q.d->loaded.LoadedVersion);
        EXPECT_EQ(2, q.r->doc.activeMapItem);
        if (version >= 19) {
            EXPECT_EQ(3, q.r->view.centreX);
            EXPECT_EQ(4, q.r->view.centreY);
        } else {
            // Fitted to the image of the grid under zz, far wider than the stored view.
            EXPECT_NE(3, q.r->view.centreX);
            EXPECT_GT(HalfExtent(*q.r), 40);
        }
        EXPECT_EQ(version >= 21 ? 1 : 0, q.r->axis.axes);
        EXPECT_EQ(version >= 21 ? "u" : "x", q.r->render.axisNames[0]);
        EXPECT_EQ(version >= 24 ? 3u : 0u, q.r->doc.sketch.size());
        EXPECT_EQ(version >= 24 ? 3u : 0u, q.d->doc.sketch.size());
    }
}

// Grid lines mapped in rows.

// Every world point the curves of a scene pass to the surface, and where they break.
struct CurvePoints : test::RecordingSurface {
    std::vector<Vec2> points;
    std::vector<std::size_t> breaks;
    void CurveTo(const Vec2& world, TPoint, bool) override { points.push_back(world); }
    void BreakCurve() override { breaks.push_back(points.size()); }
};

bool SameBits(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

// The range window's scene drawn on a recording surface: its curve points, breaks and the map's
// letters x and y afterwards.
struct RangeScene {
    CurvePoints surface;
    Complex x, y;
    std::int64_t rows = 0;
};
RangeScene DrawRangeScene(TRan2Win& r) {
    RangeScene scene;
    const std::int64_t before = GridRowsMapped();
    TMemoryBitmap bmp(r.areaWidth, r.areaHeight);
    TDC dc(bmp);
    {
        TOsbWing::TSurfacePass exporting(r, scene.surface);
        r.DrawScene(dc);
    }
    scene.x = r.engine.Params.values[ParamIndexX];
    scene.y = r.engine.Params.values[ParamIndexY];
    scene.rows = GridRowsMapped() - before;
    return scene;
}

TEST(MappingPair, GridLinesMappedInRowsGiveEveryPointAndBreakOfThePointByPointMapping) {
    struct Case {
        const char *u, *v;
        bool rowed;
    };
    const Case cases[] = {
        {"2x-y", "x+y", true},
        {"2x-y+sin(x*y)/3", "x+y*exp(x/7)", true},
        // failures of U (and of V where U succeeds) break the lines
        {"sqrt(x+1)", "ln(y-x/2)", true},
        {"1/(x-y)", "abs(x)^0.5*y", true},
        // U failing at the ends of lines: V runs on the samples where U succeeded
        {"sqrt(4.9-y)", "x/2+y/9", true},
        // a map that reads a letter the sampling changes goes point by point
        {"x+t", "y", false},
        {"x*k", "y-t/2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.u) + " ; " + c.v);
        TDialogDriver driver;
        Pair p(false);
        ASSERT_NE(nullptr, p.r);
        p.NewMap(driver, c.u, c.v);
        const RangeScene rows = DrawRangeScene(*p.r);
        SetGridRowsEnabled(false);
        const RangeScene single = DrawRangeScene(*p.r);
        SetGridRowsEnabled(true);
        EXPECT_EQ(0, single.rows);
        // one row for each line of both families
        if (c.rowed)
            EXPECT_EQ(std::abs(int(p.d->Item(0).FamilySteps)) + std::abs(int(p.d->Item(1).FamilySteps)) + 2, rows.rows);
        else
            EXPECT_EQ(0, rows.rows);
        EXPECT_GT(single.surface.points.size(), 100u);
        ASSERT_EQ(single.surface.points.size(), rows.surface.points.size());
        int differ = 0;
        for (std::size_t i = 0; i < single.surface.points.size(); ++i)
            differ += !SameBits(single.surface.points[i].x, rows.surface.points[i].x) ||
                      !SameBits(single.surface.points[i].y, rows.surface.points[i].y);
        EXPECT_EQ(0, differ);
        EXPECT_EQ(single.surface.breaks, rows.surface.breaks);
        for (auto [a, b] : {std::pair{single.x, rows.x}, {single.y, rows.y}}) {
            EXPECT_TRUE(SameBits(a.re, b.re));
            EXPECT_TRUE(SameBits(a.im, b.im));
        }
    }
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

using test::PixelsApart;
using test::SceneOf;

TSize SizeOf(TWindow& w) {
    const TRect r = w.GetRestoredRect();
    return TSize(r.Width(), r.Height());
}

// The grid's t and k are its own: a map that reads the user's K and T (both 0) draws the grid
// where the identity draws it, rectangular or polar, and the user's K and T stay 0.
TEST(MappingPair, TheGridStepsVariablesOfItsOwnNotTheUsersKAndT) {
    for (const bool polar : {false, true}) {
        SCOPED_TRACE(polar ? "polar grid" : "rectangular grid");
        TDialogDriver driver;
        Pair p(false);
        ASSERT_NE(nullptr, p.r);
        if (polar) {
            ASSERT_TRUE(p.d->ProcessCommand(kCmMapPolarGrid));
        }
        p.NewMap(driver, "x", "y");
        const TMemoryBitmap identity = SceneOf(*p.r);
        p.NewMap(driver, "x+k", "y-t");
        const TMemoryBitmap shifted = SceneOf(*p.r);
        EXPECT_GT(InkOf(*p.r), 1000);
        EXPECT_EQ(0, PixelsApart(identity, shifted));
        for (char letter : {'K', 'T'})
            for (TMap2Win* w : {static_cast<TMap2Win*>(p.d), static_cast<TMap2Win*>(p.r)}) {
                EXPECT_EQ(0, w->engine.Params.values[std::size_t(letter - '@')].re) << letter;
                EXPECT_EQ(0, w->engine.Params.values[std::size_t(letter - '@')].im) << letter;
            }
        // The user's K moves the image; the grid of the domain window stays where it is.
        const TMemoryBitmap domain = SceneOf(*p.d);
        p.d->engine.SetParam('K' - '@', 2);
        EXPECT_GT(PixelsApart(identity, SceneOf(*p.r)), 100);
        EXPECT_EQ(0, PixelsApart(domain, SceneOf(*p.d)));
        EXPECT_TRUE(driver.Unexpected().empty());
    }
}

// The range window's size as the user drags it and the four axis labels come back in the next
// pair through "dom2.ini"; the size travels in the documents too, the same at every save and
// reopening.
TEST(MappingPair, TheRangeWindowKeepsItsSizeAndTheLabelsWhenThePairIsClosedSavedAndReopened) {
    test::TempDir dir;
    const TSize wanted(337, 263);
    {
        TDialogDriver driver;
        Pair p(false, "", true);
        ASSERT_NE(nullptr, p.r);
        p.d->saveSettings = true;
        ASSERT_NE(wanted.cx, SizeOf(*p.r).cx);
        const TRect at = p.r->GetRestoredRect();
        p.r->MoveWindow(TRect(at.left, at.top, at.left + wanted.cx, at.top + wanted.cy));
        ProcessPendingEvents();
        ASSERT_EQ(wanted.cx, SizeOf(*p.r).cx);
        driver.Expect("AXVBLS").SetText(211, "s").SetText(212, "w").Press(IDOK);
        p.d->ProcessCommand(kCmAxisLabels);
        driver.Expect("AXVBLS").SetText(211, "u").SetText(212, "v").Press(IDOK);
        p.r->ProcessCommand(kCmAxisLabels);
        EXPECT_TRUE(driver.Unexpected().empty());
    }
    {
        TDialogDriver driver;
        Pair p(false, "", true);
        ASSERT_NE(nullptr, p.r);
        EXPECT_EQ(wanted.cx, SizeOf(*p.r).cx);
        EXPECT_EQ(wanted.cy, SizeOf(*p.r).cy);
        EXPECT_EQ("s", p.d->render.axisNames[0]);
        EXPECT_EQ("w", p.d->render.axisNames[1]);
        EXPECT_EQ("u", p.r->render.axisNames[0]);
        EXPECT_EQ("v", p.r->render.axisNames[1]);
        Saved(p, driver, dir.file("tam0.ma2"));
        EXPECT_TRUE(driver.Unexpected().empty());
    }
    // Without "dom2.ini": the size from the document alone, saved and opened again twice.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("reopening " + std::to_string(round + 1));
        TDialogDriver driver;
        Pair q(false, dir.file("tam" + std::to_string(round) + ".ma2"));
        ASSERT_NE(nullptr, q.r);
        EXPECT_EQ(wanted.cx, SizeOf(*q.r).cx);
        EXPECT_EQ(wanted.cy, SizeOf(*q.r).cy);
        EXPECT_EQ("u", q.r->render.axisNames[0]);
        Saved(q, driver, dir.file("tam" + std::to_string(round + 1) + ".ma2"));
        EXPECT_TRUE(driver.Unexpected().empty());
    }
    // A size beyond the screen in a damaged document: the window fits on the screen.
    {
        std::string bytes = test::ReadText(dir.file("tam2.ma2"));
        TDialogDriver driver;
        Pair q(false, dir.file("tam2.ma2"));
        ASSERT_NE(nullptr, q.r);
        ByteWriter w;
        WritePlotItemRecord(w, q.d->Item(0), false);
        const std::size_t at = bytes.find(std::string(w.data().begin(), w.data().end()));
        ASSERT_NE(std::string::npos, at);
        bytes[at + 8] = char(0x30);  // 30000 pixels wide
        bytes[at + 9] = char(0x75);
        std::ofstream(dir.file("ancho.ma2"), std::ios::binary) << bytes;
    }
    {
        TDialogDriver driver;
        Pair q(false, dir.file("ancho.ma2"));
        ASSERT_NE(nullptr, q.r);
        EXPECT_GE(q.r->screenWidth, SizeOf(*q.r).cx);
        EXPECT_LT(0, q.r->screenWidth);
        EXPECT_EQ(wanted.cy, SizeOf(*q.r).cy);
    }
    // Labels too long for the record: "x,y,x,y,".
    {
        TDialogDriver driver;
        Pair p(false, "", true);
        ASSERT_NE(nullptr, p.r);
        p.d->saveSettings = true;
        p.r->render.axisNames[0] = "abcdefghijklmnop";
    }
    Pair p(false, "", true);
    ASSERT_NE(nullptr, p.r);
    EXPECT_EQ("x", p.d->render.axisNames[0]);
    EXPECT_EQ("y", p.d->render.axisNames[1]);
    EXPECT_EQ("x", p.r->render.axisNames[0]);
    EXPECT_EQ("y", p.r->render.axisNames[1]);
}

// Companions (the colour window among them) for the pairs of a test.
struct WithCompanions {
    WithCompanions() : saved(CompanionServices()) { InstallCompanionServices(); }
    ~WithCompanions() { CompanionServices() = saved; }
    TCompanionServices saved;
};

// Element `element` of `w` set to palette entry `index` as the user does it: the colour window
// shown for the element, and a click on the entry's cell.
void ClickColour(TOsbWin& w, int element, int index) {
    w.PickElementColour(element);
    test::ClickColourCell(w, index);
    ASSERT_EQ(index, w.elementColours.index[std::size_t(element)]);
}

TColor Rgb(std::uint32_t c) { return TColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// The five colours of the range window (background, 1, 3, 10 and 13) are written into grid
// item 0 as the colours themselves and come back into the palette entries the range window's
// elements use, in the open pair and in a new one.
TEST(MappingFiles, TheRangeWindowsColoursAreSavedAndComeBack) {
    WithCompanions companions;
    test::TempDir dir;
    const std::string path = dir.file("colores.maz");
    constexpr int kElements[5] = {0, 1, 3, 10, 13};
    std::array<std::uint32_t, 5> colours{};
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.r);
    p.NewMap(driver, "zz");
    // Grey 192 for element 3 and pure blue for element 13, as reals, make both 80-bit slots
    // patterns that are no number.
    const int picked[5] = {25, 4, 19, 14, 6};
    for (int k = 0; k < 5; ++k) {
        ClickColour(*p.r, kElements[k], picked[k]);
        colours[std::size_t(k)] = p.r->palette.PaletteColour(picked[k]);
    }
    const std::string bytes = Saved(p, driver, path);
    ByteWriter w;
    WritePlotItemRecord(w, p.d->Item(0), false);
    const std::size_t at = bytes.find(std::string(w.data().begin(), w.data().end()));
    ASSERT_NE(std::string::npos, at);
    for (int k = 0; k < 5; ++k) {
        std::uint32_t c = 0;
        for (int b = 0; b < 4; ++b) c |= std::uint32_t(std::uint8_t(bytes[at + 371 + 4 * k + b])) << (8 * b);
        EXPECT_EQ(colours[std::size_t(k)], c) << "colour " << k;
    }

    // Other colours picked, then the file opened into the open pair: the colours as saved.
    for (int k = 0; k < 5; ++k) ClickColour(*p.r, kElements[k], 30 + k);
    driver.Expect("YNCMBOX").Press(89);  // the changes are not saved
    driver.Expect("FILEOPEN").SetText(kFileNameField, path).Press(IDOK);
    EXPECT_TRUE(p.d->ProcessCommand(kCmFileOpen));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(colours[std::size_t(k)], p.r->palette.PaletteColour(p.r->elementColours.index[std::size_t(kElements[k])]))
            << "element " << kElements[k];
    TMap2Win::RefreshView(p.r, true);
    ASSERT_NE(nullptr, p.r->DisplayBitmap());
    EXPECT_EQ(Rgb(colours[0]), p.r->DisplayBitmap()->Pixel(1, 1));

    // A new pair, whose elements 1, 3 and 10 share one palette entry: each its own colour again.
    Pair q(true, path);
    ASSERT_NE(nullptr, q.r);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(colours[std::size_t(k)], q.r->palette.PaletteColour(q.r->elementColours.index[std::size_t(kElements[k])]))
            << "element " << kElements[k];
    EXPECT_EQ(0u, q.r->palette.Entry(0));  // black and white stay
    EXPECT_EQ(0xFFFFFFu, q.r->palette.Entry(1));
    // A colour the palette lacks (an entry edited by its RGB values) goes into the element's entry.
    p.r->palette.SetEntry(25, RgbColour(1, 2, 3));
    p.r->elementColours.index[0] = 25;
    const std::string edited = dir.file("editado.maz");
    Saved(p, driver, edited);
    Pair e(true, edited);
    ASSERT_NE(nullptr, e.r);
    EXPECT_EQ(RgbColour(1, 2, 3), e.r->palette.PaletteColour(e.r->elementColours.index[0]));
    EXPECT_EQ(18, e.r->elementColours.index[0]);
    TMap2Win::RefreshView(q.r, true);
    ASSERT_NE(nullptr, q.r->DisplayBitmap());
    EXPECT_EQ(Rgb(colours[0]), q.r->DisplayBitmap()->Pixel(1, 1));
    EXPECT_TRUE(driver.Unexpected().empty());
}

// The range window's two fonts travel in the domain's font slots 0 and 3: a file opened into an
// open pair gives each its own size back.
TEST(MappingFiles, TheRangeWindowsTwoFontsComeBackEachFromItsOwnSlot) {
    test::TempDir dir;
    const std::string path = dir.file("fuentes.ma2");
    TDialogDriver driver;
    Pair p(false);
    ASSERT_NE(nullptr, p.r);
    const auto choose = [&](int slot, const char* face, const char* height) {
        driver.Expect("FONT").SetText(kFontFaceField, face).SetText(kFontHeightField, height).Press(IDOK);
        EXPECT_TRUE(p.r->ChooseFont(slot));
    };
    choose(1, "Times", "32");
    choose(5, "Courier", "20");
    const FontTable saved = p.r->fonts;
    ASSERT_NE(saved.points[1], saved.points[5]);
    Saved(p, driver, path);
    choose(1, "Arial", "14");
    choose(5, "Arial", "14");
    driver.Expect("YNCMBOX").Press(89);  // the changes are not saved
    driver.Expect("FILEOPEN").SetText(kFileNameField, path).Press(IDOK);
    EXPECT_TRUE(p.d->ProcessCommand(kCmFileOpen));
    for (int slot : {1, 5}) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(saved.points[std::size_t(slot)], p.r->fonts.points[std::size_t(slot)]);
        EXPECT_EQ(saved.fonts[std::size_t(slot)].Face(), p.r->fonts.fonts[std::size_t(slot)].Face());
        EXPECT_EQ(saved.fonts[std::size_t(slot)].height, p.r->fonts.fonts[std::size_t(slot)].height);
    }
    EXPECT_TRUE(driver.Unexpected().empty());
}

// The colours a pair's document holds: in the header, the domain's fifteen element colours and
// its palette; in grid item 0's record, the range window's five colours; in each item's record,
// its own colours.
struct FileColours {
    std::string header;  // the element colours and the palette
    std::array<std::int16_t, kElementColourCount> elements{};
    std::array<std::uint32_t, kPaletteSize> palette{};
    std::array<std::uint32_t, 5> range{};
    std::vector<std::array<std::int16_t, 3>> items;  // pen colour, Colour2, Colour3

    FileColours(const std::string& bytes, TDom2Win& d) {
        const auto u16 = [&](std::size_t at) {
            return std::int16_t(std::uint8_t(bytes.at(at)) | (std::uint8_t(bytes.at(at + 1)) << 8));
        };
        const auto u32 = [&](std::size_t at) {
            return std::uint32_t(std::uint16_t(u16(at))) | (std::uint32_t(std::uint16_t(u16(at + 2))) << 16);
        };
        const std::size_t paletteAt = kSettingsBlockBytes - 4 * kPaletteSize;
        const std::size_t elementsAt = paletteAt - 2 * kElementColourCount;
        header = bytes.substr(elementsAt, kSettingsBlockBytes - elementsAt);
        for (std::size_t e = 0; e < elements.size(); ++e) elements[e] = u16(elementsAt + 2 * e);
        for (std::size_t j = 0; j < palette.size(); ++j) palette[j] = u32(paletteAt + 4 * j);
        for (int n = 0; n <= d.LastIndex(); ++n) {
            ByteWriter w;
            WritePlotItemRecord(w, d.Item(n), false);
            const std::size_t at = bytes.find(std::string(w.data().begin(), w.data().end()));
            if (at == std::string::npos) {
                ADD_FAILURE() << "item " << n << " is not in the file as it stands";
                return;
            }
            items.push_back({u16(at + 461), u16(at + 20), u16(at + 22)});
            if (n == 0)
                for (std::size_t k = 0; k < 5; ++k) range[k] = u32(at + 371 + 4 * k);
        }
    }
};

// Every colour of a z-plane pair, each other than a new pair's, set through the user's dialogs:
// the domain's through "arreglos", the grid's through the grid dialog (rectangular and polar), a
// curve's through its entry dialog, the range window's through its "arreglos" and the colour
// window, and palette entries through the RGB dialog; then a mapping item through "&Nuevo ..."
// (the entry dialogs' colour buttons borrow elements 6 and 7, the rectangular grid's). Saved,
// each colour is in the file; reopened from the recent list, by name and through "Abrir", every
// colour is back in both windows, and saving again writes the same colours.
TEST(MappingFiles, EveryColourOfThePairIsWrittenAndReadBack) {
    WithCompanions companions;
    const TPlotFrameHooks keptHooks = PlotFrameHooks();
    const auto keptList = WindowMakers().recentList;
    InstallRecentFileHooks();
    test::TempDir dir;
    const std::string path = dir.file("colores.maz");
    // Domain elements through "arreglos": background, cursor, axes, tangents, secants, drawing.
    const std::map<int, std::int16_t> domain = {{0, 25}, {1, 30}, {3, 31}, {4, 32}, {5, 33}, {13, 34}};
    const std::map<int, int> domainRadios = {{0, 259}, {1, 258}, {3, 256}, {4, 260}, {5, 261}, {13, 265}};
    const std::int16_t grid[4] = {40, 41, 42, 43};  // x = k, y = k, circles, rays
    const std::uint32_t gridRgb = RgbColour(10, 120, 200);
    // Range elements: background, cursor, axes and grid through "arreglos", drawing (13) through
    // the colour window; the cursor's and the axes' entries get colours of their own.
    const std::map<int, std::int16_t> range = {{0, 26}, {1, 44}, {3, 45}, {10, 46}, {13, 47}};
    const std::map<int, int> rangeRadios = {{0, 259}, {1, 258}, {3, 256}, {10, 257}};
    const std::map<int, std::uint32_t> rangeRgb = {{1, RgbColour(1, 2, 3)}, {3, RgbColour(4, 5, 6)}};
    // A new curve's pen colour, also its web diagram's, and its "col 2".
    const std::array<std::int16_t, 3> curve = {48, 48, 50};

    std::array<std::int16_t, kElementColourCount> savedElements{};
    std::array<std::uint32_t, kPaletteSize> savedPalette{};
    std::array<std::uint32_t, 5> rangeColours{};
    std::string savedHeader;
    {
        TDialogDriver driver;
        Pair p(true);
        ASSERT_NE(nullptr, p.r);
        for (const auto& [element, index] : domain) test::PickSettingsColour(*p.d, domainRadios.at(element), index);
        for (bool polar : {false, true}) {
            if (polar) {
                ASSERT_TRUE(p.d->ProcessCommand(kCmMapPolarGrid));
            }
            driver.Expect("MAPGRID")
                .Do([&](TDialog& d) {
                    d.PressButton(206);
                    test::ClickColourCell(*p.d, grid[polar ? 2 : 0]);
                    if (!polar) test::EditColourRgb(*p.d, gridRgb);
                    d.PressButton(207);
                    test::ClickColourCell(*p.d, grid[polar ? 3 : 1]);
                })
                .Press(IDOK);
            ASSERT_TRUE(p.d->ProcessCommand(kCmMapGrid));
        }
        ASSERT_TRUE(p.d->ProcessCommand(kCmMapPolarGrid));
        for (const auto& [element, index] : range) {
            if (element == 13)
                ClickColour(*p.r, element, index);
            else
                test::PickSettingsColour(*p.r, rangeRadios.at(element), index);
            if (rangeRgb.count(element)) test::EditColourRgb(*p.r, rangeRgb.at(element));
        }
        driver.Expect("EQUA201")
            .Do([&](TDialog& d) {
                d.PressButton(kEntryPenColour);
                test::ClickColourCell(*p.d, curve[0]);
                d.PressButton(kEntryColour3);
                test::ClickColourCell(*p.d, curve[2]);
            })
            .Press(IDOK);
        ASSERT_TRUE(p.d->ProcessCommand(kCmNewExplicit));
        p.NewMap(driver, "zz");
        // The grid kept its colours through the entry dialogs, also when it is drawn again.
        for (int k = 0; k < 2; ++k) ASSERT_TRUE(p.d->ProcessCommand(kCmMapPolarGrid));
        EXPECT_EQ(grid[0], p.d->Item(0).Pen.Colour);
        EXPECT_EQ(grid[1], p.d->Item(1).Pen.Colour);

        const FileColours file(Saved(p, driver, path), *p.d);
        for (const auto& [element, index] : domain) EXPECT_EQ(index, file.elements[std::size_t(element)]) << element;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(grid[k], file.elements[std::size_t(std::array{6, 7, 11, 12}[std::size_t(k)])]) << k;
        EXPECT_EQ(p.d->palette.Entries(), file.palette);
        EXPECT_EQ(gridRgb, file.palette[std::size_t(grid[0])]);
        ASSERT_EQ(4u, file.items.size());
        EXPECT_EQ(grid[0], file.items[0][0]);
        EXPECT_EQ(grid[1], file.items[1][0]);
        EXPECT_EQ(curve, file.items[2]);
        std::size_t k = 0;
        for (const auto& [element, index] : range) {
            rangeColours[k] = p.r->palette.Entry(index);
            EXPECT_EQ(rangeColours[k], file.range[k]) << element;
            ++k;
        }
        for (const auto& [element, rgb] : rangeRgb) EXPECT_EQ(rgb, p.r->palette.Entry(range.at(element)));
        savedElements = p.d->elementColours.index;
        savedPalette = p.d->palette.Entries();
        savedHeader = file.header;
        EXPECT_TRUE(driver.Unexpected().empty());
    }

    struct Opening {
        const char* how;
        std::string name;  // opened with the pair
        std::function<void(Pair&, TDialogDriver&)> open;
    };
    const Opening openings[] = {
        {"recent list", "", [](Pair& q, TDialogDriver&) { EXPECT_TRUE(q.d->ProcessCommand(kCmRecentFile1)); }},
        {"by name", path, [](Pair&, TDialogDriver&) {}},
        {"Abrir", "",
         [&](Pair& q, TDialogDriver& driver) {
             driver.Expect("FILEOPEN").SetText(kFileNameField, path).Press(IDOK);
             EXPECT_TRUE(q.d->ProcessCommand(kCmFileOpen));
         }},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.how);
        TDialogDriver driver;
        Pair q(true, o.name);
        ASSERT_NE(nullptr, q.r);
        o.open(q, driver);
        ASSERT_EQ(path, q.d->DocumentName());
        EXPECT_EQ(savedElements, q.d->elementColours.index);
        EXPECT_EQ(savedPalette, q.d->palette.Entries());
        EXPECT_EQ(grid[0], q.d->Item(0).Pen.Colour);
        EXPECT_EQ(grid[1], q.d->Item(1).Pen.Colour);
        EXPECT_EQ(curve, (std::array{q.d->Item(2).Pen.Colour, q.d->Item(2).Colour2, q.d->Item(2).Colour3}));
        // The x = k lines in the colour of their entry.
        const TMemoryBitmap scene = test::SceneOf(*q.d);
        TPoint at;
        q.d->WorldToPixel(Vec2(1, 0.5L), at);
        bool line = false;
        for (int dx = -1; dx <= 1; ++dx) line = line || scene.Pixel(at.x + dx, at.y) == Rgb(gridRgb);
        EXPECT_TRUE(line);
        std::size_t k = 0;
        for (const auto& [element, index] : range) {
            EXPECT_EQ(rangeColours[k], q.r->palette.PaletteColour(q.r->elementColours.index[std::size_t(element)]))
                << "range element " << element;
            ++k;
        }
        // The polar grid's colours came back too.
        ASSERT_TRUE(q.d->ProcessCommand(kCmMapPolarGrid));
        EXPECT_EQ(grid[2], q.d->Item(0).Pen.Colour);
        EXPECT_EQ(grid[3], q.d->Item(1).Pen.Colour);
        ASSERT_TRUE(q.d->ProcessCommand(kCmMapPolarGrid));
        // Saved again: the same colours, byte for byte.
        const FileColours again(Saved(q, driver, dir.file(std::string(o.how) + ".maz")), *q.d);
        EXPECT_EQ(savedHeader, again.header);
        EXPECT_EQ(rangeColours, again.range);
        EXPECT_TRUE(driver.Unexpected().empty());
    }
    PlotFrameHooks() = keptHooks;
    WindowMakers().recentList = keptList;
}

// The grid's colours as picked in the grid dialog go to the next pair through "dom2.ini", also
// when an entry dialog (which borrows elements 6 and 7) ran after.
TEST(MappingPair, TheNextPairTakesTheGridColoursPickedFromDom2Ini) {
    WithCompanions companions;
    {
        TDialogDriver driver;
        Pair p(false, "", true);
        ASSERT_NE(nullptr, p.r);
        p.d->saveSettings = true;
        driver.Expect("MAPGRID")
            .Do([&](TDialog& d) {
                d.PressButton(206);
                test::ClickColourCell(*p.d, 40);
                d.PressButton(207);
                test::ClickColourCell(*p.d, 41);
            })
            .Press(IDOK);
        ASSERT_TRUE(p.d->ProcessCommand(kCmMapGrid));
        p.NewMap(driver, "x", "y");
        EXPECT_TRUE(driver.Unexpected().empty());
    }
    {
        Pair q(false, "", true);
        ASSERT_NE(nullptr, q.d);
        EXPECT_EQ(40, q.d->Item(0).Pen.Colour);
        EXPECT_EQ(41, q.d->Item(1).Pen.Colour);
    }
    std::filesystem::remove(ConfigFile("dom2.ini"));
}

// An open colour window turns to the grid's colour when the grid dialog opens, and a colour
// picked from the dialog hides it when the dialog closes.
TEST(MappingPair, TheGridDialogTurnsAnOpenColourWindowToTheGridColour) {
    WithCompanions companions;
    TDialogDriver driver;
    Pair p(false);
    ASSERT_NE(nullptr, p.d);
    p.d->PickElementColour(0);
    ASSERT_TRUE(p.d->ColourWindowOpen());
    auto* colour = dynamic_cast<TColWin*>(p.d->ColourWindow());
    ASSERT_NE(nullptr, colour);
    driver.Expect("MAPGRID")
        .Do([&](TDialog&) { EXPECT_EQ(p.d->elementColours.index[kGridElementRect0], colour->TargetIndex()); })
        .Press(IDOK);
    p.d->ProcessCommand(kCmMapGrid);
    EXPECT_TRUE(p.d->ColourWindowOpen());  // no colour picked: it stays
    // Polar: the first polar family's colour, picked in the dialog before; the second's picked,
    // then OK hides the window.
    ASSERT_TRUE(p.d->ProcessCommand(kCmMapPolarGrid));
    driver.Expect("MAPGRID")
        .Do([&](TDialog& d) {
            d.PressButton(206);
            colour->Pick(8);
        })
        .Press(IDOK);
    p.d->ProcessCommand(kCmMapGrid);
    EXPECT_EQ(8, p.d->Item(0).Pen.Colour);
    p.d->PickElementColour(0);
    ASSERT_TRUE(p.d->ColourWindowOpen());
    driver.Expect("MAPGRID")
        .Do([&](TDialog& d) {
            EXPECT_EQ(8, colour->TargetIndex());
            d.PressButton(207);
            EXPECT_EQ(p.d->elementColours.index[kGridElementPolar1], colour->TargetIndex());
            colour->Pick(9);
        })
        .Press(IDOK);
    p.d->ProcessCommand(kCmMapGrid);
    EXPECT_FALSE(p.d->ColourWindowOpen());
    EXPECT_EQ(9, p.d->Item(1).Pen.Colour);
    EXPECT_TRUE(driver.Unexpected().empty());
}

// An axes marker left out of the mapping is not drawn in the range window.
TEST(MappingPair, AnAxesMarkerLeftOutOfTheMappingIsNotDrawnInTheRangeWindow) {
    TDialogDriver driver;
    Pair p(false);
    ASSERT_NE(nullptr, p.r);
    for (int g : {0, 1}) p.d->Item(g).Shown = 0;
    p.NewMap(driver, "x", "y");
    ASSERT_TRUE(p.d->AddItem(kItemExplicit, -1, 1, "", "x/2"));
    const int curve = p.d->LastIndex();
    p.d->Item(curve).Shown = 1;
    p.d->CompileItem(curve);
    p.d->Item(curve).ReferencePoints = {Vec2(2, 1), Vec2(3, 1), Vec2(2, 2)};
    ASSERT_TRUE(p.d->AddItem(kItemTransformMarker, 0, 0, "", ""));
    const int marker = p.d->LastIndex();
    p.d->Item(marker).Parent = std::int16_t(curve);
    p.d->Item(marker).Shown = 1;
    p.d->Item(marker).Pen.Colour = 4;
    const int withMarker = InkOf(*p.r);
    p.d->Item(marker).Shown = 0;
    const int without = InkOf(*p.r);
    EXPECT_GT(withMarker, without);
    p.d->Item(marker).Shown = 1;
    const int domainWith = InkOf(*p.d);
    p.d->Item(marker).MapExcluded = 1;
    EXPECT_EQ(without, InkOf(*p.r));
    EXPECT_EQ(domainWith, InkOf(*p.d));  // the domain window still draws it
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

// With the axes switched on (Ctrl+E), both windows of a pair number their ticks: the numbers are
// drawn in the contrast colour of element 3, on the range window's view of the image.
TEST(MappingPair, BothWindowsNumberTheirAxes) {
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.r);
    p.NewMap(driver, "zz");
    test::TempDir dir;
    for (TMap2Win* w : {static_cast<TMap2Win*>(p.d), static_cast<TMap2Win*>(p.r)}) {
        SCOPED_TRACE(w == p.d ? "domain" : "range");
        ASSERT_TRUE(w->ProcessCommand(kCmToggleAxes));
        ASSERT_EQ(1, w->axis.axes);
        const Real tick = w->axis.tickIntervalX;
        const std::string svg =
            test::ExportThroughMenu(*w, kCmExportSvg, "SVG", dir.file(w == p.d ? "dominio.svg" : "rango.svg"));
        for (int k : {1, 2, -1, -2}) {
            const std::string number = FormatLongDouble(k * tick, 0, 0);
            const std::regex text(">\\s*" + number + "\\s*</text>");
            EXPECT_TRUE(std::regex_search(svg, text)) << "no tick number " << number;
        }
    }
    EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

// The grid lines are as wide as the width the settings dialog ("arreglos", page "grosor") gives
// the window's grid; the range window draws the image of the grid with its own grid width.
// Pixels of the scene down the column of world x = 0.5 that differ from the top left corner:
// the horizontal grid lines crossed there.
int InkDownTheMiddle(TMap2Win& w) {
    const TMemoryBitmap b = SceneOf(w);
    TPoint at;
    w.WorldToPixel(Vec2(0.5L, 0), at);
    int ink = 0;
    for (int y = 0; y < b.Height(); ++y) ink += b.Pixel(at.x, y) != b.Pixel(0, 0);
    return ink;
}

TEST(MappingPair, TheGridIsDrawnWithTheGridLineWidthOfTheSettings) {
    TDialogDriver driver;
    Pair p(false);
    ASSERT_NE(nullptr, p.r);
    p.NewMap(driver, "x", "y");
    const int thinDomain = InkDownTheMiddle(*p.d), thinRange = InkDownTheMiddle(*p.r);
    EXPECT_EQ(11, thinDomain);  // eleven lines y = k, one pixel each
    ASSERT_TRUE(p.d->ProcessCommand(kCmSettings));
    TSettDlg* settings = p.d->SettingsDialog();
    ASSERT_NE(nullptr, settings);
    settings->SetSelIndex(kSettGridScreen, 2);  // 3 pixels
    settings->EvControlNotify(kSettGridScreen, TNotify::SelectionChanged);
    ASSERT_EQ(3, p.d->render.gridWidthScreen);
    EXPECT_EQ(3 * thinDomain, InkDownTheMiddle(*p.d));
    EXPECT_EQ(3, p.d->Item(0).Pen.Width);
    EXPECT_EQ(thinRange, InkDownTheMiddle(*p.r));
    p.r->render.gridWidthScreen = 2;  // as a document gives it
    EXPECT_EQ(2 * thinRange, InkDownTheMiddle(*p.r));
    EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

// The range window's colours, fonts and axis labels are saved in the domain's document: changing
// them in the range window makes closing the pair ask, as a change in the domain window does.
TEST(MappingFiles, ClosingAsksToSaveAfterTheRangeWindowsSettingsChanged) {
    WithCompanions companions;
    test::TempDir dir;
    struct Change {
        const char* what;
        std::function<void(Pair&, TDialogDriver&)> apply;
    };
    const Change changes[] = {
        {"colour", [](Pair& p, TDialogDriver&) { ClickColour(*p.r, 0, 25); }},
        {"font",
         [](Pair& p, TDialogDriver& driver) {
             driver.Expect("FONT").SetText(kFontFaceField, "Times").SetText(kFontHeightField, "30").Press(IDOK);
             EXPECT_TRUE(p.r->ChooseFont(1));
         }},
        {"axis labels",
         [](Pair& p, TDialogDriver& driver) {
             driver.Expect("AXVBLS").SetText(211, "u").SetText(212, "v").Press(IDOK);
             EXPECT_TRUE(p.r->ProcessCommand(kCmAxisLabels));
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        TDialogDriver driver;
        Pair p(false);
        ASSERT_NE(nullptr, p.r);
        EXPECT_TRUE(p.d->CanClose());  // nothing changed: no question
        c.apply(p, driver);
        driver.Expect("YNCMBOX").Press(IDCANCEL);
        EXPECT_FALSE(p.d->CloseWindow());
        const TShownDialog* asked = driver.LastShown("YNCMBOX");
        if (!asked) {
            ADD_FAILURE() << "closing asked nothing";
            continue;
        }
        EXPECT_EQ("guardar cambios en dominio1?", asked->texts.at(231));
        EXPECT_TRUE(p.d->IsCreated());
        // Saved: the change is in the file, and closing asks nothing more.
        Saved(p, driver, dir.file(std::string(c.what) + ".ma2"));
        EXPECT_TRUE(p.d->CanClose());
        EXPECT_TRUE(driver.Unexpected().empty());
    }
    // A document opened into a new pair is unchanged as read.
    TDialogDriver driver;
    Pair q(false, dir.file("colour.ma2"));
    ASSERT_NE(nullptr, q.r);
    EXPECT_TRUE(q.d->CanClose());
    EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

// A pair saved under a file name in UTF-8: the range window's title and the Jacobian data
// window's title show its letters.
TEST(MappingReports, TitlesShowAUtf8FileNameAsWritten) {
    test::TempDir dir;
    const std::string path = dir.file("a\xC3\xB1o.maz");
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.r);
    p.NewMap(driver, "zz");
    driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
    EXPECT_TRUE(p.d->ProcessCommand(kCmFileSaveAs));
    EXPECT_EQ("rango [a\xF1o]", p.r->GetCaption());
    driver.Expect("GETPOINT").Press(IDOK);
    p.d->JacobianReport(Vec2(0, 0));
    ASSERT_NE(nullptr, p.d->reports.JacobianWindow);
    EXPECT_EQ("Datos Jacobianos [a\xF1o]", p.d->reports.JacobianWindow->GetCaption());
    Pair q(true, path);
    ASSERT_NE(nullptr, q.r);
    EXPECT_EQ("rango [a\xF1o]", q.r->GetCaption());
    EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

// The range window has no close box: a close asked of it alone through the window system, as a
// window manager sends it for its close button or Alt+F4, leaves it on the screen and linked,
// drawing the image; the pair still closes through the domain window.
TEST(MappingPair, AWindowManagersCloseOfTheRangeWindowLeavesThePairWhole) {
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.r);
    p.NewMap(driver, "zz");
    const int ink = InkOf(*p.r);
    QWidget* widget = p.r->Widget();
    ASSERT_NE(nullptr, widget);
    ASSERT_NE(nullptr, widget->windowHandle());
    widget->windowHandle()->close();
    ProcessPendingEvents();
    EXPECT_TRUE(p.r->IsCreated());
    EXPECT_TRUE(p.r->IsVisible());
    EXPECT_EQ(p.r, p.d->partners.RangeWindow);
    EXPECT_EQ(p.d, p.r->partners.DomainWindow);
    EXPECT_EQ(p.d->LastIndex(), p.r->LastIndex());
    EXPECT_EQ(ink, InkOf(*p.r));
    // Closing the domain window (its changes not saved) closes both.
    driver.Expect("YNCMBOX").Press(89);
    ASSERT_NE(nullptr, p.d->Widget());
    ASSERT_NE(nullptr, p.d->Widget()->windowHandle());
    p.d->Widget()->windowHandle()->close();
    ProcessPendingEvents();
    EXPECT_FALSE(p.d->IsCreated());
    EXPECT_FALSE(p.r->IsCreated());
    EXPECT_TRUE(driver.Unexpected().empty());
}

// The range window's "arreglos" names the pair as its title does, open or shown again, after
// "Guardar como", "Abrir" and "Nuevo".
TEST(MappingFiles, TheRangeWindowsSettingsDialogNamesThePairByItsCurrentName) {
    test::TempDir dir;
    TDialogDriver driver;
    Pair p(true);
    ASSERT_NE(nullptr, p.r);
    ASSERT_TRUE(p.r->ProcessCommand(kCmSettings));
    TSettDlg* settings = p.r->SettingsDialog();
    ASSERT_NE(nullptr, settings);
    const std::string untitled = settings->GetCaption();
    EXPECT_EQ("arreglos [rango(" + FileNamePart(p.d->DocumentName(), true) + ")]", untitled);
    // Open while the pair is saved under a new name.
    Saved(p, driver, dir.file("nuevo.maz"));
    EXPECT_EQ("rango [nuevo]", p.r->GetCaption());
    EXPECT_EQ("arreglos [rango(nuevo)]", settings->GetCaption());
    // Hidden, then shown again.
    settings->PressButton(IDCANCEL);
    Saved(p, driver, dir.file("otro.maz"));
    ASSERT_TRUE(p.r->ProcessCommand(kCmSettings));
    EXPECT_EQ("arreglos [rango(otro)]", settings->GetCaption());
    driver.Expect("FILEOPEN").SetText(kFileNameField, dir.file("nuevo.maz")).Press(IDOK);
    ASSERT_TRUE(p.d->ProcessCommand(kCmFileOpen));
    EXPECT_EQ("arreglos [rango(nuevo)]", settings->GetCaption());
    ASSERT_TRUE(p.d->ProcessCommand(kCmMapNewZ));
    EXPECT_EQ("rango [" + FileNamePart(p.d->DocumentName(), true) + "]", p.r->GetCaption());
    EXPECT_EQ("arreglos [rango(" + FileNamePart(p.d->DocumentName(), true) + ")]", settings->GetCaption());
    EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace
}  // namespace marlith
