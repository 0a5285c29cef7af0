// The grid dialog of the domain window: see map2_grid_dialog.h.

#include "plot2d/mapping/map2_grid_dialog.h"

#include <cstdlib>

#include "base/text_helpers.h"
#include "plot2d/mapping/map2_win.h"
#include "resources/core/command_ids.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// The numbers of the string resources that the dialog loads its caption and button texts from.
constexpr int kCaptionString = 655;  // "cuadrícula"
constexpr int kLowString = 652;      // "inf"
constexpr int kHighString = 653;     // "sup"
constexpr int kCountString = 654;    // "divisiones"
constexpr int kColourString = 381;   // "color"
constexpr int kOkString = 42;
constexpr int kCancelString = 43;
constexpr int kThetaString = 358;    // "theta"
// The command numbers of the two colour buttons, which the response table routes to CmColour1 and
// CmColour2.
constexpr int kColour1 = 206, kColour2 = 207;
constexpr int kShown0 = 271, kShown1 = 272;

}  // namespace

DEFINE_RESPONSE_TABLE(TMapGridDlg, TDlg)
    EV_COMMAND(kColour1, CmColour1),
    EV_COMMAND(kColour2, CmColour2),
END_RESPONSE_TABLE;

// The grid type is read once, so the dialog edits the grid it opened with; base_ shifts the
// element numbers by 5 for the polar grid, giving the 11 and 12 named in SetupWindow.
TMapGridDlg::TMapGridDlg(TDom2Win& owner)
    : TDlg(&owner, "MAPGRID"), owner_(owner), rectangular_(owner.GridRectangular()), base_(rectangular_ ? 0 : 5) {}

void TMapGridDlg::SetupWindow() {
    TDlg::SetupWindow();
    // The colour buttons edit elements 6 and 7 (or 11 and 12): they start from the grid's colours.
    owner_.GridColoursToElements();
    // This comes after the element copy, so that a colour window opened by TransferGrid shows the
    // grid's present colour.
    TransferGrid();
}

void TMapGridDlg::TransferGrid() {
    SetCaption(res::LoadString(kCaptionString));
    for (int id : {231, 234}) SetItemText(id, res::LoadString(kLowString));
    for (int id : {232, 235}) SetItemText(id, res::LoadString(kHighString));
    for (int id : {233, 236}) SetItemText(id, res::LoadString(kCountString));
    for (int id : {kColour1, kColour2}) SetItemText(id, res::LoadString(kColourString));
    SetItemText(1, res::LoadString(kOkString));
    SetItemText(2, res::LoadString(kCancelString));
    SetItemText(kShown0, rectangular_ ? "x = k" : "r = k");
    SetItemText(kShown1, rectangular_ ? "y = k" : res::LoadString(kThetaString) + " = k");
    // The rows cross the two items: edits 211 and 212 show item 1's range beside item 0's step
    // count, and 214 and 215 show item 0's range beside item 1's count; ReadGrid reads them back
    // in the same order.
    const PlotItem& g0 = owner_.Item(0);
    const PlotItem& g1 = owner_.Item(1);
    SetCheck(kShown0, g0.Shown ? 1 : 0);
    SetCheck(kShown1, g1.Shown ? 1 : 0);
    const int decimals = owner_.numberFormat.decimals;
    // Width 0 and the owner's decimals.
    const auto text = [&](Real v) { return FormatLongDouble(v, 0, decimals); };
    SetItemText(211, text(g1.RangeFrom.re));
    SetItemText(212, text(g1.RangeTo.re));
    SetItemText(213, std::to_string(g0.FamilySteps));
    SetItemText(214, text(g0.RangeFrom.re));
    SetItemText(215, text(g0.RangeTo.re));
    SetItemText(216, std::to_string(g1.FamilySteps));
    // An open colour window turns to the colour of the first family of this grid.
    if (owner_.ColourWindowOpen()) {
        // The first family's element of the grid being edited: kGridElementRect0 for the
        // rectangular grid, 5 above it for the polar one.
        const std::size_t e = std::size_t(kGridElementRect0 + base_);
        owner_.ShowColourWindow(owner_.elementColours.titleId[e], &owner_.elementColours.index[e],
                                owner_.elementColours.changeCode[e], std::string());
    }
}

int TMapGridDlg::ReadGrid() {
    int code = 0;
    Real* reals[4] = {&Values.firstLow, &Values.firstHigh, &Values.secondLow, &Values.secondHigh};
    const int ids[4] = {211, 212, 214, 215};
    // The loop stops at the first number the owner cannot read, and the reals after it keep their
    // earlier values.
    for (int k = 0; k < 4 && code == 0; ++k) code = owner_.TextToNumber(GetItemText(ids[k]), *reals[k]);
    // atol gives 0 for text that is not a number, so counts are never a reader's fault here and go
    // straight to CheckGridValues.
    Values.firstCount = std::atol(GetItemText(213).c_str());
    Values.secondCount = std::atol(GetItemText(216).c_str());
    return CheckGridValues(Values, !rectangular_, code);
}

bool TMapGridDlg::CanClose() {
    const int code = ReadGrid();
    // Only a positive code keeps the dialog open; the document is left untouched until every value
    // passes.
    if (code > 0) {
        ShowError(this, code);
        return false;
    }
    MapGridSettings& g = owner_.doc.mapGrid;
    if (rectangular_) {
        g.RectXLow = Values.firstLow;
        g.RectXHigh = Values.firstHigh;
        g.RectYLow = Values.secondLow;
        g.RectYHigh = Values.secondHigh;
        g.LineCounts[0] = std::int16_t(Values.firstCount);
        g.LineCounts[1] = std::int16_t(Values.secondCount);
    } else {
        g.RadiusLow = Values.firstLow;
        g.RadiusHigh = Values.firstHigh;
        g.AngleLow = Values.secondLow;
        g.AngleHigh = Values.secondHigh;
        // The polar grid's counts use slots 2 and 3, so each grid type keeps its own counts.
        g.LineCounts[2] = std::int16_t(Values.firstCount);
        g.LineCounts[3] = std::int16_t(Values.secondCount);
    }
    // Brings the colours the buttons set in the elements back into the grid's colours.
    owner_.GridColoursFromElements(rectangular_);
    owner_.Item(0).Shown = GetCheck(kShown0) ? 1 : 0;
    owner_.Item(1).Shown = GetCheck(kShown1) ? 1 : 0;
    // (RefreshColourWindow hides the colour window and its RGB dialog.)
    if (colourPicked_) owner_.RefreshColourWindow();
    return true;
}

void TMapGridDlg::CmColour1() {
    owner_.PickElementColour(kGridElementRect0 + base_);
    owner_.BringColourWindowToFront();
    // This makes CanClose refresh the colour window.
    colourPicked_ = true;
}

void TMapGridDlg::CmColour2() {
    owner_.PickElementColour(kGridElementRect1 + base_);
    owner_.BringColourWindowToFront();
    colourPicked_ = true;
}

// The mapping grid dialog's commands, under the check of command numbers against the commands of every dialog.
namespace command_ids_check {
// A repeated command number stops the build.
static_assert(Distinct(kDialog, Ids(kColour1, kColour2)),
              "a dialog command number is taken twice");
}  // namespace command_ids_check

}  // namespace marlith
