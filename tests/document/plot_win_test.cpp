// The plot window core: defaults of a new window, its help pages, the inventory's room, growth
// and sharing, and the freehand sketch drawn with the mouse.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/virtual_keys.h"
#include "document/plot_win.h"
#include "formula/core/token_codes.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/recording_sink.h"
#include "resources/core/resources.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/plot_window_support.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

using test::ShownWindow;
using test::TSketchPlotWin;

// The window is built but never created, so each value here comes from construction alone. An
// empty inventory has LastIndex -1 and MaxIndex 35, which gives 36 slots (indexes 0 to 35) and
// matches the size of the Items vector.
TEST(PlotWindow, NewWindowTakesTheWindowWideDefaults) {
    TSketchPlotWin w;
    EXPECT_TRUE(w.OwnsInventory());
    EXPECT_EQ(-1, w.LastIndex());
    EXPECT_EQ(35, w.MaxIndex());
    EXPECT_EQ(36u, w.Items().Items.size());
    EXPECT_EQ(0, w.newItems.ColourCounter);
    EXPECT_EQ(-1, w.newItems.FixedItemColour);
    EXPECT_EQ(-1, w.doc.activeMapItem);
    EXPECT_EQ(kNewItemDefaults, w.newItems.NewItemSettings);
    EXPECT_EQ(15, w.newItems.NewItemSettings[kNewFieldLength]);
    EXPECT_EQ(9, w.newItems.NewItemSettings[kNewFieldDensity3D]);
    EXPECT_EQ(3, w.viewState.ProjectionMode);
    EXPECT_EQ(BigValue, w.trajectories.SectionTolerance);
    EXPECT_EQ(Pi / 30, w.viewSpin.RotationStep);
    EXPECT_EQ(TwoPi, w.trajectories.StroboscopeInterval);
    EXPECT_EQ(10000, w.tools.DartCount);
    // Slider units and page steps are checked one entry at a time, so the test passes for any
    // array length as long as each entry holds its default.
    for (std::int32_t u : w.animation.SliderUnits) EXPECT_EQ(100, u);
    for (std::int32_t p : w.animation.PageSteps) EXPECT_EQ(10, p);
    // Right after construction the usage map holds 1000 zero bytes. The set-up test below shows
    // that Destroy empties it.
    EXPECT_EQ(1000u, w.compileOptions.UsageMap.size());
    for (std::uint8_t b : w.compileOptions.UsageMap) EXPECT_EQ(0, b);
    for (const std::string& r : w.integrals.IntegralResults) EXPECT_EQ("0.0", r);
    // The last of the 100 positions is checked, so a fill that stops short of the end fails.
    ASSERT_EQ(100u, w.toolDialogs.DialogPositions.size());
    EXPECT_EQ(TPoint(-1, -1), w.toolDialogs.DialogPositions[99]);
    // 0 - |.|
    ASSERT_TRUE(w.compileOptions.StopTemplate);
    // The template is checked node by node: a subtraction whose left child is the constant 0 and
    // whose right child is an abs node. The abs node's own operand is not looked at.
    EXPECT_EQ(OpSub, w.compileOptions.StopTemplate->op);
    ASSERT_TRUE(w.compileOptions.StopTemplate->left);
    EXPECT_EQ(OpConst, w.compileOptions.StopTemplate->left->op);
    EXPECT_EQ(0, w.compileOptions.StopTemplate->left->value.re);
    ASSERT_TRUE(w.compileOptions.StopTemplate->right);
    EXPECT_EQ(KwAbs, w.compileOptions.StopTemplate->right->op);
    // LineCounts is compared as a whole array, so any single wrong count fails the check.
    EXPECT_EQ(-5, w.doc.mapGrid.RectXLow);
    EXPECT_EQ(5, w.doc.mapGrid.RadiusHigh);
    EXPECT_EQ(TwoPi, w.doc.mapGrid.AngleHigh);
    EXPECT_EQ((std::array<std::int16_t, 4>{10, 10, 10, 12}), w.doc.mapGrid.LineCounts);
    EXPECT_EQ(1, w.doc.mapGrid.Shown);
    // A new window holds no sketch records, so the sketch tests below start counting from zero.
    EXPECT_TRUE(w.doc.sketch.empty());
    EXPECT_EQ(2, w.ViewBoxMax.z);
    EXPECT_EQ(40, w.Observer.y);
}

