#pragma once
// TFuncDlg: the modeless dialog "funciones del usuario" (template FNLIB) of a plot window, where
// the user defines, edits, copies and deletes functions of one to three variables. The window
// creates it on first use and shows it again later; "cerrar" only hides it.

#include <string>

#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

class TFuncWin;

class TFuncDlg : public TDlg {
public:
    enum : int {
        kName = 211,
        kFormulaX = 212,    // the formula edit of arity a is 211 + a
        kArityX = 251,      // the radio button of arity a is 250 + a
        kList = 293,
        kEnter = 91,
        kEdit = 51,
        kDelete = 52,
        kCopy = 95,
    };

    TFuncDlg(TFuncWin* window, const std::string& resourceName = "FNLIB");

    void SetupWindow() override;
    // One line per function: "name(x) = formula", "name(x,y) = ..." or "name(x,y,z) = ...".
    void FillList();
    // Enter (91, and 1): stores the entry typed, replacing the entry being edited if any.
    virtual void CmEnter();
    void CmOk() override { CmEnter(); }
    // Close (2, Esc, the close box): hides the dialog.
    void CmCancel() override { HideAsClosed(); }
    void CmEdit();
    void CmDelete();
    void CmCopy();

    // The entry being edited (Enter replaces it), or -1.
    int EditingEntry() const { return editing_; }

    DECLARE_RESPONSE_TABLE(TFuncDlg);

private:
    // The list line chosen: the only line, or the selected one; -1 (with message 15 when there
    // are several lines and none is selected) otherwise.
    int SelectedEntry();
    // Puts an entry into the edits for its arity.
    bool LoadEntry(int index);

    TFuncWin* win_;
    int editing_ = -1;
};

}  // namespace marlith
