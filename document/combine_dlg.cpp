/*
 * Combines the items selected in the dialog's two lists into a new item through one of six
 * buttons. SelectionChanged reads both selected types, relabels the quotient and power buttons and
 * enables each button that both types allow. It runs on each selection change, after each refresh
 * and once at setup. CmCombine repeats the same test before calling AddCombination, so a click
 * that no longer fits the selection does nothing.
 */
#include "document/combine_dlg.h"

#include "document/core/combine_buttons.h"
#include "document/inventory_ops.h"
#include "document/plot1_win.h"
#include "resources/core/command_ids.h"
#include "resources/core/resources.h"

namespace marlith {

namespace {

constexpr int kButtons[] = {kCombineSum,      kCombineDifference, kCombineProduct,
                            kCombineQuotient, kCombineCompose,    kCombinePower};

CombineCaptionTexts CaptionTexts() {
    CombineCaptionTexts t;
    // The captions are loaded from the resources again on each call.
    t.compose = res::LoadString(kComposeCaptionString);
    t.project = res::LoadString(kProjectCaptionString);
    t.perpendicular = res::LoadString(kPerpendicularCaptionString);
    return t;
}

}  // namespace

DEFINE_RESPONSE_TABLE(TCombineDlg, T2ComboDlg)
    EV_COMMAND_AND_ID(kCombineSum, CmCombine),
    EV_COMMAND_AND_ID(kCombineDifference, CmCombine),
    EV_COMMAND_AND_ID(kCombineProduct, CmCombine),
    EV_COMMAND_AND_ID(kCombineQuotient, CmCombine),
    EV_COMMAND_AND_ID(kCombineCompose, CmCombine),
    EV_COMMAND_AND_ID(kCombinePower, CmCombine),
END_RESPONSE_TABLE;

TCombineDlg::TCombineDlg(TPlot1Win* owner, const std::int16_t* kinds)
    : T2ComboDlg(owner, "COMBOS", kinds, kinds), window_(*owner) {
    listDerived = true;
    listPolynomials = true;
}

void TCombineDlg::SetupControls() {
    // The compose caption is set once with both types 0; only the quotient and power captions
    // follow the selection.
    SetItemText(kCombineCompose, CombineButtonCaption(kCombineCompose, 0, 0, ownerIs3D, CaptionTexts()));
    SelectionChanged();
}

void TCombineDlg::RefreshEntries() {
    T2ComboDlg::RefreshEntries();
    // An emptied list selects nothing and tells nobody.
    SelectionChanged();
}

int TCombineDlg::FirstType() const {
    // Type 0 also means an empty list or an index outside 0..LastIndex, and a 0 on either side
    // disables every button.
    if (FirstList().lastPosition < 0 || ItemIndex() < 0 || ItemIndex() > window_.LastIndex()) return 0;
    return window_.Item(ItemIndex()).Type;
}

int TCombineDlg::SecondType() const {
    if (SecondList().lastPosition < 0 || SecondItemIndex() < 0 || SecondItemIndex() > window_.LastIndex()) return 0;
    return window_.Item(SecondItemIndex()).Type;
}

void TCombineDlg::SelectionChanged() {
    const int f = FirstType();
    const int g = SecondType();
    const CombineCaptionTexts texts = CaptionTexts();
    for (int id : {kCombineQuotient, kCombinePower})
        SetItemText(id, CombineButtonCaption(id, f, g, ownerIs3D, texts));
    for (int id : kButtons) EnableItem(id, f != 0 && g != 0 && IsCombineButtonEnabled(id, f, g));
}

void TCombineDlg::CmCombine(int id) {
    const int f = FirstType();
    const int g = SecondType();
    if (f == 0 || g == 0 || !IsCombineButtonEnabled(id, f, g)) return;
    // A negative result means no item was added, and the focus stays in the dialog.
    if (AddCombination(window_, CombineOperation(id, f), ItemIndex(), SecondItemIndex(), WindowItemHooks(window_)) < 0)
        return;
    if (window_.IsCreated()) window_.SetFocus();
}

// The combination dialog's buttons, under the check of command numbers against the commands of every dialog.
namespace command_ids_check {
// Checked at compile time: these six numbers must not repeat any other dialog command number.
static_assert(Distinct(kDialog, Ids(kCombineSum, kCombineDifference, kCombineProduct, kCombineQuotient,
                                    kCombineCompose, kCombinePower)),
              "a dialog command number is taken twice");
}  // namespace command_ids_check

}  // namespace marlith
