// The "&Ver" commands of the 3D window: the observer moved, turned and scaled, the step angle and
// the number of spin frames, the axes, labels, box and cubic view, the axis lengths, and fast or
// slow drawing of all surfaces; the observer dialog made at set-up.

#include <cmath>
#include <string>

#include "formula/core/constants.h"
#include "analysis/ivp_dialogs.h"
#include "base/geometry.h"
#include "plot3d/core/item_geometry.h"
#include "plot3d/core/observer_moves.h"
#include "plot3d/level_window.h"
#include "plot3d/obs_dlg.h"
#include "plot3d/plot3_win.h"
#include "platform/menu.h"
#include "resources/core/resources.h"
#include "shell/dialogs/generic_dialogs.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Layer number handed to InvalidateLayer by every command here that changes the picture. The
// following Invalidate(false) asks for a repaint only once the window exists.
constexpr int kScene = 1;
// Message code that ApplyAxisLengths returns when an axis's positive end is not above its negative
// end by at least kAxisTolerance.
constexpr int kMsgInconsistent = 6;
// Factor passed to ScaleObserverDistance for the closer command. It and the farther factor are
// reciprocals (0.8 × 1.25 = 1), so one step in and one step out cancel each other.
constexpr Real kCloserFactor = 0.8L;
constexpr Real kFartherFactor = 1.25L;
// The step angle's input: caption "input", prompt "ángulo del observador (gra)".
constexpr int kInputCaption = 5;
// Prompt of the step-angle input. The input's length limit passed along with it is kStepAngleChars
// + 2, which is 22.
constexpr int kStepAnglePrompt = 197;
constexpr int kStepAngleChars = 20;
// The spin frames' input: caption "número de diapositivas", prompt "giro eje-z".
constexpr int kSpinFramesCaption = 195;
constexpr int kSpinFramesPrompt = 196;
// Bounds passed to InputInt for the spin frame count. A value outside 2..200 comes back as
// kInputOutOfRange, and SpinFrames keeps its old value.
constexpr int kFewestSpinFrames = 2;
constexpr int kMostSpinFrames = 200;
// Each axis length edit is limited to 19 characters, and Read cuts the text read back to the same
// 19.
constexpr std::size_t kAxisLengthChars = 20;
// Used twice: as the smallest gap allowed between an axis's two ends, and as the distance under
// which new lengths count as unchanged.
constexpr Real kAxisTolerance = 1e-13L;

// The axis lengths dialog: the texts are read back at both buttons (unlocking reads them too).
class TAxisLengthDlg : public TDlg {
public:
    // text_ binds to the caller's array, so the dialog reads from it and writes into it directly.
    // CmAxisLengths keeps that array alive longer than the dialog by scoping the dialog.
    TAxisLengthDlg(TWindow* parent, std::string (&text)[6]) : TDlg(parent, "AXLEN"), text_(text) {}
    // Controls 211..216 show text[0..5], which CmAxisLengths fills in the order x min, x max, y
    // min, y max, z min, z max.
    void SetupWindow() override {
        TDlg::SetupWindow();
        for (int k = 0; k < 6; ++k) {
            LimitText(211 + k, int(kAxisLengthChars) - 1);
            SetItemText(211 + k, text_[k]);
        }
    }
    // Closing is never refused here. The numbers are checked afterwards, in ApplyAxisLengths.
    bool CanClose() override {
        Read();
        return true;
    }
    // Cancel also keeps what was typed. CmAxisLengths then applies it as unlocked lengths rather
    // than discarding it.
    void CmCancel() override {
        Read();
        TDlg::CmCancel();
    }

private:
    void Read() {
        for (int k = 0; k < 6; ++k) text_[k] = GetItemText(211 + k).substr(0, kAxisLengthChars - 1);
    }
    std::string (&text_)[6];
};

}  // namespace

// The observer dialog is made only once and left hidden. ShowObserverDialog brings it up later.
void TPlotRWin::SetupWindow() {
    TPlotQWin::SetupWindow();
    if (!ObserverDialog) {
        ObserverDialog = new TObsDlg(*this);
        ObserverDialog->Create();
        ObserverDialog->Show(TShowCmd::Hide);
    }
}

