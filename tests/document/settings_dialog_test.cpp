// The settings dialog: the template, pages and captions of every kind of plot window, what its
// check boxes, lists and buttons set, its refusals, and the pages and font elements that wait
// while a font dialog is up.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "document/settings_dialog.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"
#include "tests/document/dialogs_support.h"

namespace marlith {
namespace {

using test::Click;
using test::ShownWindow;
using test::TDialogPlotWin;

using Kind = void (*)(TDialogPlotWin&);

// Tests of the settings dialog, all built on SettingsWindow. It shows a TDialogPlotWin and lets a
// Kind function mark the window kind. It then creates a modeless TSettDlg from the template
// SettingsTemplateFor picks and hides it, so a test must call ShowSettings to load the window's
// values and end the loading state. Tests drive controls through PressButton, Click, SetItemText
// and SetSelIndex followed by EvControlNotify, then read back the window's fields, the dialog's
// checks and visibility, and the messages the TDialogDriver recorded. Case tables run under
// SCOPED_TRACE, so a failure names its window kind or control id.
struct SettingsWindow {
    // The kind function runs before the dialog is built because the template, pages and captions
    // depend on the window kind. The dialog stays hidden and unloaded until a test calls
    // ShowSettings, and ListsAreFilledAndIgnoredWhileLoading relies on that.
    explicit SettingsWindow(int dimension = 2, Kind kind = nullptr) : shown("ejemplo.kx2", dimension) {
        if (kind) kind(w);
        dialog = new TSettDlg(w, SettingsTemplateFor(w));  // a child window: it goes with the window
        dialog->CreateModeless();
        dialog->TWindow::Show(TShowCmd::Hide);
    }
    // The captions of the controls of these ids that show.
    std::vector<std::string> Visible(std::vector<int> ids) const {
        // The ids are kept in their given order, so comparing the result with an expected vector
        // also checks the caption order. Hidden controls are left out rather than returned as
        // empty strings.
        std::vector<std::string> out;
        for (int id : ids)
            if (dialog->IsItemVisible(id)) out.push_back(dialog->GetItemText(id));
        return out;
    }
    // Page radios have consecutive ids from kPageRadioFirst, so page k is pressed as
    // kPageRadioFirst + k. Whether the page really changes is the dialog's decision; the font
    // tests show it can wait.
    void Page(int page) { dialog->PressButton(kPageRadioFirst + page); }
    // Refusals are checked through this, since the dialog reports them as messages through the
    // driver rather than as return values.
    std::string Message() const { return test::LastMessage(driver); }

