#pragma once
// TEditExmpDlg: the equation-entry dialog through which the user types and edits every kind of
// item (template "EQUA" and the type, the points on EQUA309, the transformation marker on
// EQUA208). It works on a private copy of the item; only when every field parses does OK write
// the copy back and report what changed through the change flags:
//   1 the geometry or a formula changed (recompile), 2 drawing settings changed (redraw the item
//   alone), 4 anything changed, 8 a segment whose end points are to be added as points.
// A refusal shows its message and keeps the dialog open with the user's input; the item stays
// as it was. Which controls each kind holds and how each is read is the field map of
// document/core/entry_fields.h and entry_dialog_fields.cpp.
//
// The colour buttons edit the window's palette elements 6 (col 1), 7 (col 2), 8 (pen colour)
// and 9 (field colour), which the dialog loads from the item when it opens and reads back on OK;
// button 210 edits the copy's grid colour.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "document/core/item_compile.h"
#include "document/core/plot_item.h"
#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

class TPlot1Win;
class TPlotWin;

// Change flags of the entry dialog.
enum EntryChange : std::int32_t {
    kEntryGeometry = 1,
    kEntryDisplay = 2,
    kEntryAnything = 4,
    kEntrySegmentPoints = 8,
};

// Command and control ids of the entry dialog that are not fields.
enum : int {
    kEntryColour2 = 206,       // "col 1"
    kEntryColour3 = 207,       // "col 2"
    kEntryPenColour = 208,     // "color"
    kEntryFieldColour = 209,   // "color" of a slope or direction field
    kEntryGridColour = 210,    // "color" of a surface's grid
    kEntryLockInterval = 271,
    kEntryPeriodic = 272,
    kEntryPolar = 276,
    kEntryHelp = 354,
};

class TEditExmpDlg : public TDlg {
public:
    // `rememberedPos` is the window's remembered position of this type's dialog; `outFlags`
    // (may be null) receives the change flags on OK.
    TEditExmpDlg(TPlotWin* window, const std::string& resourceName, int itemIndex, TPoint* rememberedPos,
                 std::int32_t* outFlags);
    ~TEditExmpDlg() override;

    void SetupWindow() override;
    // OK: reads every field of the kind in order and stops at the first refusal.
    bool CanClose() override;
    void CmCancel() override;
    // Gives the window back the colours of the elements it keeps (see TPlotWin::KeepsElementColour).
    void Destroy() override;

    // ---- commands ----
    void CmColour(int id);
    void CmLockInterval();
    void CmPeriodic();
    void CmPolar();
    void CmHelp();

    // Shows the range texts (pair A: the parts of the range text) or the numeric bounds (pair
    // B) in the range edits, keeping what the user typed in the other pair.
    void SwapRangeTexts(bool showPairA);
    // Shows or hides the end-marker rows.
    void ShowEndMarkerControls(bool show);

    // ---- state, for the window and for tests ----
    int DialogType() const { return type_; }
    const PlotItem& ItemCopy() const { return copy_; }
    bool PairAShown() const { return pairAShown_; }
    int ColourSlot() const { return colourSlot_; }
    bool OpenedColourWindow() const { return colourWindowOpened_; }
    // The trees compiled from the typed formulas by the last OK that closed the dialog, under
    // their texts, for the item's compilation (see RunEntryDialog).
    KeptTrees TakeKeptTrees() { return std::move(kept_); }

    DECLARE_RESPONSE_TABLE(TEditExmpDlg);

private:
    // Working state of one OK: the change flags found so far.
    struct ReadState {
        bool geometry = false;
        bool display = false;
        bool change = false;
    };

    // ---- set-up (entry_dialog.cpp) ----
    void LoadItemCopy();
    bool Has(int id) const { return active_.count(id) != 0; }
    void Hide(int id);
    void SetLabel(int id, const std::string& text) { SetItemText(id, text); }
    bool IsSurface() const;
    bool IsRangeTextKind() const;
    bool HasEndMarkers() const;
    int RangeTextIndex() const;

    // ---- the field map (entry_dialog_fields.cpp) ----
    void FillControls();
    void ApplyKindVisibility();
    struct KindLayouts;  // what each kind hides and relabels
    // Each returns 0 or the message code, and stops at the first refusal.
    int ReadFormulas(ReadState& s);
    int ReadNumbers(ReadState& s);
    int ReadRange(ReadState& s);
    void ReadChecksAndRadios(ReadState& s);
    void ReadColours(ReadState& s);
    void StoreItemCopy();

    // Compiles a typed formula, keeping the tree for the item's compilation: 0 or the code (17
    // for an integral where the kind refuses one).
    int CheckFormula(const std::string& text);
    int CheckFormulaList(const std::string& text, int count);
    // Reads a formula edit into text k of the copy, compiled; flags on change.
    int ReadFormula(int id, int k, ReadState& s, bool geometry = true);
    int ReadEndMarkers(ReadState& s);
    // Two numeric bounds (a number, optionally "@" and a letter, which is dropped) into low and
    // high; the upper must exceed the lower.
    int ReadNumericRange(int lowId, int highId, Real& low, Real& high, ReadState& s);
    int ReadRangeTexts(ReadState& s);
    int ReadRevolutionRange(ReadState& s);
    const PlotItem& Original() const;
    bool Derived() const { return copy_.Derivation > 0; }

    TPlotWin* window_;
    int index_;
    int type_;              // 213 while a polynomial is being set up
    int colourSlot_ = -1;
    PlotItem copy_;
    std::array<std::string, 2> pairA_;  // the range text's parts
    std::array<std::string, 2> pairB_;  // the numeric bounds
    bool pairAShown_ = false;
    bool colourWindowOpened_ = false;
    bool polynomial_ = false;
    std::array<std::uint32_t, 4> savedColours_{};  // palette colours of elements 6..9 at opening
    std::array<std::int16_t, 4> windowColours_{};  // the window's elements 6..9 before the dialog
    bool borrowedColours_ = false;
    std::int32_t* outFlags_;
    // The fields of the kind present in the template and not hidden by the kind's rules.
    std::set<int> active_;
    // Checks and radios as they were shown at opening.
    std::set<int> shownOn_;
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
    // The trees of the formulas the current OK has compiled, under their texts.
    KeptTrees kept_;
};

// One run of the entry dialog on item `item` of a window, as adding, editing and duplicating
// items run it: the inventory is marked as being edited while the dialog is open (SetItemEditing
// false, then true once it has closed). On OK, `onOk` runs with the change flags while the trees
// the dialog compiled from the typed formulas wait in the window's KeptEntryTrees, so that the
// item's compilation takes them instead of compiling the texts again; whatever it leaves is
// dropped when `onOk` returns. On any other end a new item is dropped as asked.
struct EntryDialogRun {
    int item = -1;
    // The kind whose template and remembered position the dialog uses (213 for a polynomial).
    int dialogType = 0;
    bool markEditing = true;
    // On any end but OK: the item is freed and the item count restored (a new item) ...
    bool dropOnCancel = false;
    // ... its slot reset to an empty item ...
    bool resetOnCancel = false;
    // ... and its name cleared.
    bool clearNameOnCancel = false;
    // What OK does; its result is the run's (true without it).
    std::function<bool(std::int32_t flags)> onOk;
};
// True when the dialog ended with OK and `onOk` (if any) returned true.
bool RunEntryDialog(TPlot1Win& window, const EntryDialogRun& run);

}  // namespace marlith