void TPlotRWin::Destroy() {
    // The level plotter and the intersection plane go first, each writing its settings file.
    DestroyLevelWindow(levelTools.LevelPlotter);
    DestroyLevelWindow(levelTools.IntersectionPlane);
    // The member is cleared before the dialog is destroyed. The methods that test ObserverDialog
    // before using it then no longer reach a dialog that is being torn down.
    if (ObserverDialog) {
        TObsDlg* d = ObserverDialog;
        ObserverDialog = nullptr;
        if (d->IsCreated()) d->Destroy();
        delete d;
    }
    TPlotQWin::Destroy();
}

void TPlotRWin::UpdateMenuChecks(bool redrawMenuBar) {
    TMenu& menu = GetMenu();
    menu.CheckItem(kCmShowAxisNames, axis.labels != 0);
    menu.CheckItem(kCmViewBox, SceneOptions.BoxShown != 0);
    menu.CheckItem(kCmBoxCoordinates, SceneOptions.BoxCoordinates != 0);
    menu.CheckItem(kCmHideSegments, SceneOptions.HideSegments != 0);
    menu.CheckItem(kCmHideByParametrics, Settings3.hideByParametrics);
    // The axis-lengths command shows a check while the lengths are locked, that is, after they
    // were set with OK.
    menu.CheckItem(kCmAxisLengths, axisLengths.AxisLengthsLocked != 0);
    TPlotQWin::UpdateMenuChecks(redrawMenuBar);
}

void TPlotRWin::RedrawView(bool refit) {
    if (refit) FitWindowToBox();
    RedrawSceneNow();
}

// The view constants are computed after the dialog update and before the redraw, so the drawing
// uses the new observer. The window is not refitted here.
void TPlotRWin::ObserverChanged() {
    viewState.ViewMoved = true;
    if (ObserverDialog && !ObserverDialog->IsClosedFlag()) ObserverDialog->ShowObserver();
    ComputeViewConstants();
    SetModified();
    RedrawView(false);
}

// RotationStep is in radians, the unit in which CmStepAngle stores it.
void TPlotRWin::RotateObserverAboutZ(bool left) {
    RotateAboutZ(*this, viewSpin.RotationStep, left);
    ObserverChanged();
}

bool TPlotRWin::RotateObserverUpDown(bool up) {
    // When RotateUpDown refuses the move, nothing is redrawn and the document is not marked
    // modified.
    if (!RotateUpDown(*this, up)) return false;
    ObserverChanged();
    return true;
}

void TPlotRWin::ScaleObserver(Real factor) {
    ScaleObserverDistance(*this, factor);
    ObserverChanged();
}

// Unlike ObserverChanged, this refits the window to the box and only marks the scene stale. It
// does not call SetModified.
void TPlotRWin::SetIsometricObserver() {
    Observer = IsometricObserver(*this);
    viewState.ViewMoved = true;
    if (ObserverDialog && !ObserverDialog->IsClosedFlag()) ObserverDialog->ShowObserver();
    FitWindowToBox();
    InvalidateLayer(kScene);
    if (IsCreated()) Invalidate(false);
}

void TPlotRWin::ShowObserverDialog() {
    if (!ObserverDialog) return;
    // The closed flag is cleared first, so the checks `!IsClosedFlag()` elsewhere resume updating
    // the dialog.
    ObserverDialog->ClearClosedFlag();
    ObserverDialog->CmSpherical();
    ObserverDialog->ShowObserver();
    ObserverDialog->Show(TShowCmd::Show);
    ObserverDialog->BringToTop();
}

// Point items get their boxes recomputed with Flag54 forced to 1 and then restored, so each point
// keeps its own setting. With any point present, the scene box is refitted. With no points,
// switching the axes on draws only the axes and box and returns, while switching them off needs a
// full redraw.
void TPlotRWin::ToggleAxes() {
    axis.axes = axis.axes ? 0 : 1;
    UpdateMenuChecks(false);
    bool points = false;
    for (int n = 0; n <= LastIndex(); ++n) {
        PlotItem& it = Item(n);
        if (it.Type != kItemPoint3D) continue;
        points = true;
        const std::uint8_t automatic = it.Flag54;
        it.Flag54 = 1;
        ComputeItemBox(engine, it);
        it.Flag54 = automatic;
    }
    if (points) {
        ComputeSceneBox();
        FitWindowToBox();
    } else if (axis.axes) {
        UpdateMarkLength();
        TPlotQWin::DrawNewItem(kDrawAxesAndBoxFlag);
        return;
    }
    InvalidateLayer(kScene);
    if (IsCreated()) Invalidate(false);
}

