// The 2D window layers: construction, a new document, closing, the menu checks and the 2D
// settings record.

#include "plot2d/calculus_dialogs.h"
#include "plot2d/plot_layers_2d.h"

#include <numbers>

#include "analysis/point_tools.h"
#include "analysis/solution_window.h"
#include "analysis/time_windows.h"
#include "analysis/trace_dialog.h"
#include "document/combo_dlg.h"
#include "document/core/item_kinds.h"
#include "plot2d/dydx_items.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Strings.
constexpr int kFilterString = 267;       // "Archivos Plot2D (*.KX2)|*.kx2"
// String ids for the titles of element colour slots 4, 5 and 13, assigned in the TPlotAWin
// constructor.
constexpr int kTangentsString = 333;     // "tangentes"
constexpr int kSecantsString = 332;      // "secantes"
constexpr int kDrawingString = 643;      // "dibujo"
// The version of the program that names it in exported metafiles.
constexpr int kProgramVersionNumber = 55;
// Print-format dialog variant of the graph windows.
constexpr std::int16_t kPrintGraph = 2;
// The view of a new document: centred at the origin, 5 units each way.
constexpr Real kNewViewHalfExtent = 5;

}  // namespace

// ---- TPlotAWin ----

TPlotAWin::TPlotAWin(TWindow* parent, const std::string& fileName, bool complexWindow)
    : TPlot111Win(parent, fileName, complexWindow) {
    // Marks the window as a 2D document with one axes setting before the menu, accelerators and
    // file data are set up.
    fileKind = kFileKind2DWindow;
    viewState.Dimension = 2;
    axis.axes = 1;
    AttachMenu("PLOT2MENU");
    SetAccelerators("PLOT2MENU");
    // With kProgramVersionNumber 55 this gives "marlith2 v.55".
    programVersionText = "marlith2 v." + std::to_string(kProgramVersionNumber);
    settingsFileName = "kx2.ini";
    SetDocumentName(fileName);
    // The open/save data gets the filter from string resource kFilterString, the default extension
    // "kx2" and mustExist set.
    TOpenSaveData& data = FileData();
    data.filter = res::LoadString(kFilterString);
    data.defaultExt = "kx2";
    data.mustExist = true;
    elementColours.titleId[4] = kTangentsString;
    elementColours.titleId[5] = kSecantsString;
    elementColours.titleId[13] = kDrawingString;
}

TPlotAWin::~TPlotAWin() = default;

// Each of the two child windows is destroyed if created, deleted and nulled, so a repeated Destroy
// skips it; the base Destroy runs only after both are gone.
void TPlotAWin::Destroy() {
    for (TWindow** w : {&revolutionSurface.SurfRevWindow, &sectionSolid.SectionWindow}) {
        if (!*w) continue;
        if ((*w)->IsCreated()) (*w)->Destroy();
        delete *w;
        *w = nullptr;
    }
    TPlot111Win::Destroy();
}

// Only types 201..299 with a nonnegative ToolState count, so type 250 with ToolState -1 is not
// listed; n is used unchecked.
bool TPlotAWin::IsListedItem(int n) {
    const PlotItem& it = Item(n);
    return it.Type >= 201 && it.Type <= 299 && it.ToolState >= 0;
}

// ---- TPlotBWin ----

void TPlotBWin::ClearModified() {
    // The title is refreshed only when the dialog is a TDocumentTitled; a null dialog yields a
    // null cast and is skipped.
    if (auto* titled = dynamic_cast<TDocumentTitled*>(curveTools.Ivp11Dlg)) titled->RefreshDocumentTitle();
    TPlotAWin::ClearModified();
}

// ---- TPlotCWin ----

TPlotCWin::TPlotCWin(TWindow* parent, const std::string& fileName, bool complexWindow)
    : TPlotBWin(parent, fileName, complexWindow) {
    // Graph windows use print-format variant 2 and the "SETT2D" settings dialog resource.
    printDialogMode = kPrintGraph;
    dialogNames.SettingsResource = "SETT2D";
    // Until a settings file says otherwise, the window has the record's defaults.
    const std::int16_t mode = mouseMode;
    TakeSettings2D();
    mouseMode = mode;
}

TPlotCWin::~TPlotCWin() = default;

