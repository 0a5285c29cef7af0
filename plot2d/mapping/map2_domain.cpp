// The domain window of a mapping pair: set-up, a new document, the mapping items, the grid, the
// hooks that keep the range window in step, and closing (see map2_win.h).

#include <algorithm>
#include <cmath>

#include "base/palette.h"
#include "base/text_helpers.h"
#include "document/entry_dialog.h"
#include "formula/core/constants.h"
#include "platform/menu.h"
#include "plot2d/mapping/map2_grid_dialog.h"
#include "plot2d/mapping/map2_win.h"
#include "resources/core/resources.h"
#include "shell/messages.h"
#include "shell/slots.h"

namespace marlith {

namespace {

constexpr int kFilterXYString = 268;  // "Archivos Map2 (*.MA2)|*.ma2"
constexpr int kFilterZString = 273;   // "Archivos MapZ (*.MAZ)|*.maz"
constexpr int kProgramVersionNumber = 55;
// Table steps given to the two grid items and to each new map item.
constexpr std::int16_t kNewMapTableSteps = 50;
// The domain window's settings record: grid extents in L4, counts, range size and background
// in I5 (the second set of arrays).
constexpr std::size_t kGridRealsArray = 3;
constexpr std::size_t kGridIntsArray = 4;
// The text of the record: the four axis labels.
constexpr std::size_t kLabelTextArray = 5;
// Range window sizes outside 50..800 read from the settings become 300.
constexpr std::int32_t kRangeSizeLow = 50, kRangeSizeHigh = 800, kRangeSizeDefault = 300;

bool Shown(const TDlg* d) { return d && d->IsCreated() && d->IsVisible(); }

}  // namespace

DEFINE_RESPONSE_TABLE(TDom2Win, TMap2Win)
    EV_COMMAND(kCmMapNewXY, CmNewXY),
    EV_COMMAND_ENABLE(kCmMapNewXY, CeNewXY),
    EV_COMMAND(kCmMapNewZ, CmNewZ),
    EV_COMMAND_ENABLE(kCmMapNewZ, CeNewZ),
    EV_COMMAND(kCmMapNew, CmNewMap),
    EV_COMMAND(kCmMapGrid, CmGrid),
    EV_COMMAND(kCmMapPolarGrid, CmPolarGrid),
    EV_COMMAND(kCmMapTable, CmTable),
    EV_COMMAND_ENABLE(kCmMapTable, CeTable),
END_RESPONSE_TABLE;

// The plane picks the file filter and extension; the grid defaults come first, then both grid
// colour pairs, rectangular and polar, are taken from those element colours that are palette
// indices.
TDom2Win::TDom2Win(TWindow* parent, const std::string& fileName, bool zPlane) : TMap2Win(parent, fileName, zPlane) {
    AttachMenu("DOM2MENU");
    SetAccelerators("DOM2MENU");
    settingsFileName = "dom2.ini";
    programVersionText = "marlithm v." + std::to_string(kProgramVersionNumber);
    SetDocumentName(fileName);
    TOpenSaveData& data = FileData();
    data.filter = res::LoadString(zPlane ? kFilterZString : kFilterXYString);
    data.defaultExt = zPlane ? "maz" : "ma2";
    data.mustExist = true;
    InitMapGridDefaults();
    GridColoursFromElements(true);
    GridColoursFromElements(false);
    windowKind.IsDomainWindow = true;
    dialogNames.SettingsResource = "SETTDOM";
}

void TDom2Win::SetupWindow() {
    TMap2Win::SetupWindow();
    mouseMode = kModeCursor;
    programHelpName = "KX2MAPH";
    helpNames[3] = "KXMBTNSH";
    // When no startup document was taken, the window starts from a cleared document and its
    // settings; the axis labels are taken only when a settings record was read, and the grid is
    // rebuilt from the unpacked extents.
    if (LoadStartupFile() != 0) {
        if (StartupFileCode() > 0) ShowError(this, StartupFileCode());
        ClearDocument();
        UnpackSettings();
        if (settingsRead) TakeSettingsLabels();
        mouseMode = StartMouseMode2D(mouseMode);
        PlaceWindow(placement.x, placement.y, placement.width, placement.height, placement.maximised);
        BuildGrid();
    }
    RecomputeView();
    SetGridRangeTexts();
    // The complex-point command is kept only on the z plane.
    if (!IsZPlane()) GetMenu().RemoveItemById(kCmMapComplexPoint);
    UpdateMenuChecks(false);
    BringToTop();
}

void TDom2Win::Destroy() {
    // The range window is unlinked from both sides before it is destroyed, and
    // partners.RangeWindow stays null from here, so settings packed during the rest of the
    // teardown take the range labels from closedRangeLabels_.
    if (TRan2Win* r = partners.RangeWindow) {
        // The settings record written on the way out keeps the range window's labels.
        closedRangeLabels_ = {r->render.axisNames[0], r->render.axisNames[1]};
        partners.RangeWindow = nullptr;
        r->UnlinkDomain();
        r->HideAsClosed();
        if (r->IsCreated()) r->Destroy();
    }
    for (TTextWin** t : {&reports.JacobianWindow, &reports.TableWindow}) *t = nullptr;  // children: they go with the window
    TMap2Win::Destroy();
}

void TDom2Win::ClearDocument() {
    TMap2Win::ClearDocument();
    // A cleared document also leaves the range window unmodified, and no map item is active in
    // this window.
    if (partners.RangeWindow) partners.RangeWindow->SetModified(false);
    doc.activeMapItem = -1;
    storedViews.MapViewOption = 0;
    loaded.LoadedVersion = 0;
}

void TDom2Win::NewDocument() { NewPlaneDocument(IsZPlane()); }

void TDom2Win::NewPlaneDocument(bool zPlane) {
    // A request for the other plane is ignored: a window keeps the plane it was made for.
    if (zPlane != IsZPlane()) return;
    ClearDocument();
    // The new document is the pair's own, untitled: it no longer goes by the name of the file
    // it replaced, so that no save of it is taken for that file.
    SetDocumentName(res::LoadString(kDomainStringId) + "." + FileData().defaultExt);
    BuildGrid();
    SetGridRangeTexts();
    UpdateMenuChecks(false);
    // The range window also loses its active item and its sketch, then refits to the new grid and
    // is retitled.
    if (partners.RangeWindow) partners.RangeWindow->doc.activeMapItem = -1;
    RefreshView(this, true);
    SetTitle(false);
    if (TRan2Win* r = partners.RangeWindow) {
        r->doc.sketch.clear();
        r->FitRangeToGrid();
        UpdateRangeTitle();
        RefreshView(r, true);
    }
    // An open inventory dialog is hidden, with a refresh marked pending.
    if (Shown(toolWindows.InventoryDialog)) {
        windowOptions.InventoryRefreshPending = true;
        toolWindows.InventoryDialog->Show(TShowCmd::Hide);
    }
}

void TDom2Win::CmNewXY() {
    if (!IsZPlane() && QuerySave()) NewPlaneDocument(false);
}

void TDom2Win::CmNewZ() {
    if (IsZPlane() && QuerySave()) NewPlaneDocument(true);
}

void TDom2Win::CeNewXY(TCommandEnabler& ce) { ce.Enable(!IsZPlane()); }

void TDom2Win::CeNewZ(TCommandEnabler& ce) { ce.Enable(IsZPlane()); }

// ---- settings ----

void TDom2Win::PackSettings() {
    // The settings block written with the record holds the grid's colours in its elements.
    GridColoursToElements();
    TMap2Win::PackSettings();
    // Reals 0..3 of the grid array are the rectangular extents: x low, x high, y low, y high.
    auto& reals = settingsArrays.reals[kGridRealsArray];
    reals[0] = doc.mapGrid.RectXLow;
    reals[1] = doc.mapGrid.RectXHigh;
    reals[2] = doc.mapGrid.RectYLow;
    reals[3] = doc.mapGrid.RectYHigh;
    auto& ints = settingsArrays.ints[kGridIntsArray];
    ints[4] = doc.mapGrid.LineCounts[0];
    ints[5] = doc.mapGrid.LineCounts[1];
    // Integers 6 and 7, the range window's size, and 18, its background, are written by the
    // range window when they change.
    const TRan2Win* r = partners.RangeWindow;
    // Four labels in order: this window's two, then the range window's two, or the ones kept at
    // closing when it is gone.
    const std::string text = JoinSettingsLabels({render.axisNames[0], render.axisNames[1],
                                                 r ? r->render.axisNames[0] : closedRangeLabels_[0],
                                                 r ? r->render.axisNames[1] : closedRangeLabels_[1]});
    auto& bytes = settingsArrays.bytes[kLabelTextArray];
    // The array is zero-filled and at most size - 1 bytes are copied, so a longer text is cut and
    // a zero byte always ends it.
    bytes.fill(0);
    std::copy_n(text.begin(), std::min(text.size(), bytes.size() - 1), bytes.begin());
}

void TDom2Win::TakeSettingsLabels() {
    const auto& bytes = settingsArrays.bytes[kLabelTextArray];
    // The text ends at the first zero byte, or at the array's end if there is none.
    std::string text(bytes.begin(), std::find(bytes.begin(), bytes.end(), std::uint8_t(0)));
    std::array<std::string, 4> labels;
    // When the text does not split into four labels, all labels stay as they are.
    if (!SplitSettingsLabels(text, labels)) return;
    render.axisNames[0] = labels[0];
    render.axisNames[1] = labels[1];
    // The range labels are set only while a range window is linked.
    if (TRan2Win* r = partners.RangeWindow) {
        r->render.axisNames[0] = labels[2];
        r->render.axisNames[1] = labels[3];
    }
}

void TDom2Win::UnpackSettings() {
    TMap2Win::UnpackSettings();
    // Without a settings record nothing below applies, and the grid keeps its current values.
    if (!settingsRead) return;
    const auto& reals = settingsArrays.reals[kGridRealsArray];
    const auto& ints = settingsArrays.ints[kGridIntsArray];
    // A background index of 0 or below leaves the range window's own.
    if (partners.RangeWindow && ints[18] > 0) partners.RangeWindow->elementColours.index[0] = std::int16_t(ints[18]);
    GridColoursFromElements(true);
    GridColoursFromElements(false);
    doc.mapGrid.RectXLow = reals[0];
    doc.mapGrid.RectXHigh = reals[1];
    doc.mapGrid.RectYLow = reals[2];
    doc.mapGrid.RectYHigh = reals[3];
    // Counts are clamped to -1..1000 before narrowing to 16 bits, so a large stored value cannot
    // wrap; the range check below then decides.
    doc.mapGrid.LineCounts[0] = std::int16_t(std::clamp<std::int32_t>(ints[4], -1, 1000));
    doc.mapGrid.LineCounts[1] = std::int16_t(std::clamp<std::int32_t>(ints[5], -1, 1000));
    const auto badCount = [](int c) { return c < kMapGridMinCount || c > kMapGridMaxCount; };
    // Any bad count or an extent narrower than Tolerance resets the whole grid to defaults; since
    // the test is a negated >=, a NaN extent counts as bad too, and so does RectXLow = RectXHigh =
    // 2.
    const bool bad = badCount(doc.mapGrid.LineCounts[0]) || badCount(doc.mapGrid.LineCounts[1]) ||
                     !(doc.mapGrid.RectXHigh >= doc.mapGrid.RectXLow + Tolerance) ||
                     !(doc.mapGrid.RectYHigh >= doc.mapGrid.RectYLow + Tolerance);
    if (bad) InitMapGridDefaults();
    // A stored width of 40 becomes 300; one of 500 stays.
    const auto size = [](std::int32_t v) { return v < kRangeSizeLow || v > kRangeSizeHigh ? kRangeSizeDefault : v; };
    RangePlacement.width = size(ints[6]);
    RangePlacement.height = size(ints[7]);
}

// ---- the grid ----

namespace {

// The element slots for gridColours 0..3: the rectangular pair, then the polar pair.
constexpr int kGridElements[4] = {kGridElementRect0, kGridElementRect1, kGridElementPolar0, kGridElementPolar1};

}  // namespace

void TDom2Win::GridColoursToElements() {
    for (std::size_t k = 0; k < 4; ++k) elementColours.index[std::size_t(kGridElements[k])] = gridColours[k];
}

// The rectangular pair is 0 and 1, the polar pair 2 and 3; an element colour that is not a palette
// index leaves that grid colour unchanged.
void TDom2Win::GridColoursFromElements(bool rectangular) {
    for (std::size_t k = rectangular ? 0 : 2, end = k + 2; k < end; ++k)
        if (const std::int16_t index = elementColours.index[std::size_t(kGridElements[k])]; IsPaletteIndex(index))
            gridColours[k] = index;
}

// Items 0 and 1 are the grid's two line families; the inventory is first grown to hold index 1,
// and nothing is built when that fails.
void TDom2Win::BuildGrid() {
    if (MaxIndex() < 1 && !ResizeInventory(1, false)) return;
    for (int i = 0; i < 2; ++i) {
        PlotItem& it = Item(i);
        InitPlotItem(it, kItemParametric, 0, kNewMapTableSteps);
        it.Shown = 1;
        it.Pen.Colour = gridColours[std::size_t(i)];
        Items().SetItemName(i, "");
    }
    doc.mapGrid.Shown = 1;  // a rebuilt grid is rectangular
    // LastIndex is set to 1 so that SetGridFormulas, which needs both items, runs.
    Items().LastIndex = 1;
    SetGridFormulas();
    // AddItemLabel is called with LastIndex at 0, then 1, which leaves the inventory ending at the
    // second grid item.
    for (int last : {0, 1}) {
        Items().LastIndex = std::int16_t(last);
        AddItemLabel();
    }
    // A zero-width extent counts as 1 so the view can still be fitted: a grid from 2 to 2 in y
    // fits a height of kMapFitMargin.
    Real w = doc.mapGrid.RectXHigh - doc.mapGrid.RectXLow, h = doc.mapGrid.RectYHigh - doc.mapGrid.RectYLow;
    if (std::fabs(w) < Tolerance) w = 1;
    if (std::fabs(h) < Tolerance) h = 1;
    FitView(Vec2((doc.mapGrid.RectXLow + doc.mapGrid.RectXHigh) / 2, (doc.mapGrid.RectYLow + doc.mapGrid.RectYHigh) / 2),
            Vec2(kMapFitMargin * w, kMapFitMargin * h));
}

void TDom2Win::SetGridFormulas() {
    if (LastIndex() < 1) return;
    // The rectangular or polar colour pair follows the grid's current form; each item's palette
    // colour is cached in ItemColours, and the item is recompiled.
    const bool rect = GridRectangular();
    WriteGridItemFields(doc.mapGrid, rect, Item(0), Item(1));
    for (int i = 0; i < 2; ++i) {
        PlotItem& it = Item(i);
        it.Pen.Colour = gridColours[std::size_t((rect ? 0 : 2) + i)];
        Items().ItemColours[std::size_t(i)] = palette.PaletteColour(it.Pen.Colour);
        CompileItem(i);
    }
}

void TDom2Win::SetGridRangeTexts() {
    if (LastIndex() < 1) return;
    const bool rect = GridRectangular();
    // Item 0 gets the y or angle range and item 1 the x or radius range, each written as low;high.
    const Real box[4] = {
        rect ? doc.mapGrid.RectXLow : doc.mapGrid.RadiusLow, rect ? doc.mapGrid.RectXHigh : doc.mapGrid.RadiusHigh,
        rect ? doc.mapGrid.RectYLow : doc.mapGrid.AngleLow, rect ? doc.mapGrid.RectYHigh : doc.mapGrid.AngleHigh};
    const auto text = [&](Real v) { return FormatLongDouble(v, 0, numberFormat.decimals); };
    Item(0).Texts[6] = text(box[2]) + ";" + text(box[3]);
    Item(1).Texts[6] = text(box[0]) + ";" + text(box[1]);
}

void TDom2Win::TogglePolarGrid() {
    // Toggling rewrites both grid items' formulas, colours and range texts, then redraws both
    // windows and marks the document modified.
    SetGridRectangular(!GridRectangular());
    SetGridFormulas();
    SetGridRangeTexts();
    RefreshView(this, true);
    RefreshView(partners.RangeWindow, true);
    SetModified();
    UpdateMenuChecks(false);
}

void TDom2Win::CmPolarGrid() { TogglePolarGrid(); }

void TDom2Win::CmGrid() {
    if (LastIndex() < 1) return;
    TMapGridDlg dialog(*this);
    // Nothing changes when the dialog is cancelled.
    if (dialog.Execute() != IDOK) return;
    SetGridFormulas();
    SetGridRangeTexts();
    SetModified();
    RefreshView(this, true);
    RefreshView(partners.RangeWindow, true);
}

void TDom2Win::UpdateMenuChecks(bool redrawMenuBar) {
    GetMenu().CheckItem(kCmMapPolarGrid, !GridRectangular());
    TMap2Win::UpdateMenuChecks(redrawMenuBar);
}

// ---- items ----

bool TDom2Win::IsListedItem(int n) {
    const PlotItem& it = Item(n);
    // An item with a negative ToolState is never listed, whatever its type.
    if (it.ToolState < 0) return false;
    return (it.Type >= kItemExplicit && it.Type <= kItemRecursion) || it.Type == kItemSeries ||
           it.Type == kItemComplexMap || it.Type == kItemPlaneMap;
}

bool TDom2Win::ResizeInventory(int maxIndex, bool carryOver) {
    // The range window shows this inventory through the same table, so it follows.
    return TMap2Win::ResizeInventory(maxIndex, carryOver);
}

void TDom2Win::CmNewMap() {
    if (!HasInventoryRoom(true)) return;
    const bool z = IsZPlane();
    // The z plane starts the map at zz with one formula; the xy plane starts at 2x-y and x+y.
    if (!AddItem(z ? kItemComplexMap : kItemPlaneMap, 0, 0, z ? "zz" : "2x-y", z ? "" : "x+y")) return;
    const int n = LastIndex();
    PlotItem& it = Item(n);
    it.Pen.Colour = 0;
    it.TableSteps = kNewMapTableSteps;
    Items().SetItemName(n, "");
    EntryDialogRun run;
    run.item = n;
    run.dialogType = it.Type;
    run.dropOnCancel = true;
    run.resetOnCancel = true;
    run.clearNameOnCancel = true;
    run.onOk = [this, n, z](std::int32_t) {
        // Complex evaluation is on only for this compile on the z plane, and is restored after it.
        const bool before = engine.ComplexEval;
        if (z) engine.ComplexEval = true;
        CompileItem(n);
        engine.ComplexEval = before;
        AddItemLabel();
        // The new map becomes the active item in both windows, and the range window refits to the
        // grid.
        doc.activeMapItem = std::int16_t(n);
        if (partners.RangeWindow) partners.RangeWindow->doc.activeMapItem = doc.activeMapItem;
        InventoryChanged(true);
        SetModified();
        CopySketchToRange();
        if (TRan2Win* r = partners.RangeWindow) {
            r->FitRangeToGrid();
            RefreshView(r, true);
        }
        return true;
    };
    RunEntryDialog(*this, run);
}

void TDom2Win::SelectMapItems(int count, const std::vector<int>& items) {
    // A count of 0 with items makes the first one active, and a negative count clears the active
    // item; otherwise each listed index in range toggles MapExcluded, which the range window's
    // drawers, the axes marker among them, use to skip the item.
    if (count == 0 && !items.empty()) {
        doc.activeMapItem = std::int16_t(items[0]);
    } else if (count < 0) {
        doc.activeMapItem = -1;
    } else {
        // "activo" on other items: each one is left out of the range window, or shown there again.
        for (int n : items)
            if (n >= 0 && n <= LastIndex()) Item(n).MapExcluded = Item(n).MapExcluded ? 0 : 1;
    }
    if (TRan2Win* r = partners.RangeWindow) {
        r->doc.activeMapItem = doc.activeMapItem;
        // The range is refitted only when the active item was set, not after toggling exclusions.
        if (count <= 0) r->FitRangeToGrid();
        RefreshView(r, true);
    }
    SetModified();
}

void TDom2Win::DrawNewItem(int n) {
    // Each of these hooks runs the base behaviour, then redraws the range window so both views
    // stay in step.
    TMap2Win::DrawNewItem(n);
    RefreshView(partners.RangeWindow, true);
}

void TDom2Win::ItemsDeleted() {
    TMap2Win::ItemsDeleted();
    RefreshView(partners.RangeWindow, true);
}

void TDom2Win::AfterKindRedraw(int type) {
    TMap2Win::AfterKindRedraw(type);
    RefreshView(partners.RangeWindow, true);
}

void TDom2Win::InvalidateDependents() {
    TMap2Win::InvalidateDependents();
    RefreshView(partners.RangeWindow, true);
}

void TDom2Win::ToggleBlackDrawing() {
    TMap2Win::ToggleBlackDrawing();
    if (TRan2Win* r = partners.RangeWindow) {
        // Only layer 1 of the range window is marked stale, and it is repainted only once created.
        r->InvalidateLayer(1);
        if (r->IsCreated()) r->Invalidate(false);
    }
}

// ---- the frame's makers ----

void RegisterMappingWindows() {
    TWindowMakers& m = WindowMakers();
    // Mode 1 makes a z-plane window; any other mode makes an xy one.
    m.mapDomain = [](const std::string& name, int mode) -> TOsbWin* { return new TDom2Win(nullptr, name, mode == 1); };
    m.mapRange = [](const std::string& name, int mode) -> TOsbWin* { return new TRan2Win(nullptr, name, mode == 1); };
    m.linkPair = [](TOsbWin& domain, TOsbWin& range) {
        auto* d = dynamic_cast<TDom2Win*>(&domain);
        auto* r = dynamic_cast<TRan2Win*>(&range);
        // Both windows must be of the pair's types; otherwise no link is made.
        if (!d || !r) return;
        d->partners.RangeWindow = r;
        r->LinkDomain(*d);
    };
    m.retitleRange = [](TOsbWin& range) {
        if (auto* r = dynamic_cast<TRan2Win*>(&range)) r->UpdateRangeTitle();
    };
}

}  // namespace marlith
