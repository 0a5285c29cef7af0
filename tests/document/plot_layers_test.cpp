// The plot-window layers 0 and 1: the option commands through the scripted dialog driver, the
// mouse modes, the item search and the web iteration, the frame series of the exports, adding
// items, the parameter and settings dialogs, and the commands on all points, labels and the
// inventory text.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/inventory_ops.h"
#include "document/param_dialogs.h"
#include "document/settings_dialog.h"
#include "platform/dialog_driver.h"
#include "platform/key_poll.h"
#include "platform/screen.h"
#include "resources/core/command_ids.h"
#include "shell/companions.h"
#include "tests/document/installed_companions.h"
#include "shell/text_win.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/animation_support.h"
#include "tests/document/scene_plot_window.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

using test::ShownWindow;

// The scene window with a scripted loop environment, recording the value of A at every scene.
class TLayerWin : public test::TScenePlotWin {
public:
    TLayerWin() : TScenePlotWin("capas.kx2") { SetLoopEnvironment(&loop); }
    int DrawScene(TDC& dc) override {
        sceneValuesOfA.push_back(GetParam(1));
        return TScenePlotWin::DrawScene(dc);
    }
    TRect GetInventoryDialogRect() override { return inventoryRect; }
    void InventoryChanged(bool changed) override { inventoryChanges.push_back(changed); }

    test::TScriptedLoop loop;
    std::vector<Real> sceneValuesOfA;
    std::vector<bool> inventoryChanges;
    TRect inventoryRect{0, 0, 0, 0};
};

class Layers : public ::testing::Test {
protected:
    void SetUp() override { ClearPolledInput(); }
    // The text of the last message box ("" when none).
    std::string LastMessage() const {
        const TShownDialog* box = driver.LastShown("OKMBOX");
        return box ? box->texts.at(231) : std::string();
    }
    // Runs a command whose one-value dialog gets `text` and OK.
    void Input(int command, const std::string& text) {
        driver.Expect("ONEINPUT").SetText(211, text).Press(IDOK);
        w.ProcessCommand(command);
    }
    int AddExplicit(const std::string& formula) { return w.AddExplicit(formula, 3); }

    TDialogDriver driver;
    ShownWindow<TLayerWin> shown;
    TLayerWin& w = shown.w;
    ParamTable& params = shown.w.engine.Params;
};

// ---- option commands ----

TEST_F(Layers, LettersAnimatedTogetherAreTheLettersAToWOfTheText) {
    w.animation.SimultaneousLetters[3] = true;
    Input(627, "a b z");
    EXPECT_EQ("barras liadas", driver.LastShown("ONEINPUT")->caption);
    EXPECT_EQ("C", driver.LastShown("ONEINPUT")->texts.at(211));  // the set shown as it was
    for (int letter = 0; letter < kAnimatedLetterCount; ++letter)
        EXPECT_EQ(letter == 1 || letter == 2, w.animation.SimultaneousLetters[std::size_t(letter)]) << letter;
    Input(627, "");
    for (bool flag : w.animation.SimultaneousLetters) EXPECT_FALSE(flag);
    // Cancel changes nothing.
    w.animation.SimultaneousLetters[5] = true;
    driver.Expect("ONEINPUT").SetText(211, "").Press(IDCANCEL);
    w.ProcessCommand(627);
    EXPECT_TRUE(w.animation.SimultaneousLetters[5]);
}

TEST_F(Layers, InventorySizeTakesUpTo32001ItemsAndNoFewerThanInUse) {
    for (const char* f : {"x", "x^2", "x^3"}) ASSERT_GE(AddExplicit(f), 0);
    Input(628, "32001");
    EXPECT_EQ("36", driver.LastShown("ONEINPUT")->texts.at(211));
    EXPECT_EQ(32000, w.MaxIndex());
    EXPECT_EQ(2, w.LastIndex());
    EXPECT_EQ("x^2", w.Item(1).Texts[1]);  // the items are carried over
    EXPECT_EQ("", LastMessage());
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {{"32002", "no hay espacio"}, {"2", "datos inconsistentes"}, {"0", "datos inconsistentes"},
                   {"nada", "datos inconsistentes"}};
    for (const auto& c : refused) {
        Input(628, c.typed);
        EXPECT_EQ(c.message, LastMessage()) << c.typed;
        EXPECT_EQ(32000, w.MaxIndex()) << c.typed;
    }
    Input(628, "3");  // exactly the items in use
    EXPECT_EQ(2, w.MaxIndex());
    EXPECT_EQ(2, w.LastIndex());
}