// Items are freed while LastIndex still counts them; only afterwards is LastIndex set to -1, which
// would otherwise make the freeing loop run zero times.
void TPlotCWin::ClearDocument() {
    DropBackgroundBitmap();
    for (int n = 0; n <= LastIndex(); ++n) FreePlotItem(Item(n));
    FreePictures();
    ClearLabels();
    ClearEquationLabels();
    doc.shades.clear();
    doc.regions.clear();
    FreeUserFunctions();
    Items().LastIndex = -1;
    // -1 in all four slots means no ODE item is newest.
    doc.newestOdeItems = {-1, -1, -1, -1};
    CloseStaleDialogs(true);
    // The view -5..5 on both axes, in the form the user chose (centre or corners).
    FitNewView();
    SetModified(false);
    SetNamed(false);
    polynomialEdit.PolynomialCounter = 0;
    doc.activeMapItem = -1;
    newItems.ColourCounter = 0;
    ResetProtection();
    // 'E' - '@' is 69 - 64 = 5, the parameter slot that gets Euler's number again after the reset.
    engine.SetParam('E' - '@', std::numbers::e_v<Real>);
    doc.sketch.clear();
    drawInBlack = false;
    viewState.ViewMoved = false;
}

// Aspect 1 plus centre (0, 0) and half extents 5 give -5..5 on both axes in corner form; in centre
// form the view mode decides how the half-width follows.
void TPlotCWin::FitNewView() {
    view.aspect = 1;
    const bool corners = view.viewMode == kViewCorners;
    // In centre form the half-width grows as the area's shape needs for the half-height.
    SetView(0, 0, kNewViewHalfExtent, kNewViewHalfExtent, corners);
}

// Stale dialogs are closed before the base Destroy tears the window down.
void TPlotCWin::Destroy() {
    CloseStaleDialogs(true);
    TPlotBWin::Destroy();
}

// The three 2D checks are set first, then the base adds its own and receives redrawMenuBar.
void TPlotCWin::UpdateMenuChecks(bool redrawMenuBar) {
    CheckMenuItemById(*this, kCmMouseData, MouseDataItem >= 0);
    CheckMenuItemById(*this, kCmPolynomialCoordinates, polynomialEdit.ShowCoordinates);
    CheckMenuItemById(*this, kCmRedrawImplicit, AutoRedrawImplicit);
    TPlotBWin::UpdateMenuChecks(redrawMenuBar);
}

void TPlotCWin::OpenTrace3D() {
    OpenCurveTrace(KindsOfTool(kToolTraceList, 2), false);
}

// The point-tool dialogs are tried first; a null result passes the kind to the base class.
TDlg* TPlotCWin::CreateToolDialog(ToolDialogKind kind, const std::int16_t* kinds) {
    if (TDlg* d = CreatePointToolDialog(*this, kind, kinds)) return d;
    return TPlotBWin::CreateToolDialog(kind, kinds);
}

TTraceDialogView* TPlotCWin::CreateCurveTraceDialog(const std::int16_t* kinds) {
    return MakeCurveTraceDialog(*this, kinds);
}

TTrajectoryFollower* TPlotCWin::CreateTimeWindow(int n, const std::string& title, bool readSettings) {
    return MakeTimeWindow(*this, n, title, readSettings);
}

TTrajectoryFollower* TPlotCWin::CreatePhaseWindow(int n, const std::string& title, bool readSettings) {
    return MakePhaseWindow(*this, n, title, readSettings);
}

// The last argument is the same infiniteSlopes field that the settings record stores as
// stopBeforeAsymptote.
int TPlotCWin::DrawTrajectory(TSurfacePass& pass, int n, InitialPoint& record, std::string* data, int columnWidth,
                              int decimals) {
    return marlith::DrawTrajectory(*this, pass, n, record, data, columnWidth, decimals, windowOptions.Display.infiniteSlopes != 0);
}

void TPlotCWin::SolveEntry(std::string& buffer, int n, InitialPoint& record, int width, int decimals) {
    marlith::SolveEntry(*this, buffer, n, record, width, decimals);
}

void TPlotCWin::TabulateIndefiniteIntegral(std::string& buffer, int n, int width, int decimals) {
    marlith::TabulateIndefiniteIntegral(*this, buffer, n, width, decimals);
}

// ---- the 2D settings record ----

