#pragma once
// The drop-down list of parameter letters that several dialogs of the plot windows offer.

namespace marlith {

class TDialog;

// Empties the combo box `id` of the dialog, adds the 23 one-letter entries "A" to "W" and selects
// the entry at `index` (none when it is outside 0..22).
void FillLetterCombo(TDialog& dialog, int id, int index);

}  // namespace marlith
