/*
 * Implements the graph window's grid dialog and view dialog. TGridDlg copies the window's
 * AxisSettings into check boxes and text fields and hides the controls that do not apply to
 * logarithmic axes. On apply it saves the window's view into a ViewRecord, overwrites it with the
 * parsed controls, and restores it into the window only when GridSettingsChanged reports a
 * difference, recording view history first. TViewDlg fills its corner and centre fields from the
 * window's WorldView, parses them with ReadViewFields, and passes the values to the window's
 * logarithmic or linear view setter. Both dialogs parse numbers through the window's own
 * TextToNumber via WindowConverter.
 */
#include "canvas/grid_dialogs.h"

#include "canvas/core/ticks.h"
#include "canvas/core/view_commands.h"
#include "canvas/grid_win.h"
#include "platform/screen.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// String resource that relabels the axes check box in SetupWindow when any axis is logarithmic.
constexpr int kStringAxis = 105;  // "eje"

// Every check box and radio button that Refresh clears before setting it from the settings, so
// each radio group ends with only the chosen button checked. The ids 282 to 285 are the four
// quadrant boxes, kGridQuadrantI + 0 to 3.
constexpr int kCheckAndRadioIds[] = {kGridModeBoth,  kGridModeX,      kGridModeY,       kGridModePolar,
                                     kGridScaleOnAxes, kGridScaleOnFrame, kGridAxes,     kGridTicks,
                                     kGridArrows,    kGridPoints,     kGridLabels,      kGridNumbersX,
                                     kGridPiX,       kGridNumbersY,   kGridPiY,         kGridPolarCheck,
                                     kGridRectangularCheck, 282,           283,              284,
                                     285,            kGridDottedCheck};

// Captures the window pointer. Each caller passes the result straight into a parsing call while
// the dialog and its window both exist.
TextToNumberFn WindowConverter(TGridWin* w) {
    return [w](const std::string& text, Real& out) { return w->TextToNumber(text, out); };
}

}  // namespace

// =============================================================================== grid dialog

DEFINE_RESPONSE_TABLE(TGridDlg, TDlg)
    EV_COMMAND(kGridApply, CmApply),
END_RESPONSE_TABLE;

// The axes' kind is read once here, and SetupWindow, ShowDependentControls and the view parsing
// work from this copy.
TGridDlg::TGridDlg(TGridWin* window, const std::string& templateName)
    : TDlg(window, templateName), window_(window), logAxes_(window->view.logAxes) {}

void TGridDlg::SetupWindow() {
    TDlg::SetupWindow();
    // Runs before the hiding below because Refresh ends in ShowDependentControls, which shows
    // items again.
    Refresh();
    // The value 1 means a logarithmic x axis, 2 a logarithmic y axis and 3 both. Any of them hides
    // the modes, grids, quadrants and scale placement. 1 or 3 also hides the x row, 2 or 3 the y
    // row, and 3 the axis decorations as well.
    if (logAxes_ != 0) {
        SetItemText(kGridAxes, res::LoadString(kStringAxis));
        for (int id : {kGridModeBoth, kGridModeX, kGridModeY, kGridModePolar, kGridScaleOnAxes, kGridScaleOnFrame,
                       kGridPoints, kGridPolarCheck, kGridRectangularCheck, 282, 283, 284, 285, kGridDottedCheck, kGridSectors,
                       kGridQuadrantsLabel, kGridScaleOnLabel})
            ShowItem(id, false);
        if (logAxes_ == 1 || logAxes_ == 3)
            for (int id : {kGridIntervalX, kGridDecimalsX, kGridFreqX, kGridNumbersX, kGridPiX, kGridRowXLabel})
                ShowItem(id, false);
        if (logAxes_ == 2 || logAxes_ == 3)
            for (int id : {kGridIntervalY, kGridDecimalsY, kGridFreqY, kGridNumbersY, kGridPiY, kGridRowYLabel})
                ShowItem(id, false);
        if (logAxes_ == 3)
            for (int id : {kGridAxes, kGridTicks, kGridArrows, kGridLabels, kGridTickLength, kGridTickLengthLabel,
                           kGridIntervalLabel, kGridScaleLabel, kGridDecimalsLabel, kGridFreqLabel, kGridPiLabel})
                ShowItem(id, false);
    }
    // Recomputes visibility after the hiding, using the check states Refresh has just set.
    ShowDependentControls();
}