// Each dimension gets its own window, and Create runs the set-up. The names differ only in the
// digit inside most of them, and in slots 8 and 9, which only the 2D window fills.
TEST(PlotWindow, SetUpNamesTheHelpPagesOfItsDimension) {
    for (int dimension : {2, 3}) {
        TSketchPlotWin w("sinnombre1.kx2", dimension);
        ASSERT_TRUE(w.Create());
        EXPECT_EQ("PROGHELP", w.programHelpName);
        // d is "2" or "3" and goes inside "KX"; dimension 3, for example, expects "KX3FILEH" in
        // slot 0.
        const std::string d = std::to_string(dimension);
        // Help commands 330.. in menu order: file, equations, view, buttons, one, two,
        // animation, miscellaneous, then the 2D window's Lagrange and mapping pages.
        EXPECT_EQ("KX" + d + "FILEH", w.helpNames[0]);
        EXPECT_EQ("KX" + d + "VIEWH", w.helpNames[2]);
        // The animation page carries no dimension digit, so both windows expect "KXANIMH".
        EXPECT_EQ("KXANIMH", w.helpNames[6]);
        EXPECT_EQ("KX" + d + "MISCH", w.helpNames[7]);
        EXPECT_EQ(dimension == 2 ? "KX2LAGH" : "", w.helpNames[8]);
        EXPECT_EQ(dimension == 2 ? "KX2MAPH" : "", w.helpNames[9]);
        // Every name that is not empty must resolve through res::FindHelpPage. Slots 8 and 9 of
        // the 3D window are empty and are skipped. Streaming the page puts its name in any failure
        // message.
        for (const std::string& page : w.helpNames) {
            if (!page.empty()) {
                EXPECT_NE(nullptr, res::FindHelpPage(page)) << page;
            }
        }
        // After set-up, the parameter at index 0 (the '@' slot) has an imaginary part of 0.01.
        EXPECT_EQ(0.01L, w.engine.Params.values[0].im);  // '@'
        // After set-up, LabelFont is the same value that SlotFont returns for the item-label slot.
        EXPECT_EQ(w.SlotFont(kItemLabelFontSlot), w.LabelFont);
        // Destroy releases the compile options and the dialog positions. The three checks that
        // follow see the usage map and the position list emptied and the stop template reset.
        w.Destroy();
        EXPECT_TRUE(w.compileOptions.UsageMap.empty());
        EXPECT_FALSE(w.compileOptions.StopTemplate);
        EXPECT_TRUE(w.toolDialogs.DialogPositions.empty());
    }
}

// n items added the way the item commands add them.
void AddItems(TPlotWin& w, int n) {
    // Each pass first asks for room, which shows a message when the inventory is full. It then
    // bumps LastIndex and fills the new slot and every side array at that index from i. For
    // example, i = 3 gives type 303, text "x^3", name "f3", group 1, range tree -3 and colour
    // 0x00102033.
    for (int i = 0; i < n; ++i) {
        // ASSERT_TRUE in a void helper returns only from AddItems, not from the calling test, so
        // the caller goes on after a failed assertion.
        ASSERT_TRUE(w.HasInventoryRoom(true));
        Inventory& inv = w.Items();
        ++inv.LastIndex;
        PlotItem& item = w.Item(inv.LastIndex);
        // Every third item (i = 0, 3, 6, ...) gets type 303 and the rest get 201. The colour
        // argument i % 60 stays below 60.
        InitPlotItem(item, i % 3 == 0 ? 303 : 201, i % 60, 50);
        item.Texts[1] = "x^" + std::to_string(i);
        item.Trees[1].reset(ExprNumber(i));
        // Each item gets exactly one initial point, so the checks after a resize or a share can
        // expect a count of 1.
        PushInitialPoint(item.SubCurves, std::make_unique<InitialPoint>());
        inv.SetItemName(inv.LastIndex, "f" + std::to_string(i));
        inv.ItemGroup[std::size_t(inv.LastIndex)] = std::uint8_t(i % 2);
        inv.RangeFromTrees[std::size_t(inv.LastIndex)].reset(ExprNumber(-i));
        inv.TransformTrees[std::size_t(inv.LastIndex)].reset(ExprLeaf(OpLetterX));
        inv.ItemColours[std::size_t(inv.LastIndex)] = 0x00102030u + std::uint32_t(i);
    }
}

