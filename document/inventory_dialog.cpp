/*
 * Implements the inventory dialog of a plot window. It shows a multi-select list of the window's
 * items, with buttons whose captions and enabled states follow the selection and the window's
 * kind: mapping, 3D or log axes. FillList builds the rows together with rowMap_, which maps each
 * row to its item index because unlisted items are skipped. ReadSelection turns the selected rows
 * into rows_, and commands turn rows_ into item indexes through SelectedItems. Most handlers first
 * call Ready and then pass the work to a TInventoryCommands interface, which the last class
 * implements over a layer-1 window.
 */
#include "document/inventory_dialog.h"

#include <algorithm>

#include "base/codepage.h"
#include "base/text_helpers.h"
#include "document/core/item_kinds.h"
#include "document/core/usage_map.h"
#include "document/derived_ops.h"
#include "document/family_dialogs.h"
#include "document/inventory_ops.h"
#include "document/param_dialogs.h"
#include "document/plot0_win.h"
#include "formula/core/expr_node.h"
#include "resources/core/resources.h"
#include "shell/font_win.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Messages.
constexpr int kCannotCopy = 19;
constexpr int kBeingEdited = 111;
constexpr int kCannotSwap = 119;
// Strings.
constexpr int kTitleString = 165;     // "inventario"
constexpr int kHiddenString = 166;    // "oculto: "
constexpr int kNameCaption = 323;     // "nombre del ejemplo"
constexpr int kNamePrompt = 322;      // "longitud max"
constexpr int kBoxString = 104;       // "caja"
constexpr int kWebString = 150;       // "red"
constexpr int kActiveString = 340;    // "activo"
constexpr int kSwapString = 344;      // "intercambio"
constexpr int kFrenetString = 353;    // "Frenet"
constexpr int kLevelsString = 338;    // "niveles"
constexpr int kDeriveString = 339;    // "derivar"
constexpr int kTableString = 346;     // "tabla"
constexpr const char* kAbsoluteCaption = "| f(x) |";
// The window's font of its inventory.
constexpr int kInventoryFontSlot = 7;
// Item descriptions in lists and on the clipboard.
constexpr int kLineLimit = 1999;
// Item types.
constexpr int kExplicit = 201;
constexpr int kImplicitCurve = 204;
constexpr int kNBody = 219;
constexpr int kExplicitSurface = 301;
constexpr int kSpaceCurve = 304;
constexpr int kImplicitSurface = 305;
constexpr int kRevolution = 307;
constexpr int kSegment3D = 308;
constexpr int kPoint3D = 309;
constexpr int kIntersection = 317;
constexpr int kIntrinsic3D = 325;
constexpr int kComplexMap = 401;
// Node codes whose items have no derivative: the derivative, the integral, the sum and the
// product.
constexpr int kUnderivable[] = {170, 171, 172, 191};

// Kinds whose table the inventory's button opens (solutions have theirs in their dialogs).
bool HasTable(int type) { return KindHas(type, kTraitTabulated) && !KindHas(type, kTraitSolution); }

// Types 201..399 count as plotted kinds for the graph and equation buttons, so 401 is excluded.
bool IsPlotType(int type) { return type >= 201 && type <= 399; }

}  // namespace

DEFINE_RESPONSE_TABLE(TFnListDlg, TInventoryDlgBase)
    EV_COMMAND(kInventoryEdit, CmEdit),
    EV_COMMAND(kInventoryDelete, CmDelete),
    EV_COMMAND(kInventoryDuplicate, CmDuplicate),
    EV_COMMAND(kInventoryCopy, CmCopy),
    EV_COMMAND(kInventoryTable, CmTable),
    EV_COMMAND(kInventoryFamily, CmFamily),
    EV_COMMAND(kInventoryGraph, CmGraph),
    EV_COMMAND(kInventoryEquation, CmEquation),
    EV_COMMAND(kInventoryName, CmName),
    EV_COMMAND(kInventoryDerive, CmDerive),
    EV_COMMAND(kInventoryBox, CmBox),
    EV_COMMAND(kCmClose, CmClose),
END_RESPONSE_TABLE;

