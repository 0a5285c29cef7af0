// Plot-window layer 111: the curve and trajectory trace dialogs and the slider settings.

#include "document/plot111_win.h"

#include <string>

#include "base/text_helpers.h"
#include "document/combo_dlg.h"
#include "document/param_dialogs.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// The display copy of the drawing surface (scene and overlays).
constexpr int kDisplay = 0;
// Message "fuera de límites".
constexpr int kMsgOutOfBounds = 17;
// Text limit of the two edits of the slider-settings dialog.
constexpr int kBarUnitsTextSize = 20;

// Item-type lists for the trajectory trace dialog, each ended by -1. A 2D window passes 210 and a
// 3D window passes 310. These are the same codes HasTrajectory builds as Dimension * 100 + 10.
const std::int16_t kTrajectories2D[] = {210, -1};
const std::int16_t kTrajectories3D[] = {310, -1};

}  // namespace

// Routes the trace commands and the slider-settings command to their handlers. The trajectory
// command's menu entry is enabled only while HasTrajectory finds an item.
DEFINE_RESPONSE_TABLE(TPlot111Win, TPlot11Win)
    EV_COMMAND(kCmTrajectoryTrace, CmTrajectoryTrace),
    EV_COMMAND_ENABLE(kCmTrajectoryTrace, CeTrajectoryTrace),
    EV_COMMAND(kCmBarUnits, CmBarUnits),
    EV_COMMAND(kCmCurveTrace, CmCurveTrace),
END_RESPONSE_TABLE;

TPlot111Win::TPlot111Win(TWindow* parent, const std::string& title, bool complexWindow)
    : TPlot11Win(parent, title, complexWindow) {}

TPlot111Win::~TPlot111Win() = default;

// ---- the trace dialogs ----

bool TPlot111Win::ViewShown(const TTraceDialogView* view) {
    // A missing view counts as not shown, so SliderUnitsChanged skips a trace dialog that was
    // never made.
    if (!view) return false;
    // TraceDialog is reached through a non-const view. Only IsCreated and IsVisible are read
    // through it.
    auto& d = const_cast<TTraceDialogView*>(view)->TraceDialog();
    return d.IsCreated() && d.IsVisible();
}

// A view whose window cannot be created is deleted, and the caller's pointer is nulled through the
// reference. The next command then asks the factory again instead of reusing a broken view.
bool TPlot111Win::CreateView(TTraceDialogView*& view) {
    if (!view) return false;
    if (!view->TraceDialog().IsCreated() && !view->TraceDialog().CreateModeless()) {
        DropView(view);
        return false;
    }
    return true;
}

// Nulling the pointer lets Destroy and CreateView call this on the same slot without deleting
// twice.
void TPlot111Win::DropView(TTraceDialogView*& view) {
    delete view;  // the dialog's window goes with it
    view = nullptr;
}

// The closed flag is cleared as the dialog reappears, so TrajectoriesChanged sends it refreshes
// again.
void TPlot111Win::ShowView(TTraceDialogView& view) {
    view.TraceDialog().Show(TShowCmd::Show);
    view.ClearClosedFlag();
    view.TraceDialog().BringToTop();
}

// On first use the factory makes the dialog and its window; if either fails, nothing is shown. The
// entry list is reread only at a later opening, or at every opening with refreshEveryOpening. It
// is reread only when the dialog is a TComboDlg.
void TPlot111Win::OpenCurveTrace(const std::int16_t* kinds, bool refreshEveryOpening) {
    const bool first = !toolWindows.CurveTraceDialog;
    if (first) {
        toolWindows.CurveTraceDialog = CreateCurveTraceDialog(kinds);
        if (!CreateView(toolWindows.CurveTraceDialog)) return;
    }
    if (!first || refreshEveryOpening)
        if (auto* combo = dynamic_cast<TComboDlg*>(&toolWindows.CurveTraceDialog->TraceDialog()))
            combo->RefreshEntries();
    ShowView(*toolWindows.CurveTraceDialog);
}

bool TPlot111Win::HasTrajectory() const {
    // Dimension 2 gives type 210 and dimension 3 gives 310, the same codes as kTrajectories2D and
    // kTrajectories3D. An item counts only when its SubCurves is non-zero.
    const int type = viewState.Dimension * 100 + 10;
    for (int n = 0; n <= LastIndex(); ++n)
        if (Item(n).Type == type && Item(n).SubCurves) return true;
    return false;
}

void TPlot111Win::CeTrajectoryTrace(TCommandEnabler& ce) { ce.Enable(HasTrajectory()); }

