/*
 * Lets the user pick two surfaces of the 3D window, finds or appends the intersection item for
 * them, and lists that item's curve pieces (the records chained in its SubCurves) in a modeless
 * dialog. T3DIvpDlg takes an undo copy of the chain whenever it is shown or rebound (Refresh).
 * Each deletion unlinks records from the live chain and sets changed_, so DiscardChanges can put a
 * clone of that copy back before the shared closing steps in KeepChanges. TIntSSDlg adds the
 * search and view buttons, which go through the owner's intersection plane, and it hides that
 * plane before every keep, discard or delete.
 */
#include "plot3d/surface_intersections.h"

#include <algorithm>

#include "document/core/derived_items.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"
#include "platform/window.h"
#include "plot3d/core/intersection_function.h"
#include "plot3d/plot3_win.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kMsgSelectTwo = 23;
constexpr int kCautionString = 2;          // "cuidado!"
constexpr int kDeleteAllQuestion = 169;    // "borrar todos los pvis?"
// The layer marked stale by RedrawScene; kDescriptionWidth is the width every DescribeItem call
// here asks for.
constexpr int kSceneLayer = 1;
constexpr std::size_t kDescriptionWidth = 999;
// Below this a component of a plane normal is taken for 0.
constexpr Real kNormalEpsilon = 1e-13L;

// The item types that can take part in an intersection; the surface choice lists and the menu
// enabler both filter by this.
bool IsIntersectionSurface(int type) {
    return type == kItemExplicitSurface || type == kItemParametricSurface || type == kItemImplicitSurface ||
           type == kItemPlane;
}

// Takes the record out of the chain (the head when it is first) and frees it.
void UnlinkAndFree(InitialPointChain& chain, InitialPoint* record) {
    // When the record is the head, release() detaches it first, so that reset(next) does not free
    // it; it is freed only once, by the delete below. Its Next is cleared in both branches so the
    // record stands alone when it is deleted.
    if (chain.get() == record) {
        InitialPoint* next = record->Next;
        record->Next = nullptr;
        (void)chain.release();
        chain.reset(next);
    } else {
        for (InitialPoint* r = chain.get(); r; r = r->Next)
            if (r->Next == record) {
                r->Next = record->Next;
                break;
            }
        record->Next = nullptr;
    }
    delete record;
}

// Marks the scene layer stale but asks for a repaint only when the window exists.
void RedrawScene(TPlotRWin& w) {
    w.InvalidateLayer(kSceneLayer);
    if (w.IsCreated()) w.Invalidate(false);
}

}  // namespace

// =============================================================================================
// T3DIvpDlg

T3DIvpDlg::T3DIvpDlg(TPlotRWin& owner, const std::string& templateName, int item)
    : TDlg(&owner, templateName), owner_(owner), item_(item) {}

void T3DIvpDlg::SetupWindow() {
    TDlg::SetupWindow();
    Refresh();
}

// An item index out of range leaves the undo copy empty. If this dialog opened the colour window
// and that window is still open, it is pointed back at the curve element.
void T3DIvpDlg::Refresh() {
    undo_.reset();
    if (item_ >= 0 && item_ <= owner_.LastIndex()) undo_ = CloneInitialPointChain(owner_.Item(item_).SubCurves.get());
    if (colourOpenedHere_ && owner_.ColourWindowOpen()) owner_.PickElementColour(kCurveElement);
}

void T3DIvpDlg::Rebind(int item) {
    item_ = item;
    Refresh();
}

// GetSelIndex returns -1 when nothing is selected, which yields null here.
InitialPoint* T3DIvpDlg::RecordOfRow(int row) const {
    return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)] : nullptr;
}