// absoluteMode_ starts equal to log_ and is toggled only when log_ is false, so in log-axes
// windows the box button always means absolute value.
TFnListDlg::TFnListDlg(TPlot0Win& owner, TInventoryCommands& commands)
    : TInventoryDlgBase(&owner, "INVENT"),
      owner_(owner),
      commands_(commands),
      mapping_(owner.windowKind.IsMappingWindow()),
      threeD_(owner.viewState.Dimension == 3),
      log_(owner.windowKind.IsLogAxesWindow),
      absoluteMode_(owner.windowKind.IsLogAxesWindow) {}

// Resets the single-curve and absolute-mode state so a reopened dialog starts in its default mode;
// FillList(0) selects item 0 when it is listed, or else the first row.
void TFnListDlg::SetupWindow() {
    TInventoryDlgBase::SetupWindow();
    RefreshTitle();
    FillList(0);
    singleCurve_ = false;
    absoluteMode_ = log_;
    RenewCaptions();
    EnableButtons();
}

// Hides rather than destroys the dialog, and marks the window modified.
void TFnListDlg::CmClose() {
    HideAsClosed();
    owner_.SetModified();
}

void TFnListDlg::RefreshTitle() {
    std::string title = res::LoadString(kTitleString);
    // Keeps the loaded title up to its first space; with no space, find gives npos and the min
    // keeps the whole string.
    title.resize(std::min(title.size(), title.find(' ')));
    SetCaption(title + " [" + NameAsWin1252(FileNamePart(owner_.DocumentName(), owner_.titleWithoutExtension)) + "]");
}

// select is an item index, not a row. A negative value leaves nothing selected, and an unlisted
// item selects row 0. Example: with rowMap_ {0,2,5}, select 5 picks row 2 and select 3 picks row
// 0.
void TFnListDlg::FillList(int select) {
    std::string hidden = res::LoadString(kHiddenString);
    hidden.resize(std::min(hidden.size(), hidden.find(':')));
    const Inventory& inv = owner_.Items();
    SetItemFont(kInventoryList, owner_.SlotFont(kInventoryFontSlot));
    ClearList(kInventoryList);
    rowMap_.clear();
    for (int i = 0; i <= inv.LastIndex; ++i) {
        const PlotItem& it = owner_.Item(i);
        std::string line;
        // A "$" marks items grouped by the family button, and a bracketed tag marks hidden ones;
        // ": " is added only when some prefix exists.
        if (inv.ItemGroup[std::size_t(i)]) line = "$";
        if (!it.Shown) line += (line.empty() ? "" : " ") + std::string("[") + hidden + "]";
        const std::string& name = inv.ItemNames[std::size_t(i)];
        if (!name.empty()) line += (line.empty() ? "" : " ") + name.substr(0, kItemNameLimit);
        if (!line.empty()) line += ": ";
        line += owner_.DescribeItem(i, kLineLimit);
        // The line is built before this test, so an unlisted item costs a description but takes no
        // row.
        if (!owner_.IsListedItem(i)) continue;
        AddString(kInventoryList, line);
        rowMap_.push_back(i);
    }
    SetSelIndex(kInventoryList, -1);
    if (select >= 0 && !rowMap_.empty()) {
        const auto row = std::find(rowMap_.begin(), rowMap_.end(), select);
        SetSel(kInventoryList, row == rowMap_.end() ? 0 : int(row - rowMap_.begin()), true);
    }
    // Re-reads the selection without notification, so absolute mode is not toggled by a refill.
    ReadSelection(false);
}

// Reserves capacity only; the map's size is unchanged.
void TFnListDlg::ResizeRowMap(int rows) { rowMap_.reserve(std::size_t(std::max(rows, 0))); }

// ---- selection ----

std::vector<int> TFnListDlg::SelectedItems() const {
    std::vector<int> items;
    for (int row : rows_)
        if (row >= 0 && std::size_t(row) < rowMap_.size()) items.push_back(rowMap_[std::size_t(row)]);
    return items;
}

// Requires k to be below the number of selected items.
const PlotItem& TFnListDlg::SelectedItem(int k) const { return owner_.Item(SelectedItems()[std::size_t(k)]); }

void TFnListDlg::ReadSelection(bool notification) {
    if (GetCount(kInventoryList) == 0) {
        rows_.clear();
        EnableButtons();
        return;
    }
    rows_ = GetSelIndexes(kInventoryList);
    // When the selection becomes empty after a single explicit curve was selected, absolute mode
    // flips, except in log windows.
    if (notification && rows_.empty() && singleCurve_ && !log_) absoluteMode_ = !absoluteMode_;
    singleCurve_ = rows_.size() == 1 && SelectedItem(0).Type == kExplicit;
    // A list with a single row counts it as selected even when it is not highlighted; singleCurve_
    // has already been judged from the real selection.
    if (GetCount(kInventoryList) == 1) rows_ = {0};
    RenewCaptions();
    EnableButtons();
}