void TPlotRWin::CmViewCommand(int id) {
    const auto stale = [this] {
        InvalidateLayer(kScene);
        if (IsCreated()) Invalidate(false);
    };
    switch (id) {
        case kCmObserverUp: RotateObserverUpDown(true); break;
        case kCmObserverDown: RotateObserverUpDown(false); break;
        case kCmObserverRight: RotateObserverAboutZ(false); break;
        case kCmObserverLeft: RotateObserverAboutZ(true); break;
        case kCmObserverCloser: ScaleObserver(kCloserFactor); break;
        case kCmObserverFarther: ScaleObserver(kFartherFactor); break;
        case kCmObserverInfinite: ScaleObserver(InfiniteDistanceFactor(*this)); break;
        case kCmObserverIsometric: SetIsometricObserver(); break;
        case kCmObserverDialog: ShowObserverDialog(); break;
        // Labels switched on are drawn over the scene. Switched off, the whole scene has to be
        // drawn again to remove them.
        case kCmShowAxisNames:
            axis.labels = axis.labels ? 0 : 1;
            UpdateMenuChecks(false);
            if (axis.labels)
                TPlotQWin::DrawNewItem(kDrawAxesAndBoxFlag);
            else
                stale();
            break;
        case kCmViewBox:
            SceneOptions.BoxShown = SceneOptions.BoxShown ? 0 : 1;
            UpdateMenuChecks(false);
            stale();
            break;
        case kCmBoxCoordinates:
            SceneOptions.BoxCoordinates = SceneOptions.BoxCoordinates ? 0 : 1;
            UpdateMenuChecks(false);
            stale();
            break;
        case kCmHideSegments:
            SceneOptions.HideSegments = SceneOptions.HideSegments ? 0 : 1;
            UpdateMenuChecks(false);
            // The setting only affects the axes or the box. When neither is shown, only the menu
            // check changes and the document is not marked modified.
            if (AxesShown() || SceneOptions.BoxShown) {
                SetModified();
                stale();
            }
            break;
        case kCmCubicView:
            CubicView = CubicView ? 0 : 1;
            SetModified();
            // The box is recomputed for the new cubic setting before the window is fitted to it.
            ComputeSceneBox();
            FitWindowToBox();
            stale();
            UpdateMenuChecks(false);
            break;
        case kCmHideByParametrics:
            Settings3.hideByParametrics = !Settings3.hideByParametrics;
            UpdateMenuChecks(false);
            // A redraw happens only when an item of one of the listed kinds is present.
            if (HasItemOfTypes({kItemParametricSurface, kItemTube, kItemRevolution, kItemSpherical})) stale();
            break;
        default: break;
    }
}

// The step is shown in degrees and stored in radians. For example, a step of π/12 shows as 15, and
// typing 30 stores π/6. Cancel or an unreadable number keeps the old step. No range is checked.
void TPlotRWin::CmStepAngle() {
    std::string text = FormatValue(viewSpin.RotationStep * 180 * (1 / Pi));
    if (InputText(this, kInputCaption, kStepAnglePrompt, text, kStepAngleChars + 2) != IDOK) return;
    Real degrees = 0;
    if (TextToNumber(text, degrees) != 0) {
        ShowError(this, kMsgNotUnderstood);
        return;
    }
    viewSpin.RotationStep = degrees * Pi * (1 / Real(180));
}

void TPlotRWin::CmSpinFrameCount() {
    std::int32_t count = viewSpin.SpinFrames;
    const int r = InputInt(this, kSpinFramesCaption, kSpinFramesPrompt, kFewestSpinFrames, kMostSpinFrames, count,
                           false);
    if (r == kInputCancelled) return;
    if (r == kInputOutOfRange) {
        ShowError(this, kMsgOutOfLimits);
        return;
    }
    // The bounds 2..200 checked by InputInt make the narrowing to int16 lossless.
    viewSpin.SpinFrames = std::int16_t(count);
}