// rows_ is rebuilt even before the dialog is created, so that row indices and ListedCount stay
// right. A filter_ of 0 lists every record.
void T3DIvpDlg::FillList() {
    rows_.clear();
    if (IsCreated()) ClearList(kLevelListBox);
    if (item_ < 0 || item_ > owner_.LastIndex()) return;
    PlotItem& it = owner_.Item(item_);
    const bool parameterPlane = it.Type == kItemIntersection && it.Derivation > 151;
    for (InitialPoint* r = it.SubCurves.get(); r; r = r->Next) {
        if (filter_ != 0 && r->Method != filter_) continue;
        rows_.push_back(r);
        if (!IsCreated()) continue;
        std::string text;
        // The description goes through a copy, so the stored record keeps its (t, u) start.
        // Setting t and u changes the engine's parameters as a side effect. Any of the three trees
        // that is missing or fails to evaluate leaves that coordinate at 0.
        if (parameterPlane) {
            // The start is (t, u) in the surface's parameters: described by its point in space.
            InitialPoint shown;
            shown.Kind = r->Kind;
            shown.Method = r->Method;
            shown.T0 = r->T0;
            shown.End = r->End;
            owner_.engine.SetParam(ParamIndexT, r->Start.x);
            owner_.engine.SetParam(OpLetterU - OpLetterAt, r->Start.y);
            Real c[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                ExprNode* tree = it.Trees[std::size_t(k)].get();
                if (tree && owner_.engine.Evaluate(tree)) c[k] = tree->value.re;
            }
            shown.Start = Vec3(c[0], c[1], c[2]);
            text = owner_.DescribeTrajectory(shown, owner_.numberFormat.decimals);
        } else {
            text = owner_.DescribeTrajectory(*r, owner_.numberFormat.decimals);
        }
        AddString(kLevelListBox, text);
    }
    if (IsCreated() && !rows_.empty()) SetSelIndex(kLevelListBox, 0);
}

// Only clicks are handled. "Delete all" asks first and goes ahead only on IDYES, and it asks only
// when something is listed.
void T3DIvpDlg::EvControlNotify(int id, TNotify code) {
    if (code != TNotify::Clicked) return;
    switch (id) {
        case kLevelColour:
            owner_.PickElementColour(kCurveElement);
            owner_.BringColourWindowToFront();
            colourOpenedHere_ = true;
            break;
        case kLevelDeleteOne:
            if (GetSelIndex(kLevelListBox) >= 0) DeleteSelected();
            break;
        case kLevelDeleteAll:
            if (!rows_.empty() &&
                ShowMsgBox(this, res::LoadString(kCautionString), res::LoadString(kDeleteAllQuestion), 1) == IDYES)
                DeleteAll();
            break;
        default: break;
    }
}

// The list must be refilled because rows_ may still point at freed records. changed_ lets a later
// cancel restore the undo copy.
void T3DIvpDlg::AfterDeletion() {
    FillList();
    RedrawScene(owner_);
    owner_.SetModified(true);
    changed_ = true;
}

void T3DIvpDlg::DeleteSelected() {
    InitialPoint* record = RecordOfRow(GetSelIndex(kLevelListBox));
    if (!record) return;
    UnlinkAndFree(owner_.Item(item_).SubCurves, record);
    AfterDeletion();
}

// Only the listed rows are deleted, so records hidden by filter_ remain in the chain.
void T3DIvpDlg::DeleteAll() {
    if (rows_.empty()) return;
    for (InitialPoint* record : rows_) UnlinkAndFree(owner_.Item(item_).SubCurves, record);
    rows_.clear();
    AfterDeletion();
}

// Clearing changed_ here means a later DiscardChanges with no new deletions restores nothing. The
// undo copy is not retaken until the next Refresh.
void T3DIvpDlg::KeepChanges() {
    if (colourOpenedHere_) colourOpenedHere_ = false;
    RedrawScene(owner_);
    owner_.SetItemEditing(true);  // the inventory's being-edited mark cleared
    Show(TShowCmd::Hide);
    closed_ = true;
    changed_ = false;
}

// A fresh clone is assigned so the undo copy stays intact, for example when the dialog is
// cancelled again after further deletions.
void T3DIvpDlg::DiscardChanges() {
    if (changed_ && item_ >= 0 && item_ <= owner_.LastIndex()) {
        owner_.Item(item_).SubCurves = CloneInitialPointChain(undo_.get());
        changed_ = false;
    }
    KeepChanges();
}

