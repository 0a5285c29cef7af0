/*
 * A modeless dialog that works on the owner plot window's implicit regions. It fills two lists:
 * the window's implicit curves, with curveMap_ giving the inventory index of each line, and the
 * document's regions. TakeSelection copies the region list's selection into selected_, and the
 * buttons are enabled from selected_. Each region command calls a region helper and then
 * RefillAfterChange, which rebuilds both lists, takes the selection again and invalidates the
 * window's display. The mode radios show or hide the dart controls, and CmThrow reads the dart
 * count and writes the centroid of the one selected region.
 */
#include "analysis/centroid_dialog.h"

#include <algorithm>
#include <cstdlib>

#include "analysis/shading.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Messages.
constexpr int kNothingToDo = 9;
constexpr int kNothingToShow = 10;
constexpr int kPositiveValue = 14;
constexpr int kSelectSomething = 15;
// Strings.
constexpr int kHiddenString = 166;        // "oculto: "
constexpr int kIntersectionString = 183;  // "intersección"
constexpr int kCentroidTopic = 149;       // "centroide"
// Only this many leading characters of the dart count edit are parsed.
constexpr int kDartCountChars = 19;
// The x/y result text is cut to this many characters.
constexpr int kResultChars = 100;
constexpr int kDisplay = 0;
constexpr int kEquationText = 4;  // an implicit curve's equation as typed

// These controls exist only in centroid mode, so Refresh and SwitchMode show or hide them
// together.
const int kDartControls[] = {kCmThrowDarts, kDartsLabel, kDartsFrame, kDartCountEdit, kShowDartsCheck};

}  // namespace

DEFINE_RESPONSE_TABLE(TCentroidDlg, TDlg)
    EV_COMMAND(kCmRegionLess, CmLess),
    EV_COMMAND(kCmRegionGreater, CmGreater),
    EV_COMMAND(kCmRegionIntersect, CmIntersect),
    EV_COMMAND(kCmRegionShown, CmShown),
    EV_COMMAND(kCmRegionDelete, CmDelete),
    EV_COMMAND(kCmThrowDarts, CmThrow),
    EV_COMMAND(kCmRegionColour, CmColour),
    EV_COMMAND(kCmRegionHelp, CmHelp),
    EV_COMMAND(kCentroidRadio, CmMode),
    EV_COMMAND(kShadeRadio, CmMode),
END_RESPONSE_TABLE;

// W() dereferences owner_ with no check, so every method needs the owner to stay alive for as long
// as the dialog does.
TCentroidDlg::TCentroidDlg(TPlotWin* owner) : TDlg(owner, "CENTROID"), owner_(owner) {}

void TCentroidDlg::SetupWindow() {
    TDlg::SetupWindow();
    if (W().ColourWindowOpen()) W().PickElementColour(kRegionColourElement);
    Refresh();
    // The throw button follows the mode read from the window, and the show-darts box starts
    // cleared on each setup.
    ShowItem(kCmThrowDarts, CentroidMode(W()));
    SetCheck(kShowDartsCheck, 0);
}

void TCentroidDlg::Refresh() {
    SetItemText(kDartCountEdit, std::to_string(W().tools.DartCount));
    const bool centroid = CentroidMode(W());
    SetCheck(kCentroidRadio, centroid ? 1 : 0);
    SetCheck(kShadeRadio, centroid ? 0 : 1);
    FillCurves();
    FillRegions();
    // SwitchMode reads the radio that was just set. In shade mode it hides the dart controls and
    // writes the mode back to the window. In centroid mode only the controls are shown, and the
    // window is left untouched.
    if (!centroid) SwitchMode();
    else
        for (int id : kDartControls) ShowItem(id, true);
}

void TCentroidDlg::FillCurves() {
    ClearList(kCurveList);
    curveMap_.clear();
    for (int n = 0; n <= W().LastIndex(); ++n) {
        const PlotItem& item = W().Item(n);
        if (item.Type != kItemImplicit) continue;
        AddString(kCurveList, item.Texts[kEquationText]);
        // curveMap_ grows in step with the list, so list line k maps to inventory index
        // curveMap_[k]. MakeRegion depends on this.
        curveMap_.push_back(std::int16_t(n));
    }
}

std::string TCentroidDlg::RegionLine(const RegionRecord& region) const {
    std::string line;
    if (!region.Shown) line += res::LoadString(kHiddenString);
    const bool several = region.Members.size() > 1;
    if (several) line += res::LoadString(kIntersectionString) + "(";
    // The limit is tested before a member is added, so a line at 1799 characters still takes one
    // whole member and can run past kRegionLineLimit.
    for (std::size_t i = 0; i < region.Members.size() && line.size() < kRegionLineLimit; ++i) {
        if (i > 0) line += "; ";
        const int m = region.Members[i];
        // A member index outside the inventory contributes empty text.
        std::string text = m >= 0 && m <= W().LastIndex() ? W().Item(m).Texts[kEquationText] : std::string();
        const std::size_t eq = text.find('=');
        // Only the first '=' is replaced: '<' when the member's sense is true, '>' when it is
        // false or missing. For example, "x^2+y^2=1" with sense true becomes "x^2+y^2<1".
        if (eq != std::string::npos) text[eq] = i < region.Senses.size() && region.Senses[i] ? '<' : '>';
        line += text;
    }
    if (several) line += ")";
    return line;
}