// 36 adds fill indexes 0 to 35 of the default inventory. The next request for room must fail and
// show the OKMBOX box, which the driver answers with OK. LastIndex must stay 35.
TEST(PlotWindowInventory, ThirtySixItemsFitAndTheNextGetsMessage4) {
    ShownWindow<TSketchPlotWin> t;
    TSketchPlotWin& w = t.w;
    AddItems(w, 36);
    EXPECT_EQ(35, w.LastIndex());
    TDialogDriver driver;
    // The box is scripted before the call, because HasInventoryRoom(true) shows it while it runs.
    driver.Expect("OKMBOX").Press(IDOK);
    EXPECT_FALSE(w.HasInventoryRoom(true));
    const TShownDialog* box = driver.LastShown("OKMBOX");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("no hay espacio", box->texts.at(231));
    EXPECT_FALSE(w.HasInventoryRoom(false));  // without a message
    // Only one dialog was shown in total: the request with false showed none.
    EXPECT_EQ(1u, driver.Shown().size());
    EXPECT_EQ(35, w.LastIndex());
}

// After 36 adds the maximum index grows to 39. Every item and each side array (name, group, range
// tree, transform tree and colour) must come through with the values AddItems derived from i.
TEST(PlotWindowInventory, ResizingToFortyKeepsEveryItemAndItsSideArrays) {
    ShownWindow<TSketchPlotWin> t;
    TSketchPlotWin& w = t.w;
    AddItems(w, 36);
    // The maximum is an index, so 39 means 40 slots. LastIndex stays 35 because resizing adds no
    // items.
    ASSERT_TRUE(w.ResizeInventory(39, true));
    EXPECT_EQ(39, w.MaxIndex());
    EXPECT_EQ(35, w.LastIndex());
    const Inventory& inv = w.Items();
    for (int i = 0; i < 36; ++i) {
        const auto k = std::size_t(i);
        // SCOPED_TRACE(i) tags any failure in this pass with the item's index.
        SCOPED_TRACE(i);
        EXPECT_EQ(i % 3 == 0 ? 303 : 201, inv.Items[k].Type);
        EXPECT_EQ("x^" + std::to_string(i), inv.Items[k].Texts[1]);
        ASSERT_TRUE(inv.Items[k].Trees[1]);
        EXPECT_EQ(i, inv.Items[k].Trees[1]->value.re);
        EXPECT_EQ(1, CountInitialPoints(inv.Items[k].SubCurves.get()));
        EXPECT_EQ("f" + std::to_string(i), inv.ItemNames[k]);
        EXPECT_EQ(i % 2, inv.ItemGroup[k]);
        ASSERT_TRUE(inv.RangeFromTrees[k]);
        EXPECT_EQ(-i, inv.RangeFromTrees[k]->value.re);
        EXPECT_EQ(OpLetterX, inv.TransformTrees[k]->op);
        EXPECT_EQ(0x00102030u + std::uint32_t(i), inv.ItemColours[k]);
    }
    // 36 + 4 = 40 items fill indexes 0 to 39, so the next request for room fails.
    AddItems(w, 4);  // the room the resize made
    EXPECT_FALSE(w.HasInventoryRoom(false));
    // A maximum it could not index is refused and changes nothing.
    EXPECT_FALSE(w.ResizeInventory(38, true));
    EXPECT_FALSE(w.ResizeInventory(32001, true));
    EXPECT_EQ(39, w.MaxIndex());
    EXPECT_EQ(39, w.LastIndex());
}