void TFnListDlg::EvControlNotify(int id, TNotify code) {
    if (id != kInventoryList) return;
    if (code == TNotify::SelectionChanged) ReadSelection(true);
    // A double click edits only when the edit button is enabled, that is, with exactly one item
    // selected.
    if (code == TNotify::DoubleClicked && IsItemEnabled(kInventoryEdit)) CmEdit();
}

void TFnListDlg::RenewCaptions() {
    const std::size_t n = rows_.size();
    const int first = n > 0 ? SelectedItem(0).Type : 0;
    int derive = kDeriveString;
    // Two selected items make the derive button a swap; in 3D it offers Frenet for space or
    // intrinsic curves and levels for anything else.
    if (n == 2)
        derive = kSwapString;
    else if (threeD_)
        derive = first == kSpaceCurve || first == kIntrinsic3D ? kFrenetString : kLevelsString;
    SetItemText(kInventoryDerive, res::LoadString(derive));
    if (absoluteMode_)
        SetItemText(kInventoryBox, kAbsoluteCaption);
    else
        SetItemText(kInventoryBox, res::LoadString(threeD_ ? kBoxString : mapping_ ? kActiveString : kWebString));
    // An implicit surface's table button adds a gradient system instead, which matches CmTable.
    SetItemText(kInventoryTable, res::LoadString(first == kImplicitSurface ? kDeriveString : kTableString));
}

// ---- enablers ----

bool TFnListDlg::EnabledFamily() const {
    const std::size_t n = rows_.size();
    // 3D and mapping windows need exactly one item, and others at least one; several items always
    // enable the button, which then toggles grouping.
    if (threeD_ || mapping_ ? n != 1 : n < 1) return false;
    if (n > 1) return true;
    const PlotItem& it = SelectedItem(0);
    if (IsPolynomialItem(it) || (it.Type == kExplicit && it.Opt60) || it.Type == kNBody) return false;
    // Among 3xx kinds only space curves, 3D segments, 3D points and intrinsic curves allow a
    // family.
    if (it.Type > 300 && it.Type < 400)
        return it.Type == kSpaceCurve || it.Type == kSegment3D || it.Type == kPoint3D || it.Type == kIntrinsic3D;
    return true;
}

bool TFnListDlg::Enabled797() const {
    const std::size_t n = rows_.size();
    if (n == 2) return true;
    if (n != 1) return false;
    const PlotItem& it = SelectedItem(0);
    if (threeD_) {
        if (it.Type == kExplicitSurface || it.Type == kImplicitSurface) return true;
        if (it.Type == kRevolution) return it.SubKind == kImplicitCurve;
        return (it.Type == kSpaceCurve || it.Type == kIntrinsic3D) && it.Derivation == 0;
    }
    // In the plane, only types 201..204 and complex maps are derivable, and only when their tree
    // (tree 0 for a complex map, tree 1 otherwise) contains none of the underivable node codes.
    if (!(it.Type >= kExplicit && it.Type <= kImplicitCurve) && it.Type != kComplexMap) return false;
    const ExprNode* tree = it.Trees[it.Type == kComplexMap ? 0 : 1].get();
    return std::none_of(std::begin(kUnderivable), std::end(kUnderivable),
                        [tree](int code) { return ExprContainsOp(tree, code); });
}

bool TFnListDlg::Enabled798() const {
    const std::vector<int> items = SelectedItems();
    const std::size_t n = items.size();
    for (int i : items)
        if (owner_.Item(i).IsFamily) return false;
    const auto singleCurve = [&](bool refuseAbsolute) {
        if (n != 1) return false;
        const PlotItem& it = owner_.Item(items[0]);
        return it.Type == kExplicit && !(refuseAbsolute && it.Derivation == kAbsoluteValueDerivation);
    };
    if (mapping_) {
        if (absoluteMode_) return singleCurve(true);
        // Nothing to pass on while nothing is selected.
        return n == 1 || (n > 1 && std::none_of(items.begin(), items.end(),
                                                [this](int i) { return owner_.Item(i).Type > 400; }));
    }
    if (threeD_) return n == 1;
    // Outside mapping and 3D windows a single explicit curve is needed, and one already built as
    // an absolute value is refused only in absolute mode.
    return singleCurve(absoluteMode_);
}