TEST_F(Layers, PointSizeAndLineOfSightRefuseWhatDoesNotFitTheirField) {
    const struct {
        int command;
        const char* typed;
        const char* message;  // "" accepted
        int expected;         // the field afterwards
    } cases[] = {
        {737, "5", "", 5},        {737, "0", "no entiendo", 5},         {737, "-3", "no entiendo", 5},
        {737, "40000", "fuera de l\xEDmites", 5},                          {737, "32767", "", 32767},
        {759, "4", "", 4},        {759, "0", "valor positivo?", 4},     {759, "32768", "fuera de l\xEDmites", 4},
        {759, "99999999999", "fuera de l\xEDmites", 4},
    };
    for (const auto& c : cases) {
        const std::size_t messages = driver.Shown().size();
        Input(c.command, c.typed);
        const bool messaged = driver.Shown().size() > messages + 1;
        EXPECT_EQ(c.message[0] != 0, messaged) << c.command << " " << c.typed;
        if (messaged) {
            EXPECT_EQ(c.message, LastMessage()) << c.typed;
        }
        EXPECT_EQ(c.expected, c.command == 737 ? w.windowOptions.PointSize : w.viewSpin.SightSteps) << c.typed;
    }
    EXPECT_EQ(Real(1) / 4, w.viewSpin.SightStep);
    EXPECT_EQ("escriba un entero positivo", driver.Shown().front().caption);
}

TEST_F(Layers, StroboscopeIntervalIsAPositiveFormulaValue) {
    Input(728, "2*pi");
    EXPECT_NEAR(6.283185307, double(w.trajectories.StroboscopeInterval), 1e-9);
    Input(728, "0");
    EXPECT_EQ("valor positivo?", LastMessage());
    Input(728, "3+");
    EXPECT_NE("valor positivo?", LastMessage());
    EXPECT_FALSE(LastMessage().empty());
    EXPECT_NEAR(6.283185307, double(w.trajectories.StroboscopeInterval), 1e-9);
    // The toggle beside it.
    w.ProcessCommand(727);
    EXPECT_TRUE(w.trajectories.Stroboscope);
}

TEST_F(Layers, BlackDrawingAndTheShadingRasterRedrawTheScene) {
    w.Invalidate(false);
    w.UpdateWindow();
    ASSERT_TRUE(w.LayerValid(1));
    w.ToggleBlackDrawing();
    EXPECT_TRUE(w.drawInBlack);
    EXPECT_FALSE(w.LayerValid(1));
    w.UpdateWindow();
    // A new raster mode marks the document modified; the scene follows only solid shadings.
    w.SetModified(false);
    w.SetShadeRasterMode(893);
    EXPECT_EQ(893, w.windowOptions.shadingOptions.ShadeRasterMode);
    EXPECT_TRUE(w.IsModified());
    EXPECT_TRUE(w.LayerValid(1));
    w.SetModified(false);
    w.SetShadeRasterMode(893);
    w.SetShadeRasterMode(900);
    EXPECT_EQ(893, w.windowOptions.shadingOptions.ShadeRasterMode);
    EXPECT_FALSE(w.IsModified());
}

// ---- mouse modes ----

TEST_F(Layers, RightClicksRecentreInTheBoxAndCoordinateModes) {
    const TPoint p(120, 90);
    w.ProcessCommand(121);
    EXPECT_EQ(121, w.mouseMode);
    Vec2 target = w.PixelToWorld(p);
    w.EvRButtonDown(MK_RBUTTON, p);
    EXPECT_NEAR(double(target.x), double(w.view.centreX), 1e-12);
    EXPECT_NEAR(double(target.y), double(w.view.centreY), 1e-12);
    EXPECT_NEAR(0.5, double(w.view.halfWidth), 1e-12);  // a tenth of 5
    EXPECT_TRUE(w.viewState.ViewMoved);
    EXPECT_EQ(1u, w.history.Size());

    w.ProcessCommand(125);
    target = w.PixelToWorld(p);
    w.EvRButtonDown(MK_RBUTTON, p);
    EXPECT_NEAR(double(target.x), double(w.view.centreX), 1e-12);
    EXPECT_NEAR(0.5, double(w.view.halfWidth), 1e-12);
    EXPECT_EQ(2u, w.history.Size());
    // In the coordinate mode the left button shows the read-out.
    w.EvLButtonDown(MK_LBUTTON, p);
    EXPECT_TRUE(w.ShowingCoordinates());
    w.EvLButtonUp(0, p);
    // Without a mode the buttons do nothing here.
    w.ProcessCommand(127);
    const Real half = w.view.halfWidth;
    w.EvRButtonDown(MK_RBUTTON, p);
    EXPECT_EQ(half, w.view.halfWidth);
}