// The dialog is made once, over the kinds of the window's dimension. Every call shows it again,
// refreshes the menu checks and repaints the display copy.
void TPlot111Win::CmTrajectoryTrace() {
    if (!toolWindows.TrajectoryTraceDialog) {
        toolWindows.TrajectoryTraceDialog =
            CreateTrajectoryTraceDialog(viewState.Dimension == 3 ? kTrajectories3D : kTrajectories2D);
        if (!CreateView(toolWindows.TrajectoryTraceDialog)) return;
    }
    ShowView(*toolWindows.TrajectoryTraceDialog);
    UpdateMenuChecks(false);
    InvalidateLayer(kDisplay);
    if (IsCreated()) Invalidate(false);
}

void TPlot111Win::TrajectoriesChanged() {
    // A dialog the user closed is not refreshed. ShowView clears the flag when it is opened again.
    if (toolWindows.TrajectoryTraceDialog && !toolWindows.TrajectoryTraceDialog->IsClosedFlag())
        toolWindows.TrajectoryTraceDialog->RefreshTrajectories();
}

// ---- the slider settings ----

bool TPlot111Win::SetBarUnits(Real units, Real pages) {
    // The test is negated as a whole, so a NaN from unparsable text fails every comparison and is
    // refused. Units must lie in 2..2147483647, pages must be at least 1, and units must be at
    // least twice the pages. For example, 5 units over 3 pages is refused because 5 < 6.
    if (!(units >= kMinSliderUnits && units <= Real(kMaxSliderUnits) && pages >= 1 && units >= 2 * pages)) return false;
    animation.SliderUnits[kSliderEntryUser] = RoundToInt(units);
    // The page step is rounded units divided by rounded pages, in integer division. For example,
    // 101 units and 4 pages give 25. Pages of at least 1 round to at least 1, so the divisor is
    // never zero.
    animation.PageSteps[kSliderEntryUser] = animation.SliderUnits[kSliderEntryUser] / RoundToInt(pages);
    return true;
}

void TPlot111Win::CmBarUnits() {
    // The current entry-0 values prefill the two edits. A refused value shows the out-of-bounds
    // message and leaves the settings as they were.
    if (!CheckPassword(kProtectBarUnits)) return;
    std::string units = std::to_string(animation.SliderUnits[kSliderEntryUser]);
    std::string pages = std::to_string(animation.PageSteps[kSliderEntryUser]);
    TGenDlg dlg(this, "CALIB", kBarUnitsTextSize, &units, &pages);
    if (dlg.Execute() != IDOK) return;
    if (!SetBarUnits(TextToLongDouble(units), TextToLongDouble(pages))) {
        ShowError(this, kMsgOutOfBounds);
        return;
    }
    SliderUnitsChanged();
    SetModified();
}

// Each visible parameter slider that is not in integer mode takes entry 0 into the entry indexed
// by its letter, then resets its bar range. The shown trace dialogs then take it into entries 27
// and 28.
void TPlot111Win::SliderUnitsChanged() {
    const auto user = std::size_t(kSliderEntryUser);
    for (int k = 0; k < kParamDialogSlots; ++k) {
        TSlideDlg* d = ParamDialog(k);
        if (!d || !d->IsCreated() || !d->IsVisible() || d->IntegerMode()) continue;
        const auto entry = std::size_t(d->Letter());
        animation.SliderUnits[entry] = animation.SliderUnits[user];
        animation.PageSteps[entry] = animation.PageSteps[user];
        d->SetBarRange();
    }
    // Pairs each trace dialog with its own slider entry, so both are handled by the same loop.
    const struct {
        TTraceDialogView* view;
        int entry;
    } traces[] = {{toolWindows.CurveTraceDialog, kSliderEntryCurveTrace},
                  {toolWindows.TrajectoryTraceDialog, kSliderEntryTrajectoryTrace}};
    for (const auto& t : traces) {
        if (!ViewShown(t.view)) continue;
        animation.SliderUnits[std::size_t(t.entry)] = animation.SliderUnits[user];
        animation.PageSteps[std::size_t(t.entry)] = animation.PageSteps[user];
        t.view->ResetSliderRange();
    }
}

// ---- destruction ----

void TPlot111Win::Destroy() {
    // The trace dialogs are deleted before the base layer's destruction. Their pointers are left
    // null.
    DropView(toolWindows.TrajectoryTraceDialog);
    DropView(toolWindows.CurveTraceDialog);
    TPlot11Win::Destroy();
}

}  // namespace marlith
