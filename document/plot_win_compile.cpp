// TPlotWin: the usage map, the evaluated labels, item compilation and item descriptions.

#include <algorithm>
#include <utility>

#include "document/core/evaluated_labels.h"
#include "document/core/usage_map.h"
#include "document/plot_win.h"
#include "platform/dialog.h"
#include "shell/core/messages.h"
#include "shell/messages.h"

namespace marlith {

namespace {
// Derived kind of a point list, whose texts stay editable.
constexpr int kDerivedPointList = 99;
}  // namespace

// ---- the usage map ----

void TPlotWin::MarkTreeCodes(const ExprNode* tree) { marlith::MarkTreeCodes(tree, compileOptions.UsageMap); }

// Adds the letters item n refers to into the shared UsageMap; nothing is cleared first, so
// repeated calls only add marks.
void TPlotWin::MarkItemUsage(int n) { marlith::MarkItemUsage(engine, Items(), n, compileOptions.UsageMap); }

void TPlotWin::RebuildUsageMap() {
    // Cleared first, so letters no longer referenced by any item, label or shade drop out of the
    // map.
    std::fill(compileOptions.UsageMap.begin(), compileOptions.UsageMap.end(), std::uint8_t(0));
    for (int n = 0; n <= LastIndex(); ++n) MarkItemUsage(n);
    // Labels below kEvaluatedTextIndexBase, or whose record is not found, add nothing.
    for (const LabelList* list : {&textLabels, &evaluatedLabels})
        for (const TextLabel& label : *list)
            if (label.evaluatedText >= kEvaluatedTextIndexBase)
                if (const EvaluatedText* record = evaluatedTexts.Find(label.evaluatedText))
                    MarkEvaluatedTextUsage(engine, *record, compileOptions.UsageMap);
    MarkShadeLetters(doc.shades, compileOptions.UsageMap);
}

// Answers from the map as last marked, so it reflects edits only after they have been marked or
// the map rebuilt.
bool TPlotWin::IsLetterInUse(int letter) const { return IsLetterUsed(compileOptions.UsageMap, letter); }

void TPlotWin::SaveItemRange(int n) {
    if (n < 0 || n > LastIndex()) return;
    PlotItem& item = Item(n);
    // Only the real parts of the range are saved.
    item.SavedFrom = item.RangeFrom.re;
    item.SavedTo = item.RangeTo.re;
}

void TPlotWin::SetParamsFromItem(int n) {
    if (n >= 0 && n <= LastIndex()) marlith::SetParamsFromItem(engine.Params, Item(n));
}

int TPlotWin::GetDisplayFlagMask() const { return PackDisplayFlags(integrals.RiemannFlags); }

// The inverse of GetDisplayFlagMask; it also sets RiemannMethod from the same mask.
void TPlotWin::SetDisplayFlags(int mask) { UnpackDisplayFlags(mask, integrals.RiemannFlags, integrals.RiemannMethod); }

// ---- evaluated labels ----

void TPlotWin::EvaluateLabelText(const std::string& text, std::string& out, bool formulaFirst, int decimals) {
    marlith::EvaluateLabelText(engine, &compileOptions.UsageMap, text, out, formulaFirst, decimals);
}

// A label with a stored evaluated text is evaluated afresh on each call; any other label falls
// back to the base window's text.
std::string TPlotWin::LabelDisplayText(const TextLabel& label) {
    const EvaluatedText* record =
        label.evaluatedText >= kEvaluatedTextIndexBase ? evaluatedTexts.Find(label.evaluatedText) : nullptr;
    if (!record) return TFuncWin::LabelDisplayText(label);
    std::string text = EvaluatedLabelText(engine, &compileOptions.UsageMap, *record);
    // Longer results are cut to kLabelDisplayTextLimit characters.
    if (text.size() > kLabelDisplayTextLimit) text.resize(kLabelDisplayTextLimit);
    return text;
}

// Returns kStopKey when the drawing had already been stopped or DrawLabels reports a stop from the
// polled loop; otherwise 0.
int TPlotWin::DrawEvaluatedLabels(TSurfacePass& pass) {
    // Over a drawing that S ended, none.
    if (drawingStopped_ && *drawingStopped_) return kStopKey;
    LoopControl loop = DrawingLoop();
    const auto stop = [&loop] { return loop.Poll() == kStopKey; };
    return DrawLabels(pass, evaluatedLabels, true, false, 0, -1, stop) ? kStopKey : 0;
}

int TPlotWin::GetEvaluatedText(EvaluatedText& out, int index) {
    // Returns 1 only for an index at or above kEvaluatedTextIndexBase whose record loads with
    // status 0; any other case returns 0.
    return index >= kEvaluatedTextIndexBase && evaluatedTexts.Load(out, index) == 0 ? 1 : 0;
}

int TPlotWin::StoreEvaluatedText(const EvaluatedText& e, std::int16_t& index, bool validateOnly) {
    // In validate mode nothing is stored and index is left alone; otherwise Store may set index
    // through the reference.
    if (validateOnly) return ValidateEvaluatedText(engine, e);
    return evaluatedTexts.Store(e, index);
}

// Lists only 2D and 3D points, at most kAnchorTableSize of them. anchorIndexTable maps list rows
// to item indices, so with a curve at 0 and points at 1 and 2, row 0 is item 1 and row 1 is item
// 2.
void TPlotWin::FillAnchorList(TDialog& dialog, int listId, LabelAnchor current) {
    dialog.ClearList(listId);
    ItemDescriber describer = Describer();
    int entry = 0;
    for (int n = 0; n <= LastIndex() && entry < kAnchorTableSize; ++n) {
        const PlotItem& item = Item(n);
        if (item.Type != kItemPoint2D && item.Type != kItemPoint3D) continue;
        anchorIndexTable[std::size_t(entry)] = std::int16_t(n);
        const std::string& name = Items().ItemNames[std::size_t(n)];
        dialog.AddString(listId, name.empty() ? describer.DescribeItem(n, kDescriptionLimit, false) : name);
        // The current anchor is matched against the item index, while the selection is set by row.
        if (n == current) dialog.SetSelIndex(listId, entry);
        ++entry;
    }
}

// ---- item compilation ----

ItemCompiler TPlotWin::Compiler() { return ItemCompiler(engine, Items(), compileOptions.UsageMap, CompileSettings()); }

// Takes a snapshot of the view at call time; with centreX 1 and halfWidth 4 the compiler sees x
// from -3 to 5.
ItemCompileSettings TPlotWin::CompileSettings() {
    ItemCompileSettings s;
    s.dimension = viewState.Dimension;
    s.skipDerivatives = compileOptions.SkipDerivatives;
    s.keepsFirstTwoRanges = compileOptions.KeepsFirstTwoRanges;
    s.gridCurves = compileOptions.GridCurves;
    s.viewXLow = view.centreX - view.halfWidth;
    s.viewXHigh = view.centreX + view.halfWidth;
    s.formatValue = [this](Real v) { return FormatValue(v); };
    s.kept = &compileOptions.KeptEntryTrees;
    // The window caption is kept inside this callback's own copy when it is turned on and restored
    // when it is turned off, so both calls must go to the same copy.
    s.busy = [this, title = std::string()](bool on) mutable {
        if (on) {
            title = GetCaption();
            ShowStatusInTitle(*this, kStatusBusy);
        } else {
            SetCaption(title);
        }
    };
    return s;
}

// Each wrapper builds a new compiler, with fresh settings, on every call.
void TPlotWin::CompileItem(int n) { Compiler().CompileItem(n); }

int TPlotWin::CompileList(const std::string& text, int count, ExprTree* const* slots) {
    return Compiler().CompileList(text, count, slots);
}

void TPlotWin::CompileRangeTexts(int n) { Compiler().CompileRangeTexts(n); }

void TPlotWin::CompileArrowText(int n) { Compiler().CompileArrowText(n); }

void TPlotWin::EvaluateRangeExpressions(int n) { Compiler().EvaluateRangeExpressions(n); }

void TPlotWin::UpdateTransformedGraphRange(int n) { Compiler().UpdateTransformedGraphRange(n); }

void TPlotWin::EvaluateArrowParameter(int n) { Compiler().EvaluateArrowParameter(n); }

int TPlotWin::EvaluateSegmentEnds(int n, Vec2& first, Vec2& second) {
    return Compiler().EvaluateSegmentEnds(n, first, second);
}

ExprTree TPlotWin::BuildPlaneImplicitTree(int n, int& mode) { return Compiler().BuildPlaneImplicitTree(n, mode); }

void TPlotWin::BuildEvoluteTrees(int n) { Compiler().BuildEvoluteTrees(n); }

void TPlotWin::ComposeTrees(int n) { Compiler().ComposeTrees(n); }

void TPlotWin::NoteComplexItem(int n) { Compiler().NoteComplexItem(n); }

bool TPlotWin::ItemUsesJoin(int n) { return Compiler().ItemUsesJoin(n); }

void TPlotWin::ReplaceOpInItemTrees(int n, int a, int b) { Compiler().ReplaceOpInItemTrees(n, a, b); }

void TPlotWin::ShowFormulaText(int n, int textIndex, TDialog& dialog, int editId) {
    // An item or text index out of range leaves the dialog untouched.
    if (n < 0 || n > LastIndex() || textIndex < 0 || textIndex >= kItemTextCount) return;
    const PlotItem& item = Item(n);
    dialog.SetItemText(editId, item.Texts[std::size_t(textIndex)]);
    // Derived items show their formula but cannot be edited, except derived point lists; a
    // Derivation of 0 or below stays editable.
    if (item.Derivation > 0 && item.Derivation != kDerivedPointList) dialog.EnableItem(editId, false);
}

ExprTree TPlotWin::CompileValueList(const std::string& text) { return Compiler().CompileValueList(text); }

void TPlotWin::CompileInitialPoint(InitialPoint& record) { Compiler().CompileInitialPoint(record); }

// ---- item descriptions ----

ItemDescriber TPlotWin::Describer() {
    // Built afresh per call, so the separator, dimension and complex mode are current.
    DescriptionSettings s;
    s.separator = listSeparator;
    s.dimension = viewState.Dimension;
    s.complexWindow = engine.ComplexWindow;
    s.formatValue = [this](Real v) { return FormatValue(v); };
    return ItemDescriber(Items(), std::move(s));
}

std::string TPlotWin::DescribeItem(int n, int limit, bool absolute) {
    return Describer().DescribeItem(n, limit, absolute);
}

std::string TPlotWin::DescribeUserEquation(int n, int limit, bool absolute) {
    return Describer().DescribeUserEquation(n, limit, absolute);
}

std::string TPlotWin::DescribeDerived(int n, int limit) { return Describer().DescribeDerived(n, limit); }

}  // namespace marlith