void TFnListDlg::EnableButtons() {
    const std::vector<int> items = SelectedItems();
    const std::size_t n = items.size();
    const bool one = n == 1;
    const int type = one ? owner_.Item(items[0]).Type : 0;
    const auto any = [&](auto test) {
        return std::any_of(items.begin(), items.end(), [&](int i) { return test(owner_.Item(i).Type); });
    };
    EnableItem(kInventoryEdit, one);
    // Any selected n-body item blocks deletion, and a single n-body item also blocks duplicate,
    // copy and name.
    EnableItem(kInventoryDelete, n >= 1 && !any([](int t) { return t == kNBody; }));
    EnableItem(kInventoryDuplicate, one && type != kNBody);
    EnableItem(kInventoryCopy, one && type != kNBody);
    EnableItem(kInventoryTable, one && (HasTable(type) || type == kImplicitSurface));
    EnableItem(kInventoryFamily, EnabledFamily());
    EnableItem(kInventoryGraph, any([](int t) { return IsPlotType(t); }));
    EnableItem(kInventoryEquation, any([](int t) { return IsPlotType(t) && t != kNBody; }));
    // With nothing selected the name button stays enabled, because it then toggles the title's
    // extension.
    EnableItem(kInventoryName, n == 0 || (one && type != kNBody));
    EnableItem(kInventoryDerive, Enabled797());
    EnableItem(kInventoryBox, Enabled798());
}

// ---- buttons ----

bool TFnListDlg::Ready() {
    // Refuses while a nested editor holds the editing mark or while the window takes definition
    // points with the mouse.
    if (!editing && owner_.mouseMode != kMouseModeDefinitionPoints) return true;
    ShowError(this, kBeingEdited);
    return false;
}

void TFnListDlg::CmEdit() {
    if (!Ready() || rows_.size() != 1) return;
    const int row = rows_[0];
    const int n = SelectedItems()[0];
    const int type = owner_.Item(n).Type;
    const bool polynomial = type != kIntersection && type != kNBody && owner_.IsPolynomialItem(n);
    editing = true;
    if (type == kIntersection)
        commands_.OpenIntersectionList(n);
    else if (type == kNBody)
        commands_.EditEntry(n);
    else
        commands_.EditItem(n, false);
    // A polynomial is edited with the mouse: its editor clears the mark when it ends.
    if (!polynomial) editing = false;
    // Reselects the edited row and re-reads it; the selection is not empty, so absolute mode is
    // not toggled.
    SetSelIndex(kInventoryList, -1);
    SetSel(kInventoryList, row, true);
    ReadSelection(true);
}

void TFnListDlg::CmDelete() {
    if (!Ready() || rows_.empty()) return;
    commands_.DeleteItems(SelectedItems());
    commands_.ItemsDeleted();
    // The old rows no longer match the items, so the selection is dropped.
    rows_.clear();
    EnableButtons();
}

void TFnListDlg::CmDuplicate() {
    if (!Ready()) return;
    if (!owner_.HasInventoryRoom(true)) return;
    if (rows_.size() != 1) return;
    const int n = SelectedItems()[0];
    if (owner_.IsPolynomialItem(n)) {
        ShowError(this, kCannotCopy);
        return;
    }
    // When the copied item uses the all-letters dialog's letter while parameters are evaluated,
    // the copy is made with that letter's present value.
    if (commands_.FreezesParameterOnCopy(n))
        commands_.DuplicateWithParams(n);
    else
        commands_.DuplicateEntry(n);
}

void TFnListDlg::CmCopy() {
    // Copies only the first selected item's description; this changes nothing, so Ready is not
    // consulted.
    if (rows_.empty()) return;
    PutClipboardText(owner_, owner_.DescribeItem(SelectedItems()[0], kLineLimit));
}

void TFnListDlg::CmTable() {
    if (!Ready() || rows_.size() != 1) return;
    const int n = SelectedItems()[0];
    if (owner_.Item(n).Type == kImplicitSurface)
        commands_.AddGradientSystem(n);
    else
        commands_.ShowTable(n);
}

