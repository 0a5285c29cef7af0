// The 3D plot windows: layers TPlotQWin and TPlotRWin, and the main 3D window.

#include "plot3d/plot3_win.h"

#include <algorithm>
#include <cmath>

#include "base/geometry.h"
#include "base/text_helpers.h"
#include "canvas/canvas_dc.h"
#include "document/core/derived_builders.h"
#include "document/core/derived_items.h"
#include "document/core/item_kinds.h"
#include "document/core/usage_map.h"
#include "document/combo_dlg.h"
#include "document/derived_ops.h"
#include "document/point_items.h"
#include "formula/core/constants.h"
#include "platform/dialog.h"
#include "platform/gdi/dc.h"
#include "platform/menu.h"
#include "plot3d/core/intersection_function.h"
#include "plot3d/core/item_geometry.h"
#include "plot3d/curve_surface_dialog.h"
#include "plot3d/section_dialog.h"
#include "plot3d/obs_dlg.h"
#include "plot3d/direction_dialog.h"
#include "plot3d/level_dialog.h"
#include "plot3d/level_window.h"
#include "plot3d/surface_intersections.h"
#include "resources/core/resources.h"
#include "shell/dialogs/generic_dialogs.h"
#include "shell/messages.h"
#include "shell/core/window_slots.h"
#include "shell/slots.h"