// The owner holds five items. A viewer that uses the owner's inventory reads the same items,
// cannot resize them, sees the owner's resize, and leaves the items intact when it is deleted.
TEST(PlotWindowInventory, WindowShowingAnotherInventoryFreesNothing) {
    ShownWindow<TSketchPlotWin> t;
    TSketchPlotWin& owner = t.w;
    AddItems(owner, 5);
    {
        // The viewer lives on the heap inside a block, so its destructor runs before the owner's
        // items are checked below.
        auto viewer = std::make_unique<TSketchPlotWin>("tiempo");
        viewer->UseInventoryOf(owner);
        EXPECT_FALSE(viewer->OwnsInventory());
        EXPECT_EQ(4, viewer->LastIndex());
        EXPECT_EQ("x^3", viewer->Item(3).Texts[1]);
        // Only the owning window may resize; the viewer's request fails.
        EXPECT_FALSE(viewer->ResizeInventory(50, true));
        // The owner grows its inventory: the viewer follows it, nothing stale is left behind.
        ASSERT_TRUE(owner.ResizeInventory(60, true));
        // After the owner grows to 60, the viewer reports the new maximum and still reads item 4
        // through the grown storage.
        EXPECT_EQ(60, viewer->MaxIndex());
        EXPECT_EQ("x^4", viewer->Item(4).Texts[1]);
        // Creating and destroying the viewer runs its set-up and tear-down with a borrowed
        // inventory. The owner's checks after the block cover what that tear-down must leave.
        ASSERT_TRUE(viewer->Create());
        viewer->Destroy();
    }  // deleted: the owner's items stay whole (the sanitizer build checks every byte)
    // The text, tree, initial-point count and range tree of each of the five owned items must
    // still be present.
    EXPECT_EQ(4, owner.LastIndex());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ("x^" + std::to_string(i), owner.Item(i).Texts[1]);
        ASSERT_TRUE(owner.Item(i).Trees[1]);
        EXPECT_EQ(1, CountInitialPoints(owner.Item(i).SubCurves.get()));
        EXPECT_TRUE(owner.Items().RangeFromTrees[std::size_t(i)]);
    }
}

TEST(PlotWindow, FontChangesMarkWhatTheyAffect) {
    static const struct {
        int slot;
        bool displayStale, sceneStale;
    } kCases[] = {{8, true, true}, {1, false, true}, {5, false, true}, {3, false, false}};
    // Each case gets a fresh window whose two layers are made valid by one refresh into a memory
    // bitmap, before FontChanged runs with the case's slot. Layer 0 is the display copy and layer
    // 1 the scene. Slot 8 stales both, slots 1 and 5 stale only the scene, and slot 3 stales
    // neither.
    for (const auto& c : kCases) {
        ShownWindow<TSketchPlotWin> t;
        TSketchPlotWin& w = t.w;
        TMemoryBitmap screen(501, 401);
        TDC dc(screen);
        w.RefreshFromBitmap(dc);
        ASSERT_TRUE(w.LayerValid(0));
        ASSERT_TRUE(w.LayerValid(1));
        w.FontChanged(c.slot);
        EXPECT_EQ(c.displayStale, !w.LayerValid(0)) << c.slot;
        EXPECT_EQ(c.sceneStale, !w.LayerValid(1)) << c.slot;
    }
}

// The scenes and overlays counters of TSketchPlotWin count the calls of DrawScene and
// DrawOverlays, so each refresh shows which layers it redrew.
TEST(PlotWindow, RefreshRedrawsOnlyWhatIsStale) {
    ShownWindow<TSketchPlotWin> t;
    TSketchPlotWin& w = t.w;
    TMemoryBitmap screen(501, 401);
    TDC dc(screen);
    // The scene is invalidated first, so the first refresh surely draws it and sets a baseline of
    // at least one scene.
    w.InvalidateLayer(1);
    w.RefreshFromBitmap(dc);
    const int scenes = w.scenes, overlays = w.overlays;
    ASSERT_GE(scenes, 1);
    w.RefreshFromBitmap(dc);  // nothing changed: the display copy is copied
    EXPECT_EQ(scenes, w.scenes);
    EXPECT_EQ(overlays, w.overlays);
    w.InvalidateLayer(0);  // the overlays changed: drawn on a copy of the scene
    w.RefreshFromBitmap(dc);
    EXPECT_EQ(scenes, w.scenes);
    EXPECT_EQ(overlays + 1, w.overlays);
    w.InvalidateLayer(1);  // the scene changed: both
    // After this refresh the scene count is one above the baseline and the overlay count two
    // above: one from the layer-0 step and one from here.
    w.RefreshFromBitmap(dc);
    EXPECT_EQ(scenes + 1, w.scenes);
    EXPECT_EQ(overlays + 2, w.overlays);
}

