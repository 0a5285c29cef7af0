/*
 * Fills a dialog's combo box with the 23 letters A to W and selects one by a zero-based index; for
 * example, 1 selects "B".
 */
#include "formula/letter_combo.h"

#include <string>

#include "platform/dialog.h"

namespace marlith {

void FillLetterCombo(TDialog& dialog, int id, int index) {
    dialog.ClearList(id);
    for (char letter = 'A'; letter <= 'W'; ++letter) dialog.AddString(id, std::string(1, letter));
    dialog.SetSelIndex(id, index >= 0 && index < 23 ? index : -1);
}

}  // namespace marlith
