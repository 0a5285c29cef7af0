/*
 * Runs the modeless LEVELS dialog for one item of the 3D window, working on top of T3DIvpDlg. The
 * chosen coordinate (variable_ 24, 25 or 26 for x, y, z) selects the bounds and the count slot
 * that Lower, Upper and Steps return by reference, so any write through them lands in the item
 * itself. For each command, the edits are first read back into the item through ReadValues, and
 * then the level is stepped or the owner's level plotter is driven. Every way out of the dialog
 * (keep, discard, delete) first hides that plotter.
 */
#include "plot3d/level_dialog.h"

#include <cmath>

#include "base/text_helpers.h"
#include "plot3d/level_window.h"
#include "plot3d/plot3_win.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kLevelsCaptionString = 193;  // "curvas de nivel"
constexpr std::size_t kDescriptionWidth = 999;

}  // namespace

TLevelDlg::TLevelDlg(TPlotRWin& owner, int item) : T3DIvpDlg(owner, "LEVELS", item) {}

void TLevelDlg::SetupWindow() {
    T3DIvpDlg::SetupWindow();
    ShowLevelState();
}

void TLevelDlg::Rebind(int item) {
    T3DIvpDlg::Rebind(item);
    ShowLevelState();
}

void TLevelDlg::ShowLevelState() {
    // A stale item index leaves the dialog as it is. The caption and radios change only when the
    // window exists, but TakeVariable and the reset of changed_ always run.
    if (item_ < 0 || item_ > owner_.LastIndex()) return;
    const PlotItem& it = owner_.Item(item_);
    if (IsCreated()) {
        SetCaption(res::LoadString(kLevelsCaptionString) + " [" +
                   owner_.DescribeItem(item_, int(kDescriptionWidth)) + "]");
        SetCheck(kLevelRadioX, 0);
        SetCheck(kLevelRadioY, 0);
        SetCheck(kLevelRadioZ, 1);
        const bool explicitSurface = it.Type == kItemExplicitSurface;
        ShowItem(kLevelRadioX, !explicitSurface);
        ShowItem(kLevelRadioY, !explicitSurface);
    }
    TakeVariable(kLevelRadioZ);
    changed_ = false;
}

Real& TLevelDlg::Lower() {
    PlotItem& it = owner_.Item(item_);
    // Codes 24 and 25 pick the x and y bounds, and every other code picks z.
    return variable_ == 24 ? it.SavedBoxMin.x : variable_ == 25 ? it.SavedBoxMin.y : it.SavedBoxMin.z;
}

Real& TLevelDlg::Upper() {
    PlotItem& it = owner_.Item(item_);
    return variable_ == 24 ? it.SavedBoxMax.x : variable_ == 25 ? it.SavedBoxMax.y : it.SavedBoxMax.z;
}

Real& TLevelDlg::Steps() {
    // The slot is 12 plus the coordinate's offset, so x uses 12, y 13 and z 14. A stored count
    // that is NaN, below 1 or above 32000 is replaced in the item by 4.
    Real& steps = owner_.Item(item_).Values[std::size_t(kLevelCountValue + variable_ - 24)];
    if (!(steps >= 1) || steps > 32000) steps = kDefaultLevelSteps;
    return steps;
}

void TLevelDlg::TakeVariable(int radio) {
    // Radio 251 gives 24 (x), 252 gives 25 (y) and 253 gives 26 (z). The current level then starts
    // at the lower bound.
    variable_ = 24 + (radio - kLevelRadioX);
    filter_ = std::int16_t(variable_);
    current_ = Lower();
    FillList();
    ShowValues();
}

void TLevelDlg::ShowValues() {
    if (!IsCreated() || item_ < 0 || item_ > owner_.LastIndex()) return;
    const NumberFormat& f = owner_.numberFormat;
    SetItemText(kLevelLower, FormatLongDouble(Lower(), 0, f.decimals));
    SetItemText(kLevelCurrent, FormatLongDouble(current_, 0, f.decimals));
    SetItemText(kLevelUpper, FormatLongDouble(Upper(), 0, f.decimals));
    // The edit shows levels, not steps, so an item with 4 steps shows 5.
    SetItemText(kLevelCount, std::to_string(int(std::lround(Steps())) + 1));
}