// ---- sketch ----

// The world point of a pixel in the window's current view.
Vec2 World(TPlotWin& w, TPoint p) { return w.PixelToWorld(p); }

// SketchWidth 3, a press, two moves and a release far outside give five records. The first is a
// start record that carries the pen. The other four are the world points of the press, the moves
// and the release, and only the last is coded as the end.
TEST(PlotWindowSketch, DragRecordsAStrokeWithItsPenAndPoints) {
    ShownWindow<TSketchPlotWin> t;
    TSketchPlotWin& w = t.w;
    w.newItems.SketchWidth = 3;
    w.EvLButtonDown(MK_LBUTTON, TPoint(100, 100));
    EXPECT_TRUE(w.DrawingSketchStroke());
    w.EvMouseMove(MK_LBUTTON, TPoint(120, 110));
    w.EvMouseMove(MK_LBUTTON, TPoint(140, 130));
    w.EvLButtonUp(0, TPoint(700, 650));  // released far outside the window
    EXPECT_FALSE(w.DrawingSketchStroke());
    // One start record plus one point each for the press, the two moves and the release: 1 + 4 =
    // 5.
    ASSERT_EQ(5u, w.doc.sketch.size());
    EXPECT_EQ(kSketchStart, w.doc.sketch[0].Code);
    // The start record takes its colour from the sketch colour element, its width from
    // newItems.SketchWidth and line type 0.
    EXPECT_EQ(w.ElementColour(kSketchColourElement).value, w.doc.sketch[0].Colour);
    EXPECT_EQ(3, w.doc.sketch[0].Width);
    EXPECT_EQ(0, w.doc.sketch[0].LineType);
    const TPoint pixels[] = {TPoint(100, 100), TPoint(120, 110), TPoint(140, 130), TPoint(700, 650)};
    // Records 1 to 4 follow the pixels in order. Only i == 3, the release, carries the end code,
    // and each point must equal PixelToWorld of its pixel exactly.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(i == 3 ? kSketchEnd : kSketchPoint, w.doc.sketch[i + 1].Code) << i;
        EXPECT_EQ(World(w, pixels[i]).x, w.doc.sketch[i + 1].Point.x) << i;
        EXPECT_EQ(World(w, pixels[i]).y, w.doc.sketch[i + 1].Point.y) << i;
    }
    // Every record went to the hook as it was made.
    ASSERT_EQ(5u, w.added.size());
    // The hook override in TSketchPlotWin keeps a copy of each record, so its last entry is the
    // end record.
    EXPECT_EQ(kSketchEnd, w.added[4].Code);
    // Later moves belong to the window again.
    w.EvMouseMove(0, TPoint(200, 200));
    // A move with no stroke in progress adds no record.
    EXPECT_EQ(5u, w.doc.sketch.size());
}

// With drawInBlack set, the start record's colour is 0 instead of the sketch colour element.
TEST(PlotWindowSketch, StrokeTakesBlackWhenTheWindowDrawsInBlack) {
    ShownWindow<TSketchPlotWin> t;
    t.w.drawInBlack = true;
    t.w.EvLButtonDown(MK_LBUTTON, TPoint(10, 10));
    t.w.EvLButtonUp(0, TPoint(12, 12));
    ASSERT_FALSE(t.w.doc.sketch.empty());
    EXPECT_EQ(0u, t.w.doc.sketch[0].Colour);
}

