#pragma once
// TCombineDlg (COMBOS, command 750): a new item made of two items of the inventory, f in the
// first list and g in the second. The buttons follow the types of the two selected items
// (document/core/combine_buttons.h): the arithmetic of two items of one type, the projection of
// one field onto another and its perpendicular part, the composition of functions and mappings
// (2D) or the cross product of fields (3D). The new item is a combination (AddCombination) and
// follows its parents from then on.

#include <cstdint>

#include "document/combo_dlg.h"

namespace marlith {

class TPlot1Win;

// Strings of the captions.
constexpr int kComposeCaptionString = 341;    // "f <-- g"
constexpr int kProjectCaptionString = 347;    // "proy"
constexpr int kPerpendicularCaptionString = 348;  // "perp"

class TCombineDlg : public T2ComboDlg {
public:
    // `kinds`: the item types of both lists, ended by a negative value.
    TCombineDlg(TPlot1Win* owner, const std::int16_t* kinds);

    void SetupControls() override;
    void EntrySelected() override { SelectionChanged(); }
    void SecondEntrySelected() override { SelectionChanged(); }
    void RefreshEntries() override;

    // The buttons 751..756: the combination of the two selected items, when the button is
    // enabled for their types.
    void CmCombine(int id);

    DECLARE_RESPONSE_TABLE(TCombineDlg);

private:
    // The types of the selected items; 0 for a list without a selection.
    int FirstType() const;
    int SecondType() const;
    // Captions of 754 and 756 and the enabled buttons for the current selection.
    void SelectionChanged();

    TPlot1Win& window_;
};

}  // namespace marlith
