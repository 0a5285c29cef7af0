/*
 * Runs the user-function dialog of a plot window. It shows a list of the window's functions and
 * edits where a name and a formula of one to three variables are typed. Edit and Copy load a list
 * line into the edits. Enter passes the edits to the window's StoreUserFunction, and Delete calls
 * its DeleteUserFunction. The field editing_ holds the engine index that Enter replaces, or -1 to
 * append. A list line's position is used directly as the index into the engine's UserFunctions.
 */
#include "formula/func_dialog.h"

#include "formula/func_win.h"
#include "resources/core/command_ids.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// The edits' limit and Cut both use this count, so text set into an edit by code still reaches the
// engine at most 255 characters long.
constexpr std::size_t kFieldChars = 255;

// The language keeps the square sign as its own code; the dialog shows it as the sign.
std::string Shown(std::string formula) {
    for (char& c : formula) {
        if (static_cast<unsigned char>(c) == OpSquare) c = static_cast<char>(0xB2);
    }
    return formula;
}

std::string Cut(std::string text) {
    if (text.size() > kFieldChars) text.resize(kFieldChars);
    return text;
}

}  // namespace

DEFINE_RESPONSE_TABLE(TFuncDlg, TDlg)
    EV_COMMAND(TFuncDlg::kDelete, CmDelete),
    EV_COMMAND(TFuncDlg::kCopy, CmCopy),
    EV_COMMAND(TFuncDlg::kEnter, CmEnter),
    EV_COMMAND(TFuncDlg::kEdit, CmEdit),
END_RESPONSE_TABLE;

TFuncDlg::TFuncDlg(TFuncWin* window, const std::string& resourceName) : TDlg(window, resourceName), win_(window) {}

void TFuncDlg::SetupWindow() {
    TDlg::SetupWindow();
    LimitText(kName, int(kFieldChars));
    // Edits kName+1 to kName+3 hold the formula for arity 1, 2 and 3.
    for (int a = 1; a <= 3; ++a) LimitText(kName + a, int(kFieldChars));
    FillList();
    // Arity 1 starts checked, which is also the arity CmEnter falls back to when neither other
    // button is checked.
    SetCheck(kArityX, 1);
    SetCheck(kArityX + 1, 0);
    SetCheck(kArityX + 2, 0);
}

void TFuncDlg::FillList() {
    static const char* const kArgs[3] = {"(x) = ", "(x,y) = ", "(x,y,z) = "};
    ClearList(kList);
    for (const UserFunction& f : win_->engine.UserFunctions) {
        // An arity outside 1..3 is shown as one variable, which keeps the index into kArgs in
        // range.
        const int a = f.arity >= 1 && f.arity <= 3 ? f.arity : 1;
        AddString(kList, f.name + kArgs[a - 1] + Shown(f.formula));
    }
}

// With no lines the result is -1 and no message is shown; with one line it is 0 even when nothing
// is selected.
int TFuncDlg::SelectedEntry() {
    const int count = GetCount(kList);
    if (count <= 0) return -1;
    if (count == 1) return 0;
    const int sel = GetSelIndex(kList);
    if (sel < 0) ShowError(this, kMsgSelectSomething);
    return sel;
}

void TFuncDlg::CmEnter() {
    std::string name;
    // Spaces are dropped anywhere in the name, so "f 1" is stored as "f1".
    for (char c : Cut(GetItemText(kName))) {
        if (c != ' ') name.push_back(c);
    }
    // For example, with the third radio button checked the arity is 3, and the formula is read
    // from edit kName+3.
    const int arity = GetCheck(kArityX + 1) == 1 ? 2 : GetCheck(kArityX + 2) == 1 ? 3 : 1;
    const int formulaEdit = kName + arity;
    const std::string formula = Cut(GetItemText(formulaEdit));
    const int result = win_->StoreUserFunction(name, formula, arity, editing_);
    // A fault of the name comes back as 1000+code and a fault of the formula as 2000+code; for
    // example, 2001 shows message 1 and selects the formula edit.
    if (result != 1000) {
        ShowError(this, result % 1000);
        const int field = result < 2000 ? kName : formulaEdit;
        SelectAllText(field);
        SetItemFocus(field);
        return;
    }
    FillList();
    SetItemText(kName, "");
    SetItemText(formulaEdit, "");
    win_->UserFunctionsChanged();
    SetItemFocus(kName);
    // Cleared only after a successful store, so after a refused entry Enter still replaces the
    // same entry.
    editing_ = -1;
}

bool TFuncDlg::LoadEntry(int index) {
    const auto& list = win_->engine.UserFunctions;
    // An index of -1 from SelectedEntry fails here and leaves the edits and editing_ unchanged.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return false;
    const UserFunction& f = list[static_cast<std::size_t>(index)];
    const int a = f.arity >= 1 && f.arity <= 3 ? f.arity : 1;
    SetItemText(kName, f.name);
    SetItemText(kName + a, Shown(f.formula));
    for (int k = 1; k <= 3; ++k) SetCheck(kArityX + k - 1, k == a ? 1 : 0);
    SetItemFocus(kName);
    return true;
}

void TFuncDlg::CmEdit() {
    const int index = SelectedEntry();
    // Copy calls only LoadEntry, so only Edit sets editing_ and makes the next Enter replace
    // instead of append.
    if (LoadEntry(index)) editing_ = index;
}

void TFuncDlg::CmCopy() { LoadEntry(SelectedEntry()); }

void TFuncDlg::CmDelete() {
    const int index = SelectedEntry();
    // DeleteUserFunction refuses an out-of-range index, including -1, and then nothing else
    // changes.
    if (!win_->DeleteUserFunction(index)) return;
    // The entry being edited keeps its place in the list; when it is the one deleted, Enter
    // adds the text as a new function.
    if (editing_ == index) editing_ = -1;
    else if (editing_ > index) --editing_;
    // Refilled so that list positions match the engine indices again.
    FillList();
    SetItemFocus(kName);
}

// The function dialog's buttons, under the check of command numbers against the commands of every dialog.
namespace command_ids_check {
static_assert(Distinct(kDialog, Ids(TFuncDlg::kEnter, TFuncDlg::kEdit, TFuncDlg::kDelete, TFuncDlg::kCopy)),
              "a dialog command number is taken twice");
}  // namespace command_ids_check

}  // namespace marlith
