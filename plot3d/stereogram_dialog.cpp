/*
 * Runs the stereogram dialog of a 3D window. It lists the owner's explicit and cylindrical
 * surfaces and shows and reads the four stereogram settings. On draw it writes the settings and
 * each listed item's Stereogram flag into the owner, then asks the owner to show the stereogram.
 * itemIndex_ maps list positions to inventory indices and lastPosition_ is the last filled
 * position. FillItemList rebuilds both together with the list, and CmDraw relies on them matching
 * what is shown.
 */
#include "plot3d/stereogram_dialog.h"

#include "plot3d/core/stereogram_layout.h"
#include "plot3d/plot3_win.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kPositiveValue = 14;  // "valor positivo?"
constexpr int kSelectSomething = 15;  // "seleccione algo"
constexpr int kDescriptionChars = 999;
// At most 19 characters of an entry are read.
constexpr int kEntryBuffer = 20;

}  // namespace

DEFINE_RESPONSE_TABLE(TRDSDlg, TDlg)
    EV_COMMAND(kRdsDraw, CmDraw),
END_RESPONSE_TABLE;

namespace {

constexpr int kItemListExtent = 1000;

}  // namespace

TRDSDlg::TRDSDlg(TPlotRWin& owner) : TDlg(&owner, "RDS"), owner_(owner) {}

void TRDSDlg::SetupWindow() {
    TDlg::SetupWindow();
    // The list is filled before the settings edits are set. Those come from the owner's Settings3,
    // with depth in the owner's number format.
    SetItemFont(kRdsItemList, owner_.LabelFont);
    // Long descriptions scroll sideways across 1000 pixels.
    SetHorizontalExtent(kRdsItemList, kItemListExtent);
    FillItemList();
    const Plot3Settings& s = owner_.Settings3;
    SetItemText(kRdsDensity, std::to_string(s.stereogramDensity));
    SetItemText(kRdsStrips, std::to_string(s.stereogramStrips));
    SetItemText(kRdsDotSize, std::to_string(s.stereogramDotSize));
    SetItemText(kRdsDepth, owner_.FormatValue(s.stereogramDepth));
}

void TRDSDlg::FillItemList() {
    // One slot more than the inventory size, all -1, so even a list of every item fits.
    itemIndex_.assign(std::size_t(owner_.LastIndex() + 2), -1);
    ClearList(kRdsItemList);
    lastPosition_ = -1;
    for (int n = 0; n <= owner_.LastIndex(); ++n) {
        const int type = owner_.Item(n).Type;
        if (type != kItemExplicitSurface && type != kItemCylindrical) continue;
        // Pre-increment puts the first surface at position 0, in the same order in which AddString
        // appends its line.
        itemIndex_[std::size_t(++lastPosition_)] = std::int16_t(n);
        AddString(kRdsItemList, owner_.DescribeItem(n, kDescriptionChars));
    }
}

// Fields are checked in the order density, strips, dot size, depth, and the first failing code is
// returned. Counts must lie in 1..kStereogramMostSetting. A depth that parses but is below
// kStereogramLeastDepth gives kPositiveValue. Values read before a failure stay written in the
// outputs.
int TRDSDlg::ReadValues(std::int16_t& density, std::int16_t& strips, std::int16_t& dotSize, Real& depth) {
    const auto count = [&](int id, std::int16_t& out) {
        return owner_.EvalShortInRange(CutToBuffer(GetItemText(id), kEntryBuffer), 1, kStereogramMostSetting, out);
    };
    if (const int code = count(kRdsDensity, density)) return code;
    if (const int code = count(kRdsStrips, strips)) return code;
    if (const int code = count(kRdsDotSize, dotSize)) return code;
    if (const int code = owner_.TextToNumber(CutToBuffer(GetItemText(kRdsDepth), kEntryBuffer), depth)) return code;
    return depth < kStereogramLeastDepth ? kPositiveValue : 0;
}

void TRDSDlg::CmDraw() {
    std::int16_t density = 0, strips = 0, dotSize = 0;
    Real depth = 0;
    int code = ReadValues(density, strips, dotSize, depth);
    // With exactly one surface listed, it is selected before the choice is read, so drawing needs
    // no click.
    if (lastPosition_ == 0) SetSel(kRdsItemList, 0, true);
    const std::vector<int> chosen = GetSelIndexes(kRdsItemList);
    // A settings error is reported ahead of an empty choice.
    if (code == 0 && chosen.empty()) code = kSelectSomething;
    if (code) {
        ShowError(this, code);
        return;
    }
    Plot3Settings& s = owner_.Settings3;
    s.stereogramDensity = density;
    s.stereogramStrips = strips;
    s.stereogramDotSize = dotSize;
    s.stereogramDepth = depth;
    // Every listed flag is cleared first and only the chosen ones are set again, so deselected
    // surfaces drop out. Selections outside the listed positions are ignored.
    for (int k = 0; k <= lastPosition_; ++k) owner_.Item(itemIndex_[std::size_t(k)]).Stereogram = 0;
    for (const int k : chosen)
        if (k >= 0 && k <= lastPosition_) owner_.Item(itemIndex_[std::size_t(k)]).Stereogram = 1;
    owner_.ShowStereogram();
}

void TRDSDlg::CmCancel() {
    owner_.HideStereogram();
    HideAsClosed();
}

}  // namespace marlith
