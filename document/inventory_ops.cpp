/*
 * Implements the item operations behind the inventory dialog and the window's tools. EditItem runs
 * an item's entry dialog whose OK callback, FinishItemEdit, recompiles the item, recomputes what
 * derives from it, redraws it through ItemHooks and refreshes its label, the usage map and the
 * inventory. DuplicateEntry appends a copy with AppendCopy and takes it back with RemoveNewest
 * when the dialog does not keep it. The Add functions for derived items first check for free
 * places, build through WindowDerivedBuilder, and pass the first new index to ShowMade, which
 * labels, marks and shows every item from there to the last index.
 */
#include "document/inventory_ops.h"

#include "document/core/derived_items.h"
#include "document/core/entry_fields.h"
#include "document/core/point_bulk.h"
#include "document/derived_ops.h"
#include "document/entry_dialog.h"
#include "document/plot11_win.h"
#include "document/plot1_win.h"
#include "platform/dialog.h"
#include "shell/font_win.h"
#include "shell/messages.h"
#include "shell/protection.h"

namespace marlith {

namespace {

// Change flags of the entry dialog.
constexpr std::int32_t kChangedGeometry = 1;
constexpr std::int32_t kChangedDisplay = 2;
constexpr int kSceneLayer = 1;
constexpr int kDisplayLayer = 0;

// Removes the newest item (just appended) with its label.
void RemoveNewest(TPlot0Win& w, int n) {
    // Removal works only by lowering LastIndex, so only the newest item can go; for any other n
    // nothing changes.
    if (n != w.LastIndex()) return;
    // The last label is dropped only when it belongs to n, so another item's label is never
    // removed.
    if (!w.equationLabels.empty() && w.equationLabels.back().index == n) w.equationLabels.pop_back();
    FreePlotItem(w.Item(n));
    w.Item(n) = PlotItem{};
    w.Items().ItemNames[std::size_t(n)].clear();
    w.Items().ItemGroup[std::size_t(n)] = 0;
    --w.Items().LastIndex;
}

// Appends a deep copy of item a with its label and name; the new index, or -1 without room.
int AppendCopy(TPlot0Win& w, int a) {
    // Room is checked before LastIndex grows, so a full inventory is left unchanged and -1 is
    // returned.
    if (!w.HasInventoryRoom(true)) return -1;
    // The new index is one past the old last one: with items 0..6 the copy becomes item 7.
    const int n = ++w.Items().LastIndex;
    ClonePlotItem(w.Item(n), w.Item(a), true);
    w.Items().SetItemName(n, w.Items().ItemNames[std::size_t(a)]);
    w.AddItemLabel();
    return n;
}

// A 3D window recomputes and redraws the item through itemEdited; other windows draw it straight
// into the scene; with the needed hook empty nothing is drawn.
void Show(TPlot0Win& w, int n, const ItemHooks& hooks) {
    if (w.viewState.Dimension == 3) {
        if (hooks.itemEdited) hooks.itemEdited(n, true);
    } else if (hooks.drawNewItem) {
        hooks.drawNewItem(n);
    }
}

}  // namespace

// The lambdas hold the window by reference, so the hooks must not outlive it; trajectoryItems and
// recalcDerived stay empty unless the window is a TPlot11Win.
ItemHooks WindowItemHooks(TPlot1Win& w) {
    ItemHooks h;
    h.drawNewItem = [&w](int n) { w.DrawNewItem(n); };
    h.itemEdited = [&w](int n, bool redraw) { w.ItemEdited(n, redraw); };
    h.enterPolynomialEdit = [&w](int n) { w.EnterPolynomialEdit(n); };
    h.selectMapItem = [&w](int n) { w.SelectMapItems(0, {n}); };
    if (auto* solutions = dynamic_cast<TPlot11Win*>(&w)) {
        h.trajectoryItems = [solutions](int n) { return solutions->RebuildTrajectoryItem(n); };
        h.recalcDerived = [solutions](int n) { solutions->RecalcDerived(n); };
    }
    h.pointSize = w.windowOptions.PointSize;
    return h;
}

namespace {

// What OK in an item's entry dialog does to the item and the window (EditItem).
// `type` and `hollow` are the item's as the dialog opened.
bool FinishItemEdit(TPlot1Win& w, int n, bool isNew, const ItemHooks& hooks, int type, std::uint8_t hollow,
                    std::int32_t flags) {
    // An existing item whose dialog reports no change returns false without marking the window
    // modified; a new item goes on even with flags 0.
    if (flags == 0 && !isNew) return false;
    w.SetModified(true);
    PlotItem& it = w.Item(n);
    // An ODE item whose Mode32 is a parameter letter 1..26 sets that parameter to a tenth of
    // FieldLength, e.g. 25 gives 2.5.
    if ((type == kItemOdeDxDt || type == kItemOdeDyDx || type == kItemOdeSystem3D) && it.Mode32 >= 1 &&
        it.Mode32 <= 26)
        w.SetParam(it.Mode32, it.FieldLength * Real(0.1));
    // The type is set to SubKind only while DescribeItem runs, so the text describes the
    // underlying item; it is cut to kItemTextLimit and stored in both Texts[4] and Texts[6].
    if (type == kItemRevolution) {
        it.RangeFrom = Complex(0, 0);
        it.RangeTo = Complex(1, 1);
        it.Type = it.SubKind;
        std::string text = w.DescribeItem(n);
        it.Type = kItemRevolution;
        if (text.size() > kItemTextLimit) text.resize(kItemTextLimit);
        it.Texts[4] = text;
        it.Texts[6] = text;
    }
    w.NoteComplexItem(n);
    // A geometry change drops the sub curves and recompiles, except for point lists and planes
    // with a derivation, which are not compiled here.
    if ((flags & kChangedGeometry) && type != kItemPointList && !(type == kItemPlane && it.Derivation > 0)) {
        FreeItemSubCurves(it);
        w.InvalidateDependents();
        w.CompileItem(n);
    }
    // The window's own update is preferred; without it the derived items are rebuilt here with the
    // trajectory hook, which may itself be empty.
    if (hooks.recalcDerived)
        hooks.recalcDerived(n);
    else
        RecalcDerivedItems(w, n, hooks.trajectoryItems);
    w.RefreshItemLabel(n);
    if (type == kItemRevolution) w.SetParamsFromItem(n);
    // A surface whose hollow flag differs from the one captured as the dialog opened counts as a
    // display change, which steers the redraw below.
    if (IsSurfaceItem(w.Item(n), true)) {
        w.UpdateHollowFlags(n);
        if (w.Item(n).Hollow != hollow) flags |= kChangedDisplay;
    }

    // For types above 300 the 3D recomputation redraws when the item is new, or in 3D when flags
    // is neither 0 nor display-only: flags 2 recomputes without redraw, flags 3 redraws.
    if (isNew || type > 300) {
        if (type > 300 && hooks.itemEdited)
            hooks.itemEdited(n, isNew || (w.viewState.Dimension > 2 && flags != 0 && flags != kChangedDisplay));
    }
    // A new item or a display-only change of a 201..299 item is drawn directly; any other change
    // repaints layers 1 and 0 between the kind's before and after steps.
    if (isNew || (type > 200 && type < 300)) {
        if (isNew || flags == kChangedDisplay) {
            if (hooks.drawNewItem) hooks.drawNewItem(n);
        } else {
            w.BeforeKindRedraw(type);
            w.InvalidateLayer(kSceneLayer);
            w.InvalidateLayer(kDisplayLayer);
            if (w.IsCreated()) w.Invalidate(false);
            w.AfterKindRedraw(type);
        }
    }
    // The builder returns the first new end point or a negative index; each item from there to the
    // last is labelled and drawn.
    if (type == kItemSegment && w.Item(n).Opt59) {
        DerivedBuilder builder = WindowDerivedBuilder(w);
        const int first = builder.AddSegmentEndPoints(n, hooks.pointSize);
        if (first >= 0)
            for (int k = first; k <= w.LastIndex(); ++k) {
                w.AddItemLabel();
                if (hooks.drawNewItem) hooks.drawNewItem(k);
            }
        else
            ShowError(DialogOwner(w), kNoRoomMessage);  // both or none: the request stays
    }
    // Types above 400 become the mapping window's shown item.
    if (type > 400 && hooks.selectMapItem) hooks.selectMapItem(n);
    w.RebuildUsageMap();
    w.InventoryChanged(false);
    return true;
}

}  // namespace

bool EditItem(TPlot1Win& w, int n, bool isNew, const ItemHooks& hooks) {
    if (n < 0 || n > w.LastIndex()) return false;
    // A polynomial item gets no dialog: its second tree is dropped and the auxiliary trees rebuilt
    // before the editor starts, and true is returned at once.
    if (w.IsPolynomialItem(n)) {
        // Its curve is the template over the nine coefficients the editor fits; the editor ends
        // the editing.
        w.Item(n).Trees[1].reset();
        w.Compiler().BuildAuxiliaryTrees(n);
        w.SetItemEditing(false);
        if (hooks.enterPolynomialEdit) hooks.enterPolynomialEdit(n);
        if (w.IsCreated()) w.SetFocus();
        return true;
    }
    // Type and hollow flag are captured before the dialog so FinishItemEdit compares against the
    // item as it opened; hooks is captured by reference and must outlive any call of onOk.
    const int type = w.Item(n).Type;
    const std::uint8_t hollow = w.Item(n).Hollow;
    EntryDialogRun run;
    run.item = n;
    run.dialogType = type;
    run.onOk = [&w, n, isNew, &hooks, type, hollow](std::int32_t flags) {
        return FinishItemEdit(w, n, isNew, hooks, type, hollow, flags);
    };
    return RunEntryDialog(w, run);
}

bool DuplicateEntry(TPlot1Win& w, int a, const ItemHooks& hooks) {
    if (a < 0 || a > w.LastIndex()) return false;
    const int n = AppendCopy(w, a);
    if (n < 0) return false;
    // When EditItem returns false the appended copy is removed again, so a cancelled duplicate
    // leaves the inventory as before.
    if (EditItem(w, n, true, hooks)) return true;
    RemoveNewest(w, n);
    return false;
}

int DuplicateWithParams(TPlot0Win& w, int a, int letter, const ItemHooks& hooks) {
    if (a < 0 || a > w.LastIndex() || !w.HasInventoryRoom(true)) return -1;
    DerivedBuilder builder = WindowDerivedBuilder(w);
    // The copy freezes the parameter at the value GetParam gives now; a negative index from the
    // builder is passed on as -1.
    const int n = builder.AddFrozenCopy(a, letter, w.GetParam(letter));
    if (n < 0) return -1;
    w.AddItemLabel();
    w.InventoryChanged(true);
    return n;
}

int AddItemCopy(TPlot0Win& w, const PlotItem& templ, const ItemHooks& hooks) {
    if (!w.HasInventoryRoom(false)) return -1;
    const int n = ++w.Items().LastIndex;
    ClonePlotItem(w.Item(n), templ, true);
    // The copy's name and group are cleared, so it never inherits them from the template.
    w.Items().ItemNames[std::size_t(n)].clear();
    w.Items().ItemGroup[std::size_t(n)] = 0;
    w.CompileItem(n);
    w.AddItemLabel();
    w.Item(n).Shown = 1;
    Show(w, n, hooks);
    return n;
}

int AddPointsFromText(TPlot0Win& w, PlotItem& templ, const std::string& text, const ItemHooks& hooks) {
    // AddPastedPoints calls the first lambda once per point and stops when the second reports the
    // inventory full; the change is reported whatever the result.
    const int result = AddPastedPoints(
        text, w.viewState.Dimension, templ, [&] { AddItemCopy(w, templ, hooks); },
        [&] { return !w.HasInventoryRoom(false); });
    w.InventoryChanged(true);
    return result;
}

int AddPointsFromClipboard(TPlot0Win& w, PlotItem& templ, const ItemHooks& hooks) {
    std::string text;
    // A failed clipboard read or an empty text returns 0 without touching the inventory or
    // reporting a change.
    if (GetClipboardText(w, text) != 0 || text.empty()) return 0;
    return AddPointsFromText(w, templ, text, hooks);
}

int AddPointsForIndexRange(TPlot0Win& w, PlotItem& templ, const ItemHooks& hooks) {
    const int result = AddIndexRangePoints(
        w.engine, w.viewState.Dimension, templ, [&] { AddItemCopy(w, templ, hooks); },
        [&] { return !w.HasInventoryRoom(false); });
    // A coordinate's compile code leaves the change unreported; 0 and a full inventory report it.
    if (result == 0 || result == kBulkInventoryFull) w.InventoryChanged(true);
    return result;
}

// ---- derived items ----

namespace {

// Labels, usage marks and drawing of the items first..last just made; -1 passes through.
int ShowMade(TPlot0Win& w, int first, const ItemHooks& hooks) {
    // Every index from first to the last one is treated as new: with first 10 and last 12, three
    // items are labelled, marked and shown.
    if (first < 0) return -1;
    for (int k = first; k <= w.LastIndex(); ++k) {
        w.AddItemLabel();
        w.MarkItemUsage(k);
        Show(w, k, hooks);
    }
    w.InventoryChanged(true);
    w.SetModified(true);
    if (w.IsCreated()) w.SetFocus();
    return first;
}

// The items first..last take the window's next colour and pen width, as typed items do, and the
// colour counter advances.
int InNextColour(TPlot0Win& w, int first) {
    if (first < 0) return -1;
    // A fixed colour of 0 or more wins; otherwise the counter picks one of ten default slots, e.g.
    // counter 13 gives slot 3.
    const std::int16_t colour = w.newItems.FixedItemColour >= 0 ? w.newItems.FixedItemColour
                                                                : w.DefaultItemColour(w.newItems.ColourCounter % 10);
    for (int k = first; k <= w.LastIndex(); ++k) {
        w.Item(k).Pen.Colour = colour;
        w.Item(k).Pen.Width = w.newItems.DefaultPenWidth;
    }
    ++w.newItems.ColourCounter;
    return first;
}

bool Room(TPlot0Win& w, int places) {
    // Free places are MaxIndex minus LastIndex: with 99 and 97 there are two, so a request for
    // three shows the message and fails.
    if (w.MaxIndex() - w.LastIndex() >= places) return true;
    ShowError(DialogOwner(w), kNoRoomMessage);
    return false;
}

}  // namespace

int AddAbsoluteValue(TPlot0Win& w, int i, const ItemHooks& hooks) {
    if (!Room(w, 1)) return -1;
    return ShowMade(w, WindowDerivedBuilder(w).AddAbsoluteValue(i), hooks);
}

int AddGradientSystem(TPlot0Win& w, int i, const ItemHooks& hooks) {
    if (!Room(w, 1)) return -1;
    return ShowMade(w, WindowDerivedBuilder(w).AddGradientSystem(i), hooks);
}

int AddCurveTaylorApproximation(TPlot0Win& w, int n, const std::string& centre, const ItemHooks& hooks) {
    if (!Room(w, 1)) return -1;
    return ShowMade(w, WindowDerivedBuilder(w).AddCurveTaylorApproximation(n, centre), hooks);
}

int AddTangentPlane(TPlot0Win& w, int n, const std::string& text, const Vec3& point, const ItemHooks& hooks) {
    if (!Room(w, 1)) return -1;
    // The colour is taken before InNextColour advances the counter, so it matches the slot
    // InNextColour uses when no fixed colour is set.
    const int colour = w.DefaultItemColour(w.newItems.ColourCounter % 10);
    return ShowMade(w, InNextColour(w, WindowDerivedBuilder(w).AddTangentPlane(n, text, point, colour)), hooks);
}

int AddTangentLines(TPlot0Win& w, int n, const std::string& text, const Vec3& point, const ItemHooks& hooks) {
    if (!Room(w, 1)) return -1;
    return ShowMade(w, InNextColour(w, WindowDerivedBuilder(w).AddTangentLines(n, text, point)), hooks);
}

int AddFrenetIndicatrices(TPlot0Win& w, int i, const ItemHooks& hooks) {
    if (!Room(w, 3)) return -1;
    return ShowMade(w, WindowDerivedBuilder(w).AddFrenetIndicatrices(i), hooks);
}

int AddCombination(TPlot0Win& w, int op, int f, int g, const ItemHooks& hooks) {
    if (!Room(w, 1)) return -1;
    const int n = ShowMade(w, WindowDerivedBuilder(w).AddCombination(op, f, g), hooks);
    // In 3D the combination's box is kept as its saved box.
    if (n >= 0 && w.viewState.Dimension == 3) {
        w.Item(n).SavedBoxMin = w.Item(n).BoxMin;
        w.Item(n).SavedBoxMax = w.Item(n).BoxMax;
    }
    return n;
}

int AddTaylorApproximation(TPlot0Win& w, int n, int degree, const std::string& centre, const ItemHooks& hooks) {
    if (!Room(w, 1)) return -1;
    int message = 0;
    const int k = WindowDerivedBuilder(w).AddTaylorApproximation(n, degree, centre, message);
    // The builder's message is shown only when it set one; ShowMade passes the -1 through.
    if (k < 0 && message != 0) ShowError(DialogOwner(w), message);
    return ShowMade(w, k, hooks);
}

int AddMarkedPoint(TPlot0Win& w, int n, const std::string& text, const ItemHooks& hooks) {
    if (!Room(w, 1)) return -1;
    const int k = WindowDerivedBuilder(w).AddMarkedPoint(n, text, hooks.pointSize);
    // Any failure of the builder is shown as the same message.
    if (k < 0) ShowError(DialogOwner(w), kMsgNotUnderstood);
    return ShowMade(w, k, hooks);
}

int AddBuiltItems(TPlot0Win& w, int places, const std::function<int(DerivedBuilder&)>& build, const ItemHooks& hooks) {
    if (!Room(w, places)) return -1;
    DerivedBuilder builder = WindowDerivedBuilder(w);
    return ShowMade(w, build(builder), hooks);
}

}  // namespace marlith