// Example: with axes checked, ticks unchecked and linear axes, the mode radios and the ticks,
// arrows and labels boxes show, while the tick length field and its label stay hidden. On two
// logarithmic axes the decorations stay hidden whatever is checked.
void TGridDlg::ShowDependentControls() {
    const bool linear = logAxes_ == 0;
    const bool bothLog = logAxes_ == 3;
    const bool axes = GetCheck(kGridAxes) == 1;
    const bool ticks = GetCheck(kGridTicks) == 1;
    for (int id : {kGridModeBoth, kGridModeX, kGridModeY, kGridModePolar}) ShowItem(id, axes && linear);
    for (int id : {kGridTicks, kGridArrows, kGridLabels}) ShowItem(id, axes && !bothLog);
    ShowItem(kGridTickLength, axes && ticks && !bothLog);
    ShowItem(kGridTickLengthLabel, axes && ticks && !bothLog);
    const bool rectangular = GetCheck(kGridRectangularCheck) == 1;
    const bool polar = GetCheck(kGridPolarCheck) == 1;
    for (int id : {282, 283, 284, 285, int(kGridQuadrantsLabel)}) ShowItem(id, rectangular && linear);
    ShowItem(kGridSectors, polar && linear);
    ShowItem(kGridDottedCheck, (rectangular || polar) && linear);
}

void TGridDlg::Refresh() {
    // Does nothing until the dialog's controls exist, so the window can call it before first use.
    if (!IsCreated()) return;
    const AxisSettings& s = window_->axis;
    for (int id : kCheckAndRadioIds) SetCheck(id, 0);
    SetCheck(kGridAxes, s.axes ? 1 : 0);
    SetCheck(kGridTicks, s.ticks ? 1 : 0);
    SetCheck(kGridArrows, s.arrows ? 1 : 0);
    SetCheck(kGridPoints, s.gridPoints ? 1 : 0);
    SetCheck(kGridLabels, s.labels ? 1 : 0);
    // Bits 0 to 3 of gridFlags map to quadrant boxes 282 to 285. For example, gridFlags 0b0101
    // checks the first and third quadrants.
    for (int i = 0; i < 4; ++i) SetCheck(kGridQuadrantI + i, (s.gridFlags >> i) & 1);
    SetCheck(kGridRectangularCheck, (s.gridFlags & kGridRectangular) ? 1 : 0);
    SetCheck(kGridPolarCheck, (s.gridFlags & kGridPolar) ? 1 : 0);
    SetCheck(kGridDottedCheck, (s.gridFlags & kGridDotted) ? 1 : 0);
    SetCheck(kGridNumbersX, (s.scaleFlags & kNumbersOnX) ? 1 : 0);
    SetCheck(kGridNumbersY, (s.scaleFlags & kNumbersOnY) ? 1 : 0);
    SetCheck(kGridPiX, s.piX ? 1 : 0);
    SetCheck(kGridPiY, s.piY ? 1 : 0);
    switch (s.axesMode) {
    case kAxesBoth: SetCheck(kGridModeBoth, 1); break;
    case kAxesXOnly: SetCheck(kGridModeX, 1); break;
    case kAxesYOnly: SetCheck(kGridModeY, 1); break;
    case kAxesPolar: SetCheck(kGridModePolar, 1); break;
    default: break;
    }
    // Exactly one of the two scale-position radios ends checked: frame when kNumbersOnFrame is
    // set, axes otherwise.
    SetCheck((s.scaleFlags & kNumbersOnFrame) ? kGridScaleOnFrame : kGridScaleOnAxes, 1);
    const int width = ScreenSize().cx;
    // Falls back to 1024 when the screen width is zero or negative. ReadControls uses this stored
    // width to turn the tick length text back into a value.
    screenWidth_ = width > 0 ? width : 1024;
    RefreshDecimals();
    SetItemText(kGridTickLength, TickLengthFieldText(s.tickLength, screenWidth_, s.originLetter != 0));
    RefreshIntervals();
    // The sector count too, so that a count read from a file is not replaced by a stale field.
    SetItemText(kGridSectors, std::to_string(s.polarSectors));
    ShowDependentControls();
}

void TGridDlg::RefreshIntervals() {
    if (!IsCreated()) return;
    const AxisSettings& s = window_->axis;
    SetItemText(kGridIntervalX, IntervalFieldText(s.tickIntervalX, s.plainIntervalX != 0));
    SetItemText(kGridIntervalY, IntervalFieldText(s.tickIntervalY, s.plainIntervalY != 0));
    SetItemText(kGridFreqX, FrequencyFieldText(s.labelFreqX, s.labelsWithAxesX != 0));
    SetItemText(kGridFreqY, FrequencyFieldText(s.labelFreqY, s.labelsWithAxesY != 0));
}

void TGridDlg::RefreshDecimals() {
    if (!IsCreated()) return;
    SetItemText(kGridDecimalsX, DecimalsFieldText(window_->axis.decimalsX));
    SetItemText(kGridDecimalsY, DecimalsFieldText(window_->axis.decimalsY));
}