// Each entry ends a stroke begun with a press and one move, each in its own way. After any of them
// no stroke is in progress, the capture is gone, the last record (if any remain) is an end record,
// and a later move with the button flag adds nothing.
TEST(PlotWindowSketch, StrokeEndsOnReleaseEscapeOrLostCaptureOrFocus) {
    static const struct {
        const char* name;
        void (*end)(TSketchPlotWin&);
    } kEnds[] = {
        {"release", [](TSketchPlotWin& w) { w.EvLButtonUp(0, TPoint(60, 40)); }},
        {"Esc", [](TSketchPlotWin& w) {
             // Esc must be reported as handled by EvKeyDown while it ends the stroke.
             TKeyPress esc;
             esc.virtualKey = VK_ESCAPE;
             EXPECT_TRUE(w.EvKeyDown(esc));
         }},
        {"capture taken away", [](TSketchPlotWin& w) {
             // The capture is dropped first and a move with the button flag arrives after it. The
             // checks below require the stroke to have ended by then.
             w.ReleaseCapture();
             w.EvMouseMove(MK_LBUTTON, TPoint(70, 70));
         }},
        {"focus lost", [](TSketchPlotWin& w) { w.EvKillFocus(); }},
        {"window deactivated", [](TSketchPlotWin& w) { w.EvActivate(false); }},
        {"sketch cleared", [](TSketchPlotWin& w) { w.EraseSketch(); }},
    };
    for (const auto& e : kEnds) {
        ShownWindow<TSketchPlotWin> t;
        TSketchPlotWin& w = t.w;
        w.EvLButtonDown(MK_LBUTTON, TPoint(40, 40));
        w.EvMouseMove(MK_LBUTTON, TPoint(50, 45));
        if (std::string(e.name) == "capture taken away" && !w.HasCapture()) {
            // Without a window system that grants the capture there is none to lose.
            w.EvLButtonUp(0, TPoint(50, 45));
            continue;
        }
        e.end(w);
        EXPECT_FALSE(w.DrawingSketchStroke()) << e.name;
        EXPECT_FALSE(w.HasCapture()) << e.name;
        // The end code is checked only when records remain; an ending that leaves none passes
        // without that check.
        if (!w.doc.sketch.empty()) {
            EXPECT_EQ(kSketchEnd, w.doc.sketch.back().Code) << e.name;
        }
        const std::size_t records = w.doc.sketch.size();
        w.EvMouseMove(MK_LBUTTON, TPoint(90, 90));  // no longer part of the stroke
        EXPECT_EQ(records, w.doc.sketch.size()) << e.name;
    }
}

// Each stroke is a start record, the press, two moves and the release, so the two strokes at y 100
// and y 200 give 2 × 5 = 10 records. The erase clicks then hit or miss by their distance from the
// segments.
TEST(PlotWindowSketch, EraseRemovesTheStrokeNearTheClick) {
    ShownWindow<TSketchPlotWin> t;
    TSketchPlotWin& w = t.w;
    // Two horizontal strokes, released well to the right of their last points.
    for (int y : {100, 200}) {
        w.EvLButtonDown(MK_LBUTTON, TPoint(100, y));
        w.EvMouseMove(MK_LBUTTON, TPoint(200, y));
        w.EvMouseMove(MK_LBUTTON, TPoint(300, y));
        w.EvLButtonUp(0, TPoint(450, y));
    }
    ASSERT_EQ(10u, w.doc.sketch.size());
    w.eraseMode = true;
    w.EvLButtonDown(MK_LBUTTON, TPoint(400, 200));  // on the segment to the release point
    EXPECT_EQ(10u, w.doc.sketch.size());
    EXPECT_EQ(1, w.erased);
    w.EvLButtonDown(MK_LBUTTON, TPoint(150, 205));  // five pixels off: no hit
    EXPECT_EQ(10u, w.doc.sketch.size());
    w.EvLButtonDown(MK_LBUTTON, TPoint(150, 202));  // within three pixels of the first segment
    // Five records remain, those of the stroke at y 100: the click two pixels below y 200 removed
    // the second stroke whole.
    ASSERT_EQ(5u, w.doc.sketch.size());
    EXPECT_EQ(World(w, TPoint(100, 100)).y, w.doc.sketch[1].Point.y);
    EXPECT_EQ(kSketchEnd, w.doc.sketch.back().Code);  // the first stroke's end is the tail
    EXPECT_EQ(3, w.erased);
}

