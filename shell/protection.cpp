/*
 * Implements a document's password protection commands over the window's DocumentProtection.
 * AskDocumentPassword guards an operation with the ASKPW question. RunProtectionCommand first
 * passes the window's own password check, then runs TPwdDlg on SETPW. The dialog loads the current
 * settings into its controls and, on OK, stores them through Apply; its remove command clears them
 * through Remove.
 */
#include "resources/core/string_ids.h"
#include "shell/protection.h"

#include "resources/core/resources.h"
#include "shell/core/messages.h"
#include "shell/file_msg_win.h"
#include "shell/messages.h"

namespace marlith {

namespace {
constexpr int kPasswordEdit = 211;
constexpr int kConfirmEdit = 212;
constexpr int kAuthorEdits[4] = {213, 214, 215, 216};
constexpr int kSavingBox = 271, kProtectInventoryBox = 272, kNotebookBox = 273, kAuthorBox = 274;
constexpr int kEntryMax = static_cast<int>(kProtectionEntryMax);
}  // namespace

// Before the window is created there is no owner, so dialogs open unowned.
TWindow* DialogOwner(TWindow& window) { return window.IsCreated() ? &window : nullptr; }

bool AskDocumentPassword(TFileMsgWin& window, int mask) {
    DocumentProtection& p = window.protection;
    // Operations the protection does not cover go ahead without a question.
    if (!p.NeedsPassword(mask)) return true;
    std::string typed;
    // The question's buffer holds 99 characters and its terminator.
    TGenDlg dlg(DialogOwner(window), "ASKPW", kEntryMax + 2, &typed);
    if (dlg.Execute() != IDOK) return false;
    // A typed password either unlocks the protection or brings up the unauthorised message and
    // refuses.
    if (p.TryUnlock(typed)) return true;
    ShowError(DialogOwner(window), kMsgUnauthorised);
    return false;
}

DEFINE_RESPONSE_TABLE(TPwdDlg, TDlg)
    EV_COMMAND(kCmRemoveProtection, CmRemove),
END_RESPONSE_TABLE;

TPwdDlg::TPwdDlg(TWindow* parent, DocumentProtection& protection)
    : TDlg(parent, "SETPW"), protection_(protection) {}

void TPwdDlg::SetupWindow() {
    TDlg::SetupWindow();
    // The two password edits and the four author edits each take at most kEntryMax characters.
    for (int id : {kPasswordEdit, kConfirmEdit, 213, 214, 215, 216}) LimitText(id, kEntryMax);
    SetItemText(kPasswordEdit, "");
    SetItemText(kConfirmEdit, "");
    SetItemText(213, protection_.Author());
    SetItemText(214, protection_.Date());
    SetItemText(215, protection_.Email());
    SetItemText(216, protection_.Web());
    const std::int16_t f = protection_.Flags();
    // A first protection starts with saving marked; later ones show what is set.
    SetCheck(kSavingBox, f == 0 || (f & kProtectSaving) ? 1 : 0);
    SetCheck(kProtectInventoryBox, (f & kProtectInventory) ? 1 : 0);
    SetCheck(kNotebookBox, (f & kProtectNotebook) ? 1 : 0);
    SetCheck(kAuthorBox, (f & kShowAuthor) ? 1 : 0);
}

bool TPwdDlg::CanClose() {
    // After the remove command the entries are not checked. Otherwise Apply decides: Accepted lets
    // the dialog close, a mismatch clears both password edits and keeps the dialog open, and
    // anything else reports that there is nothing to do and keeps it open.
    if (removed_) return true;
    const ProtectionEntry e = protection_.Apply(
        GetItemText(kPasswordEdit), GetItemText(kConfirmEdit), GetCheck(kSavingBox) == 1,
        GetCheck(kProtectInventoryBox) == 1, GetCheck(kNotebookBox) == 1, GetCheck(kAuthorBox) == 1,
        GetItemText(kAuthorEdits[0]), GetItemText(kAuthorEdits[1]), GetItemText(kAuthorEdits[2]),
        GetItemText(kAuthorEdits[3]));
    switch (e) {
        case ProtectionEntry::Accepted:
            return true;
        case ProtectionEntry::Mismatch:
            SetItemText(kPasswordEdit, "");
            SetItemText(kConfirmEdit, "");
            ShowError(this, kMsgMismatch);
            return false;
        case ProtectionEntry::NothingToDo:
        default:
            ShowError(this, kMsgNothingToDo);
            return false;
    }
}

void TPwdDlg::CmRemove() {
    protection_.Remove();
    // removed_ is set before CloseWindow, so CanClose lets the close through without applying the
    // entries.
    removed_ = true;
    CloseWindow(kCmRemoveProtection);
}

void RunProtectionCommand(TFileMsgWin& window) {
    if (!window.CheckPassword(kProtectAnyMask)) return;
    TPwdDlg dlg(DialogOwner(window), window.protection);
    const int result = dlg.Execute();
    // The dialog counts as finished when OK passed CanClose or the protection was removed.
    if (result != IDOK && !dlg.Removed()) return;  // cancelled: nothing changes
    // The message reports the state after the dialog. The window is then marked unlocked and
    // modified, and its title is refreshed.
    ShowError(DialogOwner(window), window.protection.IsProtected() ? kMsgProtected : kMsgNotProtected);
    window.protection.SetUnlocked(true);
    window.SetModified(true);
    window.SetTitle(false);
}

void ShowAuthorBox(TFileMsgWin& window) {
    ShowTextBox(DialogOwner(window), res::LoadString(kStringAuthor), window.protection.AuthorBoxText());
}

}  // namespace marlith