    ShownWindow<TDialogPlotWin> shown;
    // This reference binds to shown.w, which works only because shown is declared above it and so
    // is constructed first.
    TDialogPlotWin& w = shown.w;
    TSettDlg* dialog = nullptr;
    // Tests queue the dialogs they expect here with Expect and then check Shown, AllUsed and the
    // last message.
    TDialogDriver driver;
};

// These are the colour radio ids in the order the case tables list their captions, so Visible
// returns the captions in that order.
const std::vector<int> kColourIds{256, 257, 258, 259, 260, 261, 265};
const std::vector<int> kPageIds{221, 222, 223, 224, 225};

// Each template must hold 65 controls with distinct ids, since a set the size of the control list
// rules out duplicates. All nine templates must hold the same set of ids, so code that shows,
// hides or reads controls by id works whatever template was loaded.
TEST(SettingsDialog, EveryTemplateHoldsTheSameControls) {
    std::set<int> first;
    for (const char* name :
         {"SETT2D", "SETTDOM", "SETT3D", "SETTRAN", "SETTLOG", "SETTGUE", "SETTTX", "SETTLEV", "SETTRDS"}) {
        SCOPED_TRACE(name);
        const res::DialogTemplate* t = res::FindDialog(name);
        ASSERT_NE(nullptr, t);
        std::set<int> ids;
        for (const res::DialogControl& c : t->controls) ids.insert(c.id);
        EXPECT_EQ(65u, ids.size());
        EXPECT_EQ(t->controls.size(), ids.size());
        // The first template's id set becomes the reference, and each later template is compared
        // against it.
        if (first.empty()) first = ids;
        EXPECT_EQ(first, ids);
    }
}

// Each row gives a window's dimension and kind setter, its template name, the captions of the page
// radios that show, the page ShowSettings opens, the colour element selected at first, and the
// colour radio captions. The stereogram row opens on page 4 and shows only two page radios.
TEST(SettingsDialog, EachKindHasItsTemplatePagesAndColourElements) {
    const struct {
        const char* name;
        int dimension;
        Kind kind;
        const char* resource;
        std::vector<std::string> pages;   // captions of the page radios that show
        int firstPage;
        int colourElement;
        std::vector<std::string> colours;  // captions of the colour radios on the colour page
    } cases[] = {
        {"2D", 2, nullptr, "SETT2D", {"color", "fuente", "grosor", "tolerancias", "miscel\xE1" "nia"}, 1, 0,
         {"eje", "cuadr\xED" "cula", "cursor", "red", "tangentes", "secantes", "dibujo"}},
        {"domain", 2, [](TDialogPlotWin& w) { w.windowKind.IsDomainWindow = true; }, "SETTDOM",
         {"color", "fuente", "grosor", "tolerancias", "miscel\xE1" "nia"}, 1, 0,
         {"eje", "cursor", "fondo", "tangentes", "secantes", "dibujo"}},
        {"3D", 3, nullptr, "SETT3D", {"color", "fuente", "grosor", "tolerancias", "miscel\xE1" "nia"}, 1, 0,
         {"eje", "fondo", "cursor", "Frenet", "tangentes", "secantes", "caja"}},
        {"range", 2, [](TDialogPlotWin& w) { w.windowKind.IsRangeWindow = true; }, "SETTRAN",
         {"color", "fuente", "grosor", "miscel\xE1" "nia"}, 1, 0, {"eje", "cuadr\xED" "cula", "cursor", "fondo"}},
        {"log axes", 2, [](TDialogPlotWin& w) { w.windowKind.IsLogAxesWindow = true; }, "SETTLOG",
         {"color", "fuente", "grosor", "tolerancias", "miscel\xE1" "nia"}, 1, 0,
         {"eje", "cuadr\xED" "cula", "cursor", "fondo"}},
        {"guess", 2, [](TDialogPlotWin& w) { w.windowKind.IsGuessWindow = true; }, "SETTGUE",
         {"color", "fuente", "grosor", "miscel\xE1" "nia"}, 1, 3,
         {"eje", "cuadr\xED" "cula", "curva", "fondo", "adivinar", "as\xED" "ntotas"}},
        {"time", 2, [](TDialogPlotWin& w) { w.windowKind.IsTimeWindow = true; }, "SETTTX",
         {"color", "fuente", "grosor", "miscel\xE1" "nia"}, 1, 3, {"eje", "cuadr\xED" "cula", "fondo"}},
        {"phase", 3, [](TDialogPlotWin& w) { w.windowKind.IsPhaseWindow = true; }, "SETTTX",
         {"color", "fuente", "grosor", "miscel\xE1" "nia"}, 1, 3, {"eje", "cuadr\xED" "cula", "fondo"}},
        {"level", 2, [](TDialogPlotWin& w) { w.windowKind.IsLevelWindow = true; }, "SETTLEV",
         {"color", "fuente", "grosor", "tolerancias", "miscel\xE1" "nia"}, 1, 3,
         {"eje", "cuadr\xED" "cula", "cursor", "fondo", "gradiente", "direccion"}},
        {"stereogram", 3, [](TDialogPlotWin& w) { w.windowKind.IsStereogramWindow = true; }, "SETTRDS",
         {"color", "miscel\xE1" "nia"}, 4, 3, {"fondo"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsWindow e(c.dimension, c.kind);
        EXPECT_EQ(c.resource, e.dialog->TemplateName());
        // The dialog counts as loading from construction until ShowSettings has filled it in.
        EXPECT_TRUE(e.dialog->Loading());
        e.dialog->ShowSettings();
        EXPECT_FALSE(e.dialog->Loading());
        EXPECT_EQ(c.firstPage, e.dialog->Page());
        EXPECT_EQ(c.colourElement, e.dialog->ColourElement());
        EXPECT_EQ(c.pages, e.Visible(kPageIds));
        // The radio of the opening page must be the one checked.
        EXPECT_EQ(1, e.dialog->GetCheck(kPageRadioFirst + c.firstPage));
        // Page 0 is selected before the colour captions are read, because Visible counts only
        // controls that are showing.
        e.Page(0);
        EXPECT_EQ(c.colours, e.Visible(kColourIds));
        // Only the colour page's own controls show.
        EXPECT_FALSE(e.dialog->IsItemVisible(kSettAxisScreen));
        EXPECT_TRUE(e.dialog->IsItemVisible(2));
        EXPECT_TRUE(e.dialog->IsItemVisible(kSettFlatness));
    }
}

TEST(SettingsDialog, TheWidthPageNamesTheBoxIn3DWindows) {
    // Controls 233 and 276 change their captions with the dimension. A 3D window shows 276 and
    // hides the drawing width list, while a plane window keeps kSettDrawingWidth visible.
    SettingsWindow space(3);
    space.dialog->ShowSettings();
    space.Page(kPageWidth);
    EXPECT_EQ("caja", space.dialog->GetItemText(233));
    EXPECT_EQ("caja punteada", space.dialog->GetItemText(276));
    EXPECT_TRUE(space.dialog->IsItemVisible(276));
    EXPECT_FALSE(space.dialog->IsItemVisible(kSettDrawingWidth));
    SettingsWindow plane;
    plane.dialog->ShowSettings();
    plane.Page(kPageWidth);
    EXPECT_EQ("cuadr\xED" "cula", plane.dialog->GetItemText(233));
    EXPECT_TRUE(plane.dialog->IsItemVisible(kSettDrawingWidth));
    EXPECT_EQ("dibujo", plane.dialog->GetItemText(243));
}

// The lists are indexed from 0 and store index + 1, so index 4 gives 5 and index 6 gives 7.
// Windows that draw a grid write the grid widths and leave the box widths at 1 and 3. The 3D and
// range windows write the box widths instead and leave the grid at 1 and 2.
TEST(SettingsDialog, GridListsSetTheGridOrTheBoxAsTheWindowDraws) {
    const struct {
        const char* name;
        int dimension;
        Kind kind;
        bool grid;
    } cases[] = {
        {"2D", 2, nullptr, true},
        {"domain", 2, [](TDialogPlotWin& w) { w.windowKind.IsDomainWindow = true; }, true},
        {"time", 2, [](TDialogPlotWin& w) { w.windowKind.IsTimeWindow = true; }, true},
        {"3D", 3, nullptr, false},
        {"range", 2, [](TDialogPlotWin& w) { w.windowKind.IsRangeWindow = true; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsWindow e(c.dimension, c.kind);
        e.dialog->ShowSettings();
        e.dialog->SetSelIndex(kSettGridScreen, 4);
        e.dialog->EvControlNotify(kSettGridScreen, TNotify::SelectionChanged);
        e.dialog->SetSelIndex(kSettGridPrint, 6);
        e.dialog->EvControlNotify(kSettGridPrint, TNotify::SelectionChanged);
        EXPECT_EQ(c.grid ? 5 : 1, e.w.render.gridWidthScreen);
        EXPECT_EQ(c.grid ? 7 : 2, e.w.render.gridWidthPrint);
        EXPECT_EQ(c.grid ? 1 : 5, e.w.windowOptions.Display.boxWidthScreen);
        EXPECT_EQ(c.grid ? 3 : 7, e.w.windowOptions.Display.boxWidthPrint);
        EXPECT_TRUE(e.w.IsModified());
    }
}

TEST(SettingsDialog, ListsAreFilledAndIgnoredWhileLoading) {
    SettingsWindow e;
    // The lists are filled at construction: 9 axis widths, 10 extra widths starting at "0", and 16
    // decimal counts.
    EXPECT_EQ(9, e.dialog->GetCount(kSettAxisScreen));
    EXPECT_EQ("0", e.dialog->GetString(kSettExtraWidth, 0));
    EXPECT_EQ(10, e.dialog->GetCount(kSettExtraWidth));
    EXPECT_EQ(16, e.dialog->GetCount(kSettDecimals));
    e.dialog->SetSelIndex(kSettAxisScreen, 5);
    // While loading, a selection change writes nothing, so axisWidthScreen keeps its value of 1.
    e.dialog->EvControlNotify(kSettAxisScreen, TNotify::SelectionChanged);
    EXPECT_EQ(1, e.w.render.axisWidthScreen);
    e.w.extraLineWidth = 3;
    e.w.render.axisWidthPrint = 40;  // shown clamped
    e.dialog->ShowSettings();
    // An extraLineWidth of 3 shows at index 3 because that list starts at "0". An axisWidthPrint
    // of 40 is beyond the list and shows at its last index, 8.
    EXPECT_EQ(3, e.dialog->GetSelIndex(kSettExtraWidth));
    EXPECT_EQ(8, e.dialog->GetSelIndex(kSettAxisPrint));
    e.dialog->SetSelIndex(kSettAxisScreen, 5);
    e.dialog->EvControlNotify(kSettAxisScreen, TNotify::SelectionChanged);
    // Once loaded, the same index 5 now writes 5 + 1 = 6.
    EXPECT_EQ(6, e.w.render.axisWidthScreen);
}

TEST(SettingsDialog, TwelveDecimalsSetTheToleranceAndTheFormat) {
    SettingsWindow e;
    e.dialog->ShowSettings();
    // Index 11 in the decimals list means 12 decimals, which gives a format width of 14 and a
    // tolerance of 1e-12.
    e.dialog->SetSelIndex(kSettDecimals, 11);
    e.dialog->EvControlNotify(kSettDecimals, TNotify::SelectionChanged);
    EXPECT_EQ(12, e.w.numberFormat.decimals);
    EXPECT_EQ(14, e.w.numberFormat.width);
    EXPECT_NEAR(1e-12, double(e.w.numberFormat.tolerance), 1e-24);
    EXPECT_TRUE(e.w.IsModified());
}

TEST(SettingsDialog, ToleranceButtonsTakePixelsAndGiveWorldUnits) {
    SettingsWindow e;
    e.dialog->ShowSettings();
    // The edit is read in pixels and converted with unitsPerPixelX: 0.5 pixels × 0.02 gives a
    // world tolerance of 0.01. The edit is then rewritten through FormatValue.
    e.w.view.unitsPerPixelX = 0.02L;
    e.dialog->SetItemText(kSettZeroVectorEdit, "0.5");
    e.dialog->PressButton(kSettZeroVector);
    EXPECT_EQ(0.5L, e.w.trajectories.ZeroVectorTolerance);
    EXPECT_NEAR(0.01, double(e.w.trajectories.ZeroVectorToleranceWorld), 1e-15);
    EXPECT_EQ(e.w.FormatValue(0.5L), e.dialog->GetItemText(kSettZeroVectorEdit));
    // Nothing below 1e-13.
    for (const char* text : {"1e-14", "0", "-2", "x"}) {
        // Each refused text shows the same message and leaves ClosedCurveTolerance at 0.7, the
        // value it had before.
        e.dialog->SetItemText(kSettClosedCurveEdit, text);
        e.dialog->PressButton(kSettClosedCurve);
        EXPECT_EQ("valor positivo?", e.Message()) << text;
        EXPECT_EQ(0.7L, e.w.trajectories.ClosedCurveTolerance) << text;
    }
    // A plain number, read as far as it goes: no formula.
    e.dialog->SetItemText(kSettClosedCurveEdit, "1.5*2");
    // The text is read as a number only as far as it parses, so "1.5*2" stops at '*' and gives
    // 1.5.
    e.dialog->PressButton(kSettClosedCurve);
    EXPECT_EQ(1.5L, e.w.trajectories.ClosedCurveTolerance);
}

TEST(SettingsDialog, SpecialCharactersNeedCodesFrom32To255) {
    SettingsWindow e;
    e.dialog->ShowSettings();
    // Clicking 276 checks both code edits. A code below 32 (31), above 255 (256) or not a number
    // ("x") is refused with a message, and the check box and minusOn stay off.
    for (const auto& [minus, pi] : {std::pair{"31", "112"}, {"150", "256"}, {"x", "112"}}) {
        e.dialog->SetItemText(kSettCodeEdit, minus);
        e.dialog->SetItemText(kSettSecondCodeEdit, pi);
        Click(*e.dialog, 276);
        EXPECT_EQ("fuera de l\xEDmites", e.Message());
        EXPECT_EQ(0, e.dialog->GetCheck(276));
        EXPECT_EQ(0, e.w.render.minusOn);
    }
    // Both bounds are inclusive: 45 and 255 are accepted and stored as the minus character and the
    // pi symbol.
    e.dialog->SetItemText(kSettCodeEdit, "45");
    e.dialog->SetItemText(kSettSecondCodeEdit, "255");
    Click(*e.dialog, 276);
    EXPECT_EQ(1, e.w.render.minusOn);
    EXPECT_EQ(45, e.w.render.minusChar);
    EXPECT_EQ(255, e.w.render.piSymbol);
    EXPECT_EQ(1, e.dialog->GetCheck(276));
    // A second click turns the setting off again and no codes are checked.
    Click(*e.dialog, 276);
    EXPECT_EQ(0, e.w.render.minusOn);
}

TEST(SettingsDialog, ArrowLengthAndFlatnessOf3DWindows) {
    SettingsWindow e(3);
    e.dialog->ShowSettings();
    // In 3D the first code edit shows MarkSizePixels and the second shows "100", instead of the
    // character codes of a plane window.
    EXPECT_EQ(std::to_string(e.w.visibility.MarkSizePixels), e.dialog->GetItemText(kSettCodeEdit));
    EXPECT_EQ("100", e.dialog->GetItemText(kSettSecondCodeEdit));
    e.dialog->SetItemText(kSettCodeEdit, "1");
    // A length of 1 is refused and arrowLength stays 0.
    Click(*e.dialog, 275);
    EXPECT_EQ("fuera de l\xEDmites", e.Message());
    EXPECT_EQ(0, e.w.windowOptions.Display.arrowLength);
    // With unitsPerPixelX at 0.5, an arrow length of 50 pixels is expected to give an
    // ArrowHeadSize of 25.
    e.w.view.unitsPerPixelX = 0.5L;
    e.dialog->SetItemText(kSettCodeEdit, "50");
    Click(*e.dialog, 275);
    EXPECT_EQ(1, e.w.windowOptions.Display.arrowLength);
    EXPECT_EQ(50, e.w.visibility.MarkSizePixels);
    EXPECT_EQ(25, e.w.visibility.ArrowHeadSize);

    // A flatness of 0 is refused as not positive. A flatness of 250 is stored and gives a
    // flatnessTolerance of 0.25.
    e.dialog->SetItemText(kSettSecondCodeEdit, "0");
    e.dialog->PressButton(kSettFlatness);
    EXPECT_EQ("valor positivo?", e.Message());
    e.dialog->SetItemText(kSettSecondCodeEdit, "250");
    e.dialog->PressButton(kSettFlatness);
    EXPECT_EQ(250, e.w.windowOptions.Display.flatness);
    EXPECT_NEAR(0.25, double(e.w.windowOptions.Display.flatnessTolerance), 1e-15);
    // The dotted box is no change of the document.
    e.w.SetModified(false);
    Click(*e.dialog, 276);
    EXPECT_EQ(1, e.w.windowOptions.Display.boxDotted);
    EXPECT_FALSE(e.w.IsModified());
}

TEST(SettingsDialog, FlatnessButtonDoesNothingOutside3D) {
    // Outside 3D the flatness button shows no message even for 0, and flatness keeps its 100.
    SettingsWindow e;
    e.dialog->ShowSettings();
    e.dialog->SetItemText(kSettSecondCodeEdit, "0");
    e.dialog->PressButton(kSettFlatness);
    EXPECT_TRUE(e.driver.Shown().empty());
    EXPECT_EQ(100, e.w.windowOptions.Display.flatness);
}

// Each check must flip its setting, show the new state in its box and mark the document modified.
// The modified flag is cleared before each case so that every case proves this on its own.
TEST(SettingsDialog, ChecksToggleTheirSettings) {
    SettingsWindow e;
    e.dialog->ShowSettings();
    const struct {
        int id;
        std::function<bool(TDialogPlotWin&)> setting;
    } cases[] = {
        {271, [](TDialogPlotWin& w) { return w.defaultValues; }},
        {272, [](TDialogPlotWin& w) { return w.windowOptions.Display.copyWithBackground != 0; }},
        {273, [](TDialogPlotWin& w) { return w.windowOptions.Display.highestEmfResolution != 0; }},
        {274, [](TDialogPlotWin& w) { return w.render.arrowFill != 0; }},
        {275, [](TDialogPlotWin& w) { return w.windowOptions.shadingOptions.SolidShading != 0; }},
        {277, [](TDialogPlotWin& w) { return w.drawInBlack; }},
        {278, [](TDialogPlotWin& w) { return w.trajectories.StopOnReversal; }},
        {279, [](TDialogPlotWin& w) { return w.windowOptions.Display.infiniteSlopes != 0; }},
        {280, [](TDialogPlotWin& w) { return w.windowOptions.Display.labelOption != 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        e.w.SetModified(false);
        const bool before = c.setting(e.w);
        Click(*e.dialog, c.id);
        EXPECT_NE(before, c.setting(e.w));
        EXPECT_EQ(c.setting(e.w) ? 1 : 0, e.dialog->GetCheck(c.id));
        EXPECT_TRUE(e.w.IsModified());
    }
    // Infinite slopes are only looked for in 2D and domain windows.
    SettingsWindow log(2, [](TDialogPlotWin& w) { w.windowKind.IsLogAxesWindow = true; });
    log.dialog->ShowSettings();
    log.w.windowOptions.Display.infiniteSlopes = 0;
    Click(*log.dialog, 279);
    EXPECT_EQ(0, log.w.windowOptions.Display.infiniteSlopes);
    EXPECT_EQ(0, log.dialog->GetCheck(279));
}

// Radios 262 and 264 on the colour page exclude each other. 262 starts checked, and pressing 264
// sets kShadeXor and clears 262.
TEST(SettingsDialog, RasterRadiosSetTheShadingMode) {
    SettingsWindow e;
    e.dialog->ShowSettings();
    e.Page(0);
    EXPECT_EQ(1, e.dialog->GetCheck(262));
    e.dialog->PressButton(264);
    EXPECT_EQ(kShadeXor, e.w.windowOptions.shadingOptions.ShadeRasterMode);
    EXPECT_EQ(0, e.dialog->GetCheck(262));
    EXPECT_EQ(1, e.dialog->GetCheck(264));
}

// While fontDialogOpen is set, both a page click and a font element press are held as pending. The
// page stays kPageFont with its radio 222 checked and the tolerance radio 224 unchecked, and the
// font element stays 0.
TEST(SettingsDialog, APageClickedWhileTheFontDialogIsUpWaits) {
    SettingsWindow e;
    e.dialog->ShowSettings();
    ASSERT_EQ(kPageFont, e.dialog->Page());
    e.w.fontDialogOpen = true;
    e.Page(kPageTolerance);
    e.dialog->PressButton(254);  // font element 3
    EXPECT_EQ(kPageFont, e.dialog->Page());
    EXPECT_EQ(kPageTolerance, e.dialog->PendingPage());
    EXPECT_EQ(3, e.dialog->PendingFontElement());
    EXPECT_EQ(0, e.dialog->FontElement());
    EXPECT_EQ(1, e.dialog->GetCheck(222));
    EXPECT_EQ(0, e.dialog->GetCheck(224));
    EXPECT_TRUE(e.dialog->IsItemVisible(kSettEditFont));
    // "editar" of the font that is up does nothing; once it is done, the waiting page and element
    // take effect after the next one.
    e.dialog->PressButton(kSettEditFont);
    EXPECT_TRUE(e.driver.Shown().empty());
    e.w.fontDialogOpen = false;
    e.driver.Expect("FONT").Press(IDCANCEL);
    e.dialog->PressButton(kSettEditFont);
    EXPECT_TRUE(e.driver.AllUsed());
    EXPECT_EQ(kPageTolerance, e.dialog->Page());
    EXPECT_EQ(3, e.dialog->FontElement());
    EXPECT_EQ(-1, e.dialog->PendingPage());
    EXPECT_TRUE(e.dialog->IsItemVisible(kSettZeroVector));
    EXPECT_FALSE(e.dialog->IsItemVisible(kSettEditFont));
}

// The table font element does not open a font dialog; editing it calls TableFontCommand. While
// TableFontBusy returns true, a page click waits, and the waiting page takes effect on the next
// edit press once busy is false.
TEST(SettingsDialog, TheTableFontIsTheTableWindowsBusiness) {
    SettingsWindow e;
    e.dialog->ShowSettings();
    int commands = 0;
    bool busy = false;
    e.dialog->TableFontBusy = [&] { return busy; };
    e.dialog->TableFontCommand = [&] { ++commands; };
    e.dialog->PressButton(253);
    EXPECT_EQ(kTableFontElement, e.dialog->FontElement());
    e.dialog->PressButton(kSettEditFont);
    EXPECT_EQ(1, commands);
    busy = true;
    e.Page(kPageMisc);
    EXPECT_EQ(kPageFont, e.dialog->Page());
    busy = false;
    e.dialog->PressButton(kSettEditFont);
    EXPECT_EQ(kPageMisc, e.dialog->Page());
}

TEST(SettingsDialog, TitleNamesTheDocumentAndCloseOnlyHides) {
    SettingsWindow e;
    e.dialog->ShowSettings();
    // The caption holds the document name without its extension, and a range window wraps the name
    // in "rango(...)".
    EXPECT_EQ("arreglos [ejemplo]", e.dialog->GetCaption());
    EXPECT_TRUE(e.dialog->IsVisible());
    // Cancel only hides the dialog and sets its closed flag, which the next ShowSettings clears.
    e.dialog->PressButton(IDCANCEL);
    EXPECT_FALSE(e.dialog->IsVisible());
    EXPECT_TRUE(e.dialog->IsClosedFlag());
    e.dialog->ShowSettings();
    EXPECT_FALSE(e.dialog->IsClosedFlag());
    SettingsWindow range(2, [](TDialogPlotWin& w) { w.windowKind.IsRangeWindow = true; });
    range.dialog->ShowSettings();
    EXPECT_EQ("arreglos [rango(ejemplo)]", range.dialog->GetCaption());
}

}  // namespace
}  // namespace marlith