void TCentroidDlg::FillRegions() {
    ClearList(kRegionList);
    regionCount_ = 0;
    for (const RegionRecord& g : W().doc.regions) {
        AddString(kRegionList, RegionLine(g));
        ++regionCount_;
    }
    // The selection is read again after the refill, so selected_ and the buttons match the list as
    // rebuilt.
    TakeSelection();
}

void TCentroidDlg::TakeSelection() {
    selected_ = GetSelIndexes(kRegionList);
    // At most kRegionSelectionLimit + 1 positions are kept, which is 101, taken from the front.
    if (selected_.size() > std::size_t(kRegionSelectionLimit + 1)) selected_.resize(std::size_t(kRegionSelectionLimit + 1));
    EnableButtons();
}

void TCentroidDlg::EnableButtons() {
    EnableItem(kCmRegionIntersect, selected_.size() > 1);
    EnableItem(kCmRegionShown, !selected_.empty());
    EnableItem(kCmRegionDelete, !selected_.empty());
    EnableItem(kCmThrowDarts, selected_.size() == 1);
}

void TCentroidDlg::EvControlNotify(int id, TNotify code) {
    if (id == kRegionList && code == TNotify::SelectionChanged) TakeSelection();
}

void TCentroidDlg::SwitchMode() {
    const bool centroid = GetCheck(kCentroidRadio) != 0;
    for (int id : kDartControls) ShowItem(id, centroid);
    SetItemText(kCentroidText, "");
    // The document is marked modified only when SetCentroidMode reports a change.
    if (SetCentroidMode(W(), centroid)) W().SetModified(true);
    W().InvalidateLayer(kDisplay);
    W().viewState.ViewValid = false;
    if (W().IsCreated()) W().Invalidate(false);
}

void TCentroidDlg::CmMode() { SwitchMode(); }

void TCentroidDlg::MakeRegion(int sense) {
    const int count = GetCount(kCurveList);
    int line = -1;
    if (count == 0) {
        ShowError(this, kNothingToDo);
        return;
    }
    // With a single curve no selection is needed. With more than one, the user must pick a line.
    if (count == 1) {
        line = 0;
    } else {
        line = GetSelIndex(kCurveList);
        if (line < 0) {
            ShowError(this, kSelectSomething);
            return;
        }
    }
    AddRegion(W(), curveMap_[std::size_t(line)], sense);
    RefillAfterChange();
}

void TCentroidDlg::RefillAfterChange() {
    FillCurves();
    FillRegions();
    W().InvalidateLayer(kDisplay);
    W().viewState.ViewValid = false;
    if (W().IsCreated()) W().Invalidate(false);
}

void TCentroidDlg::CmIntersect() {
    // These guards repeat the button enabling, so a command that arrives with too small a
    // selection does nothing.
    if (selected_.size() < 2) return;
    if (!IntersectRegions(W(), selected_)) {
        ShowError(this, kNothingToShow);
        return;
    }
    RefillAfterChange();
}

void TCentroidDlg::CmShown() {
    if (selected_.empty()) return;
    ToggleRegionsShown(W(), selected_);
    RefillAfterChange();
}

void TCentroidDlg::CmDelete() {
    if (selected_.empty()) return;
    DeleteRegions(W(), selected_);
    RefillAfterChange();
}

void TCentroidDlg::CmThrow() {
    if (selected_.size() != 1) {
        ShowError(this, kSelectSomething);
        return;
    }
    // strtoll must consume the whole text. "12a" is rejected because end stops at 'a', and "0" or
    // "-3" fail the count < 1 test. An overlong number saturates at LLONG_MAX and is then clamped
    // to the int32 maximum.
    const std::string text = GetItemText(kDartCountEdit).substr(0, kDartCountChars);
    char* end = nullptr;
    const long long count = std::strtoll(text.c_str(), &end, 10);
    const bool number = !text.empty() && end && *end == '\0';
    if (!number || count < 1) {
        ShowError(this, kPositiveValue);
        return;
    }
    W().tools.DartCount = std::int32_t(std::min<long long>(count, 2147483647));
    Vec3 centroid;
    // When the throw fails, the previous result text stays as it is.
    if (!ThrowDartsOnWindow(W(), centroid, SelectedRegion(), GetCheck(kShowDartsCheck) != 0)) return;
    // "\r\n" puts y on a second line of the multiline result control.
    std::string result = "x = " + W().FormatValue(centroid.x) + "\r\ny = " + W().FormatValue(centroid.y);
    if (result.size() > std::size_t(kResultChars)) result.resize(std::size_t(kResultChars));
    SetItemText(kCentroidText, result);
}

void TCentroidDlg::CmColour() {
    W().PickElementColour(kRegionColourElement);
    W().BringColourWindowToFront();
    // The flag makes CmCancel refresh the colour window when the dialog is closed.
    usesColourWindow_ = true;
}

void TCentroidDlg::CmHelp() { W().ShowHelp(W().helpNames[0], res::LoadString(kCentroidTopic)); }

void TCentroidDlg::CmCancel() {
    if (usesColourWindow_) W().RefreshColourWindow();
    HideAsClosed();
}

bool TCentroidDlg::ShowsDarts() const { return GetCheck(kCentroidRadio) != 0 && GetCheck(kShowDartsCheck) != 0; }

const RegionRecord* TCentroidDlg::SelectedRegion() const {
    if (selected_.size() != 1) return nullptr;
    const int position = selected_[0];
    // A position that no longer falls inside the region vector gives null instead of a stale
    // reference.
    if (position < 0 || position >= int(W().doc.regions.size())) return nullptr;
    return &W().doc.regions[std::size_t(position)];
}

}  // namespace marlith
