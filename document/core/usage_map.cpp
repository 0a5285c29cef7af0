/*
 * Records which operation codes and parameter letters a document's formulas use, as bytes set to 1
 * in a UsageBytes map indexed by code; letter L sits at OpLetterAt + L. MarkItemUsage gathers one
 * inventory item's usage from its trees, from the letters its settings name (through a per-type
 * table of markers), from its start records, from a compiled tangent text, and from its range and
 * arrow trees. Every write goes through Mark, which drops codes outside the map, so a short map
 * simply records less.
 */
#include "document/core/usage_map.h"

#include "base/text_helpers.h"
#include "document/core/item_kinds.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"

namespace marlith {

namespace {

constexpr int kLastLetter = 26;

void Mark(int code, UsageBytes& map) {
    if (code >= 0 && std::size_t(code) < map.size()) map[std::size_t(code)] = 1;
}

}  // namespace

void MarkTreeCodes(const ExprNode* tree, UsageBytes& map) {
    // A walk with its own stack: formulas typed as long sums make deep trees.
    std::vector<const ExprNode*> pending;
    if (tree) pending.push_back(tree);
    while (!pending.empty()) {
        const ExprNode* n = pending.back();
        pending.pop_back();
        Mark(n->op, map);
        // A KwJoin node also names a letter in aux, which is marked as that letter's code.
        if (n->op == KwJoin) MarkLetterUsed(n->aux, map);
        for (const ExprNode* child : {n->left, n->right, n->third, n->fourth})
            if (child) pending.push_back(child);
    }
}

void MarkLetterUsed(int letter, UsageBytes& map) {
    // Only letters 0 to kLastLetter are marked; any other index is ignored.
    if (letter >= 0 && letter <= kLastLetter) Mark(OpLetterAt + letter, map);
}

bool IsLetterUsed(const UsageBytes& map, int letter) {
    const int code = OpLetterAt + letter;
    return letter >= 0 && letter <= kLastLetter && std::size_t(code) < map.size() && map[std::size_t(code)] != 0;
}

int CompileDocumentText(FormulaEngine& engine, const std::string& text, ExprTree& out) {
    // out is cleared first, so on any failure the caller is left with no tree.
    out.reset();
    // The square sign becomes the language's square code; a byte the code page leaves undefined
    // is not understood.
    std::string formula;
    if (!FormulaTextFromCodePage(text, formula)) return ErrNotUnderstood;
    const int code = engine.Compile(formula);
    ExprNode* tree = engine.TakeCompileResult();
    // On failure, whatever tree the engine hands back is freed and only the error code is
    // returned; 0 means success.
    if (code != 0) {
        ExprFree(tree);
        return code;
    }
    out.reset(tree);
    return 0;
}

void MarkStartRecordUsage(const InitialPoint* head, UsageBytes& map) {
    for (const InitialPoint* r = head; r; r = r->Next) {
        // Order-n records mark only their first tree, records of kinds above kFormulaStartKind
        // mark all of theirs, and other records mark none.
        if (r->Kind == kItemOdeOrderN) MarkTreeCodes(r->Trees[0].get(), map);
        if (r->Kind > kFormulaStartKind)
            for (const ExprTree& t : r->Trees) MarkTreeCodes(t.get(), map);
    }
}

namespace {

// The letters an item's settings name, for the kinds whose settings name any.
using LetterMarker = void (*)(const PlotItem& item, UsageBytes& map);

void WebSeedLetter(const PlotItem& item, UsageBytes& map) {
    if (item.Opt60 && item.SubKind > 0) MarkLetterUsed(item.SubKind, map);
}
// The letter that receives an integral curve's start value.
void StartValueLetter(const PlotItem& item, UsageBytes& map) {
    if (item.SubKind > 0) MarkLetterUsed(item.SubKind, map);
}
// Letter indexes, or the character codes of the letters in older files.
void PlaneLetters(const PlotItem& item, UsageBytes& map) {
    if (item.Count36 > 0)
        for (int v : {int(item.Count36), int(item.Count38)}) {
            // A value above OpLetterAt and up to OpLetterZ is read as a letter's code and turned
            // into its index by subtracting OpLetterAt, so OpLetterAt + 3 becomes 3.
            if (v > OpLetterAt && v <= OpLetterZ) v -= OpLetterAt;
            if (v > 0) MarkLetterUsed(v, map);
        }
}
// The letter of a direction field's arrow length.
void FieldLengthLetter(const PlotItem& item, UsageBytes& map) {
    if (item.Mode32 > 0) MarkLetterUsed(item.Mode32, map);
}

const ItemFunctionTable<LetterMarker>& LetterMarkers() {
    // The table is filled once, on the first call. For a type with no entry, Find gives a null
    // marker, and MarkItemUsage skips that step.
    static const ItemFunctionTable<LetterMarker> table = [] {
        ItemFunctionTable<LetterMarker> t;
        t.Register(kItemExplicit, &WebSeedLetter);
        t.Register(kItemIntegral, &StartValueLetter);
        t.Register(kItemPlane, &PlaneLetters);
        t.Register(kItemOdeDxDt, &FieldLengthLetter);
        t.Register(kItemOdeDyDx, &FieldLengthLetter);
        t.Register(kItemOdeSystem3D, &FieldLengthLetter);
        return t;
    }();
    return table;
}

}  // namespace

void MarkItemUsage(FormulaEngine& engine, const Inventory& inventory, int n, UsageBytes& map) {
    // An index past LastIndex or past the stored items marks nothing.
    if (n < 0 || n > inventory.LastIndex || std::size_t(n) >= inventory.Items.size()) return;
    const PlotItem& item = inventory.Items[std::size_t(n)];
    // 1. The item's own trees.
    for (const ExprTree& t : item.Trees) MarkTreeCodes(t.get(), map);
    // 2. Letters named by the item's settings.
    if (const LetterMarker mark = LetterMarkers().Find(item.Type)) mark(item, map);
    // 3. Start records (only records of the solvers' kinds carry trees).
    MarkStartRecordUsage(item.SubCurves.get(), map);
    // 4. The tangent text of a Taylor approximation of a parametric curve.
    if ((item.Type == kItemParametric || item.Type == kItemSpaceCurve) && item.Derivation == 76) {
        ExprTree t;
        // The text is compiled only for this walk, and t owns the tree until the block ends; a
        // text that does not compile adds nothing.
        if (CompileDocumentText(engine, item.Texts[3], t) == 0) MarkTreeCodes(t.get(), map);
    }
    // 5. Range and arrow expressions.
    if (IsParametricItem(item)) {
        if (item.Opt57) {
            const ExprNode* periodic = item.Trees[1].get();
            // With Opt57 set, only the third child of tree 1 is walked, and only when that tree is
            // an OpPeriodic node.
            if (periodic && periodic->op == OpPeriodic) MarkTreeCodes(periodic->third, map);
        } else {
            const std::size_t i = std::size_t(n);
            // Each per-item list is bounds-checked on its own, so a shorter list just skips its
            // tree.
            if (i < inventory.RangeFromTrees.size()) MarkTreeCodes(inventory.RangeFromTrees[i].get(), map);
            if (i < inventory.RangeToTrees.size()) MarkTreeCodes(inventory.RangeToTrees[i].get(), map);
            if (i < inventory.ArrowTrees.size()) MarkTreeCodes(inventory.ArrowTrees[i].get(), map);
        }
    }
}

void MarkShadeLetters(const ShadeList& shades, UsageBytes& map) {
    for (const ShadeRecord& s : shades) {
        if (const int l = ShadeLeftLetter(s); l > 0) MarkLetterUsed(l, map);
        if (const int r = ShadeRightLetter(s); r > 0) MarkLetterUsed(r, map);
    }
}

void SetParamsFromItem(ParamTable& params, const PlotItem& item) {
    const auto setLetter = [&params](int letter, Real value, Real low, Real high) {
        if (letter < 1 || letter > kLastLetter) return;
        const std::size_t i = std::size_t(letter);
        params.values[i].re = value;
        params.lower[i].re = low;
        params.upper[i].re = high;
    };
    const auto setPair = [&](Real code, Real low, Real high) {
        // The rounded code packs two letters: 1203 gives letter 3 the low value and letter 12 the
        // high value, both with bounds low to high. A code of 0 or less sets nothing, and a letter
        // outside 1 to 26 is skipped.
        const std::int32_t d = RoundToInt(code);
        if (d <= 0) return;
        setLetter(d % 100, low, low, high);
        setLetter(d / 100, high, low, high);
    };
    setPair(item.Values[3], item.Values[6], item.Values[7]);
    setPair(item.Values[4], item.Values[9], item.Values[10]);
}

int PackDisplayFlags(const DisplayFlags& flags) {
    int mask = 0;
    // Flag i becomes bit i, so flags 1 and 2 set give 6.
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) mask |= 1 << i;
    return mask;
}

void UnpackDisplayFlags(int mask, DisplayFlags& flags, std::int16_t& method) {
    method = 0;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        flags[i] = (mask >> i) & 1;
        // method is 1 plus the index of the first set flag among the first six, or 0 when none is
        // set: mask 6 sets flags 1 and 2 and gives method 2.
        if (i < 6 && flags[i] && method == 0) method = std::int16_t(i + 1);
    }
}

}  // namespace marlith