bool TLevelDlg::ReadValues(LevelClamp clamp) {
    Real lower = 0, upper = 0, current = 0;
    // All four edits are parsed before anything is written, so a failure in any of them leaves the
    // item and current_ unchanged.
    if (owner_.TextToNumber(GetItemText(kLevelLower), lower) != 0) return false;
    if (owner_.TextToNumber(GetItemText(kLevelUpper), upper) != 0) return false;
    if (owner_.TextToNumber(GetItemText(kLevelCurrent), current) != 0) return false;
    bool ok = false;
    const int levels = GetItemInt(kLevelCount, &ok);
    if (!ok) return false;
    LevelRange r;
    if (!ReadLevelRange(lower, upper, current, levels, clamp, r)) return false;
    Lower() = r.lower;
    Upper() = r.upper;
    Steps() = r.steps;
    current_ = r.current;
    return true;
}

bool TLevelDlg::ShowInPlotter(bool optionA, bool optionB, bool search, bool currentOnly) {
    return owner_.OpenLevelPlotter(item_, variable_, current_, optionA, optionB, search, currentOnly);
}

void TLevelDlg::EvControlNotify(int id, TNotify code) {
    if (code != TNotify::Clicked) return;
    // A radio changes the coordinate only when the click leaves it checked.
    if (id == kLevelRadioX || id == kLevelRadioY || id == kLevelRadioZ) {
        if (GetCheck(id)) TakeVariable(id);
        return;
    }
    if (item_ < 0 || item_ > owner_.LastIndex()) return;
    LevelClamp clamp = LevelClamp::Strict;
    switch (id) {
        case kCmLevelNext:
        // Stepping forward and the automatic search use the ToLower clamp, stepping back uses
        // ToUpper, and the search and view commands read with Strict.
        case kCmLevelAuto: clamp = LevelClamp::ToLower; break;
        case kCmLevelPrevious: clamp = LevelClamp::ToUpper; break;
        case kCmLevelSearch:
        case kCmLevelViewCurrent:
        case kCmLevelViewAll: break;
        // Any other click goes to the base dialog, without reading the edits.
        default: T3DIvpDlg::EvControlNotify(id, code); return;
    }
    if (!ReadValues(clamp)) {
        ShowError(&owner_, kMsgNotUnderstood);
        return;
    }
    // The range is rebuilt from what ReadValues stored, so the step below works on the values just
    // read from the edits.
    LevelRange r;
    r.lower = Lower();
    r.upper = Upper();
    r.steps = int(std::lround(Steps()));
    r.current = current_;
    switch (id) {
        case kCmLevelNext:
            current_ = NextLevel(r);
            ShowValues();
            break;
        case kCmLevelPrevious:
            current_ = PreviousLevel(r);
            ShowValues();
            break;
        case kCmLevelAuto: {
            bool any = false;
            // Each level is a search of its own; S during any of them ends them all.
            for (const Real level : GridLevels(r)) {
                current_ = level;
                ShowValues();
                // ShowInPlotter is called before the ||, so every level is searched even after one
                // has already returned true.
                any = ShowInPlotter(false, false, true, true) || any;
                // A search the user stopped in the plotter ends the loop; the levels already
                // searched keep what they found.
                if (owner_.levelTools.LevelPlotter && owner_.levelTools.LevelPlotter->Stopped()) break;
            }
            // The list is refilled once, after all levels, and only if some level showed curves.
            if (any) {
                changed_ = true;
                FillList();
            }
            break;
        }
        case kCmLevelSearch:
            if (ShowInPlotter(true, true, true, true)) {
                changed_ = true;
                FillList();
            }
            break;
        case kCmLevelViewCurrent: ShowInPlotter(false, false, false, true); break;
        case kCmLevelViewAll: ShowInPlotter(false, false, false, false); break;
        default: break;
    }
}

void TLevelDlg::KeepChanges() {
    owner_.HideLevelPlotter();
    T3DIvpDlg::KeepChanges();
}

void TLevelDlg::DiscardChanges() {
    owner_.HideLevelPlotter();
    T3DIvpDlg::DiscardChanges();
}

void TLevelDlg::DeleteSelected() {
    owner_.HideLevelPlotter();
    T3DIvpDlg::DeleteSelected();
}

void TLevelDlg::DeleteAll() {
    owner_.HideLevelPlotter();
    T3DIvpDlg::DeleteAll();
}

void OpenLevelDialogOf(TPlotRWin& owner, TLevelDlg*& dialog, int n) {
    if (n < 0 || n > owner.LastIndex()) return;
    if (!dialog) {
        // The owner's pointer keeps the dialog. It is made only on first use.
        dialog = new TLevelDlg(owner, n);  // a child window
        dialog->CreateModeless();
    } else if (!dialog->IsVisible()) {
        // A visible dialog keeps its current item; only a hidden one is moved to item n.
        dialog->Rebind(n);
    }
    dialog->ClearClosedFlag();
    dialog->Show(TShowCmd::Show);
    dialog->BringToTop();
}

}  // namespace marlith