void TPlotCWin::StoreSettings2D() {
    // Copies the live window state into settings2D; integer switches become bools through != 0.
    Plot2Settings& s = settings2D;
    s.animationDelay = animationDelay;
    s.itemColours = defaultItemColours;
    s.extraLineWidth = extraLineWidth;
    s.printAxisWidth = render.axisWidthPrint;
    s.newPointSize = windowOptions.PointSize;
    s.trajectoryDelay = trajectories.TrajectoryDelay;
    s.xTicksInPi = axis.piX != 0;
    s.yTicksInPi = axis.piY != 0;
    s.decimals = numberFormat.decimals;
    s.xTickDecimals = axis.decimalsX;
    s.yTickDecimals = axis.decimalsY;
    s.viewByCorners = view.viewMode == kViewCorners;
    s.specialMinus = render.minusOn != 0;
    s.minusCode = render.minusChar;
    s.tableRows = windowOptions.DefaultTableSteps;
    s.axisArrows = axis.arrows != 0;
    s.axisLabels = axis.labels != 0;
    s.gridWithPoints = axis.gridPoints != 0;
    s.drawInBlack = drawInBlack;
    s.tickLength = axis.tickLength;
    s.fieldWidth = numberFormat.width;
    s.gridFlags = axis.gridFlags;
    s.scaleFlags = axis.scaleFlags;
    s.xLabelFrequency = axis.labelFreqX;
    s.yLabelFrequency = axis.labelFreqY;
    s.gridWidthScreen = render.gridWidthScreen;
    s.gridWidthPrint = render.gridWidthPrint;
    s.axisWidthScreen = render.axisWidthScreen;
    s.showCoordinates = polynomialEdit.ShowCoordinates;
    s.piCode = render.piSymbol;
    s.animationSpeed = animation.AnimationSpeed;
    s.zoomFactor = view.zoomFactor;
    s.panFraction = view.panFraction;
    // The user slider entries are stored as Real.
    s.sliderUnits = Real(animation.SliderUnits[kSliderEntryUser]);
    s.sliderPage = Real(animation.PageSteps[kSliderEntryUser]);
    s.originLabel = axis.originLetter != 0;
    s.hideExtensions = titleWithoutExtension;
    s.stopAtReversal = trajectories.StopOnReversal;
    s.stopBeforeAsymptote = windowOptions.Display.infiniteSlopes != 0;
    // Bit k of the display mask goes to displayFlags[k]; a mask of 5 sets flags 0 and 2.
    for (int k = 0; k < kPlot2DisplayFlagCount; ++k) s.displayFlags[std::size_t(k)] = (GetDisplayFlagMask() >> k) & 1;
    s.fillExplicitInequalities = windowOptions.shadingOptions.SolidShading != 0;
    s.rightButtonZoom = tools.RightClickFactor;
    s.sightSubdivisions = viewSpin.SightSteps;
    s.sightStep = viewSpin.SightStep;
    // The last choices of the entry dialogs, offered to the next new item of the kind.
    const NewItemDefaults& last = newItems.NewItemSettings;
    // The last choices of the entry dialogs are written field by field from NewItemSettings.
    s.slopeMarkTenths = last[kNewFieldLength];
    s.dxdtFieldRows = last[kNewFieldDensity2D];
    s.newPointTwoValued = last[kNewPointLineType];
    s.familyMembers = last[kNewFamilySteps];
    s.explicitArrow = last[kNewExplicitArrow];
    s.parametricArrow = last[kNewParametricArrow];
    s.segmentArrow = last[kNewSegmentArrow];
    s.recursionFlag1 = last[kNewRecursionConnected] != 0;
    s.recursionFlag2 = last[kNewRecursionArrows] != 0;
    s.xdotOrder = toolDialogs.DefaultOrder;
}