GridControls TGridDlg::Controls() const {
    GridControls c;
    c.axes = GetCheck(kGridAxes) == 1;
    if (GetCheck(kGridModeBoth) == 1)
        c.axesMode = kAxesBoth;
    else if (GetCheck(kGridModeX) == 1)
        c.axesMode = kAxesXOnly;
    else if (GetCheck(kGridModeY) == 1)
        c.axesMode = kAxesYOnly;
    else if (GetCheck(kGridModePolar) == 1)
        c.axesMode = kAxesPolar;
    else
        c.axesMode = kAxesNone;
    c.ticks = GetCheck(kGridTicks) == 1;
    c.arrows = GetCheck(kGridArrows) == 1;
    c.gridPoints = GetCheck(kGridPoints) == 1;
    c.labels = GetCheck(kGridLabels) == 1;
    c.numbersX = GetCheck(kGridNumbersX) == 1;
    c.numbersY = GetCheck(kGridNumbersY) == 1;
    c.piX = GetCheck(kGridPiX) == 1;
    c.piY = GetCheck(kGridPiY) == 1;
    c.onFrame = GetCheck(kGridScaleOnFrame) == 1;
    c.polar = GetCheck(kGridPolarCheck) == 1;
    c.rectangular = GetCheck(kGridRectangularCheck) == 1;
    for (int i = 0; i < 4; ++i) c.quadrants[std::size_t(i)] = GetCheck(kGridQuadrantI + i) == 1;
    c.dotted = GetCheck(kGridDottedCheck) == 1;
    c.tickLength = GetItemText(kGridTickLength);
    c.intervalX = GetItemText(kGridIntervalX);
    c.decimalsX = GetItemText(kGridDecimalsX);
    c.freqX = GetItemText(kGridFreqX);
    c.intervalY = GetItemText(kGridIntervalY);
    c.decimalsY = GetItemText(kGridDecimalsY);
    c.freqY = GetItemText(kGridFreqY);
    c.sectors = GetItemText(kGridSectors);
    return c;
}

// Parses with the screen width from the last Refresh, so the tick length is read on the same scale
// it was written.
void TGridDlg::ReadControls(ViewRecord& r) { ReadGridControls(Controls(), WindowConverter(window_), screenWidth_, r); }

bool TGridDlg::SettingsChanged(const ViewRecord& r) {
    bool intervalChanged = false;
    const bool changed = GridSettingsChanged(r.settings, window_->axis, intervalChanged);
    // A changed tick interval clears the window's notice state even when nothing else differs.
    if (intervalChanged) window_->noticeState = 0;
    return changed;
}

// SaveView first fills `r` with the window's whole state, so the parts the dialog does not cover
// pass through unchanged. History is recorded before RestoreView so that undo returns to the
// earlier settings.
void TGridDlg::CmApply() {
    ViewRecord r;
    window_->SaveView(r);
    ReadControls(r);
    if (SettingsChanged(r)) {
        window_->ViewHistory(1);
        window_->RestoreView(r);
        window_->InvalidateGrid();
        RefreshDecimals();
    }
    // Runs even when nothing changed, so the interval and frequency fields show the window's
    // values rather than the typed text.
    RefreshIntervals();
}

void TGridDlg::EvControlNotify(int id, TNotify code) {
    // Only these four boxes control other controls' visibility.
    if (code == TNotify::Clicked &&
        (id == kGridAxes || id == kGridTicks || id == kGridPolarCheck || id == kGridRectangularCheck))
        ShowDependentControls();
}

// =============================================================================== view dialog

const char* ViewDialogTemplate(std::int32_t form) {
    // Any form other than centre or corners, including unknown values, uses the full template.
    switch (form) {
    case kViewFormCentre: return "VIEWCEN";
    case kViewFormCorners: return "VIEWCOR";
    default: return "VIEWALL";
    }
}

DEFINE_RESPONSE_TABLE(TViewDlg, TDlg)
    EV_COMMAND(kViewApply, CmApply),
END_RESPONSE_TABLE;

TViewDlg::TViewDlg(TGridWin* window, const std::string& templateName, std::int32_t form)
    : TDlg(window, templateName), window_(window), form_(form), logAxes_(window->view.logAxes) {}

void TViewDlg::SetupWindow() {
    TDlg::SetupWindow();
    // The single-form templates drop the radios. Ids 211 to 214 are the corner fields and 215 to
    // 217 the centre, centre-y and width fields, hidden in the form that does not use them.
    if (form_ == kViewFormCentre || form_ == kViewFormCorners) {
        ShowItem(kViewCornersRadio, false);
        ShowItem(kViewCentreRadio, false);
    }
    if (form_ == kViewFormCentre)
        for (int id = kViewLeft; id <= kViewTop; ++id) ShowItem(id, false);
    if (form_ == kViewFormCorners)
        for (int id = kViewCentreX; id <= kViewWidth; ++id) ShowItem(id, false);
    Fill(false);
}