TEST_F(Layers, TheLeftButtonDragsAZoomBoxInTheBoxMode) {
    w.ProcessCommand(121);
    const Real x0 = w.PixelToWorldX(300), x1 = w.PixelToWorldX(100);
    w.EvLButtonDown(MK_LBUTTON, TPoint(300, 250));
    EXPECT_TRUE(w.DraggingBox());
    w.EvMouseMove(MK_LBUTTON, TPoint(100, 50));
    w.EvLButtonUp(0, TPoint(100, 50));
    EXPECT_NEAR(double(x1), double(w.view.corners.xLow), 1e-12);
    EXPECT_NEAR(double(x0), double(w.view.corners.xHigh), 1e-12);
    // A plain click zooms nothing.
    const ViewBox2D before = w.view.corners;
    w.EvLButtonDown(MK_LBUTTON, TPoint(200, 200));
    w.EvLButtonUp(0, TPoint(200, 200));
    EXPECT_EQ(before.xLow, w.view.corners.xLow);
    EXPECT_EQ(1u, w.history.Size());
}

// ---- tools ----

TEST_F(Layers, FindItemOfKindsSkipsItemsTheToolsLeaveAlone) {
    ASSERT_GE(AddExplicit("x"), 0);
    ASSERT_TRUE(w.AddItem(209, 0, 0, "1", "2"));
    ASSERT_GE(AddExplicit("x^2"), 0);
    w.Item(0).ToolState = -1;
    EXPECT_EQ(2, w.FindItemOfKinds({201}));
    EXPECT_EQ(1, w.FindItemOfKinds({203, 209, 201}));
    EXPECT_EQ(-1, w.FindItemOfKinds({202}));
}

TEST_F(Layers, AWebIteratesTheCurveFromItsSeed) {
    const int n = AddExplicit("x(1-x)*3");
    ASSERT_GE(n, 0);
    PlotItem& item = w.Item(n);
    item.SubKind = -1;
    item.WebSeed = 0.5L;
    item.Count34 = 10;
    std::vector<Real> values;
    ASSERT_TRUE(w.IterateWeb(values, n));
    ASSERT_EQ(11u, values.size());
    EXPECT_EQ(0.5L, values[0]);
    EXPECT_EQ(0.75L, values[1]);
    Real x = 0.5L;
    for (int i = 1; i <= 10; ++i) x = x * (1 - x) * 3;
    EXPECT_NEAR(double(x), double(values[10]), 1e-15);
    // The seed letter: A when SubKind is 1.
    item.SubKind = 1;
    w.SetParam(1, 0.25L);
    ASSERT_TRUE(w.IterateWeb(values, n));
    EXPECT_EQ(0.25L, values[0]);
    // A step that cannot be evaluated.
    const int m = AddExplicit("sqrt(x-1)");
    ASSERT_GE(m, 0);
    w.Item(m).SubKind = -1;
    w.Item(m).WebSeed = 5;
    w.Item(m).Count34 = 10;
    EXPECT_FALSE(w.IterateWeb(values, m));
}

// ---- painting, printing, metafiles, the clipboard ----

TEST_F(Layers, PrintMetafileAndBitmapDrawTheSceneAndOverlays) {
    ASSERT_GE(AddExplicit("sin(x)"), 0);
    w.Invalidate(false);
    w.UpdateWindow();
    const int width = w.areaWidth, height = w.areaHeight;
    const std::int32_t fontHeight = w.fonts.fonts[0].height;

    w.scenes = w.overlays = 0;
    TMemoryBitmap page(2 * width, 2 * height);
    {
        TDC dc(page);
        dc.FillRect(TRect(0, 0, 2 * width, 2 * height), TBrush(TColor(255, 255, 255)));
        EXPECT_TRUE(w.PrintPlot(&dc));
    }
    EXPECT_EQ(1, w.scenes);
    EXPECT_EQ(1, w.overlays);
    EXPECT_EQ(fontHeight, w.fonts.fonts[0].height);  // the screen's fonts back

    // The clipboard's bitmap is the display copy with the overlays.
    TMemoryBitmap copy(width, height);
    {
        TDC dc(copy);
        EXPECT_TRUE(w.DrawPlotToBitmap(&dc));
    }
    EXPECT_EQ(2, w.overlays);
    EXPECT_EQ(w.Layer(0)->Pixel(width / 2, height / 3), copy.Pixel(width / 2, height / 3));

    // The metafile copy draws at the print scale and gives the drawing area back.
    w.printScale = 2;
    w.scenes = w.overlays = 0;
    w.ProcessCommand(kCmCopyEmf);
    EXPECT_EQ(1, w.scenes);
    EXPECT_EQ(1, w.overlays);
    EXPECT_EQ(width, w.areaWidth);
    EXPECT_EQ(height, w.areaHeight);
    EXPECT_FALSE(w.metafileDrawing);
}