// The inverse of StoreSettings2D; bools become 1 or 0. It does not read animationDelay or
// itemColours, which StoreSettings2D writes.
void TPlotCWin::TakeSettings2D() {
    const Plot2Settings& s = settings2D;
    // The mouse mode is overwritten here; the constructor restores its earlier value, and
    // SetupWindow clamps it with StartMouseMode2D.
    mouseMode = s.mouseMode;
    extraLineWidth = s.extraLineWidth;
    render.axisWidthPrint = s.printAxisWidth;
    windowOptions.PointSize = s.newPointSize;
    trajectories.TrajectoryDelay = s.trajectoryDelay;
    axis.piX = s.xTicksInPi ? 1 : 0;
    axis.piY = s.yTicksInPi ? 1 : 0;
    numberFormat.decimals = s.decimals;
    axis.decimalsX = s.xTickDecimals;
    axis.decimalsY = s.yTickDecimals;
    view.viewMode = s.viewByCorners ? kViewCorners : kViewCentre;
    render.minusOn = s.specialMinus ? 1 : 0;
    render.minusChar = s.minusCode;
    windowOptions.DefaultTableSteps = s.tableRows;
    axis.arrows = s.axisArrows ? 1 : 0;
    axis.labels = s.axisLabels ? 1 : 0;
    axis.gridPoints = s.gridWithPoints ? 1 : 0;
    drawInBlack = s.drawInBlack;
    axis.tickLength = s.tickLength;
    numberFormat.width = s.fieldWidth;
    // Called after both decimals and width are assigned, so the tolerance comes from the new pair.
    numberFormat.UpdateTolerance();
    axis.gridFlags = s.gridFlags;
    axis.scaleFlags = s.scaleFlags;
    axis.labelFreqX = s.xLabelFrequency;
    axis.labelFreqY = s.yLabelFrequency;
    render.gridWidthScreen = s.gridWidthScreen;
    render.gridWidthPrint = s.gridWidthPrint;
    render.axisWidthScreen = s.axisWidthScreen;
    polynomialEdit.ShowCoordinates = s.showCoordinates;
    render.piSymbol = s.piCode;
    animation.AnimationSpeed = s.animationSpeed;
    view.zoomFactor = s.zoomFactor;
    view.panFraction = s.panFraction;
    animation.SliderUnits[kSliderEntryUser] = s.firstSliderUnits;
    animation.PageSteps[kSliderEntryUser] = s.firstSliderPage;
    axis.originLetter = s.originLabel ? 1 : 0;
    titleWithoutExtension = s.hideExtensions;
    trajectories.StopOnReversal = s.stopAtReversal;
    windowOptions.Display.infiniteSlopes = s.stopBeforeAsymptote ? 1 : 0;
    // The mask is rebuilt bit by bit: flags 0 and 2 set give 1 | 4 = 5 for SetDisplayFlags.
    int displayMask = 0;
    for (int k = 0; k < kPlot2DisplayFlagCount; ++k)
        if (s.displayFlags[std::size_t(k)]) displayMask |= 1 << k;
    SetDisplayFlags(displayMask);
    windowOptions.shadingOptions.SolidShading = s.fillExplicitInequalities ? 1 : 0;
    tools.RightClickFactor = s.rightButtonZoom;
    viewSpin.SightSteps = s.sightSubdivisions;
    viewSpin.SightStep = s.sightStep;
    // Restores the entry dialogs' last choices; the two recursion flags become 1 or 0.
    NewItemDefaults& last = newItems.NewItemSettings;
    last[kNewFieldLength] = s.slopeMarkTenths;
    last[kNewFieldDensity2D] = s.dxdtFieldRows;
    last[kNewPointLineType] = s.newPointTwoValued;
    last[kNewFamilySteps] = s.familyMembers;
    last[kNewExplicitArrow] = s.explicitArrow;
    last[kNewParametricArrow] = s.parametricArrow;
    last[kNewSegmentArrow] = s.segmentArrow;
    last[kNewRecursionConnected] = s.recursionFlag1 ? 1 : 0;
    last[kNewRecursionArrows] = s.recursionFlag2 ? 1 : 0;
    toolDialogs.DefaultOrder = s.xdotOrder;
}

// The base record is packed first; settings2D is then refreshed from the live state before the 2D
// record is packed.
void TPlotCWin::PackSettings() {
    TPlotBWin::PackSettings();
    StoreSettings2D();
    std::vector<std::int16_t> firstColours;
    // Stops at the smaller of the item count and kPlot2ItemColourCount; with no items the list is
    // empty.
    for (int n = 0; n <= LastIndex() && n < kPlot2ItemColourCount; ++n) firstColours.push_back(Item(n).Pen.Colour);
    PackSettings2D(settings2D, firstColours, settingsArrays);
    // The item colours come back from settings2D after packing, so defaultItemColours matches what
    // PackSettings2D left in the record.
    defaultItemColours = settings2D.itemColours;
}

// With nothing read, the window keeps its state. Otherwise StoreSettings2D first fills settings2D
// from the live window, UnpackSettings2D then writes the read values into it, and TakeSettings2D
// applies the result.
void TPlotCWin::UnpackSettings() {
    TPlotBWin::UnpackSettings();
    if (!settingsRead) return;
    StoreSettings2D();
    UnpackSettings2D(settingsRead, settingsArrays, settings2D);
    TakeSettings2D();
}

}  // namespace marlith