void TFnListDlg::CmFamily() {
    if (!Ready() || rows_.empty()) return;
    const std::vector<int> items = SelectedItems();
    if (items.size() == 1) {
        // The editing mark blocks other commands while the family dialog runs.
        editing = true;
        commands_.OpenFamilyDialog(items[0]);
        editing = false;
        return;
    }
    std::vector<std::uint8_t>& group = owner_.Items().ItemGroup;
    for (int i : items) group[std::size_t(i)] = !group[std::size_t(i)];
    // Only entries up to LastIndex are counted, and a group of one is dissolved. Example: with
    // groups {1,1,1,0}, toggling items 0 and 1 leaves {0,0,1,0}, which has one member, so all
    // entries are cleared.
    const int members = int(std::count_if(group.begin(), group.begin() + owner_.LastIndex() + 1,
                                          [](std::uint8_t g) { return g != 0; }));
    if (members == 1) std::fill(group.begin(), group.end(), std::uint8_t(0));
    FillList(-1);
    owner_.SetModified();
}

void TFnListDlg::CmGraph() {
    if (!Ready()) return;
    for (int i : SelectedItems()) owner_.Item(i).Shown = !owner_.Item(i).Shown;
    // The list is refilled to update the hidden tags.
    FillList(-1);
    commands_.RepaintPlot();
}

void TFnListDlg::CmEquation() {
    if (!Ready()) return;
    for (int i : SelectedItems())
        if (std::size_t(i) < owner_.equationLabels.size()) {
            TextLabel& label = owner_.equationLabels[std::size_t(i)];
            label.inUse = !label.inUse;
        }
    owner_.SetModified();
    owner_.InvalidatePlot();
}

void TFnListDlg::CmName() {
    if (!Ready()) return;
    if (rows_.empty() || GetCount(kInventoryList) == 0) {
        // With nothing selected, or an empty list, the button toggles whether the title shows the
        // file extension.
        owner_.titleWithoutExtension = !owner_.titleWithoutExtension;
        owner_.SetTitle(false);
        return;
    }
    if (rows_.size() != 1) return;
    const int n = SelectedItems()[0];
    const std::string stored = owner_.Items().ItemNames[std::size_t(n)];
    std::string name = stored.substr(0, kItemNameLimit);
    const std::string prompt = res::LoadString(kNamePrompt) + ": " + std::to_string(kItemNameLimit);
    editing = true;
    // The input buffer holds kItemNameLimit plus two characters.
    TInpDlg input(this, res::LoadString(kNameCaption), prompt, name, int(kItemNameLimit) + 2);
    const bool ok = input.Execute() == IDOK;
    editing = false;
    // A cancelled dialog or an unchanged name leaves everything as it was.
    if (!ok || name == stored) return;
    owner_.Items().SetItemName(n, name);
    owner_.SetModified();
    owner_.RecalcDerived(n);
    // Refills the list with the renamed item selected.
    FillList(n);
}

void TFnListDlg::CmDerive() {
    if (!Ready()) return;
    const std::vector<int> items = SelectedItems();
    if (items.size() == 2) {
        // The window is marked changed only when the swap succeeds; otherwise a message is shown.
        if (commands_.SwapItems(items[0], items[1])) {
            owner_.InventoryChanged(true);
            owner_.SetModified();
        } else {
            ShowError(this, kCannotSwap);
        }
        return;
    }
    if (items.size() != 1) return;
    const int n = items[0];
    const int type = owner_.Item(n).Type;
    if (threeD_) {
        if (type == kSpaceCurve || type == kIntrinsic3D)
            commands_.AddFrenetIndicatrices(n);
        else
            commands_.OpenLevelDialog(n);
    } else if (type == kImplicitCurve) {
        commands_.AddGradientSystem(n);
    } else {
        commands_.AddDerivative(n);
    }
}

void TFnListDlg::CmBox() {
    if (!Ready()) return;
    const std::vector<int> items = SelectedItems();
    if (threeD_) {
        if (!items.empty()) commands_.EditItemBox(items[0]);
    } else if (absoluteMode_) {
        if (!items.empty()) commands_.AddAbsoluteValue(items[0]);
    } else if (mapping_) {
        if (items.empty()) return;
        // A single item of type above 400 is passed with a count of 0; any other selection passes
        // its own size.
        const bool single = items.size() == 1 && owner_.Item(items[0]).Type > 400;
        commands_.SelectMapItems(single ? 0 : int(items.size()), items);
    } else if (!log_ && !items.empty()) {
        editing = true;
        commands_.OpenWebDialog(items[0]);
        editing = false;
    }
}