TEST_F(Layers, APaintAfterReadingADocumentRefillsTheLists) {
    w.windowOptions.InventoryRefreshPending = true;
    w.viewState.ViewMoved = true;
    w.Invalidate(false);
    w.UpdateWindow();
    EXPECT_EQ(std::vector<bool>{true}, w.inventoryChanges);
    EXPECT_FALSE(w.windowOptions.InventoryRefreshPending);
    EXPECT_FALSE(w.viewState.ViewMoved);
    w.Invalidate(false);
    w.UpdateWindow();
    EXPECT_EQ(1u, w.inventoryChanges.size());
    // Nothing is painted while a print runs.
    w.printing = true;
    w.scenes = 0;
    w.InvalidateLayer(1);
    w.Invalidate(false);
    w.UpdateWindow();
    EXPECT_EQ(0, w.scenes);
    w.printing = false;
    w.Invalidate(false);
    w.UpdateWindow();
    EXPECT_EQ(1, w.scenes);
}

// ---- frame series ----

class FrameSeries : public Layers {
protected:
    void SetUp() override {
        Layers::SetUp();
        ASSERT_GE(AddExplicit("a*sin(x)+b"), 0);
        w.RebuildUsageMap();
        params.lower[1] = Complex(0, 0);
        params.upper[1] = Complex(1, 0);
        params.values[1] = Complex(0.3L, 0.7L);
    }
    // A BMP series of n frames over the text into the folder; whether it completed.
    bool Series(int frames, const std::string& text) {
        ExportFormatState& st = w.exportSession.State(ExportKind::Bmp);
        st.baseName = dir.file("cuadro");
        st.frameCount = frames;
        w.exportSession.animationKind = w.SelectAnimationParameters(text);
        w.sceneValuesOfA.clear();
        return w.ExportFrames(ExportKind::Bmp);
    }
    int FramesWritten() const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) n += e.path().extension() == ".bmp";
        return n;
    }
    test::TempDir dir;
};

TEST_F(FrameSeries, SelectedLettersAreThoseOfTheTextThatItemsUse) {
    EXPECT_EQ(2, w.SelectAnimationParameters("a\\vturn"));
    EXPECT_EQ(2, w.SelectAnimationParameters("\\spin VTurn"));
    EXPECT_EQ(1, w.SelectAnimationParameters("b"));
    EXPECT_EQ(1, w.windowOptions.ExportLetters[2]);
    EXPECT_EQ(0, w.windowOptions.ExportLetters[1]);  // every call starts afresh
    EXPECT_EQ(0, w.SelectAnimationParameters("c"));
    // '@' and X, Y, Z are never taken, even when used.
    ASSERT_GE(AddExplicit("@+z"), 0);
    w.RebuildUsageMap();
    EXPECT_EQ(0, w.SelectAnimationParameters("@xyz"));
    // A taken letter starts at its lower bound, the whole value.
    EXPECT_EQ(1, w.SelectAnimationParameters("A"));
    EXPECT_EQ(0, params.values[1].re);
    EXPECT_EQ(0, params.values[1].im);
}

TEST_F(FrameSeries, FiveFramesStepTheLetterFromLowerToUpperAndRestoreIt) {
    params.values[1] = Complex(0.3L, 0.7L);
    w.SaveParams();
    // The export sets the letter to its lower bound; the series puts back the value it found.
    ASSERT_TRUE(Series(5, "a"));
    EXPECT_EQ((std::vector<Real>{0, 0.25L, 0.5L, 0.75L, 1}), w.sceneValuesOfA);
    EXPECT_EQ(5, FramesWritten());
    EXPECT_EQ(0, params.values[1].re);
    EXPECT_FALSE(w.animation.Animating);
    // The frames differ as the curve moves.
    EXPECT_NE(test::ReadText(dir.file("cuadro0.bmp")), test::ReadText(dir.file("cuadro4.bmp")));
}

TEST_F(FrameSeries, SAfterTheThirdFrameStopsTheSeries) {
    params.values[1] = Complex(0.6L, 0);
    w.loop.keys = {0, 0, 'S'};
    EXPECT_FALSE(Series(5, "a"));
    EXPECT_EQ((std::vector<Real>{0, 0.25L, 0.5L}), w.sceneValuesOfA);
    EXPECT_EQ(3, FramesWritten());
    EXPECT_EQ(0, params.values[1].re);  // as the export left it before the first frame
    EXPECT_EQ(3, w.loop.polls);
}

TEST_F(FrameSeries, OneFrameStepsNothingAndPollsNoKey) {
    params.values[1] = Complex(0.6L, 0);
    ASSERT_TRUE(Series(1, "a"));
    EXPECT_EQ((std::vector<Real>{0}), w.sceneValuesOfA);
    EXPECT_EQ(0, w.loop.polls);
    EXPECT_EQ(1, FramesWritten());
}