// =============================================================================================
// TIntSSDlg

TIntSSDlg::TIntSSDlg(TPlotRWin& owner, int item) : T3DIvpDlg(owner, "INTERC", item) {}

void TIntSSDlg::SetupWindow() {
    T3DIvpDlg::SetupWindow();
    ShowState();
}

void TIntSSDlg::Rebind(int item) {
    T3DIvpDlg::Rebind(item);
    ShowState();
}

// The curve element colour is set to the item's pen colour, so the colour window edits that pen.
// The search button copies it back before searching.
void TIntSSDlg::ShowState() {
    if (item_ < 0 || item_ > owner_.LastIndex()) return;
    const PlotItem& it = owner_.Item(item_);
    if (IsCreated()) {
        SetItemText(kIntersectionFirstSurface, owner_.DescribeItem(it.Parent, int(kDescriptionWidth)));
        SetItemText(kIntersectionSecondSurface, owner_.DescribeItem(it.Parent2, int(kDescriptionWidth)));
    }
    FillList();
    owner_.elementColours.index[kCurveElement] = it.Pen.Colour;
    changed_ = false;
}

// After a search, changed_, the list refill and the redraw happen only if the boxes overlap and
// OpenIntersectionPlane reports success. "View all" opens the plane with all three flags false and
// does not touch the list.
void TIntSSDlg::EvControlNotify(int id, TNotify code) {
    if (code == TNotify::Clicked && (id == kLevelSearch || id == kLevelViewAll)) {
        if (item_ < 0 || item_ > owner_.LastIndex()) return;
        PlotItem& it = owner_.Item(item_);
        if (id == kLevelSearch) {
            it.Pen.Colour = owner_.elementColours.index[kCurveElement];
            // Nothing can lie outside the overlap of the two surfaces' boxes: no search there.
            const bool searched = !IntersectionBoxEmpty(it) && owner_.OpenIntersectionPlane(item_, true, true, true);
            if (searched) {
                changed_ = true;
                FillList();
                RedrawScene(owner_);
            }
        } else {
            owner_.OpenIntersectionPlane(item_, false, false, false);
        }
        return;
    }
    T3DIvpDlg::EvControlNotify(id, code);
}

void TIntSSDlg::KeepChanges() {
    owner_.HideIntersectionPlane();
    T3DIvpDlg::KeepChanges();
}

void TIntSSDlg::DiscardChanges() {
    owner_.HideIntersectionPlane();
    T3DIvpDlg::DiscardChanges();
}

// Each of these overrides hides the intersection plane before the shared action runs.
void TIntSSDlg::DeleteSelected() {
    owner_.HideIntersectionPlane();
    T3DIvpDlg::DeleteSelected();
}

void TIntSSDlg::DeleteAll() {
    owner_.HideIntersectionPlane();
    T3DIvpDlg::DeleteAll();
}

// =============================================================================================
// TSurfSelDlg

TSurfSelDlg::TSurfSelDlg(TPlotRWin& owner, SurfacePair& result)
    : TDlg(&owner, "EQUA317"), owner_(owner), result_(result) {}

// map_ turns a combo row into an item index; both combos hold the same rows. Defaulting the second
// combo to the last row gives two different surfaces whenever at least two are listed.
void TSurfSelDlg::SetupWindow() {
    TDlg::SetupWindow();
    map_.clear();
    for (int n = 0; n <= owner_.LastIndex(); ++n) {
        if (!IsIntersectionSurface(owner_.Item(n).Type)) continue;
        const std::string text = owner_.DescribeItem(n, int(kDescriptionWidth));
        AddString(kSurfaceChoiceFirst, text);
        AddString(kSurfaceChoiceSecond, text);
        map_.push_back(n);
    }
    if (!map_.empty()) {
        SetSelIndex(kSurfaceChoiceFirst, 0);
        SetSelIndex(kSurfaceChoiceSecond, int(map_.size()) - 1);
    }
}