namespace marlith {

namespace {

// Layer number passed to InvalidateLayer whenever the items or the view change.
constexpr int kScene = 1;  // the scene layer of the drawing surface
// ExampleIntrinsic3D sets this parameter to the example's q, the letter read by the text
// "q*sin(s)".
constexpr int kLetterQ = 17;  // the parameter of the intrinsic curve examples
// Message code that EditItemBox shows when a box's maximum is not above its minimum.
constexpr int kMsgInconsistent = 6;
// Length limit of the two texts in the meridian dialog.
constexpr std::size_t kMeridianTextSize = 255;
// Each box text is cut to this length before the box dialog opens, and the dialog gets the same
// limit.
constexpr std::size_t kBoxTextSize = 20;
constexpr int kMarkLengthPixels = 10;
// Lowest mouse mode a new window may start in. kMouseReadOut is the highest.
constexpr std::int16_t kFirstStartMouseMode3D = 123;
// The one step out that frames a window's scene when it is set up.
constexpr Real kSetupZoomFactor3D = 1.4L;

// The creator and SVG title texts become this name followed by " v." and kProgramVersion.
const char* const kProgramName3D = "marlith3";

// Used for each coordinate that AddPointItem stores in the point's Texts[0..2].
std::string PointText(Real v) { return FormatLongDouble(v, 15, 14); }

}  // namespace

// =============================================================================================
// TPlotQWin

TPlotQWin::TPlotQWin(TWindow* parent, const std::string& name) : TPlot111Win(parent, name) {
    // File kind, 3D dimension, perspective projection and the default mark size are set before the
    // menu and the file-dialog data.
    fileKind = kFileKind3D;
    viewState.Dimension = 3;
    viewState.ProjectionMode = kProjectPerspective;
    visibility.HiddenParts = 1;
    visibility.MarkSizePixels = kMarkLengthPixels;
    AttachMenu("PLOT3MENU");
    SetAccelerators("PLOT3MENU");
    exportSession.creatorText = exportSession.svgTitleText =
        std::string(kProgramName3D) + " v." + std::to_string(kProgramVersion);
    settingsFileName = "kx3.ini";
    fileData_.fileName = name;
    fileData_.filter = res::LoadString(kPlot3FilterString);
    fileData_.defaultExt = "kx3";
    fileData_.mustExist = true;
}

// The polar command's menu text is built from the xy integral's. The first 40 characters are kept,
// and anything from "f(" onwards is replaced. For example, "Integral f(x,y) dx dy" becomes
// "Integral f(r,t) r dr dt ...". A text with no "f(" just gets " r dr dt" appended.
std::string TPlotQWin::PolarIntegralText(const std::string& text774) {
    std::string text = text774.substr(0, 40);
    const std::size_t f = text.find("f(");
    if (f == std::string::npos) return text + " r dr dt";
    return text.substr(0, f) + "f(r,t) r dr dt ...";
}

void TPlotQWin::SetupWindow() {
    TPlot111Win::SetupWindow();
    TMenu& menu = GetMenu();
    // Inserted only when the xy command exists and the polar one does not, so a second setup adds
    // no duplicate.
    if (menu.HasItem(kCmIntegrateXY) && !menu.HasItem(kCmIntegratePolar))
        menu.InsertItem({kOneItemMenu}, 1, kCmIntegratePolar, PolarIntegralText(menu.GetItemText(kCmIntegrateXY)));
}

void TPlotQWin::ClearDocument() {
    TPlot111Win::ClearDocument();
    FreePictures();
    FreeUserFunctions();
    // View centred at (0, 0) with half-width and half-height 5, the argument order FitWindowToBox
    // also uses.
    SetView(0, 0, 5, 5, false);
    RecomputeView();
    UpdateMenuChecks(false);
    // The parameter slot 'E' - '@' = 69 - 64 = 5 gets Euler's number again after the clear.
    engine.Params.values[std::size_t('E' - '@')] = Complex(EulerNumber, 0);
}

// Window state is copied into Settings3. PackSettings3D then gets the pen colours of the first
// items, at most kDefaultItemColourCount of them.
void TPlotQWin::PackSettings() {
    TPlot111Win::PackSettings();
    Plot3Settings& s = Settings3;
    s.animationDelay = animationDelay;
    s.itemColours = defaultItemColours;
    s.mouseMode = mouseMode;
    s.fieldArrowLength = newItems.NewItemSettings[kNewFieldLength];
    s.pointStyle = newItems.NewItemSettings[kNewPointLineType];
    s.familyMembers = newItems.NewItemSettings[kNewFamilySteps];
    s.curveArrow = newItems.NewItemSettings[kNewSpaceCurveArrow];
    s.segmentArrow = newItems.NewItemSettings[kNewSpaceSegmentArrow];
    s.fieldDivisions = newItems.NewItemSettings[kNewFieldDensity3D];
    s.recursionArrows = newItems.NewItemSettings[kNewRecursionArrows] != 0;
    s.recursionConnected = newItems.NewItemSettings[kNewRecursionConnected] != 0;
    s.spinFrames = viewSpin.SpinFrames;
    s.decimals = numberFormat.decimals;
    s.fieldWidth = numberFormat.width;
    s.tickLength = visibility.MarkSizePixels;
    s.trajectoryDelay = trajectories.TrajectoryDelay;
    s.sightSteps = viewSpin.SightSteps;
    s.stopOnReversal = trajectories.StopOnReversal;
    s.playbackDelay = animation.PauseLength;
    s.axesWereShown = axis.axes != 0;
    s.observer = Observer;
    s.animationSpeed = animation.AnimationSpeed;
    s.stepAngle = viewSpin.RotationStep;
    s.firstSliderUnits = animation.SliderUnits[0];
    s.firstSliderPage = animation.PageSteps[0];
    // Both the first-slider and the slider fields take entry 0.
    s.sliderUnits = animation.SliderUnits[0];
    s.sliderPage = animation.PageSteps[0];
    std::vector<std::int16_t> first;
    for (int n = 0; n <= std::min(LastIndex(), kDefaultItemColourCount - 1); ++n) first.push_back(Item(n).Pen.Colour);
    PackSettings3D(s, first, settingsArrays);
    // The mouse mode is read back after packing, so whatever PackSettings3D leaves in s.mouseMode
    // becomes the window's mode.
    mouseMode = s.mouseMode;
}

void TPlotQWin::UnpackSettings() {
    TPlot111Win::UnpackSettings();
    Plot3Settings& s = Settings3;
    // Runs even when no settings were read. Only then does the early return leave the window's own
    // fields untouched.
    UnpackSettings3D(settingsRead, readLayout > 0, settingsArrays, s);
    if (!settingsRead) return;
    mouseMode = s.mouseMode;
    viewSpin.SpinFrames = s.spinFrames;
    numberFormat.decimals = s.decimals;
    numberFormat.width = s.fieldWidth;
    visibility.MarkSizePixels = s.tickLength;
    trajectories.TrajectoryDelay = s.trajectoryDelay;
    viewSpin.SightSteps = s.sightSteps;
    viewSpin.SightStep = s.sightStep;
    trajectories.StopOnReversal = s.stopOnReversal;
    animation.PauseLength = s.playbackDelay;
    // The axes are not switched on here. AxesPending makes ItemEdited switch them on at the first
    // item edit.
    AxesPending = s.axesWereShown ? 1 : 0;
    Observer = s.observer;
    animation.AnimationSpeed = s.animationSpeed;
    viewSpin.RotationStep = s.stepAngle;
    animation.SliderUnits[0] = s.firstSliderUnits;
    animation.PageSteps[0] = s.firstSliderPage;
    newItems.NewItemSettings[kNewFieldLength] = s.fieldArrowLength;
    newItems.NewItemSettings[kNewPointLineType] = s.pointStyle;
    newItems.NewItemSettings[kNewFamilySteps] = s.familyMembers;
    newItems.NewItemSettings[kNewSpaceCurveArrow] = s.curveArrow;
    newItems.NewItemSettings[kNewSpaceSegmentArrow] = s.segmentArrow;
    newItems.NewItemSettings[kNewFieldDensity3D] = s.fieldDivisions;
    newItems.NewItemSettings[kNewRecursionArrows] = s.recursionArrows;
    newItems.NewItemSettings[kNewRecursionConnected] = s.recursionConnected;
}

// Returns -1 when the inventory has no room. The new point takes index LastIndex + 1, is unnamed
// and is in group 0. It is compiled before being labelled, announced and drawn.
int TPlotQWin::AddPointItem(Real x, Real y, Real z) {
    if (!HasInventoryRoom(true)) return -1;
    Inventory& inv = Items();
    const int n = ++inv.LastIndex;
    PlotItem& it = Item(n);
    InitPlotItem(it, kItemPoint3D, 0, 50);
    it.Texts[0] = PointText(x);
    it.Texts[1] = PointText(y);
    it.Texts[2] = PointText(z);
    it.Pen.Width = Settings3.pointSize;
    inv.SetItemName(n, "");
    inv.ItemGroup[std::size_t(n)] = 0;
    CompileItem(n);
    AddItemLabel();
    InventoryChanged(true);
    DrawNewItem(n);
    return n;
}

// =============================================================================================
// TPlotRWin

DEFINE_RESPONSE_TABLE(TPlotRWin, TPlotQWin)
    EV_COMMAND_AND_ID(kCmExplicitSurface, CmNewItem),
    EV_COMMAND_AND_ID(kCmCylindricalSurface, CmNewItem),
    EV_COMMAND_AND_ID(kCmParametricSurface, CmNewItem),
    EV_COMMAND_AND_ID(kCmSpaceCurve, CmNewItem),
    EV_COMMAND_AND_ID(kCmImplicitSurface, CmNewItem),
    EV_COMMAND_AND_ID(kCmTube, CmNewItem),
    EV_COMMAND_AND_ID(kCmSpaceSegment, CmNewItem),
    EV_COMMAND_AND_ID(kCmPointCartesian, CmNewItem),
    EV_COMMAND_AND_ID(kCmOdeSystem, CmNewItem),
    EV_COMMAND_AND_ID(kCmRecursion3D, CmNewItem),
    EV_COMMAND_AND_ID(kCmPointCylindrical, CmNewItem),
    EV_COMMAND_AND_ID(kCmPointSpherical, CmNewItem),
    EV_COMMAND_AND_ID(kCmPlane, CmNewItem),
    EV_COMMAND_AND_ID(kCmSphericalSurface, CmNewItem),
    EV_COMMAND(kCmMeridian, CmMeridian),
    EV_COMMAND(kCmFillWindow3D, CmFillWindow),
    EV_COMMAND_ENABLE(kCmExplicitSurface, CeNewItem),
    EV_COMMAND_ENABLE(kCmCylindricalSurface, CeNewItem),
    EV_COMMAND_ENABLE(kCmParametricSurface, CeNewItem),
    EV_COMMAND_ENABLE(kCmSpaceCurve, CeNewItem),
    EV_COMMAND_ENABLE(kCmImplicitSurface, CeNewItem),
    EV_COMMAND_ENABLE(kCmTube, CeNewItem),
    EV_COMMAND_ENABLE(kCmSpaceSegment, CeNewItem),
    EV_COMMAND_ENABLE(kCmPointCartesian, CeNewItem),
    EV_COMMAND_ENABLE(kCmOdeSystem, CeNewItem),
    EV_COMMAND_ENABLE(kCmRecursion3D, CeNewItem),
    EV_COMMAND_ENABLE(kCmPointCylindrical, CeNewItem),
    EV_COMMAND_ENABLE(kCmPointSpherical, CeNewItem),
    EV_COMMAND_ENABLE(kCmPlane, CeNewItem),
    EV_COMMAND_ENABLE(kCmSphericalSurface, CeNewItem),
    EV_COMMAND_ENABLE(kCmMeridian, CeNewItem),
    EV_COMMAND(kCmIntrinsicCurve, CmIntrinsic),
    EV_COMMAND_ENABLE(kCmIntrinsicCurve, CeNewItem),
    EV_COMMAND_ENABLE(kCmFillWindow3D, CeHasItems),
    EV_COMMAND_ENABLE(kCmSpinZ, CeHasItems),
    EV_COMMAND_ENABLE(kCmTrajectoryMouseMode, CeTrajectoryMouse),
    EV_COMMAND_ENABLE(kCmTrajectoryTool, CeTrajectoryTool),
    EV_COMMAND_ENABLE(kCmSequenceTool, CeSequenceTool),
    EV_COMMAND_ENABLE(kCmSurfaceIntegral, CeSurfaceIntegral),
    EV_COMMAND_ENABLE(kCmCurveSurface, CeCurveSurface),
    EV_COMMAND_ENABLE(kCmStereograms, CeStereograms),
    EV_COMMAND_ENABLE(kCmIntegrateXY, CeIntegrateXY),
    EV_COMMAND_ENABLE(kCmIntegratePolar, CeIntegratePolar),
    EV_COMMAND_ENABLE(kCmSurfaceArea, CeSurfaceArea),
    EV_COMMAND_ENABLE(kCmSurfaceTrace, CeSurfaceTools),
    EV_COMMAND_ENABLE(kCmAllSurfacesFast, CeSurfaceTools),
    EV_COMMAND_ENABLE(kCmAllSurfacesSlow, CeSurfaceTools),
    EV_COMMAND_ENABLE(kCmCurveTrace, CeCurveTrace),
    // The view and observer commands, the spin and the fast or slow drawing of all surfaces.
    EV_COMMAND_AND_ID(kCmObserverUp, CmViewCommand),
    EV_COMMAND_AND_ID(kCmObserverDown, CmViewCommand),
    EV_COMMAND_AND_ID(kCmObserverRight, CmViewCommand),
    EV_COMMAND_AND_ID(kCmObserverLeft, CmViewCommand),
    EV_COMMAND_AND_ID(kCmObserverCloser, CmViewCommand),
    EV_COMMAND_AND_ID(kCmObserverFarther, CmViewCommand),
    EV_COMMAND_AND_ID(kCmObserverInfinite, CmViewCommand),
    EV_COMMAND_AND_ID(kCmObserverIsometric, CmViewCommand),
    EV_COMMAND_AND_ID(kCmObserverDialog, CmViewCommand),
    EV_COMMAND_AND_ID(kCmShowAxisNames, CmViewCommand),
    EV_COMMAND_AND_ID(kCmViewBox, CmViewCommand),
    EV_COMMAND_AND_ID(kCmBoxCoordinates, CmViewCommand),
    EV_COMMAND_AND_ID(kCmHideSegments, CmViewCommand),
    EV_COMMAND_AND_ID(kCmCubicView, CmViewCommand),
    EV_COMMAND_AND_ID(kCmHideByParametrics, CmViewCommand),
    EV_COMMAND(kCmStepAngle, CmStepAngle),
    EV_COMMAND(kCmSpinFrameCount, CmSpinFrameCount),
    EV_COMMAND(kCmAxisLengths, CmAxisLengths),
    EV_COMMAND(kCmSpinZ, CmSpin),
    EV_COMMAND_AND_ID(kCmAllSurfacesFast, CmSurfacesSpeed),
    EV_COMMAND_AND_ID(kCmAllSurfacesSlow, CmSurfacesSpeed),
    // double integrals and the random-dot stereogram
    EV_COMMAND(kCmIntegrateXY, CmIntegrate),
    EV_COMMAND(kCmSurfaceArea, CmSurfaceArea),
    EV_COMMAND(kCmIntegratePolar, CmPolarIntegrate),
    EV_COMMAND(kCmStereograms, CmStereogram),
    EV_COMMAND(kCmSurfaceIntegral, CmSurfaceIntegral),
    // surface intersections
    EV_COMMAND(kCmSurfaceIntersection, CmSurfaceIntersection),
    EV_COMMAND_ENABLE(kCmSurfaceIntersection, CeSurfaceIntersection),
    // the curve-surface intersections and the section tool
    EV_COMMAND(kCmCurveSurface, CmCurveSurface),
    EV_COMMAND(kCmSurfaceTrace, CmSurfaceTrace),
END_RESPONSE_TABLE;

TPlotRWin::TPlotRWin(TWindow* parent, const std::string& name) : TPlotQWin(parent, name) {
    // The settings dialog resource is the only thing this layer changes from TPlotQWin's
    // construction.
    dialogNames.SettingsResource = "SETT3D";
}

void TPlotRWin::PickElementColour(int element) {
    // Element 6 is redirected to 9 unless EditElementSix was set. The flag is reset on every call,
    // so it covers a single pick.
    if (element == 6 && !toolDialogs.EditElementSix) element = 9;
    toolDialogs.EditElementSix = false;
    TPlotQWin::PickElementColour(element);
}

// Gives the newest ODE item only while the trajectory tool is created and visible, and -1
// otherwise. CeTrajectoryMouse enables its command on that result.
int TPlotRWin::TracedItemIndex() {
    const bool open = toolWindows.TrajectoryTool && toolWindows.TrajectoryTool->IsCreated() &&
                      toolWindows.TrajectoryTool->IsVisible();
    return open ? doc.newestOdeItems[0] : -1;
}

// ---- the view ----

SceneAxes TPlotRWin::Axes() const {
    // Copies the window's axis lengths and visibility into the value handed to the box and fit
    // routines.
    SceneAxes a;
    a.Max = axisLengths.AxisMax;
    a.Min = axisLengths.AxisMin;
    a.LengthsLocked = axisLengths.AxisLengthsLocked != 0;
    a.Shown = AxesShown();
    return a;
}

bool TPlotRWin::AxesShown() const { return axis.axes != 0; }

// HiddenTestOffset goes in and out through a local, because the routine takes it by reference.
bool TPlotRWin::ComputeSceneBox() {
    Real sight = visibility.HiddenTestOffset;
    const bool changed = marlith::ComputeSceneBox(*this, Items(), Axes(), sight);
    visibility.HiddenTestOffset = sight;
    // The clamp may have moved the observer: the open observer dialog shows where it is now.
    if (changed && ObserverDialog && !ObserverDialog->IsClosedFlag()) ObserverDialog->ShowObserver();
    return changed;
}

void TPlotRWin::ClampObserverDistance() {
    // The open observer dialog shows where the clamp put the observer.
    if (marlith::ClampObserverDistance(*this) && ObserverDialog && !ObserverDialog->IsClosedFlag())
        ObserverDialog->ShowObserver();
}

// After the first SetView, RecomputeView can leave the half-height smaller than the fit. The width
// is then scaled by the same ratio to restore the height. For example, fit half-height 4,
// recomputed 2 and width 3 give width 3·4/2 = 6 and height 4. The check for > 0 prevents dividing
// by zero.
void TPlotRWin::FitWindowToBox() {
    // The axes drawn with the box as it is now: their tips are framed, not the last drawing's.
    if (AxesShown() && !axisLengths.AxisLengthsLocked)
        AxisLengthsFromBox(ViewBoxMin, ViewBoxMax, axisLengths.AxisMin, axisLengths.AxisMax);
    Vec3 lo, hi;
    FitCorners(*this, Axes(), lo, hi);
    const Vec2 oldHalf(view.halfWidth, view.halfHeight);
    const BoxFit fit = ComputeBoxFit(*this, lo, hi);
    SetView(fit.CentreX, fit.CentreY, fit.HalfWidth, fit.HalfHeight, false);
    RecomputeView();
    if (view.halfHeight < fit.HalfHeight && view.halfHeight > 0) {
        SetView(fit.CentreX, fit.CentreY, view.halfWidth * fit.HalfHeight / view.halfHeight, fit.HalfHeight, false);
        RecomputeView();
    }
    // The frame labels are rescaled from the half-size before the fit to the half-size after it.
    RescaleFrameLabels(Vec2(view.halfWidth, view.halfHeight), oldHalf);
}

// ---- items ----

int TPlotRWin::UpdateItemGeometry(int n) {
    // Out-of-range indexes return 0 without any refit. Otherwise the result is
    // RecomputeItemGeometry's code, which ItemEdited compares with kStopKey.
    if (n < 0 || n > LastIndex()) return 0;
    LoopControl loop = DrawingLoop();
    const int code = RecomputeItemGeometry(engine, Item(n), AxesShown(), geometryFactors.ItemBoxCheckFactor, &loop);
    ComputeSceneBox();
    FitWindowToBox();
    return code;
}

// The status goes into the title before the geometry work starts. On the first edit after settings
// that recorded visible axes, the axes are switched on and the scene is drawn a second time.
void TPlotRWin::ItemEdited(int n, bool recompute) {
    ShowStatusInTitle(*this, kStatusPressS);
    // S that ends the item's new geometry ends the drawings of the change as well.
    const HeldStop held(*this, recompute && UpdateItemGeometry(n) == kStopKey);
    if (IsCreated()) SetFocus();
    RedrawSceneNow();
    SetModified();
    SetTitle(false);
    if (AxesPending) {
        AxesPending = 0;
        axis.axes = 1;
        UpdateMenuChecks(false);
        UpdateMarkLength();
        RedrawSceneNow();
    }
}

void TPlotRWin::DrawNewItem(int n) { ItemEdited(n, true); }

// KeepToolsOnNextChange is used up by a single call. While it is set, only the distance dialog is
// refreshed and the newest ODE indexes stay as they are.
void TPlotRWin::InventoryChanged(bool changed) {
    TPlotQWin::InventoryChanged(changed);
    const bool keep = KeepToolsOnNextChange;
    KeepToolsOnNextChange = false;
    RefreshToolDialogs(keep);
    if (!keep) {
        doc.newestOdeItems[0] = std::int16_t(FindItemOfKinds({310}));
        doc.newestOdeItems[2] = std::int16_t(FindItemOfKinds({312}));
    }
    TInventoryDlgBase* inventory = toolWindows.InventoryDialog;
    // The inventory dialog is brought up only when it exists, is not locked by protection, and is
    // either unplaced or already open.
    if (!inventory || !inventory->IsCreated()) return;
    if ((protection.Flags() & kProtectInventory) != 0 && !protection.Unlocked()) return;
    const bool open = inventory->IsVisible() && !inventory->IsClosedFlag();
    if (!toolWindows.InventoryUnplaced && !open) return;
    // Bringing the dialog up is no change of the document (a document just read stays as read).
    const bool wasModified = IsModified();
    ShowInventory();
    SetModified(wasModified);
}

void TPlotRWin::RefreshToolDialogs(bool distanceOnly) {
    // dynamic_cast gives null for a null pointer or a dialog that is not a TComboDlg, so such
    // entries are skipped.
    const auto refresh = [](TDlg* d) {
        if (auto* combo = dynamic_cast<TComboDlg*>(d); combo && combo->IsCreated()) combo->RefreshEntries();
    };
    refresh(toolWindows.DistanceDialog);
    // With distanceOnly set, the other tool dialogs keep their entries.
    if (distanceOnly) return;
    refresh(toolWindows.TrajectoryTool);
    refresh(toolWindows.SequenceTool);
    refresh(surfaceTools.SectionDialog);
    if (toolWindows.CurveTraceDialog) refresh(&toolWindows.CurveTraceDialog->TraceDialog());
    for (TDlg* d : {toolWindows.LineIntegralDialog, toolWindows.FluxDialog}) refresh(d);
    refresh(surfaceTools.CurveSurfaceDialog);
    for (TDlg* d : {toolWindows.ArcLengthDialog, toolWindows.CombinationDialog}) refresh(d);
    RefreshIntegralTools();
}

// force closes every tool listed. Otherwise each tool goes once no item it works on is left: the
// curve trace without space curves, the line integral without fields and curves, and the flux
// dialog without fields and parametric surfaces.
void TPlotRWin::CloseStaleDialogs(bool force) {
    TPlotQWin::CloseStaleDialogs(force);
    const bool curves = HasItemOfTypes({kItemSpaceCurve});
    const bool fields = HasItemOfTypes({kItemOdeSystem3D});
    if (toolWindows.CurveTraceDialog && (force || !curves)) DropView(toolWindows.CurveTraceDialog);
    if (toolWindows.LineIntegralDialog && (force || (!fields && !curves))) DropDialog(toolWindows.LineIntegralDialog);
    if (toolWindows.FluxDialog && (force || (!fields && !HasItemOfTypes({kItemParametricSurface}))))
        DropDialog(toolWindows.FluxDialog);
    // The section tool and the curve-surface dialog go with the last item they work on.
    const auto drop = [](auto*& d) {
        delete d;  // its window goes with it
        d = nullptr;
    };
    if (surfaceTools.SectionDialog && (force || !HasItemOfTypes({301, 302, 303, 306, 307, 315, 316})))
        drop(surfaceTools.SectionDialog);
    if (surfaceTools.CurveSurfaceDialog && (force || !curves || !HasItemOfTypes({301, 305, 315})))
        drop(surfaceTools.CurveSurfaceDialog);
    HideToolsOfGoneItems(force);
    CloseStaleIntegralTools(force);
}

// ---- re-evaluation ----

void TPlotRWin::ReevaluateItems() {
    // The meshes and the intrinsic curves' boxes take one key poll and budget: S leaves the rest of
    // a mesh without points and ends a curve's trace, its box framing what was traced.
    LoopControl loop = DrawingLoop();
    for (int n = 0; n <= LastIndex(); ++n) {
        // The range first: a space curve's box is taken over the range the curve is drawn on.
        EvaluateRangeExpressions(n);
        EvaluateArrowParameter(n);
        PlotItem& it = Item(n);
        // Meshed surfaces are sampled in full; every other item only gets its box.
        if (IsMeshedSurface(it))
            SampleSurfaceMesh(engine, it, &loop);
        else
            ComputeItemBox(engine, it, &loop);
        // An intersection follows its parents, sampled before it: the normals of plane parents
        // and the overlap box change with them.
        if (IsIntersectionKind(it.Derivation)) RebuildIntersectionItem(*this, n);
    }
}

void TPlotRWin::UpdateDerivedItems(int n) {
    // Only an index past the last item returns early.
    if (n > LastIndex()) return;
    DerivedBuilder builder = WindowDerivedBuilder(*this);
    builder.RebuildTrajectoryItem = [this](int k) { return RebuildTrajectoryItem(k); };
    LoopControl loop = DrawingLoop();
    // Parents precede their dependants, so one forward pass reaches every dependant after its
    // parents were rebuilt and sampled: a combination made from a tangent plane follows the
    // plane's surface in the same pass.
    for (const int k : DerivedRebuildOrder(Items(), n)) {
        // An intersection item is rebuilt from its parents before the builder's own rebuild of it.
        if (IsIntersectionKind(Item(k).Derivation)) RebuildIntersectionItem(*this, k);
        builder.Rebuild(k);
        PlotItem& it = Item(k);
        if (IsMeshedSurface(it))
            SampleSurfaceMesh(engine, it, &loop);
        else
            ComputeItemBox(engine, it, &loop);
        RefreshItemLabel(k);
    }
    // The usage map is rebuilt once, after the whole pass.
    RebuildUsageMap();
}

bool TPlotRWin::IsListedItem(int n) {
    const PlotItem& it = Item(n);
    // Point lists always count as listed. Items of types 301..398 count only while ToolState is
    // not negative.
    return it.Type == kItemPointList || (it.Type >= 301 && it.Type <= 398 && it.ToolState >= 0);
}

void TPlotRWin::RefitAfterChange() {
    // ViewHistory(1) is called before the box and view change.
    ViewHistory(1);
    ComputeSceneBox();
    FitWindowToBox();
    InvalidateLayer(kScene);
    if (IsCreated()) Invalidate(false);
}

void TPlotRWin::ClearDocument() {
    // Every item is freed before LastIndex is set to -1, since this loop reads LastIndex.
    for (int n = 0; n <= LastIndex(); ++n) FreePlotItem(Item(n));
    FreePictures();
    ClearLabels();
    ClearEquationLabels();
    FreeUserFunctions();
    Items().LastIndex = -1;
    axis.axes = 0;
    // With every newest-ODE index at -1, the trajectory and sequence tool commands are disabled.
    doc.newestOdeItems = {-1, -1, -1, -1};
    // Runs with force, so every tool dialog closes whatever items remained.
    CloseStaleDialogs(true);
    SetView(0, 0, 5, 5, false);
    RecomputeView();
    SetModified(false);
    SetNamed(false);
    viewState.ViewMoved = false;
    CubicView = 0;
    ResetProtection();
    engine.Params.values[std::size_t('E' - '@')] = Complex(EulerNumber, 0);
}

void TPlotRWin::TakeDocumentSettings(const PlotFileSettings& s, const PlotDocument& doc) {
    TPlotQWin::TakeDocumentSettings(s, doc);
    // Kept for DocumentLoaded and for the setup of the main window, where a version above 11 keeps
    // the stored box.
    loadedVersion_ = doc.header.version;
}

void TPlotRWin::DocumentLoaded() {
    TPlotQWin::DocumentLoaded();
    // The meshes and the intrinsic curves' boxes take one key poll and budget: S leaves the rest of
    // a mesh without points and ends a curve's trace, its box framing what was traced.
    LoopControl loop = DrawingLoop();
    for (int n = 0; n <= LastIndex(); ++n) {
        PlotItem& it = Item(n);
        if (IsMeshedSurface(it))
            SampleSurfaceMesh(engine, it, &loop);
        else
            ComputeItemBox(engine, it, &loop);
    }
    // A file of version 12 or later keeps its stored box, only widened where flat. The sight
    // offset is the factor times the x extent plus the y extent. For example, x -2..2 and y -1..3
    // give the factor × 8.
    if (loadedVersion_ > 11) {
        WidenFlatSceneBox(*this);
        ViewBoxCentre = Vec3Midpoint(ViewBoxMin, ViewBoxMax);
        RecomputeView();
        visibility.HiddenTestOffset = geometryFactors.SightStepFactor * (std::fabs(ViewBoxMax.x - ViewBoxMin.x) +
                                              std::fabs(ViewBoxMax.y - ViewBoxMin.y));
    } else {
        ComputeSceneBox();
    }
    ComputeViewBoxScale();
    // CubicObserver is a copy of the observer normalized to the view box. Observer itself is not
    // changed.
    CubicObserver = Observer;
    NormalizeToViewBox(CubicObserver);
    ComputeViewConstants();
}

void TPlotRWin::EditItemBox(int n, bool force) {
    if (n < 0 || n > LastIndex()) return;
    PlotItem& it = Item(n);
    // The box counts as fixed when Flag54 is 0, and it is stored back with that sense.
    bool fixed = it.Flag54 == 0;
    bool option = it.Flag52 != 0;
    const bool fixedBefore = fixed, optionBefore = option;
    std::string text[6] = {FormatValue(it.BoxMin.x), FormatValue(it.BoxMax.x), FormatValue(it.BoxMin.y),
                           FormatValue(it.BoxMax.y), FormatValue(it.BoxMin.z), FormatValue(it.BoxMax.z)};
    for (std::string& t : text) t = t.substr(0, kBoxTextSize);
    // Meshed surfaces get dialog "AUTOBOXa". Implicit surfaces and types above kItemPoint3D get
    // "AUTOBOXb". All others get "AUTOBOXc".
    const char* resource = IsMeshedSurface(it) ? "AUTOBOXa"
                           : (it.Type == kItemImplicitSurface || it.Type > kItemPoint3D) ? "AUTOBOXb"
                                                                                           : "AUTOBOXc";
    int result = 0;
    {
        TGenBoolDlg dialog(this, resource, &option, &fixed, int(kBoxTextSize), &text[0], &text[1], &text[2], &text[3],
                           &text[4], &text[5]);
        result = dialog.Execute();
    }
    if (result != IDOK) return;
    bool changed = force || fixed != fixedBefore;
    Vec3 lo = it.BoxMin, hi = it.BoxMax;
    if (fixed) {
        Real v[6] = {};
        int code = 0;
        // x, y, z minimum, then x, y, z maximum.
        for (int k : {0, 2, 4, 1, 3, 5}) {
            code = TextToNumber(text[k], v[k]);
            // For example, x min 0 and x max 0 fail with kMsgInconsistent, because 0 < 0 + 1e-13.
            if (code > 0) break;
        }
        if (code == 0)
            for (int axis = 0; axis < 3 && code == 0; ++axis)
                if (v[2 * axis + 1] < v[2 * axis] + 1e-13L) code = kMsgInconsistent;
        if (code > 0) {
            ShowError(this, code);
            return;
        }
        lo = Vec3(v[0], v[2], v[4]);
        hi = Vec3(v[1], v[3], v[5]);
        // With force or a changed fixed flag, the box counts as changed. Otherwise a fixed box
        // changes only when the option or either corner moved by more than 1e-16.
        if (!changed)
            changed = option != optionBefore || Vec3ManhattanDistance(lo, it.BoxMin) > 1e-16L ||
                      Vec3ManhattanDistance(hi, it.BoxMax) > 1e-16L;
    }
    it.Flag54 = fixed ? 0 : 1;
    it.Flag52 = option ? 1 : 0;
    // The two flags are stored even when nothing else changed. The method then returns without
    // sampling or redrawing.
    if (!changed) return;
    it.BoxMin = lo;
    it.BoxMax = hi;
    // Explicit and implicit surfaces also keep this box as their saved box.
    if (it.Type == kItemExplicitSurface || it.Type == kItemImplicitSurface) {
        it.SavedBoxMin = lo;
        it.SavedBoxMax = hi;
    }
    LoopControl loop = DrawingLoop();
    const int code = IsMeshedSurface(it) ? SampleSurfaceMesh(engine, it, &loop) : ComputeItemBox(engine, it, &loop);
    ComputeSceneBox();
    FitWindowToBox();
    {
        // An S pressed during sampling also ends this redraw.
        const HeldStop held(*this, code == kStopKey);
        RedrawSceneNow();
    }
    SetModified();
}

int TPlotRWin::AddParametricSurface(const std::string& x, const std::string& y, const std::string& z, Real u0,
                                    Real u1, Real v0, Real v1, std::int32_t counts) {
    // Returns -1 when AddItem fails. The u range is held in the real parts of the range and the v
    // range in the imaginary parts.
    if (!AddItem(kItemParametricSurface, u0, u1, x, y, z)) return -1;
    const int n = LastIndex();
    PlotItem& it = Item(n);
    it.RangeFrom.im = v0;
    it.RangeTo.im = v1;
    // counts packs the two mesh sizes in 16 bits each. For example, 0x00280032 gives MeshT 50 and
    // MeshU 40.
    it.MeshT = std::int16_t(counts & 0xffff);
    it.MeshU = std::int16_t((counts >> 16) & 0xffff);
    SaveItemRange(n);
    CompileItem(n);
    AddItemLabel();
    it.IsFamily = 1;  // exempt from the box check
    ItemEdited(n, true);
    InventoryChanged(true);
    if (IsCreated()) SetFocus();
    return n;
}

bool TPlotRWin::HasItemOfTypes(std::initializer_list<int> types) const {
    return FindItemOfKinds(types) >= 0;
}

namespace {

// The example each kind of item starts from in a new item's dialog.
using ItemExample = bool (*)(TPlotRWin& w, int type);

// The example is the surface sin(xx+yy)/(xx+yy). x and y both run over -π + 1e-5 .. π; the comma
// operator sets both imaginary range ends.
bool ExampleExplicitSurface(TPlotRWin& w, int type) {
    const bool ok = w.AddItem(type, -Pi + 1e-5L, Pi, "", "", "sin(xx+yy)/(xx+yy)");
    if (ok) w.Item(w.LastIndex()).RangeFrom.im = -Pi + 1e-5L, w.Item(w.LastIndex()).RangeTo.im = Pi;
    return ok;
}

bool ExampleCylindrical(TPlotRWin& w, int type) {
    // r runs over 0..1.2 and t over 0..2π, the latter in the imaginary end, with 70 steps in
    // MeshU.
    const bool ok = w.AddItem(type, 0, 1.2L, "", "", "rrrcos(3t)/(1+rrrr)");
    if (ok) w.Item(w.LastIndex()).RangeTo.im = TwoPi, w.Item(w.LastIndex()).MeshU = 70;
    return ok;
}

bool ExampleParametricSurface(TPlotRWin& w, int type) {
    // The unit sphere: t runs over 0..2π and u over 0..π.
    const bool ok = w.AddItem(type, 0, TwoPi, "sin(u)cos(t)", "sin(u)sin(t)", "cos(u)");
    if (ok) w.Item(w.LastIndex()).RangeTo.im = Pi;
    return ok;
}

bool ExampleSpherical(TPlotRWin& w, int type) {
    // The radius is the fourth text, the one the "r =" field shows and reads.
    const bool ok = w.AddItem(type, 0, TwoPi, "", "", "", "1.0+0.25sin(3u)");
    if (ok) w.Item(w.LastIndex()).RangeTo.im = Pi;
    return ok;
}

bool ExampleSpaceCurve(TPlotRWin& w, int type) {
    // Seven turns of a helix. Texts[4] repeats the range 0..2π as text, and the arrow setting
    // comes from the new-item settings.
    const bool ok = w.AddItem(type, 0, TwoPi, "cos(7t)", "sin(7t)", "t");
    if (ok) {
        w.Item(w.LastIndex()).Texts[4] = "0.0;2pi";
        w.Item(w.LastIndex()).Count30 = w.newItems.NewItemSettings[kNewSpaceCurveArrow];
    }
    return ok;
}

bool ExampleImplicitSurface(TPlotRWin& w, int type) {
    // xx+yy+zz=4 is the sphere of radius 2. The box ±2.1 lies just outside it and is also stored
    // as the saved box.
    const bool ok = w.AddItem(type, 0, 1, "", "", "", "", "xx+yy+zz=4");
    if (ok) {
        PlotItem& it = w.Item(w.LastIndex());
        it.BoxMin = it.SavedBoxMin = Vec3(-2.1L, -2.1L, -2.1L);
        it.BoxMax = it.SavedBoxMax = Vec3(2.1L, 2.1L, 2.1L);
    }
    return ok;
}

bool ExampleTube(TPlotRWin& w, int type) {
    // The curve is the helix of the space-curve example, with "0.3" as the fourth text.
    const bool ok = w.AddItem(type, 0, TwoPi, "cos(7t)", "sin(7t)", "t", "0.3", "xx+yy+zz=4");
    if (ok) {
        PlotItem& it = w.Item(w.LastIndex());
        it.RangeTo.im = TwoPi;
        it.MeshT = 120;
        it.MeshU = 16;
        it.Flag51 = 1;
        it.Colour2 = 6;
        it.Colour3 = 11;
    }
    return ok;
}

bool ExampleSpaceSegment(TPlotRWin& w, int type) {
    // The far end (d, e, f) lives in texts 3, 5 and 6.
    const bool ok = w.AddItem(type, 0, 1, "2.54", "1.732", "2.718", "1.618");
    if (ok) {
        w.Item(w.LastIndex()).Texts[5] = "3.142";
        w.Item(w.LastIndex()).Texts[6] = "0.577";
        w.Item(w.LastIndex()).Count30 = w.newItems.NewItemSettings[kNewSpaceSegmentArrow];
    }
    return ok;
}

// One function serves both ODE systems and recursions. Both share the box -15..15, -15..15,
// -10..50 and differ in their formulas and in which new-item settings they take.
bool ExampleSpaceSolution(TPlotRWin& w, int type) {
    const bool ok = type == kItemOdeSystem3D ? w.AddItem(type, 0, 1, "10y-10x", "28x-y-xz", "xy-8z/3")
                                             : w.AddItem(type, 0, 1, "0.96x-0.28y", "0.28x+0.96y", "z+0.01");
    if (ok) {
        PlotItem& it = w.Item(w.LastIndex());
        it.BoxMin = Vec3(-15, -15, -10);
        it.BoxMax = Vec3(15, 15, 50);
        if (type == kItemOdeSystem3D) {
            it.FieldDensity = w.newItems.NewItemSettings[kNewFieldDensity3D];
            it.FieldLength = w.newItems.NewItemSettings[kNewFieldLength];
        } else {
            it.Opt60 = w.newItems.NewItemSettings[kNewRecursionConnected] != 0;
            it.Opt59 = w.newItems.NewItemSettings[kNewRecursionArrows] != 0;
        }
    }
    return ok;
}

bool ExamplePlane(TPlotRWin& w, int type) {
    const bool ok = w.AddItem(type, -1, 1, "2.54", "1.732", "2.718", "1.618,3.142,1.414");
    if (ok) {
        PlotItem& it = w.Item(w.LastIndex());
        it.Texts[5] = "2.0";
        it.RangeFrom.im = -1;
        it.RangeTo.im = 1;
        // Count34 takes the default colour for the current colour counter.
        it.Count34 = w.DefaultItemColour(w.newItems.ColourCounter);
    }
    return ok;
}

bool ExampleIntrinsic3D(TPlotRWin& w, int type) {
    // The example is chosen by a random number. Its sMax ends the range and its q becomes
    // parameter kLetterQ.
    const IntrinsicExample example = IntrinsicExampleFor(w.RandomNumber());
    const bool ok = w.AddItem(type, 0, example.sMax, "1.0", "q*sin(s)");
    if (ok) {
        PlotItem& it = w.Item(w.LastIndex());
        it.Texts[4] = "0,0,0";
        it.Texts[5] = "1,0,0";
        it.Texts[6] = "0,1,0";
        it.StepDivisor = 50;
        w.engine.SetParam(kLetterQ, example.q);
    }
    return ok;
}

const ItemFunctionTable<ItemExample>& ItemExamples() {
    // The table is built once, on the first call, as a function-local static.
    static const ItemFunctionTable<ItemExample> table = [] {
        ItemFunctionTable<ItemExample> t;
        t.Register(kItemExplicitSurface, &ExampleExplicitSurface);
        t.Register(kItemCylindrical, &ExampleCylindrical);
        t.Register(kItemParametricSurface, &ExampleParametricSurface);
        t.Register(kItemSpherical, &ExampleSpherical);
        t.Register(kItemSpaceCurve, &ExampleSpaceCurve);
        t.Register(kItemImplicitSurface, &ExampleImplicitSurface);
        t.Register(kItemTube, &ExampleTube);
        t.Register(kItemSpaceSegment, &ExampleSpaceSegment);
        t.Register(kItemOdeSystem3D, &ExampleSpaceSolution);
        t.Register(kItemRecursion3D, &ExampleSpaceSolution);
        t.Register(kItemPlane, &ExamplePlane);
        t.Register(kItemIntrinsic3D, &ExampleIntrinsic3D);
        return t;
    }();
    return table;
}

}  // namespace

// The example item is added to the inventory first, and the dialog edits that item. Returns -1
// while editing, for a type with no example, or when the example or the dialog is not kept.
int TPlotRWin::NewItemWithDialog(int type) {
    if (!CheckNotEditing()) return -1;
    // The example of each kind.
    const ItemExample example = ItemExamples().Find(type);
    if (!example || !example(*this, type)) return -1;
    const int n = LastIndex();
    // Runs only when the dialog keeps the item: the colour counter advances and the range is saved
    // before compiling and marking usage.
    const bool kept = RunNewItemDialog(n, type, [this, n](std::int32_t) {
        ++newItems.ColourCounter;
        SaveItemRange(n);
        CompileItem(n);
        MarkItemUsage(n);
        return true;
    });
    if (!kept) return -1;
    PlotItem& it = Item(n);
    if (type == kItemImplicitSurface) {
        // Listed first; its box is the one the box dialog leaves, not sampled again.
        InventoryChanged(true);
        AddItemLabel();
        EditItemBox(n, true);
        ClampObserverDistance();
        ItemEdited(n, false);
        return n;
    }
    // An arrow length typed with a parameter letter ("2@A") sets that letter to a tenth of it.
    if (type == kItemOdeSystem3D && it.Mode32 > 0 && it.Mode32 < ParamCount)
        engine.Params.values[std::size_t(it.Mode32)].re = Real(it.FieldLength) / 10;
    AddItemLabel();
    if (KindHas(type, kTraitAsksForBox)) {
        EditItemBox(n, true);
        ClampObserverDistance();
    }
    ItemEdited(n, true);
    // Taken after ItemEdited, so the saved box is the freshly recomputed one.
    if (type == kItemExplicitSurface) {
        it.SavedBoxMin = it.BoxMin;
        it.SavedBoxMax = it.BoxMax;
    }
    InventoryChanged(true);
    if (IsCreated()) SetFocus();
    return n;
}

void TPlotRWin::CmNewItem(int id) {
    switch (id) {
        case kCmExplicitSurface: NewItemWithDialog(kItemExplicitSurface); break;
        case kCmCylindricalSurface: NewItemWithDialog(kItemCylindrical); break;
        case kCmParametricSurface: NewItemWithDialog(kItemParametricSurface); break;
        case kCmSpaceCurve: NewItemWithDialog(kItemSpaceCurve); break;
        case kCmImplicitSurface: NewItemWithDialog(kItemImplicitSurface); break;
        case kCmTube: NewItemWithDialog(kItemTube); break;
        case kCmSpaceSegment: NewItemWithDialog(kItemSpaceSegment); break;
        case kCmOdeSystem: NewItemWithDialog(kItemOdeSystem3D); break;
        case kCmRecursion3D: NewItemWithDialog(kItemRecursion3D); break;
        case kCmPlane: NewItemWithDialog(kItemPlane); break;
        case kCmSphericalSurface: NewItemWithDialog(kItemSpherical); break;
        case kCmPointCartesian:
        case kCmPointCylindrical:
        case kCmPointSpherical: {
            if (!CheckNotEditing()) return;
            // The first item of an empty window brings the axes with it: they are on before the
            // point's box and its one drawing, and off again when the dialog is cancelled.
            const bool first = LastIndex() < 0;
            const std::uint8_t axesBefore = axis.axes;
            const int mode = id == kCmPointCartesian ? kPointCartesian
                             : id == kCmPointCylindrical ? kPointPolar
                                                         : kPointSpherical;
            if (first) {
                axis.axes = 1;
                UpdateMenuChecks(false);
            }
            // When adding the point fails on an empty window, the axes go back to their earlier
            // state.
            if (marlith::AddPointItem(*this, mode, Settings3.pointSize) < 0 && first) {
                axis.axes = axesBefore;
                UpdateMenuChecks(false);
            }
            break;
        }
        default: break;
    }
}

void TPlotRWin::CmMeridian() {
    if (!CheckNotEditing()) return;
    if (!HasInventoryRoom(true)) return;
    std::string radius = "1.00", longitude = "0.00";
    {
        TGenDlg dialog(this, "MERID", int(kMeridianTextSize), &radius, &longitude);
        if (dialog.Execute() != IDOK) return;
    }
    // Both texts are compiled only as a check. The first error is shown and no item is added.
    for (const std::string* text : {&radius, &longitude}) {
        ExprTree check;
        const int code = CompileDocumentText(engine, *text, check);
        if (code != 0) {
            ShowError(this, code);
            return;
        }
    }
    const std::string r = "(" + radius + ")";
    // z = r·cos(t) for t in 0..π runs from +r to -r at the given longitude. For example, radius
    // "2" and longitude "pi/4" give x "(2)sin(t)cos(pi/4)".
    if (!AddItem(kItemSpaceCurve, 0, Pi, r + "sin(t)cos(" + longitude + ")", r + "sin(t)sin(" + longitude + ")",
                 r + "cos(t)"))
        return;
    const int n = LastIndex();
    Item(n).Texts[4] = "0.0;pi";
    ++newItems.ColourCounter;
    CompileItem(n);
    AddItemLabel();
    ItemEdited(n, true);
    InventoryChanged(true);
    if (IsCreated()) SetFocus();
}

// ---- enablers ----

// Room as everywhere: the last index below the highest index the inventory holds.
void TPlotRWin::CeNewItem(TCommandEnabler& ce) { ce.Enable(HasInventoryRoom(false)); }
// Commands that need any item are enabled once the inventory is not empty.
void TPlotRWin::CeHasItems(TCommandEnabler& ce) { ce.Enable(LastIndex() >= 0); }
void TPlotRWin::CeIntegrateXY(TCommandEnabler& ce) { ce.Enable(HasItemOfTypes({301})); }
void TPlotRWin::CeIntegratePolar(TCommandEnabler& ce) { ce.Enable(HasItemOfTypes({302})); }
void TPlotRWin::CeSurfaceArea(TCommandEnabler& ce) { ce.Enable(HasItemOfTypes({301, 302, 303})); }
void TPlotRWin::CeSurfaceTools(TCommandEnabler& ce) {
    ce.Enable(HasItemOfTypes({301, 302, 303, 306, 307, 315, 316}));
}
void TPlotRWin::CeCurveTrace(TCommandEnabler& ce) { ce.Enable(HasItemOfTypes({304, 325})); }
// Needs both an item of type 303 and one of type 310.
void TPlotRWin::CeSurfaceIntegral(TCommandEnabler& ce) { ce.Enable(HasItemOfTypes({303}) && HasItemOfTypes({310})); }
void TPlotRWin::CeCurveSurface(TCommandEnabler& ce) {
    ce.Enable(HasItemOfTypes({301, 305, 315}) && HasItemOfTypes({304}));
}
void TPlotRWin::CeStereograms(TCommandEnabler& ce) { ce.Enable(HasItemOfTypes({301, 302})); }
void TPlotRWin::CeTrajectoryMouse(TCommandEnabler& ce) { ce.Enable(TracedItemIndex() >= 0); }
void TPlotRWin::CeTrajectoryTool(TCommandEnabler& ce) {
    // Enabled only while the stored index still lies inside the inventory.
    ce.Enable(doc.newestOdeItems[0] >= 0 && doc.newestOdeItems[0] <= LastIndex());
}
void TPlotRWin::CeSequenceTool(TCommandEnabler& ce) {
    ce.Enable(doc.newestOdeItems[2] >= 0 && doc.newestOdeItems[2] <= LastIndex());
}

// ---- the scene ----

int TPlotRWin::PaintSurfacePatches(TSurfacePass& pass) {
    // The projection and colour choices are gathered from the window's current state for each
    // call.
    const marlith::DrawingArea area = Area();
    const PatchProjection projection{*this, view, area};
    const PatchColours colours{palette, drawInBlack, printing, printSpecs.colourPrinter, elementColours.index[0]};
    return marlith::PaintSurfacePatches(pass.Surface(), Items(), projection, colours);
}

HiddenPointTests& TPlotRWin::HiddenTests() {
    // Made on first use and kept. Its items and settings are refreshed on every call.
    if (!hiddenTests_) hiddenTests_ = std::make_unique<HiddenPointTests>(engine, Items(), *this);
    HiddenPointTests& t = *hiddenTests_;
    t.SetItems(Items());
    t.Settings.SightSteps = viewSpin.SightSteps;
    t.Settings.PlaneTolerance = windowOptions.Display.flatnessTolerance;
    t.Settings.HideByParametrics = Settings3.hideByParametrics;
    // Asked before each formula run of the walks, many of which take well under a microsecond:
    // the whole key poll only where it may give a key.
    t.StopAsked = [this] { return DrawingKeyMayCome() && TPlotQWin::DrawingKey() == kStopKey; };
    return t;
}

int TPlotRWin::DrawingKey() {
    // S that the hidden-point tests took ends the scene they are part of.
    if (hiddenTests_ && hiddenTests_->InScene() && hiddenTests_->Stopped()) return kStopKey;
    return TPlotQWin::DrawingKey();
}

// The view constants are computed before the tests begin the scene. The pass and scene are scoped
// so they are gone before EndScene.
int TPlotRWin::DrawScene(TDC& dc) {
    ComputeViewConstants();
    // The tests keep their programs and patch planes while the scene is drawn.
    HiddenPointTests& tests = HiddenTests();
    tests.BeginScene();
    int r = 0;
    {
        TSurfacePass pass(*this, dc);
        TScene3D scene(*this, pass, SceneOptions);
        r = scene.DrawScene();
    }
    tests.EndScene();
    return r;
}

// The same bracket as DrawScene, for the axes and box alone.
void TPlotRWin::DrawAxesAndBox(TSurfacePass& pass) {
    ComputeViewConstants();
    HiddenPointTests& tests = HiddenTests();
    tests.BeginScene();
    {
        TScene3D scene(*this, pass, SceneOptions);
        scene.DrawAxesAndBox();
    }
    tests.EndScene();
}

int TPlotRWin::DrawItem(TDC& dc, int n) {
    // An out-of-range index returns 0 without drawing.
    if (n < 0 || n > LastIndex()) return 0;
    TSurfacePass pass(*this, dc);
    TScene3D scene(*this, pass, SceneOptions);
    return scene.DrawItem(n);
}

void TPlotRWin::CmIntrinsic() { NewItemWithDialog(kItemIntrinsic3D); }

// =============================================================================================

TPlot3Win::TPlot3Win(TWindow* parent, const std::string& name) : TPlotRWin(parent, name) {}

void TPlot3Win::SetupWindow() {
    TPlotRWin::SetupWindow();
    // A file that loads gives 0. Anything else starts an empty document from the saved settings
    // and placement.
    const bool loaded = LoadStartupFile() == 0;
    if (!loaded) {
        // A named file that could not be read: the reader's message, then an empty document.
        if (StartupFileCode() > 0) ShowError(this, StartupFileCode());
        ClearDocument();
        UnpackSettings();
        // The window starts in one of the mouse modes 123..125; any other becomes 123.
        if (mouseMode < kFirstStartMouseMode3D || mouseMode > kMouseReadOut) mouseMode = kFirstStartMouseMode3D;
        PlaceWindow(placement.x, placement.y, placement.width, placement.height, placement.maximised);
    }
    RecomputeView();
    UpdateMarkLength();
    UpdateMenuChecks(false);
    BringToTop();
    // The scene framed with a margin: the box fitted, then one step out. A file of a version
    // after 11 keeps the box it stored; only the view is fitted to it.
    if (!loaded || LoadedVersion() <= 11) ComputeSceneBox();
    FitWindowToBox();
    // The zoom factor is swapped for 1.4 only during the zoom and then restored, so the user's own
    // factor is kept.
    const Real factor = view.zoomFactor;
    view.zoomFactor = kSetupZoomFactor3D;
    ZoomByFactor(true);
    view.zoomFactor = factor;
    // Setup ends unmodified, whatever the fitting and zooming did.
    SetModified(false);
}

void RegisterPlot3Window() {
    // The maker makes a parentless main window with the given name.
    WindowMakers().plot3D = [](const std::string& name) -> TOsbWin* { return new TPlot3Win(nullptr, name); };
}

// ---- surface intersections (plot3d/surface_intersections.cpp) ----

void TPlotRWin::CmSurfaceIntersection() { RunSurfaceIntersection(*this); }

void TPlotRWin::CeSurfaceIntersection(TCommandEnabler& ce) { ce.Enable(SurfaceIntersectionEnabled(*this)); }

void TPlotRWin::OpenIntersectionList(int n) {
    // The item index is handed to the helper along with the tool's slot, which it fills.
    OpenIntersectionListOf(*this, levelTools.IntersectionList, n);
    SetItemEditing(false);  // the inventory is being edited
}

void TPlotRWin::OpenLevelDialog(int n) {
    OpenLevelDialogOf(*this, levelTools.LevelDialog, n);
    SetItemEditing(false);  // the inventory is being edited
}

bool TPlotRWin::OpenLevelPlotter(int n, int variable, Real level, bool optionA, bool optionB, bool search,
                                 bool currentOnly) {
    return OpenLevelPlotterOf(*this, levelTools.LevelPlotter, n, variable, level, optionA, optionB, search,
                              currentOnly);
}

void TPlotRWin::HideLevelPlotter() { HideLevelWindow(levelTools.LevelPlotter); }

bool TPlotRWin::OpenIntersectionPlane(int n, bool search, bool optionB, bool optionA) {
    return OpenIntersectionPlaneOf(*this, levelTools.IntersectionPlane, n, search, optionB, optionA);
}

void TPlotRWin::HideIntersectionPlane() { HideLevelWindow(levelTools.IntersectionPlane); }

// Pointers to each existing tool's item index, for code that renumbers items. Absent tools are
// skipped, and each pointer is usable only while its tool exists.
std::vector<int*> TPlotRWin::ToolItemIndexes() {
    std::vector<int*> links;
    for (TLevelWin* w : {levelTools.LevelPlotter, levelTools.IntersectionPlane})
        if (w) links.push_back(&w->shown.ShownItem);
    if (levelTools.LevelDialog) links.push_back(levelTools.LevelDialog->ItemLink());
    if (levelTools.IntersectionList) links.push_back(levelTools.IntersectionList->ItemLink());
    return links;
}

void TPlotRWin::HideToolsOfGoneItems(bool all) {
    // A dialog on a deleted item would read and write records that are no longer there.
    for (T3DIvpDlg* d :
         {static_cast<T3DIvpDlg*>(levelTools.LevelDialog), static_cast<T3DIvpDlg*>(levelTools.IntersectionList)}) {
        // With all set, every existing dialog is cleared. Otherwise only one whose item index is
        // already negative is cleared.
        if (!d || !(all || d->Item() < 0)) continue;
        *d->ItemLink() = -1;
        // Closed as its "ok" closes it: the inventory's being-edited mark goes with it.
        if (d->IsCreated() && d->IsVisible()) d->KeepChanges();
    }
    for (TLevelWin* w : {levelTools.LevelPlotter, levelTools.IntersectionPlane}) {
        // Level windows are handled the same way: the shown item becomes -1 and the window is
        // hidden.
        if (!w || !(all || w->shown.ShownItem < 0)) continue;
        w->shown.ShownItem = -1;
        HideLevelWindow(w);
    }
}

void TPlotRWin::SliderUnitsChanged() {
    TPlotQWin::SliderUnitsChanged();
    // The open section tool's sliders take the new units (entry 29).
    if (surfaceTools.SectionDialog && surfaceTools.SectionDialog->IsCreated() &&
        !surfaceTools.SectionDialog->IsClosedFlag()) {
        // The user entry's units and page steps are copied to the section entry.
        animation.SliderUnits[kSliderEntrySection] = animation.SliderUnits[kSliderEntryUser];
        animation.PageSteps[kSliderEntrySection] = animation.PageSteps[kSliderEntryUser];
        surfaceTools.SectionDialog->SyncSliders();
    }
    TPctDlg* direction = levelTools.LevelPlotter ? levelTools.LevelPlotter->cursorTools.DirectionDialog : nullptr;
    if (!direction || !direction->IsCreated() || !direction->IsVisible()) return;
    // The direction dialog's entry is updated in this window and in the level plotter before the
    // slider is synced.
    const auto entry = std::size_t(kSliderEntryLevelDirection), user = std::size_t(kSliderEntryUser);
    for (TPlotQWin* w : {static_cast<TPlotQWin*>(this), static_cast<TPlotQWin*>(levelTools.LevelPlotter)}) {
        w->animation.SliderUnits[entry] = animation.SliderUnits[user];
        w->animation.PageSteps[entry] = animation.PageSteps[user];
    }
    direction->SyncSlider();
}

void TPlotRWin::RefreshFromBitmap(TDC& dc) {
    TPlotQWin::RefreshFromBitmap(dc);
    TSurfacePass pass(*this, dc);
    // The cursor overlay is painted over the restored bitmap, so it is drawn after the base
    // refresh.
    PaintCursorOverlay(*this, levelTools.LevelPlotter, pass);
}

}  // namespace marlith