TEST_F(FrameSeries, AViewTurnWritesNothingWithoutASpinningWindow) {
    EXPECT_TRUE(Series(4, "a\\vturn"));  // BMP and EMF report success
    EXPECT_EQ(0, FramesWritten());
    EXPECT_TRUE(w.sceneValuesOfA.empty());
}

TEST_F(FrameSeries, TheSvgCommandWritesASeriesWithItsIndex) {
    driver.Expect("FILESAVE").SetText(kFileNameField, dir.file("serie.svg")).Press(IDOK);
    driver.Expect("SVG").SetCheck(271, 1).SetText(213, "5").SetText(214, "a").Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    w.sceneValuesOfA.clear();
    w.ProcessCommand(kCmExportSvg);
    ASSERT_TRUE(driver.Unexpected().empty()) << driver.Unexpected().front();
    EXPECT_EQ((std::vector<Real>{0, 0.25L, 0.5L, 0.75L, 1}), w.sceneValuesOfA);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(std::filesystem::exists(dir.file("serie" + std::to_string(i) + ".svg")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("serieANIM.txt")));
    EXPECT_NE(std::string::npos, test::ReadText(dir.file("serie0.svg")).find("Osbrell 2D plotter"));
}

// ---- adding items ----

TEST_F(Layers, AddItemRefusesAFullInventoryWithMessage4) {
    int added = 0;
    while (w.AddItem(201, -1, 1, "", "x")) ++added;
    EXPECT_EQ(w.MaxIndex() + 1, added);
    EXPECT_EQ("no hay espacio", LastMessage());
    EXPECT_EQ(w.MaxIndex(), w.LastIndex());
}

TEST_F(Layers, AddItemFillsTheRecordFromTheWindow) {
    w.newItems.ColourCounter = 12;
    w.newItems.DefaultPenWidth = 3;
    w.windowOptions.DefaultTableSteps = 70;
    w.Items().SetItemName(0, "viejo");
    ASSERT_TRUE(w.AddItem(203, -2, 4, "3cos(3t)", "3sin(4t)"));
    const PlotItem& item = w.Item(0);
    EXPECT_EQ(203, item.Type);
    EXPECT_EQ(w.DefaultItemColour(2), item.Pen.Colour);
    EXPECT_EQ(3, item.Pen.Width);
    EXPECT_EQ(70, item.TableSteps);
    EXPECT_EQ("3cos(3t)", item.Texts[0]);
    EXPECT_EQ("3sin(4t)", item.Texts[1]);
    EXPECT_EQ(-2, item.RangeFrom.re);
    EXPECT_EQ(4, item.RangeTo.re);
    EXPECT_EQ("", w.Items().ItemNames[0]);
    EXPECT_EQ(12, w.newItems.ColourCounter);  // the entry command advances it on OK
    w.newItems.FixedItemColour = 5;
    ASSERT_TRUE(w.AddItem(201, -1, 1));
    EXPECT_EQ(5, w.Item(1).Pen.Colour);
}

// The inventory dialog swaps two items through the window: records and names change places,
// and a swap that would put a derived item before its parent changes nothing.
TEST_F(Layers, SwapItemsExchangesItemsUnlessADerivedItemWouldPrecedeItsParent) {
    ASSERT_TRUE(w.AddItem(201, -1, 1, "", "x"));
    ASSERT_TRUE(w.AddItem(201, -1, 1, "", "x^2"));
    ASSERT_TRUE(w.AddItem(201, -1, 1, "", "x^3"));
    w.Items().SetItemName(0, "uno");
    w.Item(2).Derivation = 1;  // derived from item 1
    w.Item(2).Parent = 1;
    w.Item(2).Parent2 = -1;
    EXPECT_FALSE(w.SwapItems(1, 2));
    EXPECT_EQ("x^2", w.Item(1).Texts[1]);
    ASSERT_TRUE(w.SwapItems(0, 1));
    EXPECT_EQ("x^2", w.Item(0).Texts[1]);
    EXPECT_EQ("x", w.Item(1).Texts[1]);
    EXPECT_EQ("uno", w.Items().ItemNames[1]);
    EXPECT_EQ(0, w.Item(2).Parent);  // the derived item follows its parent
}