// ---- the dialog over the window's own operations ----

namespace {

// The inventory operations as a plot window of layer 1 and up carries them out.
class TWindowInventoryCommands : public TInventoryCommands {
public:
    explicit TWindowInventoryCommands(TPlot1Win& w) : w_(w), hooks_(WindowItemHooks(w)) {}

    bool EditItem(int n, bool isNew) override { return marlith::EditItem(w_, n, isNew, Hooks()); }
    void EditEntry(int n) override { w_.EditEntry(n); }
    void OpenIntersectionList(int n) override { w_.OpenIntersectionList(n); }
    // When the active mapping item went, the mapping selection is told there is none.
    void DeleteItems(const std::vector<int>& items) override {
        // DeleteItems returns true when the active mapping item was among those removed.
        if (marlith::DeleteItems(w_, items)) w_.SelectMapItems(-1, {});
    }
    void ItemsDeleted() override { w_.ItemsDeleted(); }
    bool SwapItems(int a, int b) override { return w_.SwapItems(a, b); }
    void DuplicateEntry(int n) override { marlith::DuplicateEntry(w_, n, Hooks()); }
    void DuplicateWithParams(int n) override {
        if (const TSlideDlg* d = AllLettersDialog()) marlith::DuplicateWithParams(w_, n, d->Letter(), Hooks());
    }
    // With parameters evaluated and the all-letters dialog up, a copy of an item that uses its
    // letter keeps the letter's present value.
    bool FreezesParameterOnCopy(int n) override {
        const TSlideDlg* d = AllLettersDialog();
        if (!w_.windowOptions.EvaluateParameters || !d || n < 0 || n > w_.LastIndex()) return false;
        UsageBytes used(kUsageMapBytes, 0);
        MarkItemUsage(w_.engine, w_.Items(), n, used);
        return IsLetterUsed(used, d->Letter());
    }
    void ShowTable(int n) override { w_.ShowTable(n); }
    void AddDerivative(int n) override { w_.AddDerivative(n); }
    void AddGradientSystem(int n) override { marlith::AddGradientSystem(w_, n, Hooks()); }
    void AddFrenetIndicatrices(int n) override { marlith::AddFrenetIndicatrices(w_, n, Hooks()); }
    void AddAbsoluteValue(int n) override { marlith::AddAbsoluteValue(w_, n, Hooks()); }
    void OpenLevelDialog(int n) override { w_.OpenLevelDialog(n); }
    void EditItemBox(int n) override { w_.EditItemBox(n); }
    void SelectMapItems(int count, const std::vector<int>& items) override { w_.SelectMapItems(count, items); }
    void OpenFamilyDialog(int n) override { marlith::OpenFamilyDialog(w_, n); }
    void OpenWebDialog(int n) override { marlith::OpenWebDialog(w_, n); }
    void RepaintPlot() override { w_.RepaintPlot(); }

private:
    const ItemHooks& Hooks() {
        // The point size is refreshed from the window options on each use, so hooks always carry
        // the current value.
        hooks_.pointSize = w_.windowOptions.PointSize;
        return hooks_;
    }
    const TSlideDlg* AllLettersDialog() const {
        const TSlideDlg* d = w_.ParamDialog(kAllLettersDialog);
        // The dialog counts only when it is created, visible and not flagged closed.
        return d && d->IsCreated() && d->IsVisible() && !d->IsClosedFlag() ? d : nullptr;
    }

    TPlot1Win& w_;
    ItemHooks hooks_;
};

// The commands come first so that they exist before the dialog that refers to them.
class TWindowInventoryDlg : private TWindowInventoryCommands, public TFnListDlg {
public:
    // TFnListDlg keeps a reference to this object's own commands part, so both parts live and die
    // together.
    explicit TWindowInventoryDlg(TPlot1Win& w) : TWindowInventoryCommands(w), TFnListDlg(w, *this) {}
};

}  // namespace

TInventoryDlgBase* MakeInventoryDialog(TPlot1Win& window) { return new TWindowInventoryDlg(window); }

}  // namespace marlith