void TViewDlg::Fill(bool select) {
    if (!IsCreated()) return;
    const WorldView& v = window_->view;
    SetCheck(kViewCornersRadio, v.viewMode == kViewCorners ? 1 : 0);
    SetCheck(kViewCentreRadio, v.viewMode == kViewCentre ? 1 : 0);
    const int d = window_->numberFormat.decimals;
    // Every field is written with the window's number of decimals `d`, as FormatFixed(x, d + 2,
    // d). For example, d = 3 gives FormatFixed(x, 5, 3).
    auto number = [d](Real x) { return FormatFixed(x, d + 2, d); };
    if (logAxes_ != 0) {
        // Whole decades on a logarithmic axis, written so that they read back as the same value.
        const ViewBox2D& r = v.gridRange;
        // On logarithmic axes the gridRange values are rounded with RoundToPixel and passed as
        // exponents to PowerOfTenLabel. An axis that is still linear uses the plain number.
        auto decade = [](Real e) { return PowerOfTenLabel(RoundToPixel(e), true); };
        const bool logX = logAxes_ == 1 || logAxes_ == 3, logY = logAxes_ == 2 || logAxes_ == 3;
        SetItemText(kViewLeft, logX ? decade(r.xLow) : number(r.xLow));
        SetItemText(kViewRight, logX ? decade(r.xHigh) : number(r.xHigh));
        SetItemText(kViewBottom, logY ? decade(r.yLow) : number(r.yLow));
        SetItemText(kViewTop, logY ? decade(r.yHigh) : number(r.yHigh));
    } else {
        SetItemText(kViewLeft, number(v.corners.xLow));
        SetItemText(kViewRight, number(v.corners.xHigh));
        SetItemText(kViewBottom, number(v.corners.yLow));
        SetItemText(kViewTop, number(v.corners.yHigh));
    }
    SetItemText(kViewCentreX, number(v.centreX));
    SetItemText(kViewCentreY, number(v.centreY));
    // The width field shows the full width. For example, halfWidth 5 is shown as 10.
    SetItemText(kViewWidth, number(2 * v.halfWidth));
    if (select) {
        SetItemFocus(kViewCentreX);
        SelectAllText(kViewCentreX);
    }
}

bool TViewDlg::ReadFields(ViewFieldValues& values) {
    // The form decides while the radio buttons are hidden; the choice of the user otherwise.
    bool corners = GetCheck(kViewCornersRadio) == 1;
    // Forces the mode in the single-form templates, where the hidden radios may hold either state.
    if (form_ == kViewFormCentre) corners = false;
    if (form_ == kViewFormCorners) corners = true;
    ViewFieldTexts texts;
    // Corner texts are read in id order: left, right, bottom, top. The centre texts follow as
    // centre-x, centre-y and width.
    for (int i = 0; i < 4; ++i) texts.corners[std::size_t(i)] = GetItemText(kViewLeft + i);
    for (int i = 0; i < 3; ++i) texts.centre[std::size_t(i)] = GetItemText(kViewCentreX + i);
    WorldView v = window_->view;
    // Parses with the dialog's own copy of the axes' kind.
    v.logAxes = logAxes_;
    bool changed = false;
    const int code = ReadViewFields(texts, corners, v, WindowConverter(window_), values, changed);
    // A nonzero code is shown as an error and ends the apply. False is also returned when the
    // values are unchanged, so CmApply then does nothing.
    if (code != 0) {
        ShowError(this, code);
        return false;
    }
    return changed;
}

void TViewDlg::CmApply() {
    ViewFieldValues values;
    if (!ReadFields(values)) return;
    // Logarithmic axes take only the box bounds. Linear axes take the centre, half extents and
    // corners together.
    if (logAxes_ != 0)
        window_->SetLogViewFromValues(values.box.xLow, values.box.xHigh, values.box.yLow, values.box.yHigh);
    else
        window_->SetViewFromValues(values.centre, values.halfExtents, values.corners);
}

void TViewDlg::EvControlNotify(int id, TNotify code) {
    if (code != TNotify::Clicked) return;
    // Choosing a radio moves the focus to that form's first field and selects its text, ready to
    // be typed over.
    if (id == kViewCornersRadio) {
        SetItemFocus(kViewLeft);
        SelectAllText(kViewLeft);
    } else if (id == kViewCentreRadio) {
        SetItemFocus(kViewCentreX);
        SelectAllText(kViewCentreX);
    }
}

}  // namespace marlith