TEST_F(Layers, TheAddItemFlowKeepsAnItemOnOkAndLeavesNoTraceOnCancel) {
    ASSERT_GE(AddExplicit("x"), 0);
    w.Items().SetItemName(1, "");
    const int colours = w.newItems.ColourCounter;
    const int labels = int(w.equationLabels.size());
    w.Invalidate(false);
    w.UpdateWindow();  // the scene is drawn, so the new item is drawn onto it alone
    driver.Expect("EQUA201").Press(IDCANCEL);
    EXPECT_EQ(-1, w.AddAndEditItem(201, -5, 5, "", "xsin(x)"));
    EXPECT_EQ(0, w.LastIndex());
    EXPECT_EQ("", w.Items().ItemNames[1]);
    EXPECT_EQ(colours, w.newItems.ColourCounter);
    EXPECT_EQ(labels, int(w.equationLabels.size()));

    w.newItems.FixedItemColour = 7;
    w.scenes = 0;
    driver.Expect("EQUA201").Press(IDOK);
    EXPECT_EQ(1, w.AddAndEditItem(201, -5, 5, "", "xsin(x)"));
    EXPECT_EQ(colours + 1, w.newItems.ColourCounter);
    EXPECT_EQ(7, w.Item(1).Pen.Colour);
    EXPECT_TRUE(w.Item(1).Trees[1] != nullptr);
    EXPECT_EQ(labels + 1, int(w.equationLabels.size()));
    EXPECT_EQ(1, w.itemsDrawn);
    EXPECT_EQ(0, w.scenes);  // the rest of the scene was not drawn again
    EXPECT_TRUE(w.IsModified());
    EXPECT_EQ(-5, w.Item(1).SavedFrom);
    // Its label is drawn in the colour of its pen.
    EXPECT_EQ(w.PaletteColour(7).value, w.ItemLabelColour(1));

    // Without a fixed colour the next item takes the settings' colour for the counter.
    w.newItems.FixedItemColour = -1;
    w.defaultItemColours[std::size_t(w.newItems.ColourCounter % 10)] = 13;
    driver.Expect("EQUA201").Press(IDOK);
    EXPECT_EQ(2, w.AddAndEditItem(201, -5, 5, "", "x+1"));
    EXPECT_EQ(13, w.Item(2).Pen.Colour);
    EXPECT_EQ(w.PaletteColour(13).value, w.ItemLabelColour(2));
    EXPECT_EQ(w.PaletteColour(7).value, w.ItemLabelColour(1));
}

TEST_F(Layers, ANewItemTakesTheTreesItsDialogCompiledFromTheTypedFormula) {
    // Adding the item compiles no more texts than an OK on it that changes nothing, which
    // compiles only what the dialog checks.
    std::uint64_t before = w.engine.CompileCount;
    driver.Expect("EQUA201").SetText(212, "xsin(x)+1").Press(IDOK);
    const int n = w.AddAndEditItem(201, -5, 5, "", "xsin(x)");
    ASSERT_EQ(0, n);
    const std::uint64_t added = w.engine.CompileCount - before;
    EXPECT_TRUE(w.compileOptions.KeptEntryTrees.Empty());
    w.SetParam(ParamIndexX, 0);
    ASSERT_TRUE(w.engine.Evaluate(w.Item(n).Trees[1].get()));
    EXPECT_EQ(1, w.Item(n).Trees[1]->value.re);

    before = w.engine.CompileCount;
    driver.Expect("EQUA201").Press(IDOK);
    EXPECT_FALSE(EditItem(w, n, false, WindowItemHooks(w)));
    EXPECT_EQ(w.engine.CompileCount - before, added);
}

// ---- parameter dialogs ----

TEST_F(Layers, ParameterDialogsOfSingleLettersAndAllLettersHideEachOther) {
    auto shownAndOpen = [](TSlideDlg* d) { return d && d->IsVisible() && !d->IsClosedFlag(); };
    w.SetModified(false);
    w.ProcessCommand(600);
    EXPECT_TRUE(w.IsModified());
    ASSERT_NE(nullptr, w.ParamDialog(0));
    EXPECT_EQ("TPARAM", w.ParamDialog(0)->TemplateName());
    w.ProcessCommand(601);
    EXPECT_EQ("SPARAM", w.ParamDialog(1)->TemplateName());
    EXPECT_TRUE(shownAndOpen(w.ParamDialog(1)));
    w.ProcessCommand(624);
    EXPECT_EQ("PARAMS", w.ParamDialog(24)->TemplateName());
    EXPECT_FALSE(shownAndOpen(w.ParamDialog(1)));
    EXPECT_TRUE(w.ParamDialog(1)->IsClosedFlag());
    EXPECT_TRUE(shownAndOpen(w.ParamDialog(24)));
    w.ProcessCommand(602);
    EXPECT_FALSE(shownAndOpen(w.ParamDialog(24)));
    EXPECT_TRUE(shownAndOpen(w.ParamDialog(2)));
    EXPECT_TRUE(shownAndOpen(w.ParamDialog(0)));  // '@' throughout
    // A later use shows the same dialog with the letter's value.
    TSlideDlg* a = w.ParamDialog(1);
    params.values[1].re = 10;
    w.ProcessCommand(601);
    EXPECT_EQ(a, w.ParamDialog(1));
    EXPECT_TRUE(shownAndOpen(a));
    EXPECT_EQ(100, a->GetScrollPos(kParamSlider));
    // Closing the document hides them all; the number format reaches their sliders.
    w.numberFormat.decimals = 3;
    w.AdjustNumberFormat();
    EXPECT_EQ(3, a->Bar()->decimals);
    w.HideAsClosed();
    for (int i : {0, 1, 2, 24}) EXPECT_FALSE(w.ParamDialog(i)->IsVisible()) << i;
}