// Drawing replays the point records as MoveTo and LineTo in pixels, inside a SaveDC/RestoreDC pair
// that selects the stroke's pen. The point at x = -30 lies off the area and is dropped, so the
// next point starts with a MoveTo instead of a LineTo.
TEST(PlotWindowSketch, DrawingFollowsThePointRecordsAndBreaksOffTheArea) {
    ShownWindow<TSketchPlotWin> t;
    TSketchPlotWin& w = t.w;
    w.newItems.SketchWidth = 2;
    w.EvLButtonDown(MK_LBUTTON, TPoint(20, 20));
    w.EvMouseMove(MK_LBUTTON, TPoint(60, 40));
    w.EvMouseMove(MK_LBUTTON, TPoint(-30, 50));  // off the drawing area: the stroke breaks
    w.EvMouseMove(MK_LBUTTON, TPoint(80, 90));
    w.EvMouseMove(MK_LBUTTON, TPoint(120, 60));
    w.EvLButtonUp(0, TPoint(130, 60));  // the release point is not drawn
    TMemoryBitmap scratch(501, 401);
    TDC dc(scratch);
    // A recording sink on the device context keeps each drawing call as a text line, so the whole
    // sequence can be compared at once.
    TRecordingSink rec;
    dc.SetSink(&rec);
    {
        TPlotWin::TSurfacePass pass(w, dc);
        w.DrawSketch(pass);
    }
    const TColor c = w.ElementColour(kSketchColourElement);
    // The pen line reads red, green, blue, width 2 and line type 0. Only four point calls appear:
    // the press, the first move, and the two moves after the break.
    EXPECT_EQ((std::vector<std::string>{"SaveDC",
                                        "SelectPen " + std::to_string(c.Red()) + " " + std::to_string(c.Green()) + " " +
                                            std::to_string(c.Blue()) + " 2 0",
                                        "MoveTo 20 20", "LineTo 60 40", "MoveTo 80 90", "LineTo 120 60", "RestoreDC -1"}),
              rec.Lines());
    // With no records, DrawSketch must emit nothing at all, not even the SaveDC/RestoreDC pair.
    w.doc.sketch.clear();
    rec.Clear();
    {
        TPlotWin::TSurfacePass pass(w, dc);
        w.DrawSketch(pass);
    }
    EXPECT_TRUE(rec.Lines().empty());
}

// The sketch section is saved with the document and read back into a fresh window. Start records
// must keep their colour and width, and the other records their world points.
TEST(PlotWindowSketch, SectionTravelsWithTheDocument) {
    test::TempDir dir;
    const std::string path = dir.file("dibujo.kx2");
    SketchList drawn;
    {
        ShownWindow<TSketchPlotWin> t;
        t.w.SetDocumentName(path);
        TSketchPlotWin& w = t.w;
        w.EvLButtonDown(MK_LBUTTON, TPoint(10, 20));
        w.EvMouseMove(MK_LBUTTON, TPoint(30, 40));
        w.EvLButtonUp(0, TPoint(50, 60));
        w.newItems.SketchWidth = 4;
        w.EvLButtonDown(MK_LBUTTON, TPoint(200, 20));
        w.EvLButtonUp(0, TPoint(210, 25));
        // SaveDocument goes through the WriteFile override, which writes the document header and
        // the sketch section only.
        w.SetNamed(true);
        ASSERT_TRUE(w.SaveDocument());
        // The records are copied out before the block ends, so they outlive the window that drew
        // them.
        drawn = w.doc.sketch;
    }
    ShownWindow<TSketchPlotWin> t;
    TSketchPlotWin& w = t.w;
    w.SetDocumentName(path);
    // 0 is the success value here: the ReadFile override returns 0 only when both the header and
    // the sketch are read, and 11 otherwise.
    ASSERT_EQ(0, w.LoadFile());
    ASSERT_EQ(drawn.size(), w.doc.sketch.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].Code, w.doc.sketch[i].Code) << i;
        if (drawn[i].Code == kSketchStart) {
            EXPECT_EQ(drawn[i].Colour, w.doc.sketch[i].Colour);
            EXPECT_EQ(drawn[i].Width, w.doc.sketch[i].Width);
        } else {
            EXPECT_EQ(drawn[i].Point.x, w.doc.sketch[i].Point.x) << i;
            EXPECT_EQ(drawn[i].Point.y, w.doc.sketch[i].Point.y) << i;
        }
    }
    // The first stroke fills indexes 0 to 3 (start, press, move, release), so the second stroke's
    // start record is at index 4 and must still carry width 4.
    EXPECT_EQ(4, w.doc.sketch[4].Width);
}

}  // namespace
}  // namespace marlith