// The negative ends are parsed first, so each positive end is compared with a value already read.
// For example, x ends "-1" and "1" pass, while "2" and "2" fail because 2 < 2 + 1e-13. Parsing
// stops at the first error, and the entries not yet read stay 0. The method returns 0 or the error
// code.
int TPlotRWin::ApplyAxisLengths(const std::string (&text)[6], bool lock) {
    // x, y, z negative ends, then each positive end followed by its axis's check.
    Real v[6] = {};
    int code = 0;
    for (int k : {0, 2, 4, 1, 3, 5}) {
        code = TextToNumber(text[k], v[k]);
        if (code == 0 && (k & 1) && v[k] < v[k - 1] + kAxisTolerance) code = kMsgInconsistent;
        if (code != 0) break;
    }
    // With lock, an error is shown and the lengths stay as they were. Without lock, errors are
    // ignored: non-finite values become 0, and whatever was parsed is stored unlocked.
    if (lock && code != 0) {
        ShowError(this, code);
        return code;
    }
    if (!lock)
        for (int k = 0; k < 6; ++k)
            if (!std::isfinite(v[k])) v[k] = 0;
    const Vec3 lo(v[0], v[2], v[4]), hi(v[1], v[3], v[5]);
    const std::uint8_t locked = lock ? 1 : 0;
    // When the lengths lie within tolerance of the current ones and the lock state is unchanged,
    // nothing is stored or redrawn.
    if (Vec3Distance(lo, axisLengths.AxisMin) <= kAxisTolerance &&
        Vec3Distance(hi, axisLengths.AxisMax) <= kAxisTolerance && locked == axisLengths.AxisLengthsLocked)
        return 0;
    axisLengths.AxisMin = lo;
    axisLengths.AxisMax = hi;
    axisLengths.AxisLengthsLocked = locked;
    UpdateMenuChecks(false);
    InvalidateLayer(kScene);
    if (IsCreated()) Invalidate(false);
    return 0;
}

void TPlotRWin::CmAxisLengths() {
    std::string text[6] = {FormatValue(axisLengths.AxisMin.x), FormatValue(axisLengths.AxisMax.x),
                           FormatValue(axisLengths.AxisMin.y), FormatValue(axisLengths.AxisMax.y),
                           FormatValue(axisLengths.AxisMin.z), FormatValue(axisLengths.AxisMax.z)};
    int result = IDCANCEL;
    {
        // The dialog is scoped so it is gone before the texts are applied. OK applies them locked,
        // and any other result applies them unlocked.
        TAxisLengthDlg dialog(this, text);
        result = dialog.Execute();
    }
    ApplyAxisLengths(text, result == IDOK);
}

void TPlotRWin::CmSurfacesSpeed(int id) {
    // Opt58 is set to 1 for slow drawing and 0 for fast, on every item that IsSurfaceItem(it,
    // true) accepts.
    const std::uint8_t slow = id == kCmAllSurfacesSlow ? 1 : 0;
    for (int n = 0; n <= LastIndex(); ++n) {
        PlotItem& it = Item(n);
        if (IsSurfaceItem(it, true)) it.Opt58 = slow;
    }
    InvalidateLayer(kScene);
    if (IsCreated()) Invalidate(false);
}

void TPlotRWin::OpenTrajectoryTool() {
    // Of the trajectory and sequence tools, opening one hides the other if it is showing, so these
    // two commands leave at most one of them visible.
    if (toolWindows.SequenceTool && toolWindows.SequenceTool->IsCreated() && toolWindows.SequenceTool->IsVisible())
        toolWindows.SequenceTool->HideAsClosed();
    OpenTrajectoryDialog(*this).BringToTop();
}

void TPlotRWin::OpenSequenceTool() {
    // The mirror of OpenTrajectoryTool: a visible trajectory tool is hidden before the sequence
    // dialog is opened.
    if (toolWindows.TrajectoryTool && toolWindows.TrajectoryTool->IsCreated() &&
        toolWindows.TrajectoryTool->IsVisible())
        toolWindows.TrajectoryTool->HideAsClosed();
    OpenSequenceDialog(*this).BringToTop();
}

}  // namespace marlith