// ---- the settings dialog ----

TEST_F(Layers, TheSettingsDialogOpensBesideTheWindowOnce) {
    FixScreenSize(TSize(1280, 1024));
    TSettDlg* s = w.SettingsDialog();
    ASSERT_NE(nullptr, s);
    EXPECT_FALSE(s->IsVisible());
    EXPECT_EQ("SETT2D", s->TemplateName());
    const TRect d = s->GetWindowRect();
    const int W = d.Width(), H = d.Height();
    struct Case {
        TRect window;
        int inventoryHeight;
        TPoint expected;
    };
    const Case cases[] = {
        {TRect(100, 100, 600, 500), 0, TPoint(610, 110)},
        {TRect(100, 100, 600, 500), 200, TPoint(610, 310)},
        {TRect(1280 - 300, 100, 1280, 500), 0, TPoint(1280 - 300 - W - 10, 110)},
        {TRect(10, 100, 1280, 500), 0, TPoint(50, 110)},
        {TRect(100, 1024 - H - 10, 600, 1024), 0, TPoint(610, 50)},
    };
    for (const Case& c : cases) {
        w.inventoryRect = TRect(0, 0, 300, c.inventoryHeight);
        // The window's outer rectangle stands in for where the window is.
        w.MoveWindow(c.window);
        const TRect r = w.GetWindowRect();
        TPoint expected = c.expected;
        // The frame may add to the size asked for: compute from the rectangle the window has.
        expected.x = r.right + 10 + W <= 1280 ? r.right + 10 : r.left - W - 10;
        if (expected.x < 1) expected.x = 50;
        expected.y = r.top + c.inventoryHeight + 10 + H + 10 <= 1024 ? r.top + c.inventoryHeight + 10 : 50;
        EXPECT_EQ(c.expected.x == 50, expected.x == 50);
        EXPECT_EQ(expected, w.PlaceSettingsDialog()) << c.window.left << "," << c.window.top;
    }
    w.inventoryRect = TRect(0, 0, 0, 0);
    w.MoveWindow(TRect(100, 100, 600, 500));
    const TPoint first = w.PlaceSettingsDialog();
    w.ProcessCommand(896);
    EXPECT_TRUE(s->IsVisible());
    EXPECT_FALSE(w.SettingsDialogUnplaced());
    // (the window system may shift a moved window by its frame)
    EXPECT_NEAR(first.x, s->GetWindowRect().left, 4);
    EXPECT_NEAR(first.y, s->GetWindowRect().top, 40);
    // Later openings keep where the user left it.
    s->MoveWindow(TRect(20, 30, 20 + W, 30 + H));
    const TRect left = s->GetWindowRect();
    s->PressButton(IDCANCEL);
    EXPECT_FALSE(s->IsVisible());
    EXPECT_TRUE(s->IsClosedFlag());
    w.ProcessCommand(896);
    EXPECT_TRUE(s->IsVisible());
    EXPECT_NEAR(left.left, s->GetWindowRect().left, 4);
    EXPECT_NEAR(left.top, s->GetWindowRect().top, 4);
    ReleaseScreenSize();
}

// ---- all points, all labels, the sketch, tables ----

TEST_F(Layers, AllPointsAndAllLabelsFollowTheFirstOne) {
    ASSERT_TRUE(w.AddItem(209, 0, 0, "1", "2"));
    ASSERT_TRUE(w.AddItem(201, 0, 0, "", "x"));
    ASSERT_TRUE(w.AddItem(209, 0, 0, "3", "4"));
    w.Item(0).Shown = 1;
    w.Item(1).Shown = 1;
    w.Item(2).Shown = 0;
    w.ProcessCommand(820);
    EXPECT_EQ(0, w.Item(0).Shown);
    EXPECT_EQ(1, w.Item(1).Shown);
    EXPECT_EQ(0, w.Item(2).Shown);
    w.ProcessCommand(820);
    EXPECT_EQ(1, w.Item(0).Shown);
    EXPECT_EQ(1, w.Item(2).Shown);

    w.ProcessCommand(821);  // no labels: nothing
    for (int n = 0; n < 3; ++n) w.AddItemLabel();
    w.equationLabels.clear();
    ASSERT_GE(AddExplicit("x"), 0);
    ASSERT_GE(AddExplicit("x^2"), 0);
    w.equationLabels[0].inUse = 1;
    w.equationLabels[1].inUse = 0;
    w.ProcessCommand(821);
    EXPECT_EQ(0, w.equationLabels[0].inUse);
    EXPECT_EQ(0, w.equationLabels[1].inUse);
}