// A missing selection keeps the dialog open without a message. The pair is handed to
// OrderIntersectionParents before it is stored, so result_ holds the order it leaves.
bool TSurfSelDlg::CanClose() {
    const int a = GetSelIndex(kSurfaceChoiceFirst), b = GetSelIndex(kSurfaceChoiceSecond);
    if (a < 0 || b < 0 || a >= int(map_.size()) || b >= int(map_.size())) return false;
    int first = map_[std::size_t(a)], second = map_[std::size_t(b)];
    if (first == second) {
        ShowError(this, kMsgSelectTwo);
        return false;
    }
    const int kind = IntersectionKindOfTypes(owner_.Item(first).Type, owner_.Item(second).Type);
    if (kind == 0) {
        ShowError(this, kMsgNotUnderstood);
        return false;
    }
    OrderIntersectionParents(owner_.Items(), first, second);
    result_ = SurfacePair{first, second, kind};
    return true;
}

// =============================================================================================
// The window's side

bool SurfaceIntersectionEnabled(const TPlotRWin& w) {
    // Example: two parametric surfaces give all = 2 and parametric = 2, so the command is
    // disabled; a parametric surface and a plane give all = 2 and parametric = 1, so it is
    // enabled.
    int all = 0, parametric = 0, implicit = 0;
    for (int n = 0; n <= w.LastIndex(); ++n) {
        const int type = w.Item(n).Type;
        if (!IsIntersectionSurface(type)) continue;
        ++all;
        parametric += type == kItemParametricSurface;
        implicit += type == kItemImplicitSurface;
    }
    return all > 1 && parametric < all && implicit < all;
}

bool RebuildIntersectionItem(TPlotRWin& w, int n) {
    return BuildIntersectionFunction(w.engine, w.Items(), n, w.compileOptions.RecomputingAfterLoad, kNormalEpsilon);
}

// The modal dialog is destroyed at the end of its block, before the list opens. An existing item
// of the same kind with the same parents, in either order, is reused; otherwise a new one is
// appended. A failed AddItem ends the command with nothing marked modified.
void RunSurfaceIntersection(TPlotRWin& w) {
    if (!SurfaceIntersectionEnabled(w)) return;
    SurfacePair pair;
    {
        TSurfSelDlg dialog(w, pair);
        if (dialog.Execute() != IDOK) return;
    }
    int found = -1;
    for (int n = 0; n <= w.LastIndex() && found < 0; ++n) {
        const PlotItem& it = w.Item(n);
        if (it.Type == kItemIntersection && it.Derivation == pair.kind &&
            ((it.Parent == pair.first && it.Parent2 == pair.second) ||
             (it.Parent == pair.second && it.Parent2 == pair.first)))
            found = n;
    }
    if (found < 0) {
        if (!w.AddItem(kItemIntersection, 0, 1)) return;
        found = w.LastIndex();
        PlotItem& it = w.Item(found);
        it.Parent = std::int16_t(pair.first);
        it.Parent2 = std::int16_t(pair.second);
        it.Derivation = std::int16_t(pair.kind);
        ++w.newItems.ColourCounter;
        RebuildIntersectionItem(w, found);
        w.RefreshItemLabel(found);
        w.InventoryChanged(true);
    }
    w.SetModified(true);
    w.OpenIntersectionList(found);
}

// A visible dialog is not rebound, so it keeps its item and any deletions not yet kept. A hidden
// one is rebound to n, which takes a new undo copy.
void OpenIntersectionListOf(TPlotRWin& w, TIntSSDlg*& dialog, int n) {
    if (n < 0 || n > w.LastIndex()) return;
    if (!dialog) {
        dialog = new TIntSSDlg(w, n);
        dialog->CreateModeless();
    } else if (!dialog->IsVisible()) {
        dialog->Rebind(n);
    }
    dialog->ClearClosedFlag();
    dialog->Show(TShowCmd::Show);
    dialog->BringToTop();
}

}  // namespace marlith
