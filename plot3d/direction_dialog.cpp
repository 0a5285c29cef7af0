/*
 * Runs the direction dialog of the level plotter, whose cyclic slider and edit set the angle theta
 * the window keeps. TCycleBar writes the scroll position and shows the angle. It changes theta and
 * calls the window's DirectionChanged only when it is neither Busy nor Initialising. Code that
 * moves the bar to match theta (SyncSlider, CmOk) sets Busy around the move, so that move never
 * feeds back into theta.
 */
#include "plot3d/direction_dialog.h"

#include "base/text_helpers.h"
#include "plot3d/core/level_values.h"
#include "plot3d/plot3_win.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kDirectionString = 354;  // "direccion"
constexpr int kThetaString = 278;      // "theta"
constexpr int kDefaultSteps = 100;
// The controls of SPARAM the direction does not use.
constexpr int kHiddenControls[] = {212, 804, 805, 738, 740, 7, 271, 2};

// The number of steps comes from the window's animation settings when it lies in 2..100000; any
// other value gives 100 steps.
int StepsOf(const TPlotQWin& w) {
    const std::int32_t units = w.animation.SliderUnits[kSliderEntryLevelDirection];
    return units >= 2 && units <= 100000 ? int(units) : kDefaultSteps;
}

// A page outside 1..steps falls back to a tenth of the steps, and never less than 1. So 100 steps
// give a page of 10, and 5 steps give a page of 1.
int PageOf(const TPlotQWin& w, int steps) {
    const std::int32_t page = w.animation.PageSteps[kSliderEntryLevelDirection];
    return page >= 1 && page <= steps ? int(page) : std::max(1, steps / 10);
}

}  // namespace

void TCycleBar::SetPosition(int position) {
    // The position is clamped to 0..Steps before it is used, so a bar moved past either end still
    // maps to an angle inside the turn.
    if (position < 0) position = 0;
    if (position > Steps) position = Steps;
    if (dialog_.IsCreated()) dialog_.SetScrollPos(kDirectionBar, position);
    if (!Busy && !Initialising) {
        angle_ = SliderPositionToAngle(position, Steps);
        window_.DirectionChanged();
    }
    dialog_.ShowAngle();
}

TPctDlg::TPctDlg(TPlotQWin& window, Real& angle)
    : TDlg(&window, "SPARAM"), Bar(window, *this, angle), window_(window), angle_(angle) {}

void TPctDlg::SetupWindow() {
    TDlg::SetupWindow();
    SyncSlider();
    SetCaption(res::LoadString(kDirectionString) + " (" + res::LoadString(kThetaString) + ")");
    // Initialising is cleared only after the first SyncSlider, so positions set during
    // construction and setup leave theta as it was.
    Bar.Initialising = false;
    for (const int id : kHiddenControls) ShowItem(id, false);
}

void TPctDlg::SyncSlider() {
    // Steps is updated even before the dialog exists, so the bar's count already matches the
    // window when the control is made.
    Bar.Steps = StepsOf(window_);
    if (!IsCreated()) return;
    SetScrollRange(kDirectionBar, 0, Bar.Steps);
    SetScrollPage(kDirectionBar, PageOf(window_, Bar.Steps));
    Bar.Busy = true;
    Bar.SetPosition(AngleToSliderPosition(angle_, Bar.Steps));
    Bar.Busy = false;
}

void TPctDlg::ShowAngle() {
    if (!IsCreated()) return;
    const int decimals = window_.numberFormat.decimals;
    SetItemText(kDirectionValue, FormatLongDouble(angle_, decimals + 2, decimals));
}

void TPctDlg::CmOk() {
    const std::string typed = GetItemText(kDirectionValue);
    Real value = 0;
    // An entry that is not a number leaves theta, the bar and the edit unchanged.
    if (window_.TextToNumber(typed, value) != 0) {
        ShowError(this, kMsgNotUnderstood);
        return;
    }
    const Real theta = ReduceAngle(value);
    Bar.Busy = true;
    Bar.SetPosition(AngleToSliderPosition(theta, Bar.Steps));
    Bar.Busy = false;
    angle_ = theta;
    window_.DirectionChanged();
    // SetPosition ran ShowAngle before angle_ was assigned, so the edit showed the old theta. The
    // text the user typed is put back in its place.
    SetItemText(kDirectionValue, typed);
}

void TPctDlg::EvControlNotify(int id, TNotify code) {
    if (id == kDirectionBar && code == TNotify::Scrolled) Bar.SetPosition(GetScrollPos(kDirectionBar));
}

}  // namespace marlith