TEST_F(Layers, EnablersOfTheSketchAndTheTables) {
    auto enabled = [this](int id) {
        TCommandEnabler ce(id);
        w.EnableCommand(ce);
        return ce.Enabled();
    };
    EXPECT_FALSE(enabled(52));
    EXPECT_FALSE(enabled(757));
    w.RecordSketchStroke(TPoint(10, 10));
    w.EvMouseMove(MK_LBUTTON, TPoint(40, 40));
    w.EvLButtonUp(0, TPoint(40, 40));
    ASSERT_FALSE(w.doc.sketch.empty());
    EXPECT_TRUE(enabled(52));
    w.ProcessCommand(52);
    EXPECT_TRUE(w.doc.sketch.empty());
    ASSERT_GE(AddExplicit("x"), 0);
    EXPECT_TRUE(enabled(757));
    w.ProcessCommand(831);
    EXPECT_TRUE(w.windowOptions.EvaluateParameters);
}

// ---- the inventory text ----

TEST_F(Layers, TheInventoryTextListsItemsThenUserFunctions) {
    EXPECT_EQ("-------------------------\r\n", w.InventoryText(kTextLimit));
    ASSERT_EQ(1000, w.engine.StoreUserFunction("doble", "2x", 1, -1));
    ASSERT_EQ(1000, w.engine.StoreUserFunction("suma", "x+y", 2, -1));
    ASSERT_EQ(1000, w.engine.StoreUserFunction("tres", "x+y+z", 3, -1));
    ASSERT_GE(AddExplicit("x^2"), 0);
    const std::string text = w.InventoryText(kTextLimit);
    EXPECT_EQ(w.DescribeItem(0, 1999) + "\r\n-------------------------\r\ndoble(X) = 2x\r\nsuma(X,Y) = x+y\r\n"
                                        "tres(X,Y,Z) = x+y+z\r\n",
              text);
}

TEST_F(Layers, ALongInventoryTextGrowsAndIsCutAfterAWholeLine) {
    // 400 items of 200-character descriptions: more than the 64,001 characters of old.
    std::string formula = "x";
    while (formula.size() < 200) formula += "+x";
    for (int i = 0; i < 400; ++i) ASSERT_GE(AddExplicit(formula), 0);
    const std::string line = w.DescribeItem(0, 1999) + "\r\n";
    ASSERT_GT(400 * line.size(), std::size_t(64001));
    const std::string full = w.InventoryText(std::size_t(1) << 30);
    EXPECT_EQ(400 * line.size() + 27, full.size());
    const std::string cut = w.InventoryText(kTextLimit);
    EXPECT_LE(cut.size(), kTextLimit);
    EXPECT_EQ(kTextLimit / line.size() * line.size(), cut.size());
    EXPECT_EQ("\r\n", cut.substr(cut.size() - 2));
    EXPECT_EQ(full.substr(0, cut.size()), cut);
    EXPECT_EQ("", w.InventoryText(line.size() - 1));
}

TEST(InventoryTextWindow, Command762ShowsTheTextWindowWithItsTitle) {
    const test::InstalledCompanions companions;
    TDialogDriver driver;
    ShownWindow<TLayerWin> shown;
    TLayerWin& w = shown.w;
    ASSERT_GE(w.AddExplicit("x^2", 3), 0);
    w.ProcessCommand(762);
    auto* text = dynamic_cast<TPreTextWin*>(w.TextWindow());
    ASSERT_NE(nullptr, text);
    EXPECT_TRUE(text->IsVisible());
    EXPECT_EQ("inventario [capas]", text->GetCaption());
    // A file name in UTF-8 shows its letters.
    w.SetDocumentName("/tmp/a\xC3\xB1o.kx2");
    w.ProcessCommand(762);
    EXPECT_EQ("inventario [a\xF1o]", text->GetCaption());
    EXPECT_NE(std::string::npos, text->Buffer().find("-------------------------"));
    // The formula-language help goes to the help window.
    w.ProcessCommand(505);
    ASSERT_NE(nullptr, w.HelpWindow());
    EXPECT_TRUE(w.HelpWindow()->IsVisible());
}

}  // namespace
}  // namespace marlith
